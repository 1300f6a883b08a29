#!/usr/bin/env bash
# The sweep scripts treat a sweep folder as data: a hostile jobs.csv (command
# substitution, ';', quotes, '../', absolute paths, newlines) or a link where a
# script writes refuses the folder with exit 2; nothing runs, nothing is
# submitted and nothing is written outside the folder. A sound folder runs every
# job by its index. The runner and sbatch are stand-ins that log their
# arguments. Usage: sweep_scripts.sh BUILD_FOLDER
set -uo pipefail

source_dir=$(cd "$(dirname "$0")/../.." && pwd)
source "$(dirname "$0")/preamble.bash"  # build, batch, work (the current folder), fail

# Stand-ins: each call appends its arguments, one per line, to calls.log.
mkdir bin
cat >bin/runner <<EOF
#!/usr/bin/env bash
printf '%s\n' "\$@" "--" >>"$work/calls.log"
EOF
cp bin/runner bin/sbatch
printf 'echo 42\n' >>bin/sbatch
chmod +x bin/runner bin/sbatch
export TIDEMERE_BATCH=$work/bin/runner PATH=$work/bin:$PATH

header="index,kind,criterion,replicate,stream,seed,frames"
good_line="0,random,normal,0,0,0,100"

# What lies outside the sweep folder, to show nothing was written there.
outside() { find "$work" -path "$work/sweep" -prune -o -print | grep -v -e "/calls.log$" -e "/out.txt$" -e "/err.txt$" | sort; }

