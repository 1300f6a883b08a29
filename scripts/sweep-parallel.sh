#!/usr/bin/env bash
# Runs every job of a sweep folder on this machine with GNU parallel, then
# collects the results (DIR/summary.csv, DIR/plot.png).
#
#   scripts/sweep-parallel.sh DIR [JOBS_AT_ONCE]     (default: one per core)
#
# Complete jobs are skipped, so running it again finishes a sweep that was
# stopped. Each job's output goes to DIR/runs/INDEX.log; as each job ends, a
# line on stderr tells the jobs done of all, the failures and an estimate of
# the time left (tidemere-batch sweep status --line). The runner is
# build/tidemere-batch, or $TIDEMERE_BATCH. Exit 0 when every job is complete;
# 2 when the folder is refused (a jobs.csv line not of the runner's shape, or a
# link, FIFO or device where the scripts write), and then nothing runs.
set -euo pipefail
[ $# -ge 1 ] && [ $# -le 2 ] || { echo "usage: $0 SWEEP_DIR [JOBS_AT_ONCE]" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=sweep-common.sh
. "$here/sweep-common.sh"
batch=$(realpath "${TIDEMERE_BATCH:-$here/../build/tidemere-batch}")
[ -x "$batch" ] || { echo "$0: no runner at $batch (build it, or set TIDEMERE_BATCH)" >&2; exit 2; }
jobs=${2:-$(nproc)}
[[ $jobs =~ ^[1-9][0-9]{0,3}$ ]] || { echo "$0: JOBS_AT_ONCE is a number from 1, not $jobs" >&2; exit 2; }
count=$(sweep_check_folder "$1") || exit 2
mkdir -p "$1/runs"
sweep_check_output "$1/parallel-joblog.tsv" || exit 2
for ((i = 0; i < count; i++)); do sweep_check_output "$1/runs/$i.log" || exit 2; done
export SWEEP_DIR=$1 SWEEP_BATCH=$batch SWEEP_AT_ONCE=$jobs

# The indices are the numbers counted above; the folder's name reaches the jobs'
# shell only as a quoted variable, never as command text.
seq 0 $((count - 1)) |
  parallel --will-cite -j "$jobs" --joblog "$SWEEP_DIR/parallel-joblog.tsv" \
    '"$SWEEP_BATCH" sweep job "$SWEEP_DIR" {} >"$SWEEP_DIR/runs/{}.log" 2>&1; code=$?;
     "$SWEEP_BATCH" sweep status --line --at-once "$SWEEP_AT_ONCE" "$SWEEP_DIR" >&2; exit $code' || true
exec "$batch" sweep collect "$SWEEP_DIR"
