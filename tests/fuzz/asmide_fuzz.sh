#!/usr/bin/env bash
# Builds the assembler IDE's fuzz harness with afl++ (afl-clang-fast++; this gcc and afl's gcc plugin disagree) and runs it for a while (default 120 s).
# Usage: tests/fuzz/asmide_fuzz.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/../.."
out=${FUZZ_OUT:-/tmp/asmide-fuzz}
mkdir -p "$out"
srcs="tests/fuzz/asmide_fuzz.cpp asmide/Text.cpp asmide/SymDatabase.cpp asmide/Highlight.cpp asmide/AsmResults.cpp
      asmide/PluginClient.cpp platform/Registry.cpp platform/Files.cpp platform/MessageBus.cpp platform/SharedMemory.cpp"
AFL_USE_ASAN=1 AFL_USE_UBSAN=1 "${AFL_CXX:-afl-clang-fast++}" -std=c++20 -O1 -g -I. -DTARVEL_VERSION='"fuzz"' $srcs -o "$out/asmide_fuzz" -lrt -pthread
AFL_SKIP_CPUFREQ=1 AFL_NO_UI=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1 \
  timeout "${1:-120}" afl-fuzz -i tests/fuzz/asmide_seeds -o "$out/findings" -- "$out/asmide_fuzz" || true
ls "$out/findings/default/crashes" 2>/dev/null | grep -v README || echo "no crashes"
