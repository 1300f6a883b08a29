#!/usr/bin/env bash
# The runner's sweep commands against sweeps run beside themselves and against
# folders that are not what the runner wrote: an empty axis is refused; collects
# of one folder at once all succeed; runs of one job take turns, and a lock
# ends with its process; a job folder without its summary is run again; FIFOs,
# devices and links where the runner's files belong are refused without
# hanging; a jobs.csv edited after its jobs ran is refused; a plot that gnuplot
# did not write whole is refused; status tells complete, failed, running and
# waiting jobs apart and estimates the time left. Usage: sweep_folder.sh BUILD_FOLDER
set -uo pipefail

source "$(dirname "$0")/preamble.bash"  # build, batch, work (the current folder), fail, expect_exit
holder=""
trap '[ -n "$holder" ] && kill "$holder" 2>/dev/null; rm -rf "$work"' EXIT  # a lock holder may still run
expect_exit_seconds=30
# --- an empty axis plans nothing: refused ------------------------------------------------
for axis in "--kinds" "--criteria"; do
  expect_exit 2 sweep plan empty "$axis" "" --frames 10
  grep -q "needs at least one" err.txt || fail "$axis '': $(cat err.txt)"
  [ -e empty ] && fail "$axis '': a folder was made"
done

expect_exit 0 sweep plan s --kinds random,froggies --replicates 2 --frames 100
for i in 0 1 2 3; do expect_exit 0 sweep job s "$i"; done
[ "$(cat s/runs/2/job.csv)" = "$(sed -n '1p;4p' s/jobs.csv)" ] || fail "the job folder does not record its line"

# --- collects of one folder at once ------------------------------------------------------
for i in 1 2 3 4; do "$batch" sweep collect s >"collect$i.txt" 2>&1 & done
for i in 1 2 3 4; do wait -n || fail "one of four collects at once failed: $(cat collect*.txt)"; done
[ -z "$(find s -name '.*' -newer s/jobs.csv)" ] || fail "collects left temporaries: $(find s -name '.*')"
[ "$(head -c 8 s/plot.png | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "no plot after four collects"

# --- runs of one job take turns; a job folder without its summary is run again ----------------
cp -r s pair && rm -r pair/runs/1
"$batch" sweep job pair 1 >pair1.txt 2>&1 &
first=$!
"$batch" sweep job pair 1 >pair2.txt 2>&1 || fail "the second of two runs of a job: $(cat pair2.txt)"
wait "$first" || fail "the first of two runs of a job: $(cat pair1.txt)"
cmp -s s/runs/1/pool.tdm pair/runs/1/pool.tdm || fail "two runs of a job at once saved another pool"
[ -z "$(ls -A pair/runs | grep '^\.')" ] || fail "two runs of a job left work folders: $(ls -A pair/runs)"

cp -r s unfinished && rm unfinished/runs/3/summary.csv
expect_exit 0 sweep job unfinished 3
grep -q "without its summary" out.txt || fail "a job folder without its summary: $(cat out.txt)"
cmp -s s/runs/3/pool.tdm unfinished/runs/3/pool.tdm || fail "the job run again saved another pool"
expect_exit 0 sweep collect unfinished

# A lock held by a process lasts as long as that process.
cp -r s held && rm -r held/runs/0
(exec 9>held/runs/0.lock && flock 9 && exec sleep 60) &  # the sleep holds the lock
holder=$!
sleep 0.2
"$batch" sweep job held 0 >held.txt 2>&1 &
waiting=$!
sleep 1
[ -e held/runs/0 ] && fail "a job ran while another process held its lock"
kill "$holder"
holder=""
wait "$waiting" || fail "the job did not run once the lock was free: $(cat held.txt)"
grep -q "running in another process; waiting" held.txt || fail "the wait was not told: $(cat held.txt)"
[ -e held/runs/0/summary.csv ] || fail "the job waiting for the lock did not complete"

# --- sweep status: complete, failed, running and waiting jobs, and the time left -------------------
expect_exit 0 sweep plan fresh --replicates 2 --frames 10
expect_exit 0 sweep status --line fresh
grep -q "^0 of 2 jobs done, 0 failed, 0 running; time left unknown until a job completes$" out.txt ||
  fail "status of a new sweep: $(cat out.txt)"
cp -r s st && rm -r st/runs/1 st/runs/2 st/runs/3
sed -i '2s/,[0-9.]*$/,10.000/' st/runs/0/summary.csv  # job 0 took 10 s
echo "the run failed" >st/runs/2.failed
mkdir st/runs/.1.elsewhere.99 st/runs/.3.elsewhere.98  # job 1 runs elsewhere; job 3's run was killed
(exec 9>st/runs/1.lock && flock 9 && exec sleep 60) &
holder=$!
sleep 0.2
expect_exit 0 sweep status st
[ "$(tr -s ' ' <out.txt | head -6 | paste -sd';')" = \
  "jobs: 4;complete: 1;failed: 1;running: 1;waiting: 1;estimate: about 20 s left (a job takes 10 s, 1 at once)" ] ||
  fail "status of a sweep under way: $(cat out.txt)"
grep -q "^failed jobs .*: 2$" out.txt || fail "status does not name the failed job: $(cat out.txt)"
kill "$holder"
holder=""
sleep 0.2
expect_exit 0 sweep status --line st
grep -q "^1 of 4 jobs done, 1 failed, 0 running; nothing is running$" out.txt || fail "status once stopped: $(cat out.txt)"
expect_exit 0 sweep status --line --at-once 2 st  # as the local runner asks, between two jobs
grep -q "; about 10 s left (a job takes 10 s, 2 at once)$" out.txt || fail "status for two at once: $(cat out.txt)"
expect_exit 0 sweep status --line s
grep -q "^4 of 4 jobs done, 0 failed, 0 running; none left$" out.txt || fail "status of a whole sweep: $(cat out.txt)"

# --- FIFOs, devices and links where the runner's files belong: refused at once ---------------
# place FOLDER ENTRY KIND: puts a FIFO, a link to /dev/zero or a link out of the folder there.
echo keep >outside.txt
place() {
  rm -rf "${1:?}/$2"
  case $3 in
    fifo) mkfifo "$1/$2" ;;
    zero) ln -s /dev/zero "$1/$2" ;;
    out) ln -s "$work/outside.txt" "$1/$2" ;;
  esac
}
placed_cases=(
  "2|jobs.csv|fifo|collect" "2|jobs.csv|zero|collect" "2|jobs.csv|out|job"
  "1|runs/0/summary.csv|fifo|collect" "1|runs/0/summary.csv|zero|collect" "1|runs/1/job.csv|fifo|job"
  "1|runs/2/summary.csv|out|collect" "1|runs/3/bodies.csv|fifo|collect" "1|summary.csv|out|collect"
  "1|plot.png|fifo|collect" "1|runs/1.lock|fifo|job" "1|runs/0|out|collect"
  "2|jobs.csv|fifo|status" "1|runs/0/summary.csv|zero|status" "1|runs|out|status"
)
for case in "${placed_cases[@]}"; do
  IFS='|' read -r expected entry kind command <<<"$case"
  rm -rf hostile && cp -r s hostile
  place hostile "$entry" "$kind"
  [ "$entry" = runs/1.lock ] && rm -r hostile/runs/1  # a complete job needs no lock
  case $command in
    job) expect_exit "$expected" sweep job hostile 1 ;;
    *) expect_exit "$expected" sweep "$command" hostile ;;
  esac
  grep -q "link\|regular file\|FIFO" err.txt || fail "$entry as $kind: not told why: $(cat err.txt)"
  [ "$(cat outside.txt)" = keep ] || fail "$entry as $kind: a file outside the folder was written"
  [ "$kind" = fifo ] && { [ -p "hostile/$entry" ] || fail "$entry as a FIFO was replaced"; }
