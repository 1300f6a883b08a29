#!/usr/bin/env bash
# A small sweep end to end: 2 kinds x 2 criteria x 2 replicates, and a sweep
# over two knobs (2 values each) x 2 replicates on small pools, run with GNU
# parallel and again as Slurm arrays on a one-node cluster this test brings up
# and always takes down. Checks the outputs exist and load, replicates differ,
# a killed job leaves nothing half written and completes when run again, the
# collected CSV (with the knobs' columns) and the plot exist, progress is told
# while the jobs run, and the two ways give the same pools.
# Bad sweep commands exit 2 and leave no folder.
#
#   tests/sweep/sweep_test.sh BUILD_FOLDER
# Set SWEEP_TEST_SLURM=0 to leave out the Slurm stage (it needs root).
set -uo pipefail

top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: $0 BUILD_FOLDER}" && pwd)
batch="$build/tidemere-batch"
export TIDEMERE_BATCH=$batch
frames=${SWEEP_TEST_FRAMES:-3000}
work=$(mktemp -d)
cleanup_slurm=""
cleanup() {
  [ -n "$cleanup_slurm" ] && bash "$top/scripts/slurm-local.sh" down >"$work/slurm-down.log" 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 1

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
expect_exit() {  # CODE ARGS...: the runner's output in out.txt and err.txt
  local expected=$1
  shift
  "$batch" "$@" >out.txt 2>err.txt
  local actual=$?
  [ "$actual" -eq "$expected" ] || fail "'$*' exited $actual, expected $expected; stderr: $(cat err.txt)"
}
plan() {  # FOLDER
  expect_exit 0 sweep plan "$1" --kinds random,froggies --criteria normal,big --replicates 2 --frames "$frames"
}
plan_knobs() {  # FOLDER: two knobs, small pools, a few hundred frames
  expect_exit 0 sweep plan "$1" --set mutation_chance=0.05 --vary initial_swimbots=30,50 \
    --vary food_bit_energy=40,70 --replicates 2 --frames "$((frames < 500 ? frames : 500))"
}
# The knob sweep's own checks: its pools load, every job recorded its knobs, the summary has
# a column for each varied knob, and the plot is there.
check_knob_sweep() {  # FOLDER LABEL
  local dir=$1 label=$2 i
  for i in 0 1 2 3 4 5 6 7; do
    "$batch" inspect "$dir/runs/$i/pool.tdm" >/dev/null 2>&1 || fail "$label: knob job $i's pool does not load"
    grep -q "^food_bit_energy *= *$(sed -n "$((i + 2))p" "$dir/jobs.csv" | cut -d, -f9)" "$dir/runs/$i/params.toml" ||
      fail "$label: knob job $i did not record its food bit energy"
    grep -q "^mutation_chance *= *0.05" "$dir/runs/$i/params.toml" || fail "$label: knob job $i did not record --set"
  done
  [ "$(md5sum "$dir"/runs/*/pool.tdm | cut -d' ' -f1 | sort -u | wc -l)" = 8 ] || fail "$label: knob pools are not all distinct"
  [ "$(head -1 "$dir/summary.csv" | cut -d, -f7,8)" = "initial_swimbots,food_bit_energy" ] ||
    fail "$label: summary.csv lacks the knob columns: $(head -1 "$dir/summary.csv")"
  [ "$(wc -l <"$dir/summary.csv")" = 9 ] || fail "$label: the knob summary should hold a header and 8 rows"
  [ "$(head -c 8 "$dir/plot.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$label: no knob plot"
}

# Every job's outputs are there and load, pools of different replicates differ, and the
# collected table and plot exist.
check_sweep() {  # FOLDER LABEL
  local dir=$1 label=$2 i
  for i in 0 1 2 3 4 5 6 7; do
    for f in pool.tdm stats.csv events.csv bodies.csv summary.csv; do
      [ -s "$dir/runs/$i/$f" ] || fail "$label: job $i lacks $f"
    done
    "$batch" inspect "$dir/runs/$i/pool.tdm" >/dev/null 2>&1 || fail "$label: job $i's pool does not load"
  done
  [ "$(md5sum "$dir"/runs/*/pool.tdm | cut -d' ' -f1 | sort -u | wc -l)" = 8 ] || fail "$label: pools are not all distinct"
  # Jobs 0 and 1 are the same setting (random, normal), replicates 0 and 1.
  cmp -s "$dir/runs/0/stats.csv" "$dir/runs/1/stats.csv" && fail "$label: replicates have the same statistics"
  [ "$(wc -l <"$dir/summary.csv")" = 9 ] || fail "$label: summary.csv should hold a header and 8 rows"
  [ "$(cut -d, -f1 "$dir/summary.csv" | tail -n +2 | sort -n | tr '\n' ' ')" = "0 1 2 3 4 5 6 7 " ] ||
    fail "$label: summary.csv misses jobs"
  [ "$(head -c 8 "$dir/plot.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$label: no PNG plot"
}

# --- bad input: exit 2, a message, no folder ---------------------------------------
expect_exit 2 sweep plan bad --criteria normal,pretty --frames 10
grep -q "unknown criterion: pretty" err.txt || fail "unknown criterion not named: $(cat err.txt)"
expect_exit 2 sweep plan bad --kinds random,snakes --frames 10
expect_exit 2 sweep plan bad --replicates 1001 --window-streams --frames 10
grep -q "wide-streams" err.txt || fail "too many replicates without the way out: $(cat err.txt)"
[ -e bad ] && fail "a refused plan left a folder"
ls -A | grep -q plan && fail "a refused plan left a work folder: $(ls -A)"
mkdir notasweep
expect_exit 2 sweep job notasweep 0
grep -q "not a sweep folder" err.txt || fail "not a sweep folder: $(cat err.txt)"
expect_exit 2 sweep collect notasweep
[ -z "$(ls -A notasweep)" ] || fail "a refused job wrote into the folder: $(ls -A notasweep)"

# --- GNU parallel ---------------------------------------------------------------------
plan par
expect_exit 2 sweep job par 8
grep -q "out of range" err.txt || fail "index out of range: $(cat err.txt)"
expect_exit 2 sweep plan par --frames 10
grep -q "already exists" err.txt || fail "planning over a sweep: $(cat err.txt)"
expect_exit 1 sweep collect par
grep -q "missing (8): 0 1 2 3 4 5 6 7" out.txt || fail "collect of an empty sweep: $(cat out.txt)"
if bash "$top/scripts/sweep-parallel.sh" par 2 >parallel.txt 2>&1; then
  check_sweep par parallel
  # A progress line as each job ends: the last says all are done.
  [ "$(grep -c "^[1-8] of 8 jobs done, 0 failed, [0-2] running; \(about .* left (a job takes .*, [12] at once)\|none left\)$" parallel.txt)" = 8 ] ||
    fail "sweep-parallel.sh did not tell its progress: $(cat parallel.txt)"
  grep -q "^8 of 8 jobs done, 0 failed, 0 running; none left$" parallel.txt || fail "no last progress line"
else
  fail "sweep-parallel.sh: $(cat parallel.txt)"
fi
plan_knobs kpar
if bash "$top/scripts/sweep-parallel.sh" kpar 2 >parallel.txt 2>&1; then
  check_knob_sweep kpar parallel
else
  fail "sweep-parallel.sh of the knob sweep: $(cat parallel.txt)"
fi

# --- a killed job leaves nothing half written and completes when run again ---------------
cp -r par killed
rm -r killed/summary.csv
# A short job may end before the kill lands: only a job that died of the kill
# counts, so try again until one does.
killed_mid_run=0
for _ in $(seq 10); do
  rm -rf killed/runs/5
  "$batch" sweep job killed 5 >/dev/null 2>&1 &
  job=$!
  for _ in $(seq 500); do  # until the run is under way
    compgen -G "killed/runs/.5.*/stats.csv" >/dev/null && break
    sleep 0.01
  done
  kill -KILL "$job" 2>/dev/null
  wait "$job" 2>/dev/null
  if [ $? -eq 137 ]; then
    killed_mid_run=1
    break
  fi
done
if [ "$killed_mid_run" = 1 ]; then
  [ -e killed/runs/5 ] && fail "a killed job left results"
else
  fail "no attempt killed the job before it ended"
fi
expect_exit 1 sweep collect killed
grep -q "missing (1): 5" out.txt || fail "collect did not name the killed job: $(cat out.txt)"
expect_exit 0 sweep job killed 5
compgen -G "killed/runs/.5.*" >/dev/null && fail "the rerun left the killed run's work folder"
cmp -s par/runs/5/pool.tdm killed/runs/5/pool.tdm || fail "the rerun saved another pool"
expect_exit 0 sweep job killed 5
grep -q "complete already" out.txt || fail "a complete job ran again: $(cat out.txt)"
expect_exit 0 sweep collect killed

# --- Slurm: a one-node cluster, the same sweep as an array ------------------------------------
if [ "${SWEEP_TEST_SLURM:-1}" = 0 ]; then
  echo "sweep_test: Slurm stage left out (SWEEP_TEST_SLURM=0)"
elif [ "$(id -u)" -ne 0 ]; then
  echo "sweep_test: Slurm stage left out (it needs root to start the daemons)"
else
  cleanup_slurm=1
  if ! bash "$top/scripts/slurm-local.sh" up >slurm-up.log 2>&1; then
    fail "the Slurm cluster did not come up: $(tail -20 slurm-up.log)"
  else
    wait_array() {  # JOB_ID: until it leaves the queue, at most 5 minutes
      local deadline=$((SECONDS + 300))
      while [ -n "$(squeue -h -j "$1" 2>/dev/null)" ] && [ $SECONDS -lt $deadline ]; do sleep 0.25; done
      [ -z "$(squeue -h -j "$1" 2>/dev/null)" ] || fail "array $1 still queued after 5 minutes"
    }
    plan slurm
    if id=$(bash "$top/scripts/sweep-slurm.sh" slurm 2>submit.txt | tail -1) && [ -n "$id" ]; then
      # Status reads the folder while the array runs; it may catch any point of the sweep.
      expect_exit 0 sweep status --line slurm
      grep -q "^[0-8] of 8 jobs done, 0 failed, [0-2] running; " out.txt || fail "status while the array ran: $(cat out.txt)"
      wait_array "$id"
      expect_exit 0 sweep status --line slurm
      grep -q "^8 of 8 jobs done, 0 failed, 0 running; none left$" out.txt || fail "status of the done array: $(cat out.txt)"
      expect_exit 0 sweep collect slurm
      check_sweep slurm slurm
      for i in 0 1 2 3 4 5 6 7; do
        cmp -s "par/runs/$i/pool.tdm" "slurm/runs/$i/pool.tdm" || fail "job $i: Slurm and parallel saved different pools"
      done
      # Resubmitting runs only what is missing.
      rm -r slurm/runs/3
      id=$(bash "$top/scripts/sweep-slurm.sh" slurm 2>submit.txt | tail -1)
      grep -q "for jobs 3 of" submit.txt || fail "resubmission: $(cat submit.txt)"
      wait_array "$id"
      expect_exit 0 sweep collect slurm
      bash "$top/scripts/sweep-slurm.sh" slurm 2>submit.txt | grep -q . && fail "a complete sweep was submitted again"
      grep -q "every job is complete" submit.txt || fail "complete sweep: $(cat submit.txt)"
    else
      fail "sbatch: $(cat submit.txt)"
    fi
    plan_knobs kslurm
    if id=$(bash "$top/scripts/sweep-slurm.sh" kslurm 2>submit.txt | tail -1) && [ -n "$id" ]; then
      wait_array "$id"
      expect_exit 0 sweep collect kslurm
      check_knob_sweep kslurm slurm
      for i in 0 1 2 3 4 5 6 7; do
        cmp -s "kpar/runs/$i/pool.tdm" "kslurm/runs/$i/pool.tdm" || fail "knob job $i: Slurm and parallel saved different pools"
      done
    else
      fail "sbatch of the knob sweep: $(cat submit.txt)"
    fi
    [ $failures -eq 0 ] || tail -5 slurm/runs/slurm-*.log kslurm/runs/slurm-*.log >&2 2>/dev/null
  fi
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "sweep_test: all passed"
