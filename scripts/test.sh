#!/usr/bin/env bash
# Builds the game and its tests with AddressSanitizer and UndefinedBehaviorSanitizer and runs every
# test headless. Any failing test or sanitizer report fails the run. The flags and the test
# environment live in CMakePresets.json (preset "test", build/test).
#
#   scripts/test.sh [--build-only]     --build-only builds and runs nothing
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset test >/dev/null
cmake --build --preset test
[ "${1:-}" = --build-only ] && exit 0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_DATA_HOME="$scratch/data"
ctest --preset test -j "$(nproc)"
