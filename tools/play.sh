#!/usr/bin/env bash
# Installs what is missing, builds and plays: a window when a display exists, else the
# headless demo.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck disable=SC2046
if [ "$(id -u)" = 0 ] && ! dpkg-query -W $(cat tools/debian-packages.txt) >/dev/null 2>&1; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends $(cat tools/debian-packages.txt)
fi
cmake --preset release >/dev/null
cmake --build build/release -j"$(nproc 2>/dev/null || echo 2)" --target trackshot
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/release/trackshot "$@"
else
  exec build/release/trackshot --headless --demo "$@"
fi
