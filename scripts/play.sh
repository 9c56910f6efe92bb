#!/usr/bin/env bash
# Builds the game and plays it on the sample data set.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
# The flags live in CMakePresets.json; the game runs from the caller's folder, where loose data
# files take precedence.
(cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release)
exec "$root/build/release/tolvarine"
