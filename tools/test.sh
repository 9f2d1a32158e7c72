#!/usr/bin/env bash
# Checks the include rules, builds everything and runs every test (the README's test command).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
python3 tools/check_includes.py
# CI keeps the build warning-free: there every warning is an error.
if [ -n "${CI:-}" ]; then
  cmake --preset dev -DTRACKSHOT_WERROR=ON >/dev/null
else
  cmake --preset dev >/dev/null
fi
cmake --build build/dev -j"$jobs"
ctest --test-dir build/dev --output-on-failure -j"$jobs" --timeout 300
# Level QA: every level won by the bot, lost by a do-nothing player, not locked by shooting
# the farthest enemy first.
build/dev/trackshot --qa
