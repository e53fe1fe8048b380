#!/bin/sh
# Loader wire bench, run by hand (not part of ctest): how many bytes the loader puts on the line per
# image byte for a full image, and the download time that means at 115200 baud.
#   bench/loader/run.sh [build folder]     (default: build/)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target loader_bench Tarvel18_Loader >/dev/null
"$build/tests/e2e/loader_bench" "$build/dist"
