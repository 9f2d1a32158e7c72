#!/usr/bin/env bash
# Builds everything with clang and -Werror (-Wall -Wextra come from CMakeLists.txt), so a
# warning only clang gives fails CI as gcc's do in tools/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake -S . -B build/clang-werror -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DTRACKSHOT_WERROR=ON >/dev/null
cmake --build build/clang-werror -j"$jobs"
