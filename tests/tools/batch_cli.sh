#!/usr/bin/env bash
# The headless runner as a user drives it: arguments and exit codes, the
# summary, the same pool from the same seed, saving, continuing and inspecting
# pool files, refused and unwritable files, the statistics CSV, and quiet
# output when not on a terminal. Usage: batch_cli.sh BUILD_FOLDER
set -uo pipefail

source "$(dirname "$0")/preamble.bash"  # build, batch, work (the current folder), fail, expect_exit
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT  # some checks leave read-only folders
expect_exit_seconds=0

summary_value() {  # summary_value LABEL FILE
  sed -n "s/^$1: *//p" "$2"
}

# --- arguments ---------------------------------------------------------------
expect_exit 0 --help
grep -q "tidemere-batch new" out.txt || fail "--help does not show the usage"
expect_exit 0 new --frames 5 --help
for command in new run inspect; do  # each command's own help, naming its options
  expect_exit 0 "$command" --help
  grep -q "tidemere-batch $command" out.txt || fail "$command --help does not show its usage"
done
grep -q -- "--in FILE" out.txt && fail "inspect --help shows run's options"
expect_exit 0 run --help
grep -q "(S mod 10000) / 10" out.txt || fail "run --help does not say how seeds collide"
expect_exit 0 --version
grep -q "^tidemere-batch [0-9]" out.txt || fail "--version: $(cat out.txt)"

for bad in "" "fly" "new" "new --frames" "new --frames -5" "new --frames 12x" "new --frames ''" \
  "new --frames 99999999999" "new --frames 10 --seed -1" "new --frames 10 --seed abc" \
  "new --frames 10 --kind snakes" "new --frames 10 --colour red" "new --frames 10 --frames 20" \
  "new --frames 10 --out" "new --frames 10 --in x.tdm" "run --frames 10" "run --in x.tdm" \
  "run --in x.tdm --frames 10 --kind random" "inspect" "inspect a.tdm b.tdm"; do
  eval "set -- $bad"
  expect_exit 2 "$@"
  [ -s err.txt ] || fail "'$bad' gives no message"
  [ -s out.txt ] && fail "'$bad' writes to stdout"
done
grep -q "unknown option: --colour" <("$batch" new --frames 10 --colour red 2>&1) || fail "unknown option not named"
expect_exit 2 fly
grep -q "unknown command: fly" err.txt || fail "unknown command not named: $(cat err.txt)"
grep -q "Try 'tidemere-batch --help'." err.txt || fail "no hint to --help: $(cat err.txt)"

# --- a new pool: summary, determinism, quiet when not on a terminal ---------------
expect_exit 0 new --kind random --seed 1234 --frames 600 --out a.tdm --stats-csv a.csv
cp out.txt a.summary
[ -s err.txt ] && fail "progress written when stderr is not a terminal: $(cat err.txt)"
for label in "seed" "frames" "simulation time" "living swimbots" "food bits" "births by mating" "deaths" \
  "energy" "frames per second"; do
  [ -n "$(summary_value "$label" a.summary)" ] || fail "summary lacks '$label'"
done
[ "$(summary_value seed a.summary)" = 1234 ] || fail "summary seed"
[ "$(summary_value frames a.summary)" = 600 ] || fail "summary frames"
[ "$(summary_value "simulation time" a.summary)" = 600 ] || fail "summary time"
summary_value energy a.summary | grep -q "^3[45][0-9][0-9][0-9]\.[0-9]* of 35000" || fail "energy line: $(summary_value energy a.summary)"

expect_exit 0 new --kind random --seed 1234 --frames 600 --out b.tdm
cmp -s a.tdm b.tdm || fail "the same seed saved different pools"
grep -v "^frames per second\|^saved" a.summary >a.trim
grep -v "^frames per second\|^saved" out.txt >b.trim
cmp -s a.trim b.trim || fail "the same seed printed different summaries"

expect_exit 0 new --seed 1244 --frames 600 --out c.tdm
cmp -s a.tdm c.tdm && fail "another seed saved the same pool"

expect_exit 0 new --frames 3
[ -n "$(summary_value seed out.txt)" ] || fail "no seed printed without --seed"

for kind in neighborhoods froggies; do
  expect_exit 0 new --kind $kind --seed 7 --frames 200
  [ "$(summary_value "living swimbots" out.txt)" -gt 0 ] || fail "$kind pool has no swimbots"
done

