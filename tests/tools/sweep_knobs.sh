#!/usr/bin/env bash
# Sweeps over knobs: sweep plan --vary NAME=V1,V2,... over --params and --set
# makes a column for each varied knob in jobs.csv and summary.csv; every job
# folder keeps every knob it ran with and runs as new does with them; a knob or
# value that is not one, or not plain text, is refused before it reaches a run;
# knobs changed after a job ran stop the collection. Usage: sweep_knobs.sh BUILD_FOLDER
set -uo pipefail

source "$(dirname "$0")/preamble.bash"  # build, batch, work (the current folder), fail, expect_exit
knob() { sed -n "s/^$1 *= *\([^ #]*\).*/\1/p" "$2"; }  # NAME FILE: a knob's value in a knob file

# --- refused plans: exit 2, the message names what is wrong, no folder -------------------------
printf 'swim_cost = 0.02\nnot_a_knob = 1\n' >bad.toml
# label|what the message names|plan arguments (split at blanks)
refused_cases=(
  "an unknown knob|no knob is named colour|--vary colour=1,2"
  "no values|at least one value|--vary swim_cost="
  "no equals sign|NAME=V1,V2|--vary swim_cost"
  "a value of the wrong type|swim_cost|--vary swim_cost=0.01,cheap"
  "a value out of range|mutation_chance|--vary mutation_chance=0.01,7"
  "a value listed twice|listed twice|--vary swim_cost=0.01,0.01"
  "a knob varied twice|twice|--vary swim_cost=0.01 --vary swim_cost=0.02"
  "the criterion as a knob|--criteria|--vary attraction_criterion=big"
  "a command in a value|neither a plain number nor a name|--vary swim_cost=0.01;touch_ran"
  "a quoted value|neither a plain number nor a name|--vary swim_cost='0.01'"
  "a bad --set|not_a_knob|--set not_a_knob=1"
  "a bad --params file|bad.toml|--params bad.toml"
  "a million jobs and more|more than a million jobs|--vary initial_swimbots=1,2,3,4,5,6,7,8,9,10 --replicates 100001"
)
for case in "${refused_cases[@]}"; do
  IFS='|' read -r label named arguments <<<"$case"
  # shellcheck disable=SC2086
  expect_exit 2 sweep plan refused --frames 10 $arguments
  grep -q -- "$named" err.txt || fail "$label: the message does not name $named: $(cat err.txt)"
  [ -e refused ] && fail "$label: a folder was made"
done

# --- a sweep over two knobs on top of --params and --set --------------------------------------
printf 'food_bit_energy = 60.0\ninitial_swimbots = 40\n' >base.toml
expect_exit 0 sweep plan k --params base.toml --set swim_cost=0.02 --kinds random,froggies \
  --vary initial_swimbots=30,50 --vary mutation_chance=0.01,0.04 --replicates 2 --frames 120
[ "$(head -1 k/jobs.csv)" = "index,kind,criterion,replicate,stream,seed,frames,initial_swimbots,mutation_chance" ] ||
  fail "the job table's header: $(head -1 k/jobs.csv)"
[ "$(tail -n +2 k/jobs.csv | wc -l)" = 16 ] || fail "2 kinds x 2 x 2 values x 2 replicates is not 16 jobs"
# The last axis varies fastest, the replicate faster still.
[ "$(sed -n '2,9p' k/jobs.csv | cut -d, -f4,8,9 | paste -sd' ')" = \
  "0,30,0.01 1,30,0.01 0,30,0.04 1,30,0.04 0,50,0.01 1,50,0.01 0,50,0.04 1,50,0.04" ] ||
  fail "the settings' order: $(sed -n '2,9p' k/jobs.csv | cut -d, -f4,8,9 | paste -sd' ')"
[ "$(knob food_bit_energy k/params.toml)" = 60.0 ] && [ "$(knob swim_cost k/params.toml)" = 0.02 ] ||
  fail "the sweep's params.toml lacks --params and --set: $(cat k/params.toml)"