done

# --- a jobs.csv edited after its jobs ran -------------------------------------------------------
cp -r s edited
sed -i '2s/,normal,/,big,/' edited/jobs.csv
expect_exit 1 sweep collect edited
grep -q "job 0 .* differs from what .*runs/0 ran" err.txt || fail "an edited jobs.csv: $(cat err.txt)"
cmp -s s/summary.csv edited/summary.csv || fail "an edited jobs.csv still merged its results"
expect_exit 1 sweep job edited 0
grep -q "differs" err.txt || fail "a job of an edited jobs.csv: $(cat err.txt)"
# A folder made before jobs recorded their line: the summary still tells the job apart.
rm edited/runs/*/job.csv
expect_exit 1 sweep collect edited
sed -i '2s/,big,/,normal,/' edited/jobs.csv
expect_exit 0 sweep collect edited

# --- a plot that gnuplot did not write whole (as on a full disk) ----------------------------------
mkdir fake
cat >fake/gnuplot <<'EOF'
#!/usr/bin/env bash
# Writes the start of a PNG where the script asks for the picture, and says nothing.
out=$(sed -n "s/^set output '\(.*\)'$/\1/p" "$1")
printf '\211PNG\r\n\032\n\000\000\000\015IHDR' >"$out"
EOF
chmod +x fake/gnuplot
cp s/plot.png plot.before
PATH=$work/fake:$PATH expect_exit 1 sweep collect s
grep -q "no plot: gnuplot did not write a whole picture" err.txt || fail "a torn plot: $(cat err.txt)"
cmp -s plot.before s/plot.png || fail "a torn plot replaced the earlier one"
[ -z "$(ls -A s | grep '^\.')" ] || fail "a torn plot left temporaries: $(ls -A s)"

[ "$failures" -eq 0 ] || exit 1
echo "sweep folders are checked"
