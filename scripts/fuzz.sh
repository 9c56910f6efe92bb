#!/usr/bin/env bash
# Builds the fuzz targets (preset "fuzz", build/fuzz: clang with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each one for a while, starting from its committed seeds
# (tests/fuzz/corpus/<target>) and from seeds taken out of the freshly built sample pack. Up to
# JOBS targets run side by side (the core count by default), each for the whole SECONDS; each
# target's runs and corpus size are printed as it finishes. A crash, a failed check, a leak, an
# input slower than the timeout or memory over the limits fails the run; the input that did it is
# kept in build/fuzz/fuzz-findings/<target>/. What a run finds new stays in build/fuzz/fuzz-corpus/
# for the next run.
#
#   scripts/fuzz.sh [-j JOBS] [SECONDS] [TARGET...]
#       JOBS targets at once (default: the core count); SECONDS per target (default 20); every
#       target by default (listed in the README's Fuzzing section)
#   scripts/fuzz.sh --build-only       builds the targets and runs none
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: scripts/fuzz.sh [-j JOBS] [SECONDS] [TARGET...] | --build-only" >&2
  exit 2
}
build_only=false
if [ "${1:-}" = --build-only ]; then
  build_only=true
  shift
fi
jobs=$(nproc)
while getopts "j:" option; do
  case $option in
    j) jobs=$OPTARG ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
if ! [[ "$jobs" =~ ^[0-9]+$ ]] || [ "$jobs" -eq 0 ]; then
  usage
fi

seconds=${1:-20}
[ $# -gt 0 ] && shift
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
  usage
fi

started=$SECONDS
./scripts/setup.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
echo "fuzz: built in $((SECONDS - started))s"
$build_only && exit 0

# Absolute: the targets work in scratch folders of their own.
root=$PWD
build=$root/build/fuzz
bin=$build/tests/fuzz
if [ $# -gt 0 ]; then
  targets=("$@")
else
  mapfile -t targets < "$bin/targets.txt"
fi

# The targets make their scratch folders under TMPDIR (in memory where there is room: the saves
# are flushed to disk at every input); all of them go at the end.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  scratch=$(mktemp -d -p /dev/shm tolvarine-fuzz.XXXXXX)
else
  scratch=$(mktemp -d)
fi
# An interrupted run takes its targets with it.
trap 'kill $(jobs -p) 2>/dev/null || true; wait; rm -rf "$scratch"' EXIT
export TMPDIR="$scratch"
seeds="$scratch/seeds"
"$bin/tolvarine_fuzz_seeds" "$build/pldat100.pr6" "$seeds" >/dev/null

# A small quarantine keeps freed memory from counting against the memory limit.
export ASAN_OPTIONS="detect_leaks=1:quarantine_size_mb=16:malloc_context_size=20"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tests/fuzz/LeakSuppressions.txt:print_suppressions=0"

# One target's run; its line on stdout when it found nothing, its findings on stderr when it did.
fuzz_target() {
  local target=$1
  local program="$bin/fuzz_$target"
  if [ ! -x "$program" ]; then
    echo "fuzz: no target $target" >&2
    return 1
  fi
  local corpus="$build/fuzz-corpus/$target"
  local findings="$build/fuzz-findings/$target"
  mkdir -p "$corpus" "$findings"
  local seed_dirs=() dir
  for dir in "$root/tests/fuzz/corpus/$target" "$seeds/$target"; do
    [ -d "$dir" ] && seed_dirs+=("$dir")
  done
  # Inputs grow up to the largest seed, whatever earlier runs kept in the corpus.
  local max_len=4096 largest
  if [ ${#seed_dirs[@]} -gt 0 ]; then
    largest=$(find "${seed_dirs[@]}" -type f -printf '%s\n' | sort -n | tail -n 1)
    [ -n "$largest" ] && [ "$largest" -gt "$max_len" ] && max_len=$largest
  fi
  local log="$scratch/$target.log"
  local target_started=$SECONDS
  if "$program" -max_total_time="$seconds" -rss_limit_mb=256 -malloc_limit_mb=256 -timeout=10 \
      -max_len="$max_len" -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$findings/" \
      "$corpus" "${seed_dirs[@]}" >"$log" 2>&1; then
    local runs inputs
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    inputs=$(sed -n 's/.*DONE .* corp: \([0-9]*\)\/\([0-9a-zA-Z]*\).*/\1 inputs, \2/p' "$log")
    printf 'fuzz: %-14s %9s runs in %ss, corpus %s\n' "$target" "$runs" \
      "$((SECONDS - target_started))" "$inputs"
  else
    echo "fuzz: $target FAILED; the input is in $findings/" >&2
    grep -v '^"' "$log" | tail -n 60 >&2
    return 1
  fi
}

# The targets run in the background, their words kept until each ends so that no two mix.
declare -A running=()
failed=()
reap_one() {
  local pid status=0
  wait -n -p pid "${!running[@]}" || status=$?
  local target=${running[$pid]}
  unset "running[$pid]"
  cat "$scratch/$target.out"
  cat "$scratch/$target.err" >&2
  [ "$status" -eq 0 ] || failed+=("$target")
}
for target in "${targets[@]}"; do
  while [ ${#running[@]} -ge "$jobs" ]; do reap_one; done
  fuzz_target "$target" >"$scratch/$target.out" 2>"$scratch/$target.err" &
  running[$!]=$target
done
while [ ${#running[@]} -gt 0 ]; do reap_one; done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failed: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: ${#targets[@]} targets, $jobs at once, no finding, $((SECONDS - started))s in all"
