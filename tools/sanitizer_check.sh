#!/usr/bin/env bash
# One clang build with ASan and UBSan (failing on the first report) serves three checks: the
# whole suite, a short smoke of every fuzz target, and a minute of the monkey.
#   FUZZ_SECONDS=N     smoke time per fuzz target (20)
#   MONKEY_SECONDS=N   the monkey's time (60)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4
cmake --preset asan >/dev/null
cmake --build build/asan -j"$jobs"
ctest --test-dir build/asan --output-on-failure -j"$jobs" --timeout 900
FUZZ_PRESET=asan bash tools/fuzz_smoke.sh
python3 tools/monkey.py --binary build/asan/trackshot --seconds "${MONKEY_SECONDS:-60}" --seed "${MONKEY_SEED:-1}"
