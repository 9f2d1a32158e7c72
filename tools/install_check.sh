#!/usr/bin/env bash
# Installs the dev build into a scratch prefix and plays one autoplay level from /, so the game
# is shown to find its data through its asset roots, not through the source tree.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install build/dev --prefix "$prefix" >/dev/null
out=$(cd / && "$prefix/bin/trackshot" --headless --autoplay --levels 1 --data "$prefix/data")
echo "install check: $out"
case "$out" in
  *'"result": "won"'*) ;;
  *) echo "install check: the installed game did not win level 1" >&2; exit 1 ;;
esac
