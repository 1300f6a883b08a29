#!/usr/bin/env bash
# Where runs start on the random stream: run without --seed takes its stream
# from the input pool's bytes (the same output every time, another pool another
# stream, --seed and --stream still choose); sweep plan spreads replicates over
# the stream by default and keeps the window's adjacent streams as an option.
# Usage: sweep_streams.sh BUILD_FOLDER
set -uo pipefail

source "$(dirname "$0")/preamble.bash"  # build, batch, work (the current folder), fail, expect_exit
summary_value() { sed -n "s/^$1: *\([0-9]*\).*/\1/p" "$2"; }  # NAME FILE
# The summary without its speed, which the clock decides.
summary() { grep -v '^frames per second' out.txt; }

# --- run without --seed: the input decides ------------------------------------------------
expect_exit 0 new --seed 30 --frames 200 --out start.tdm
expect_exit 0 new --seed 40 --frames 200 --out other.tdm
for part in tdm lineage traits; do cp "start.$part" "again.$part"; done  # a pool and its lineage
expect_exit 0 run --in start.tdm --frames 300 --out first.tdm --stats-csv first.csv --events first_events.csv
first=$(summary)
stream=$(summary_value stream out.txt)
grep -q "^stream: *[0-9]* (from the pool file's bytes" out.txt || fail "run did not say where its stream came from: $(cat out.txt)"
expect_exit 0 run --in again.tdm --frames 300 --stats-csv second.csv --events second_events.csv
[ "$(summary | grep -v '^saved:')" = "$(echo "$first" | grep -v '^saved:')" ] ||
  fail "two runs without --seed printed different summaries"
cmp -s first.tdm again.tdm || fail "two runs without --seed saved different pools"
cmp -s first.csv second.csv || fail "two runs without --seed wrote different statistics"
cmp -s first_events.csv second_events.csv || fail "two runs without --seed wrote different events"
# The printed stream replays the run.
expect_exit 0 run --in start.tdm --frames 300 --stream "$stream" --out replay.tdm
cmp -s first.tdm replay.tdm || fail "--stream $stream did not replay the run without --seed"
# Another input takes another stream; --seed and --stream still choose.
expect_exit 0 run --in other.tdm --frames 1 --out other_after.tdm
[ "$(summary_value stream out.txt)" != "$stream" ] || fail "two pools took the same stream ($stream)"
expect_exit 0 run --in start.tdm --frames 300 --seed 5 --out seeded.tdm
[ "$(summary_value seed out.txt)" = 5 ] || fail "--seed 5 not printed: $(cat out.txt)"
cmp -s first.tdm seeded.tdm && fail "--seed did not override the stream from the input"
expect_exit 0 run --in start.tdm --frames 300 --stream $((stream + 2147483648)) --out wrapped.tdm
cmp -s first.tdm wrapped.tdm || fail "streams 2^31 apart gave different pools"

# --- sweep plan: spread replicates by default, the window's streams on request ---------------
# The first setting's replicates: FOLDER FIELD, joined by commas (the second setting repeats them).
first_setting() { tail -n +2 "$1/jobs.csv" | head -n "$3" | cut -d, -f"$2" | paste -sd,; }
# label|plan options|streams|seeds (empty beyond stream 999)
plan_cases=(
  "spread, 2|--replicates 2|0,1073741824|0,"
  "spread, 3, from 10|--replicates 3 --first-stream 10|10,536870922,1073741834|100,,"
  "spread, wrapping at 2^31|--replicates 2 --first-stream 2147483000|2147483000,1073741176|,"
  "window|--replicates 3 --window-streams|0,1,2|0,10,20"
  "window, wide|--replicates 3 --first-stream 998 --window-streams --wide-streams|998,999,1000|9980,9990,"
)
n=0
for case in "${plan_cases[@]}"; do
  IFS='|' read -r label options streams seeds <<<"$case"
  n=$((n + 1))
  replicates=$(echo "$streams" | tr ',' '\n' | wc -l)
  # shellcheck disable=SC2086
  expect_exit 0 sweep plan "plan$n" --kinds random,froggies $options --frames 10
  [ "$(first_setting "plan$n" 5 "$replicates")" = "$streams" ] ||
    fail "$label: streams $(first_setting "plan$n" 5 "$replicates"), expected $streams"
  [ "$(first_setting "plan$n" 6 "$replicates")" = "$seeds" ] ||
    fail "$label: seeds $(first_setting "plan$n" 6 "$replicates"), expected $seeds"
  [ "$(tail -n +$((replicates + 2)) "plan$n/jobs.csv" | cut -d, -f5 | paste -sd,)" = "$streams" ] ||
    fail "$label: the second setting runs on other streams"
done
grep -q "replicates start 1073741824 draws apart" <("$batch" sweep plan plan_said --replicates 2 --frames 1) ||
  fail "the plan did not say how far apart its replicates start"

# label|plan options|what the refusal names
refused_cases=(
  "window streams past 999|--replicates 3 --first-stream 998 --window-streams|--wide-streams"
  "wide without window|--replicates 2 --wide-streams|--window-streams"
  "a first stream past the period|--first-stream 2147483648|2^31"
)
for case in "${refused_cases[@]}"; do
  IFS='|' read -r label options named <<<"$case"
  # shellcheck disable=SC2086
  expect_exit 2 sweep plan refused $options --frames 10
  grep -q -- "$named" err.txt || fail "$label: the refusal does not name $named: $(cat err.txt)"
  [ -e refused ] && fail "$label: a folder was made"
done

# Replicates of spread streams are distinct runs, and a job replays the plain run of its stream.
expect_exit 0 sweep plan runs --replicates 2 --frames 60
for i in 0 1; do expect_exit 0 sweep job runs "$i"; done
cmp -s runs/runs/0/pool.tdm runs/runs/1/pool.tdm && fail "two spread replicates saved the same pool"
expect_exit 0 new --stream 1073741824 --frames 60 --out plain.tdm
cmp -s plain.tdm runs/runs/1/pool.tdm || fail "replicate 1 is not the run of its stream"

[ "$failures" -eq 0 ] || exit 1
echo "runs start where they say"
