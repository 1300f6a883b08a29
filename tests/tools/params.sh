#!/usr/bin/env bash
# The pool's knobs through the runner: the params listing read back, hostile
# knob files and settings refused with nothing written, a custom pool carrying
# its knobs beside it, run --in continuing with them, inspect showing them, and
# a knob file of an output that now runs with the defaults removed.
# Usage: params.sh BUILD_FOLDER
set -uo pipefail

source "$(dirname "$0")/preamble.bash"  # build, batch, work (the current folder), fail, expect_exit

# --- the listing reads back ----------------------------------------------------
expect_exit 0 params
cp out.txt defaults.toml
grep -q '^mutation_chance = 0.02$' defaults.toml || fail "params does not list mutation_chance"
[ "$(grep -c '^[a-z_]* = ' defaults.toml)" -eq 15 ] || fail "params lists $(grep -c '^[a-z_]* = ' defaults.toml) knobs"
expect_exit 0 params --params defaults.toml
cmp -s out.txt defaults.toml || fail "the listing read back prints another listing"
sed 's/^total_energy = .*/total_energy = 50000.0/' defaults.toml >rich.toml
expect_exit 0 params --params rich.toml --set mutation_chance=0.05 --set attraction_criterion=big
grep -q '^total_energy = 50000.0$' out.txt || fail "--params did not set total_energy"
grep -q '^mutation_chance = 0.05$' out.txt || fail "--set did not set mutation_chance"
grep -q '^attraction_criterion = "big"$' out.txt || fail "--set did not set the criterion"

# --- hostile files and settings: exit 2, the file, line and knob named, nothing written
printf 'swim_cost = 0.1\nswim_cost = 0.2\n' >twice.toml
printf 'total_energy = 35000\n\nmutation_chance = 2\n' >range.toml
printf 'initial_swimbots = "many"\n' >type.toml
printf 'swim_kost = 0.1\n' >unknown.toml
printf 'swim_cost = [\n' >broken.toml
while IFS='|' read -r arguments expected; do
  eval "set -- $arguments"
  expect_exit 2 new --seed 1 --frames 5 --out refused.tdm --stats-csv refused.csv "$@"
  grep -qF -- "$expected" err.txt || fail "'$arguments': message '$(cat err.txt)' lacks '$expected'"
  [ -e refused.tdm ] || [ -e refused.csv ] || [ -e refused.params.toml ] && fail "'$arguments' wrote a file"
done <<'EOF'
--params twice.toml|twice.toml:2:
--params range.toml|range.toml:3: knob mutation_chance:
--params type.toml|type.toml:1: knob initial_swimbots:
--params unknown.toml|unknown.toml:1: knob swim_kost: unknown
--params broken.toml|broken.toml:1
--params missing.toml|missing.toml:0
--set lifespan=10|--set lifespan=10: knob lifespan:
--set nothing=1|knob nothing: unknown
--set mutation_chance|needs NAME=VALUE
--params rich.toml --set swim_cost=-1|knob swim_cost:
EOF

# --- a custom pool keeps its knobs beside it; run --in continues with them --------
expect_exit 0 new --seed 5 --frames 200 --params rich.toml --set mutation_chance=0.05 --out custom.tdm
[ -f custom.params.toml ] || fail "no knob file beside a custom pool"
grep -q '^knobs: *total_energy = 50000.0, mutation_chance = 0.05$' out.txt || fail "summary knobs: $(cat out.txt)"
cp custom.tdm bare.tdm
expect_exit 0 run --in custom.tdm --frames 150 --seed 9 --out continued.tdm
grep -q "custom.tdm continues with the knobs in custom.params.toml" err.txt || fail "run --in does not say so"
cmp -s custom.params.toml continued.params.toml || fail "the continued pool's knobs differ"
expect_exit 0 run --in bare.tdm --frames 150 --seed 9 --params custom.params.toml --out given.tdm
cmp -s continued.tdm given.tdm || fail "continuing with the kept knobs differs from giving them"
expect_exit 1 run --in bare.tdm --frames 1 --out nothing.tdm  # with the defaults its energy is over budget
[ -e nothing.tdm ] && fail "a refused pool was saved"
expect_exit 0 inspect continued.tdm
grep -q '^knobs: *continued.params.toml: total_energy = 50000.0, mutation_chance = 0.05$' out.txt ||
  fail "inspect knobs: $(grep knobs out.txt)"

# --params naming the pool's own knob file would lose it
expect_exit 2 new --seed 5 --frames 1 --params custom.params.toml --out custom.tdm
cmp -s custom.params.toml continued.params.toml || fail "the refused run changed the knob file"

# --- a damaged knob file beside a pool -----------------------------------------
echo 'total_energy = "lots"' >continued.params.toml
expect_exit 2 run --in continued.tdm --frames 1
grep -q "continued.params.toml:1: knob total_energy:" err.txt || fail "damaged knobs: $(cat err.txt)"
expect_exit 2 inspect continued.tdm

# --- defaults: no knob file, and one left from an earlier run is removed ------
expect_exit 0 new --seed 5 --frames 10 --out plain.tdm
[ -e plain.params.toml ] && fail "a default pool got a knob file"
grep -q '^knobs: *default$' out.txt || fail "summary of a default run: $(grep knobs out.txt)"
cp rich.toml plain.params.toml
expect_exit 0 new --seed 5 --frames 10 --out plain.tdm --set total_energy=35000
[ -e plain.params.toml ] && fail "a stale knob file beside a default pool stayed"
grep -q "removed plain.params.toml" err.txt || fail "the removal is not told: $(cat err.txt)"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "params: all passed"
