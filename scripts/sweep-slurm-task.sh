#!/usr/bin/env bash
# One Slurm array task of a sweep: runs the job whose index is the task id.
# Submitted by sweep-slurm.sh with the runner and the sweep folder as arguments.
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=1
exec "$1" sweep job "$2" "$SLURM_ARRAY_TASK_ID"