# hostile LABEL LINES...: a sweep folder whose jobs.csv holds the header and the lines.
hostile_cases=(
  "command substitution|0,random,normal,0,0,0,100|\$(touch $work/ran)"
  "backticks in a field|0,random,\`touch $work/ran\`,0,0,0,100"
  "a semicolon|0,random,normal;touch $work/ran,0,0,0,100"
  "an index with a command|0;touch $work/ran,random,normal,0,0,0,100"
  "single quotes|0,random,normal,0,0,0,100'; touch $work/ran; '"
  "double quotes|0,\"random\",normal,0,0,0,100"
  "a path up out of the folder|../../escaped,random,normal,0,0,0,100"
  "an absolute path|$work/escaped,random,normal,0,0,0,100"
  "an index out of order|1,random,normal,0,0,0,100"
  "a carriage return|0,random,normal,0,0,0,100"$'\r'
  "a blank in a name|0,random,nor mal,0,0,0,100"
  "a field split by a newline|0,random,normal,0,0|0,100"
  "no jobs|"
)
# Knob columns: "knobs:" puts a header naming knobs in place of the plain one.
knobs="$header,mutation_chance"
hostile_cases+=(
  "a command as a knob name|knobs:$header,\$(touch $work/ran)|0,random,normal,0,0,0,100,1"
  "a path as a knob name|knobs:$header,../escaped|0,random,normal,0,0,0,100,1"
  "an upper-case knob name|knobs:$header,Mutation|0,random,normal,0,0,0,100,1"
  "a command as a knob value|knobs:$knobs|0,random,normal,0,0,0,100,\$(touch $work/ran)"
  "a semicolon in a knob value|knobs:$knobs|0,random,normal,0,0,0,100,0.01;touch $work/ran"
  "a quoted knob value|knobs:$knobs|0,random,normal,0,0,0,100,'0.01'"
  "a blank in a knob value|knobs:$knobs|0,random,normal,0,0,0,100,0. 01"
  "a knob value missing|knobs:$knobs|0,random,normal,0,0,0,100"
  "a knob value too many|knobs:$knobs|0,random,normal,0,0,0,100,0.01,0.02"
  "two exponents|knobs:$knobs|0,random,normal,0,0,0,100,1e5e5"
)
for case in "${hostile_cases[@]}"; do
  label=${case%%|*}
  rm -rf sweep calls.log ran escaped
  mkdir -p sweep/runs
  lines=${case#*|}
  table_header=$header
  if [ "${lines#knobs:}" != "$lines" ]; then
    table_header=${lines#knobs:} table_header=${table_header%%|*} lines=${lines#*|}
  fi
  { echo "$table_header"; printf '%s' "$lines" | tr '|' '\n'; echo; } | sed '/^$/d' >sweep/jobs.csv
  before=$(outside)
  for script in sweep-parallel.sh sweep-slurm.sh; do
    bash "$source_dir/scripts/$script" sweep >out.txt 2>err.txt
    status=$?
    [ "$status" -eq 2 ] || fail "$script, $label: exit $status, expected 2"
    grep -q "jobs.csv is refused" err.txt || fail "$script, $label: no clear refusal: $(cat err.txt)"
  done
  [ -e calls.log ] && fail "$label: something ran: $(tr '\n' ' ' <calls.log)"
  [ -e ran ] && fail "$label: a field ran as a command"
  [ "$(outside)" = "$before" ] || fail "$label: files written outside the folder: $(diff <(echo "$before") <(outside))"
done

# Links, FIFOs and foreign folders where the scripts write or read.
rm -rf sweep calls.log && mkdir -p sweep/runs && printf '%s\n%s\n' "$header" "$good_line" >sweep/jobs.csv
echo keep >victim.txt
placed_cases=("runs/0.log:link" "parallel-joblog.tsv:link" "runs/0.log:fifo" "runs:link" "jobs.csv:link")
for case in "${placed_cases[@]}"; do
  name=${case%%:*} kind=${case##*:}
  rm -rf sweep calls.log && mkdir -p sweep/runs && printf '%s\n%s\n' "$header" "$good_line" >sweep/jobs.csv
  if [ "$name" = jobs.csv ]; then
    mv sweep/jobs.csv table.csv && ln -s "$work/table.csv" sweep/jobs.csv
  elif [ "$name" = runs ]; then
    rmdir sweep/runs && mkdir elsewhere && ln -s "$work/elsewhere" sweep/runs
  elif [ "$kind" = link ]; then
    ln -s "$work/victim.txt" "sweep/$name"
  else
    mkfifo "sweep/$name"
  fi
  timeout 20 bash "$source_dir/scripts/sweep-parallel.sh" sweep >out.txt 2>err.txt
  status=$?
  [ "$status" -eq 2 ] || fail "$name as a $kind: exit $status, expected 2: $(cat err.txt)"
  [ -e calls.log ] && fail "$name as a $kind: something ran"
  [ "$(cat victim.txt)" = keep ] || fail "$name as a $kind: a file outside the folder was written"
  [ "$name" = runs ] && [ -n "$(ls -A elsewhere)" ] && fail "runs as a link: written through it"
done
rm -rf elsewhere

# A sound folder: each job runs by its index, then the folder is collected; and
# sbatch gets the indices as an array.
rm -rf sweep calls.log && mkdir -p sweep/runs
printf '%s\n' "$header" "0,random,normal,0,0,0,100" "1,froggies,similar-color,1,1000,,100" >sweep/jobs.csv
bash "$source_dir/scripts/sweep-parallel.sh" sweep 1 >out.txt 2>err.txt || fail "a sound folder: $(cat err.txt)"
calls=$(tr '\n' ' ' <calls.log)
status="sweep status --line --at-once 1 sweep --"
expected="sweep job sweep 0 -- $status sweep job sweep 1 -- $status sweep collect sweep -- "
[ "$calls" = "$expected" ] || fail "a sound folder ran: $calls"
rm -f calls.log
bash "$source_dir/scripts/sweep-slurm.sh" sweep >out.txt 2>err.txt || fail "sbatch of a sound folder: $(cat err.txt)"
grep -q -x -- "--array=0-1" calls.log || fail "sbatch array: $(tr '\n' ' ' <calls.log)"

# Knob columns of the runner's shape pass the scripts (the runner checks the knobs themselves).
rm -rf sweep calls.log && mkdir -p sweep/runs
printf '%s\n' "$header,mutation_chance,swim_cost" "0,random,normal,0,0,0,100,0.005,-2.5e-3" \
  "1,random,normal,1,1073741824,,100,12,1E+2" >sweep/jobs.csv
bash "$source_dir/scripts/sweep-parallel.sh" sweep 1 >out.txt 2>err.txt || fail "a folder with knobs: $(cat err.txt)"
[ "$(tr '\n' ' ' <calls.log)" = "$expected" ] || fail "a folder with knobs ran: $(tr '\n' ' ' <calls.log)"

[ "$failures" -eq 0 ] || exit 1
echo "sweep scripts refuse hostile folders"
