#!/usr/bin/env bash
# make demo: compile an example program with the installed driver and say where the HEX is.
set -u
dist=${1:-build/dist}
src=examples/first.bas
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$src" "$work/"
prog="$work/$(basename "$src")"
if [ ! -x "$dist/tarvel" ]; then
  echo "demo: the driver $dist/tarvel is not built yet"
  exit 1
fi
"$dist/tarvel" "$prog"
rc=$?
kve="${prog%.*}.kve"
echo "summary (device, code bytes, RAM bytes, MHz): $(head -n 1 "$kve" 2>/dev/null)"
hex="${prog%.*}.hex"
if [ -f "$hex" ]; then
  mkdir -p build/demo && cp "${prog%.*}".* build/demo/
  echo "HEX image: build/demo/$(basename "$hex")"
fi
exit $rc
