# Sourced by the sweep scripts. A sweep folder is data: nothing read from it
# becomes a command or a path outside it. Its job table is checked line by line
# against the shape the runner writes; the scripts then take job indices only
# from the line numbers they counted themselves, never from the file's text.

# sweep_check_folder DIR: prints the number of jobs in DIR/jobs.csv, or says
# why the folder is refused and returns 2.
sweep_check_folder() {
  local dir=$1 table="$1/jobs.csv"
  if [ -L "$table" ] || [ ! -f "$table" ]; then
    echo "$dir is not a sweep folder (no jobs.csv as a plain file)" >&2
    return 2
  fi
  if [ -e "$dir/runs" ] && { [ -L "$dir/runs" ] || [ ! -d "$dir/runs" ]; }; then
    echo "$dir/runs is not a plain folder; a sweep folder holds only the runner's files" >&2
    return 2
  fi
  # Every line: index (its own row number), kind, criterion, replicate, stream,
  # seed (may be empty), frames; numbers of at most 10 digits, names of lower-case
  # letters and dashes; then one value per knob the header names after frames
  # (knob names of lower-case letters, digits and underscores), each a plain
  # decimal number or a name. Nothing else (no quotes, blanks, slashes, carriage
  # returns); the runner checks the knobs and their values itself.
  local LC_ALL=C said header first_bad knob='[a-z][a-z0-9_]{0,63}'
  local value='(-?[0-9]{1,20}(\.[0-9]{1,20})?([eE][-+]?[0-9]{1,3})?|[a-z]{1,32}(-[a-z]{1,32}){0,8})'
  header=$(head -n 1 -- "$table")
  if ! [[ $header =~ ^index,kind,criterion,replicate,stream,seed,frames(,$knob)*$ ]]; then
    said="line 1 is not the job table header"
  else
    first_bad=$(tail -n +2 -- "$table" | LC_ALL=C grep -a -n -v -m 1 -E \
      "^(0|[1-9][0-9]{0,9}),[a-z]+(-[a-z]+)*,[a-z]+(-[a-z]+)*,[0-9]{1,10},[0-9]{1,10},[0-9]{0,10},[0-9]{1,10}(,$value)*\$" || true)
    if [ -n "$first_bad" ]; then
      said="line $((${first_bad%%:*} + 1)) is not a job"
    else
      said=$(tail -n +2 -- "$table" | LC_ALL=C awk -F, -v fields="$(awk -F, '{ print NF; exit }' <<<"$header")" '
        $1 != NR - 1 { print "line " NR + 1 " has index " $1 ", not " NR - 1; bad = 1; exit }
        NF != fields { print "line " NR + 1 " has " NF " fields, not " fields; bad = 1; exit }
        END { if (!bad) { if (NR == 0) print "it lists no jobs"; else print "jobs " NR } }')
    fi
  fi
  if [ "${said%% *}" != jobs ]; then
    echo "$dir/jobs.csv is refused: $said; a sweep folder is data, and nothing runs from it" >&2
    return 2
  fi
  echo "${said#jobs }"
}

# sweep_check_output NAME: refuses (returns 2) a file the scripts are about to
# write into the folder when something other than a plain file is already there.
sweep_check_output() {
  if [ -L "$1" ] || { [ -e "$1" ] && [ ! -f "$1" ]; }; then
    echo "$1 is a link, FIFO, device or folder; a sweep folder holds only the runner's files" >&2
    return 2
  fi
}
