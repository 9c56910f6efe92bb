#!/usr/bin/env bash
# Builds the game and plays it on the sample data set.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOLVARINE_TESTS=OFF -DTOLVARINE_BENCH=OFF
cmake --build "$root/build/release" --target tolvarine
exec "$root/build/release/tolvarine"
