#!/usr/bin/env bash
# Builds the game and the replay tool in Release and plays every committed replay flat out,
# headless, printing each one's frames, CPU time of update and queue per frame and peak memory.
# Fails when a replay parts from its recording or the game asks for a data file it lacks.
#
#   scripts/replays.sh [REPLAY...]     every tests/replay/data/*.replay by default
#   scripts/replays.sh --build-only    builds the two programs and plays nothing
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target tolvarine tolvarine-replay
[ "${1:-}" = --build-only ] && exit 0
if [ $# -gt 0 ]; then
  replays=("$@")
else
  replays=(tests/replay/data/*.replay)
fi
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
failed=0
for replay in "${replays[@]}"; do
  echo "== $replay"
  report=$(build/release/tolvarine-replay play "$replay" --fast 2>&1) || failed=1
  echo "$report"
  grep -q '^data files not found: 0$' <<<"$report" || failed=1
done
exit "$failed"
