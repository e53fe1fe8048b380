#!/usr/bin/env bash
# Both IDEs built with the undefined-behaviour sanitizer, started and ended with File > Exit on a
# private desktop: the desktop test fails on any report they write. Usage: ubsan_exit.sh [folder]
# (the build folder, build-ubsan by default; JOBS sets the parallel jobs).
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${1:-build-ubsan}
JOBS=${JOBS:-$(nproc)}
LAUNCHER=()
command -v ccache >/dev/null && LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$BUILD" -G Ninja -DTARVEL_BUILD_TESTS=ON "${LAUNCHER[@]}" \
  -DCMAKE_CXX_FLAGS="-fsanitize=undefined -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=undefined" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=undefined" >/dev/null
cmake --build "$BUILD" -j "$JOBS" --target ide_desktop_tests
"$BUILD"/tests/ide/ide_desktop_tests --gtest_filter='DesktopHandOver.ExitLeavesNoUndefinedBehaviourReport'
