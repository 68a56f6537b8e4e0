#!/usr/bin/env bash
# Builds the optimised program build and runs every benchmark program in it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
source "$root/scripts/buildenv.sh"
build="$root/build-bench"
announce_first_build "$build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSIVO_TESTS=OFF -DTESSIVO_BENCH=ON "${launcher[@]}"
cmake --build "$build" -j "$jobs"
for b in "$build"/bench/*Bench; do
  [ -x "$b" ] && "$b" "$@"
done
