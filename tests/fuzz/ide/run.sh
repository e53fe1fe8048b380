#!/bin/sh
# Short afl++ run over the IDE's readers (database files, BASIC source, device files, settings).
#   tests/fuzz/ide/run.sh [seconds]      (default 120)
set -eu
root=$(cd "$(dirname "$0")/../../.." && pwd)
out=${TMPDIR:-/tmp}/tarvel-ide-fuzz
mkdir -p "$out/in"
printf '\000DATABASE KEY ("A") HIGHLIGHTER = keyword ENDKEY END DATABASE\r\n' > "$out/in/qbd"
printf '\001DIM A AS WORD\r\nTable: CDATA 1\r\nSYMBOL B = PORTB.0\r\n' > "$out/in/bas"
printf '\002** BITNAMES **\r\nB = A.1, [PROTECT], "h"\r\nC = "d", [1..3]\r\n' > "$out/in/tvl"
printf '\003[SymDatabase]\nSymbolFormat=2\n' > "$out/in/ini"
cxx=afl-clang-fast++
command -v "$cxx" >/dev/null || cxx=afl-g++-fast
AFL_QUIET=1 "$cxx" -std=c++20 -O1 -I"$root" -o "$out/ide_fuzz" "$root/tests/fuzz/ide/ide_fuzz.cpp" \
  "$root/ide/source-model/CocoBase.cpp" "$root/ide/source-model/SymDatabaseParse.cpp" \
  "$root/ide/source-model/Ravenel.cpp" "$root/ide/source-model/DeviceINF.cpp" \
  "$root/ide/source-model/SymTable.cpp" "$root/platform/Registry.cpp" "$root/platform/Files.cpp"
AFL_SKIP_CPUFREQ=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1 AFL_NO_UI=1 \
  timeout "${1:-120}" afl-fuzz -i "$out/in" -o "$out/out" -- "$out/ide_fuzz" || true
echo "crashes: $(ls "$out/out/default/crashes" 2>/dev/null | grep -vc README || true)"
