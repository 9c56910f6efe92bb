#!/usr/bin/env bash
# Fails when a C++ file under src/, tests/, tools/ or bench/ is not in the shape .clang-format gives.
# Prints what clang-format would change. Run ./scripts/check-format.sh FILE... to check only those.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null; then
  echo "check-format: clang-format is not installed (Debian package clang-format)" >&2
  exit 2
fi
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' \
    'tools/*.cpp' 'tools/*.h' 'bench/*.cpp' 'bench/*.h')
fi
clang-format --dry-run --Werror "${files[@]}"
