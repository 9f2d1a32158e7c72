#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (every library file instrumented, ASan and UBSan
# failing on the first report) and runs each from its seeds for a short smoke time.
#   FUZZ_SECONDS=N   time per target (20)
#   FUZZ_PRESET=P    the preset to build with: fuzz (optimised, no tests) or asan (the
#                    sanitizer build that also holds the suite; CI uses it to build once)
#   FUZZ_TARGETS=".."  the targets to run (all of fuzz/*_fuzz.cpp)
#   FUZZ_KEEP=DIR    keep each target's corpus in DIR/<target> (a long run goes on from it)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-20}
preset=${FUZZ_PRESET:-fuzz}
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4
targets=${FUZZ_TARGETS:-$(for f in fuzz/*_fuzz.cpp; do basename "$f" .cpp; done)}
cmake --preset "$preset" >/dev/null
# shellcheck disable=SC2086
cmake --build "build/$preset" -j"$jobs" --target $targets

# The game's own files first: its scenes and templates, key stores it wrote, scripts, models.
seed() {
  local name=$1 corpus=$2
  [ -d "fuzz/seeds/$name" ] && cp "fuzz/seeds/$name"/* "$corpus"/
  case "$name" in
    scene_loader_fuzz)
      find scenes tests/fixtures -name '*.json' | while read -r f; do cp "$f" "$corpus/$(echo "$f" | tr / _)"; done ;;
    key_store_fuzz) cp tests/fixtures/keys_v1/keys.dat "$corpus/keys_v1.dat" ;;
    gltf_fuzz) cp scenes/anim/*.gltf "$corpus"/ ;;
  esac
}

for name in $targets; do
  if [ -n "${FUZZ_KEEP:-}" ]; then
    corpus=$FUZZ_KEEP/$name
    mkdir -p "$corpus"
  else
    corpus=$(mktemp -d)
  fi
  seed "$name" "$corpus"
  echo "fuzz: $name for ${seconds}s"
  "build/$preset/$name" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="build/$preset/$name-" "$corpus" >"build/$preset/$name.log" 2>&1 ||
    { tail -n 40 "build/$preset/$name.log"; echo "fuzz: $name FAILED"; exit 1; }
  grep -E '^#[0-9]+.*(DONE|cov:)' "build/$preset/$name.log" | tail -n 1
  grep -E '^stat::number_of_executed_units' "build/$preset/$name.log" || true
  [ -n "${FUZZ_KEEP:-}" ] || rm -rf "$corpus"
done