for i in 5 6 13; do expect_exit 0 sweep job k "$i"; done
# Job 6: random, 50 swimbots, mutation 0.04, replicate 0; every knob recorded, the varied ones its own.
p=k/runs/6/params.toml
[ "$(knob initial_swimbots $p),$(knob mutation_chance $p),$(knob swim_cost $p),$(knob food_bit_energy $p)" = \
  "50,0.04,0.02,60.0" ] || fail "job 6 recorded other knobs: $(grep -v '^#' $p)"
[ "$(grep -c '^[a-z_]* *=' $p)" = "$(grep -c '^[a-z_]* *=' k/params.toml)" ] || fail "job 6 did not record every knob"
# The job ran as new does with those knobs.
expect_exit 0 new --params $p --stream "$(sed -n 8p k/jobs.csv | cut -d, -f5)" --frames 120 --out plain.tdm
cmp -s plain.tdm k/runs/6/pool.tdm || fail "job 6 is not the run of its knobs and stream"
cmp -s k/runs/5/pool.tdm k/runs/6/pool.tdm && fail "two settings saved the same pool"
expect_exit 1 sweep collect k
[ "$(head -1 k/summary.csv | cut -d, -f1-8)" = "index,kind,criterion,replicate,stream,frames,initial_swimbots,mutation_chance" ] ||
  fail "summary.csv lacks the knob columns: $(head -1 k/summary.csv)"
[ "$(grep '^13,' k/summary.csv | cut -d, -f2,7,8)" = "froggies,50,0.01" ] || fail "job 13's summary: $(grep '^13,' k/summary.csv)"
# The plot names each band by what sets it apart from the others (jobs 5, 6 and 13 differ in kind
# and mutation chance only); plot.gp holds its data and draws again on its own.
grep -q "title 'random, mutation_chance=0.04'" k/plot.gp || fail "the bands' names: $(grep -o "title '[^']*'" k/plot.gp)"
(cd k && rm plot.png && gnuplot plot.gp 2>/dev/null) && [ -s k/plot.png ] || fail "plot.gp does not draw on its own"

# --- knobs changed after jobs ran, and knob columns the runner does not know --------------------------
cp -r k edited && sed -i 's/^swim_cost = .*/swim_cost = 0.03/' edited/params.toml
expect_exit 1 sweep collect edited
grep -q "ran with other knobs" err.txt || fail "an edited params.toml: $(cat err.txt)"
cp -r k edited2 && sed -i '8s/,0.04$/,0.05/' edited2/jobs.csv
expect_exit 1 sweep collect edited2
grep -q "differs" err.txt || fail "an edited knob value: $(cat err.txt)"
# label|header end|line 1's knob value
table_cases=(
  "an unknown knob in the header|,colour|1|not a knob"
  "a knob named twice|,swim_cost,swim_cost|0.1,0.1|named twice"
  "a value out of range|,mutation_chance|7|mutation_chance"
  "a value not plain|,swim_cost|0x10|neither a plain number nor a name"
)
for case in "${table_cases[@]}"; do
  IFS='|' read -r label columns values named <<<"$case"
  rm -rf hostile && mkdir -p hostile/runs
  printf '%s\n' "index,kind,criterion,replicate,stream,seed,frames$columns" "0,random,normal,0,0,0,10,$values" >hostile/jobs.csv
  for command in job collect status; do
    if [ $command = job ]; then expect_exit 2 sweep job hostile 0; else expect_exit 2 sweep $command hostile; fi
    grep -q -- "$named" err.txt || fail "$label, $command: the message does not name $named: $(cat err.txt)"
  done
  [ -z "$(ls -A hostile/runs)" ] || fail "$label: a job ran"
done
printf 'swim_cost = "cheap"\n' >edited/params.toml
expect_exit 2 sweep job edited 0
grep -q "params.toml" err.txt || fail "a params.toml that is not a knob file: $(cat err.txt)"

[ "$failures" -eq 0 ] || exit 1
echo "sweeps over knobs"