# --- the mate criterion and the event file ------------------------------------------
expect_exit 2 new --frames 10 --criterion pretty
grep -q "unknown criterion: pretty" err.txt || fail "unknown criterion not named: $(cat err.txt)"
for pair in "normal 1" "similar-color 2" "opposite-color 7" "big 3" "crooked 11"; do
  set -- $pair
  expect_exit 0 new --seed 20 --frames 1 --criterion "$1" --out crit.tdm
  expect_exit 0 inspect crit.tdm
  summary_value criterion out.txt | grep -q "^$2 " || fail "--criterion $1 gave $(summary_value criterion out.txt)"
done

expect_exit 0 new --kind random --seed 1234 --frames 600 --out ev.tdm --events ev.csv
cmp -s a.tdm ev.tdm || fail "--events changed the pool"
[ "$(grep -c ',mating,' ev.csv)" = "$(summary_value "births by mating" out.txt)" ] || fail "mating rows and census differ"
[ "$(grep -c ',death,' ev.csv)" = "$(summary_value deaths out.txt)" ] || fail "death rows and census differ"
[ "$(grep -c ',new-pool,' ev.csv)" = 200 ] || fail "the first population is not listed"
# Who lives at the end, from the events, is who a run of the saved pool lists as loaded.
awk -F, 'NR > 1 { if ($2 == "death") delete alive[$3]; else alive[$3] = 1 } END { for (id in alive) print id }' ev.csv |
  sort >living.txt
expect_exit 0 run --in ev.tdm --frames 0 --out ev2.tdm --events ev2.csv
awk -F, '$2 == "loaded" { print $3 }' ev2.csv | sort >loaded.txt
[ -s living.txt ] && cmp -s living.txt loaded.txt || fail "identities changed across a save and a load"

# The population table names the swimbots as the events do.
expect_exit 0 inspect ev.tdm --swimbots pop.csv
[ "$(head -1 pop.csv | cut -d, -f1-3)" = "id,slot,age" ] || fail "population table header: $(head -1 pop.csv)"
[ "$(($(wc -l <pop.csv) - 1))" = "$(summary_value "living swimbots" out.txt)" ] || fail "population table rows"
[ "$(tail -n +2 pop.csv | cut -d, -f1 | sort)" = "$(cat living.txt)" ] || fail "population table ids differ from events"
[ "$(tail -1 pop.csv | awk -F, '{ print length($NF) }')" = 2000 ] || fail "genome is not 1000 bytes in hex"
expect_exit 1 inspect truncated.tdm --swimbots refused.csv
[ -e refused.csv ] && fail "a refused pool file still wrote a population table"

# --- wider streams: stream N is seed 10 N's pool, and goes past the window's thousand ----------
expect_exit 0 new --stream 7 --frames 50 --out s7.tdm
grep -q "^stream: *7$" out.txt || fail "summary lacks the stream"
expect_exit 0 new --seed 70 --frames 50 --out seed70.tdm
cmp -s s7.tdm seed70.tdm || fail "stream 7 is not seed 70's pool"
expect_exit 0 new --stream 1007 --frames 50 --out s1007.tdm
cmp -s s7.tdm s1007.tdm && fail "stream 1007 is stream 7's pool"
expect_exit 2 new --stream 7 --seed 70 --frames 5

# --- the statistics CSV ---------------------------------------------------------
[ "$(head -1 a.csv)" = "time,swimbots,food_bits,swimbot_energy,food_energy,pond_energy,total_energy,energy_efficiency,birth_rate" ] ||
  fail "CSV header: $(head -1 a.csv)"
[ "$(wc -l <a.csv)" -eq 7 ] || fail "CSV should hold a header and 6 samples, holds $(wc -l <a.csv) lines"
[ "$(sed -n 2p a.csv | cut -d, -f1)" = 100 ] || fail "first sample time"
[ "$(tail -1 a.csv | cut -d, -f1)" = 600 ] || fail "last sample time"

# --- inspect -----------------------------------------------------------------
expect_exit 0 inspect a.tdm
for label in "version" "simulation time" "criterion" "living swimbots" "food bits" "energy" "wall 1" "wall 2" \
  "statistics counter"; do
  [ -n "$(summary_value "$label" out.txt)" ] || fail "inspect lacks '$label'"
done
[ "$(summary_value version out.txt)" = 4 ] || fail "inspect version"
[ "$(summary_value "simulation time" out.txt)" = 600 ] || fail "inspect time"
[ "$(summary_value "statistics counter" out.txt)" = 6 ] || fail "inspect counter"
[ "$(summary_value "living swimbots" out.txt)" = "$(summary_value "living swimbots" a.summary)" ] ||
  fail "inspect and summary disagree on the swimbots"

