#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a short smoke time.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-20}
cmake --preset fuzz >/dev/null
targets=$(for f in fuzz/*_fuzz.cpp; do basename "$f" .cpp; done)
# shellcheck disable=SC2086
cmake --build build/fuzz -j"$(nproc 2>/dev/null || echo 2)" --target $targets
for name in $targets; do
  target=build/fuzz/$name
  corpus=$(mktemp -d)
  case "$(basename "$target")" in
    scene_loader_fuzz) cp tests/fixtures/*.json "$corpus"/ 2>/dev/null || true ;;
  esac
  echo "fuzz: $(basename "$target") for ${seconds}s"
  "$target" -max_total_time="$seconds" -print_final_stats=0 "$corpus" 2>&1 | tail -n 1
  rm -rf "$corpus"
done
