#!/usr/bin/env bash
# Every command that writes a file, against the output names that must not be
# written: the input (by the same name, ./name, a link or another path to it),
# two outputs of one run that are one file, the movie folder on a file of the
# run, a device, a FIFO, a missing folder and a full disk. Each case is refused
# with its exit code (2 for names that clash, 1 for a file that cannot be
# written) and a message, no input changes, nothing is left half written, no
# device or FIFO is replaced and nothing hangs. Usage: outputs.sh BUILD_FOLDER
set -uo pipefail

source "$(dirname "$0")/preamble.bash"  # build, batch, work (the current folder), fail

"$batch" new --seed 3 --frames 20 --out in.tdm >/dev/null || fail "no input pool"
cp in.tdm in.orig
ln -s in.tdm link_to_in.tdm
mkfifo fifo.out
mkdir sub icons
mkfifo icons/tidemere-48.png
ln -s later.csv dangling.csv  # a link to a file no run has made yet
touch out.txt err.txt

# EXIT | COMMAND WITH ITS ARGUMENTS (words split as the shell does) | what the case is
cases=(
  "2|snapshot --in in.tdm --out in.tdm|snapshot over its input"
  "2|snapshot --in in.tdm --out ./in.tdm|snapshot over ./input"
  "2|snapshot --in in.tdm --out link_to_in.tdm|snapshot over a link to its input"
  "2|snapshot --in link_to_in.tdm --out sub/../in.tdm|snapshot over another path to its input"
  "2|inspect in.tdm --swimbots in.tdm|swimbots table over the input"
  "2|inspect link_to_in.tdm --swimbots ./in.tdm|swimbots table over the input through a link"
  "2|run --in in.tdm --frames 5 --out x.tdm --stats-csv in.tdm|statistics over the input"
  "2|run --in in.tdm --frames 5 --out x.tdm --events link_to_in.tdm|events over a link to the input"
  "2|run --in in.tdm --frames 5 --out x.tdm --bodies-csv ./in.tdm|bodies over ./input"
  "2|new --seed 3 --frames 5 --stats-csv s.csv --events s.csv|two outputs the same"
  "2|new --seed 3 --frames 5 --stats-csv s.csv --events ./sub/../s.csv|two outputs the same by another path"
  "2|new --seed 3 --frames 5 --out p.tdm --bodies-csv p.tdm|an output over the saved pool"
  "2|new --seed 3 --frames 5 --stats-csv dangling.csv --events later.csv|two outputs the same through a link to a missing file"
  "2|new --seed 3 --frames 5 --out m.tdm --movie m.tdm --movie-every 1|the movie folder on the saved pool"
  "2|new --seed 3 --frames 5 --out m.tdm --movie m.tdm/frames --movie-every 1|the movie folder inside the saved pool"
  "2|run --in in.tdm --frames 5 --out x.tdm --movie in.tdm --movie-every 1|the movie folder on the input"
  "2|new --seed 3 --frames 5 --stats-csv film/frame_000001.png --movie film --movie-every 1|an output among the movie's pictures"
  "1|snapshot --in in.tdm --out /dev/null|snapshot into a device"
  "1|snapshot --in in.tdm --out fifo.out|snapshot into a FIFO"
  "1|inspect in.tdm --swimbots /dev/null|swimbots table into a device"
  "1|inspect in.tdm --swimbots fifo.out|swimbots table into a FIFO"
  "1|new --seed 3 --frames 5 --events /dev/null|events into a device"
  "1|new --seed 3 --frames 5 --stats-csv fifo.out|statistics into a FIFO"
  "1|new --seed 3 --frames 5 --out /dev/full|pool into a device"
  "1|snapshot --in in.tdm --out no_such_folder/p.png|snapshot into a missing folder"
  "1|inspect in.tdm --swimbots no_such_folder/s.csv|swimbots table into a missing folder"
  "1|new --seed 3 --frames 5 --bodies-csv no_such_folder/b.csv|bodies into a missing folder"
  "1|sheet:font /dev/null b.png|font sheet into a device"
  "1|sheet:font fifo.out b.png|font sheet into a FIFO"
  "2|sheet:font f.png ./f.png|font and button sheets the same"
  "1|sheet:font no_such_folder/f.png b.png|font sheet into a missing folder"
  "1|sheet:interface no_such_folder|interface sheet into a missing folder"
  "1|sheet:icon no_such_folder 48|icon into a missing folder"
  "1|sheet:icon icons 48 64|icon into a FIFO"
  "2|sheet:icon icons 64 64|two icons the same"
)
for case in "${cases[@]}"; do
  IFS='|' read -r expected command label <<<"$case"
  read -r -a words <<<"$command"
  program=$batch
  case ${words[0]} in
    sheet:font) program=$build/tidemere-font-sheet words=("${words[@]:1}") ;;
    sheet:interface) program=$build/tidemere-interface-sheet words=("${words[@]:1}") ;;
    sheet:icon) program=$build/tidemere-icon words=("${words[@]:1}") ;;
  esac
  [ -x "$program" ] || continue
  before=$(ls -A | sort)
  timeout 60 "$program" "${words[@]}" >out.txt 2>err.txt
  status=$?
  [ "$status" -eq "$expected" ] || fail "$label: exit $status, expected $expected; stderr: $(cat err.txt)"
  [ -s err.txt ] || fail "$label: no message"
  cmp -s in.tdm in.orig || { fail "$label: the input changed"; cp in.orig in.tdm; }
  [ -p fifo.out ] || fail "$label: the FIFO was replaced"
  [ -c /dev/null ] || fail "$label: /dev/null is no longer a device"
  after=$(ls -A | sort)
  [ "$after" = "$before" ] || fail "$label: files made or removed: $(diff <(echo "$before") <(echo "$after") | tr '\n' ' ')"
  [ -z "$(ls -A sub)" ] || fail "$label: files left in sub: $(ls -A sub)"
  [ "$(ls -A icons)" = tidemere-48.png ] && [ -p icons/tidemere-48.png ] || fail "$label: icons: $(ls -A icons)"