head -c 1000 a.tdm >truncated.tdm
expect_exit 1 inspect truncated.tdm
[ -s err.txt ] || fail "refused file without a reason"
expect_exit 1 inspect missing.tdm
printf '\003\000\000\000' | cat - <(tail -c +5 a.tdm) >old.tdm
expect_exit 1 inspect old.tdm
[ "$(summary_value version out.txt)" = 3 ] || fail "wrong version not shown"

# --- run: continue, save back, refuse, fail to save ------------------------------------
cp a.tdm cont.tdm
expect_exit 0 run --in cont.tdm --frames 150 --seed 5
expect_exit 0 inspect cont.tdm
[ "$(summary_value "simulation time" out.txt)" = 750 ] || fail "run did not save back over its input"

expect_exit 0 run --in a.tdm --frames 150 --seed 5 --out d.tdm
cmp -s a.tdm b.tdm || fail "run with --out changed its input"
cmp -s d.tdm cont.tdm || fail "run of the same pool and seed saved different pools"

cp truncated.tdm keep.tdm
expect_exit 1 run --in keep.tdm --frames 10 --out e.tdm
grep -q "keep.tdm" err.txt || fail "refused input not named: $(cat err.txt)"
cmp -s truncated.tdm keep.tdm || fail "refused input was changed"
[ -e e.tdm ] && fail "refused input still saved"

expect_exit 1 new --seed 3 --frames 10 --out no_such_folder/x.tdm
[ -s err.txt ] || fail "failed save without a reason"

mkdir locked && cp a.tdm locked/p.tdm && chmod a-w locked
if [ ! -w locked ]; then  # not when running as root
  expect_exit 1 run --in locked/p.tdm --frames 10
  cmp -s a.tdm locked/p.tdm || fail "failed save changed the file"
  [ "$(ls locked | wc -l)" -eq 1 ] || fail "failed save left files behind: $(ls locked)"
fi
chmod u+w locked

# A full disk, as a file size limit: the save fails part way, the old file stays.
mkdir full && cp a.tdm full/p.tdm
(
  trap '' XFSZ
  ulimit -f 64
  "$batch" run --in full/p.tdm --frames 10 >out.txt 2>err.txt
  echo $? >full.rc
)
[ "$(cat full.rc)" = 1 ] || fail "save past the file size limit exited $(cat full.rc)"
grep -q "full/p.tdm" err.txt || fail "failed save not reported: $(cat err.txt)"
cmp -s a.tdm full/p.tdm || fail "failed save changed the file"
[ "$(ls full | wc -l)" -eq 1 ] || fail "failed save left files behind: $(ls full)"

# --- saves respect what they replace ------------------------------------------------
mkdir -p real && cp a.tdm real/pool.tdm && ln -s real/pool.tdm link.tdm
expect_exit 0 run --in link.tdm --frames 20 --seed 5
[ -L link.tdm ] || fail "a save through a link replaced the link"
cmp -s a.tdm real/pool.tdm && fail "a save through a link left the real pool as it was"
cp a.tdm private.tdm && chmod 600 private.tdm
expect_exit 0 run --in private.tdm --frames 20 --seed 5
[ "$(stat -c %a private.tdm)" = 600 ] || fail "a save changed the mode 600 to $(stat -c %a private.tdm)"
mkfifo pipe.tdm
expect_exit 1 new --seed 3 --frames 5 --out pipe.tdm
[ -p pipe.tdm ] || fail "a save replaced a FIFO"
long=$(printf 'p%.0s' $(seq 1 251)).tdm
expect_exit 0 new --seed 3 --frames 5 --out "$long"
expect_exit 0 inspect "$long"

# --- stopping a run -----------------------------------------------------------------
# start_long_run NAME: a run far too long to end by itself, in the background
# (pid in $run_pid); returns once its frames are running.
start_long_run() {
  "$batch" new --seed 1 --frames 4000000000 --out "$1.tdm" --stats-csv "$1.csv" >"$1.out" 2>"$1.err" &
  run_pid=$!
  for _ in $(seq 100); do
    ls "$1".csv.*.tmp >/dev/null 2>&1 && return
    sleep 0.05
  done
}
for signal in INT TERM; do
  start_long_run "stop_$signal"
  sleep 0.3
  kill -"$signal" "$run_pid"
  wait "$run_pid"
  rc=$?
  expected=$([ $signal = INT ] && echo 130 || echo 143)
  [ "$rc" -eq "$expected" ] || fail "SIG$signal: exit $rc, expected $expected"
  grep -q "stopped by SIG$signal after [0-9]* of 4000000000 frames" "stop_$signal.err" ||
    fail "SIG$signal: no report of the frames run: $(cat "stop_$signal.err")"
  ran=$(summary_value frames "stop_$signal.out")
  expect_exit 0 inspect "stop_$signal.tdm"
  [ "$(summary_value "simulation time" out.txt)" = "$ran" ] || fail "SIG$signal: saved pool is not at frame $ran"
  [ "$(tail -n +2 "stop_$signal.csv" | wc -l)" -eq $((ran / 100)) ] || fail "SIG$signal: CSV lacks samples"
