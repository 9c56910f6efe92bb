#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over every source file under src/ (and the headers
# they include from src/); any finding fails. Uses the compile commands of the "test" preset
# (build/test), configuring it when needed. TIDY_JOBS sets how many files are checked at once.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v run-clang-tidy >/dev/null; then
  echo "check-tidy: clang-tidy is not installed (Debian package clang-tidy)" >&2
  exit 2
fi
build=build/test
if [ ! -f "$build/compile_commands.json" ]; then
  cmake --preset test >/dev/null
fi
mapfile -t files < <(git ls-files -- 'src/*.cpp')
run-clang-tidy -p "$build" -quiet -j "${TIDY_JOBS:-4}" "${files[@]/#/$PWD/}"