done
grep -q "it is a FIFO, not a regular file" <("$batch" snapshot --in in.tdm --out fifo.out 2>&1) ||
  fail "a FIFO is not named as such"
grep -q "it is a device, not a regular file" <("$batch" inspect in.tdm --swimbots /dev/null 2>&1) ||
  fail "a device is not named as such"

# A full disk (a file size limit): the write fails part way, the earlier file
# stays whole and no temporary file is left.
full_cases=(
  "snapshot --in in.tdm --out old.out"
  "inspect in.tdm --swimbots old.out"
  "new --seed 3 --frames 2000 --stats-csv old.out"
  "new --seed 3 --frames 20 --movie film --movie-every 1"
)
for command in "${full_cases[@]}"; do
  rm -rf film old.out && mkdir film
  printf 'the earlier file\n' | tee old.out >film/frame_000001.png
  read -r -a words <<<"$command"
  (
    trap '' XFSZ
    ulimit -f 1
    "$batch" "${words[@]}" >out.txt 2>err.txt
    echo $? >status.txt
  )
  [ "$(cat status.txt)" = 1 ] || fail "'$command' on a full disk: exit $(cat status.txt), expected 1"
  grep -q "couldn't write\|can't write" err.txt || fail "'$command' on a full disk: no message: $(cat err.txt)"
  [ "$(cat old.out)" = "the earlier file" ] || fail "'$command' on a full disk: the earlier file was lost"
  [ "$(cat film/frame_000001.png)" = "the earlier file" ] || fail "'$command' on a full disk: the earlier picture was lost"
  leftovers=$(find . -name '*.tmp')
  [ -z "$leftovers" ] || fail "'$command' on a full disk left $leftovers"
done
if [ -x "$build/tidemere-font-sheet" ]; then
  printf 'the earlier file\n' >old.out
  (trap '' XFSZ; ulimit -f 1; "$build/tidemere-font-sheet" old.out b.png >out.txt 2>err.txt; echo $? >status.txt)
  [ "$(cat status.txt)" = 1 ] || fail "font sheet on a full disk: exit $(cat status.txt), expected 1"
  [ "$(cat old.out)" = "the earlier file" ] || fail "font sheet on a full disk: the earlier file was lost"
fi

# What is written is whole: a snapshot and the swimbots table replace an earlier file.
"$batch" snapshot --in in.tdm --out old.out >/dev/null 2>err.txt || fail "snapshot over an earlier file: $(cat err.txt)"
[ "$(head -c 8 old.out | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "the snapshot is not a PNG"
"$batch" inspect in.tdm --swimbots table.csv >/dev/null 2>err.txt || fail "swimbots table: $(cat err.txt)"
head -1 table.csv | grep -q "^id,slot,age" || fail "the swimbots table has no header"

[ "$failures" -eq 0 ] || exit 1
echo "outputs are refused where they must not go"