done
# Two signals at once: the second ends the process at once, mid-run or
# mid-save, with nothing half-written left behind.
start_long_run twice
kill -INT "$run_pid"
kill -TERM "$run_pid"
wait "$run_pid"
rc=$?
[ "$rc" -eq 130 ] || [ "$rc" -eq 143 ] || fail "a second signal: exit $rc, expected 130 or 143"
grep -q "^saved" twice.out && fail "a second signal still finished the save"
if [ -e twice.tdm ]; then "$batch" inspect twice.tdm >/dev/null 2>&1 || fail "a second signal left a broken pool"; fi
leftovers=$(ls ./*.tmp 2>/dev/null)
[ -z "$leftovers" ] || fail "temporary files left behind: $leftovers"

# --- outputs and inputs are checked before the first frame -------------------------
cp a.tdm input.tdm
expect_exit 2 run --in input.tdm --frames 10 --stats-csv input.tdm
cmp -s a.tdm input.tdm || fail "--stats-csv overwrote the input pool"
expect_exit 2 run --in input.tdm --frames 10 --events input.tdm
cmp -s a.tdm input.tdm || fail "--events overwrote the input pool"
expect_exit 2 new --frames 10 --out same.out --stats-csv same.out
expect_exit 2 new --frames 10 --events same.csv --stats-csv same.csv
ln -s input.tdm input_link.tdm
expect_exit 2 run --in input_link.tdm --frames 10 --stats-csv input.tdm
expect_exit 1 new --frames 4000000000 --stats-csv no_such_folder/s.csv
[ -s out.txt ] && fail "a run whose CSV cannot be written started anyway"
expect_exit 1 new --frames 4000000000 --out no_such_folder/p.tdm
[ -s out.txt ] && fail "a run whose pool cannot be saved started anyway"
expect_exit 0 new --seed 3 --frames 250 --stats-csv fresh.csv
[ "$(wc -l <fresh.csv)" -eq 3 ] || fail "CSV of a short run"
mkfifo input_fifo.tdm
for command in "inspect input_fifo.tdm" "run --in input_fifo.tdm --frames 10"; do
  # shellcheck disable=SC2086
  timeout 10 "$batch" $command >out.txt 2>err.txt
  rc=$?
  [ "$rc" -eq 1 ] || fail "'$command' on a FIFO exited $rc"
  grep -q "not a regular file" err.txt || fail "'$command' on a FIFO: $(cat err.txt)"
done
if [ -w /dev/full ]; then
  "$batch" inspect a.tdm >/dev/full 2>err.txt
  [ $? -eq 1 ] || fail "inspect into a full device did not fail"
  grep -q "standard output" err.txt || fail "write error on standard output not reported: $(cat err.txt)"
  "$batch" new --seed 3 --frames 5 >/dev/full 2>err.txt
  [ $? -eq 1 ] || fail "a summary into a full device did not fail"
fi

# --- hostile pools: refused before a frame runs, by inspect and run alike -------------
# patch FILE OFFSET BYTES...: overwrites bytes (octal escapes) in place.
patch() {
  local file=$1 offset=$2
  shift 2
  printf "$(printf '\\%s' "$@")" | dd of="$file" bs=1 seek="$offset" conv=notrunc status=none
}
expect_exit 0 inspect a.tdm
swimbots=$(summary_value "living swimbots" out.txt)
food=$(summary_value "food bits" out.txt)
pond=$((20 + 4016 * swimbots + 20 * food))
hostile() {  # hostile WHAT OFFSET BYTES...
  local what=$1
  shift
  cp a.tdm hostile.tdm
  patch hostile.tdm "$@"
  cp hostile.tdm hostile.orig
  expect_exit 1 inspect hostile.tdm
  grep -q "refused" err.txt || fail "$what: inspect gives no reason: $(cat err.txt)"
  expect_exit 1 run --in hostile.tdm --frames 200
  cmp -s hostile.tdm hostile.orig || fail "$what: the refused pool was changed"
}
hostile "swimbot mass 0" 76 000 000 000 000
hostile "record marked as not alive" 36 000
hostile "pool energy NaN" $((pond + 4)) 000 000 300 177
hostile "wall side 1e300" $((pond + 48 + 8)) 234 165 000 210 074 344 067 176

# --- pictures: snapshot and movie -----------------------------------------------------
png_size() {  # png_size FILE: WIDTHxHEIGHT from the PNG header
  local hex
  hex=$(od -An -tx1 -j16 -N8 "$1" | tr -d ' \n')
  echo "$((16#${hex:0:8}))x$((16#${hex:8:8}))"
}
is_png() { [ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ]; }

for bad in "snapshot --in a.tdm" "snapshot --out p.png" "snapshot --in a.tdm --out p.png --view side" \
  "snapshot --in a.tdm --out p.png --size 100" "snapshot --in a.tdm --out p.png --size 0x100" \
  "snapshot --in a.tdm --out p.png --size 5000x100" "snapshot --in a.tdm --out p.png --size -3x100" \
  "new --frames 10 --movie m" "new --frames 10 --movie-every 5" "new --frames 10 --movie m --movie-every 0" \
  "run --in a.tdm --frames 10 --movie m --movie-every x" "new --frames 10 --smallest-png"; do
  eval "set -- $bad"
  expect_exit 2 "$@"
  [ -s err.txt ] || fail "'$bad' gives no message"
done
[ -e m ] && fail "rejected movie options still made the folder"

expect_exit 0 snapshot --in a.tdm --out view.png
is_png view.png || fail "snapshot is not a PNG"
[ "$(png_size view.png)" = 500x520 ] || fail "snapshot size $(png_size view.png), expected the window's 500x520"
expect_exit 0 snapshot --in a.tdm --out whole.png --view whole --size 320x200
[ "$(png_size whole.png)" = 320x200 ] || fail "snapshot --size gave $(png_size whole.png)"
expect_exit 0 snapshot --in a.tdm --out again.png
cmp -s view.png again.png || fail "two snapshots of one pool differ"
cmp -s view.png whole.png && fail "the whole pool looks like the microscope's view"
expect_exit 0 snapshot --in a.tdm --out smallest.png --smallest-png
is_png smallest.png || fail "snapshot --smallest-png is not a PNG"
[ "$(stat -c %s smallest.png)" -lt "$(stat -c %s view.png)" ] || fail "--smallest-png is no smaller than the default"
cp a.tdm before.tdm
expect_exit 1 snapshot --in a.tdm --out no_such_folder/x.png
grep -q "no_such_folder/x.png" err.txt || fail "unwritten picture not named: $(cat err.txt)"
expect_exit 1 snapshot --in truncated.tdm --out t.png
[ -e t.png ] && fail "a refused pool still gave a picture"
cmp -s a.tdm before.tdm || fail "snapshot changed its pool file"

# A filmed run saves the same pool as an unfilmed one, and names its pictures in order.
expect_exit 0 run --in a.tdm --frames 120 --seed 5 --out unfilmed.tdm
expect_exit 0 run --in a.tdm --frames 120 --seed 5 --out filmed.tdm --movie film --movie-every 25
cmp -s unfilmed.tdm filmed.tdm || fail "filming a run changed its pool"
[ "$(summary_value pictures out.txt)" = "4 in film" ] || fail "pictures line: $(summary_value pictures out.txt)"
[ "$(ls film | tr '\n' ' ')" = "frame_000001.png frame_000002.png frame_000003.png frame_000004.png " ] ||
  fail "film pictures: $(ls film | tr '\n' ' ')"
is_png film/frame_000004.png || fail "film picture is not a PNG"
expect_exit 0 run --in a.tdm --frames 120 --seed 5 --out small_film.tdm --movie small_film --movie-every 25 --smallest-png
[ "$(stat -c %s small_film/frame_000004.png)" -lt "$(stat -c %s film/frame_000004.png)" ] ||
  fail "a film's --smallest-png pictures are no smaller"
expect_exit 0 new --seed 3 --frames 10 --movie film2/deeper --movie-every 5 --size 64x48
[ "$(png_size film2/deeper/frame_000002.png)" = 64x48 ] || fail "film --size gave $(png_size film2/deeper/frame_000002.png)"
touch blocker
expect_exit 1 new --seed 3 --frames 10 --movie blocker --movie-every 5
[ -s err.txt ] || fail "a film folder that can't be made gives no reason"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "batch_cli: all passed"
