#!/usr/bin/env bash
# Submits the jobs of a sweep folder that are not complete as one Slurm array
# (one task per job line; the task id is the job index). Resubmitting after a
# failure, a cancel or a lost node runs only what is missing.
#
#   scripts/sweep-slurm.sh DIR [SBATCH_OPTIONS...]    e.g. --partition=short --time=2:00:00
#
# When the array is done: build/tidemere-batch sweep collect DIR
# The folder must be on a file system every node sees; each task's output goes
# to DIR/runs/slurm-ARRAYID_INDEX.log. The runner is build/tidemere-batch, or
# $TIDEMERE_BATCH (a path the nodes can reach). Prints the array's job id last.
# A jobs.csv line not of the runner's shape refuses the folder (exit 2) and
# nothing is submitted.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 SWEEP_DIR [SBATCH_OPTIONS...]" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=sweep-common.sh
. "$here/sweep-common.sh"
batch=$(realpath "${TIDEMERE_BATCH:-$here/../build/tidemere-batch}")
[ -x "$batch" ] || { echo "$0: no runner at $batch (build it, or set TIDEMERE_BATCH)" >&2; exit 2; }
count=$(sweep_check_folder "$1") || exit 2
dir=$(realpath "$1")
shift

# The job indices (counted here, not read from the table) without a complete
# result, as ranges: 0-3,5,7-9.
todo=$(for ((i = 0; i < count; i++)); do
  [ -e "$dir/runs/$i/summary.csv" ] || echo "$i"
done | awk 'NR == 1 { first = last = $1; next }
            $1 == last + 1 { last = $1; next }
            { printf "%s%s,", first, (first == last ? "" : "-" last); first = last = $1 }
            END { if (NR) printf "%s%s\n", first, (first == last ? "" : "-" last) }')
if [ -z "$todo" ]; then
  echo "every job is complete; collect with: $batch sweep collect $dir" >&2
  exit 0
fi
mkdir -p "$dir/runs"
job_id=$(sbatch --parsable --array="$todo" --job-name=tidemere-sweep --chdir="$dir" \
  --output="$dir/runs/slurm-%A_%a.log" "$@" "$here/sweep-slurm-task.sh" "$batch" "$dir")
echo "submitted array job ${job_id%%;*} for jobs $todo of $dir" >&2
echo "${job_id%%;*}"
