#!/usr/bin/env bash
# Runs every job of a sweep folder on this machine with GNU parallel, then
# collects the results (DIR/summary.csv, DIR/plot.png).
#
#   scripts/sweep-parallel.sh DIR [JOBS_AT_ONCE]     (default: one per core)
#
# Complete jobs are skipped, so running it again finishes a sweep that was
# stopped. Each job's output goes to DIR/runs/INDEX.log. The runner is
# build/tidemere-batch, or $TIDEMERE_BATCH. Exit 0 when every job is complete.
set -euo pipefail
[ $# -ge 1 ] && [ $# -le 2 ] || { echo "usage: $0 SWEEP_DIR [JOBS_AT_ONCE]" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
batch=$(realpath "${TIDEMERE_BATCH:-$here/../build/tidemere-batch}")
[ -x "$batch" ] || { echo "$0: no runner at $batch (build it, or set TIDEMERE_BATCH)" >&2; exit 2; }
[ -f "$1/jobs.csv" ] || { echo "$0: $1 is not a sweep folder (no jobs.csv)" >&2; exit 2; }
export SWEEP_DIR=$1 SWEEP_BATCH=$batch
jobs=${2:-$(nproc)}

# The folder's name reaches the jobs' shell only as a quoted variable, never as command text.
tail -n +2 "$SWEEP_DIR/jobs.csv" | cut -d, -f1 |
  parallel --will-cite -j "$jobs" --joblog "$SWEEP_DIR/parallel-joblog.tsv" \
    '"$SWEEP_BATCH" sweep job "$SWEEP_DIR" {} >"$SWEEP_DIR/runs/{}.log" 2>&1' || true
exec "$batch" sweep collect "$SWEEP_DIR"
