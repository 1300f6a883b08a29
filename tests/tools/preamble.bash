# Sourced by the tool tests (tests/tools/*.sh; this file is not one), with the
# build folder as $1: the runner's path,
# a scratch folder that is the current folder and goes at exit (a test whose
# exit does more sets its own trap after this), fail, which reports a failed
# check and counts it for the test's end, and expect_exit.
build=$(cd "$1" && pwd)
batch="$build/tidemere-batch"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# expect_exit CODE ARGS...: runs the runner, keeps stdout and stderr in out.txt
# and err.txt, and fails unless it exits CODE. A run is cut off after
# $expect_exit_seconds (60 unless the test sets it; 0: never).
expect_exit_seconds=60
expect_exit() {
  local expected=$1
  shift
  timeout "$expect_exit_seconds" "$batch" "$@" >out.txt 2>err.txt
  local actual=$?
  [ "$actual" -eq "$expected" ] || fail "'$*' exited $actual, expected $expected; stderr: $(cat err.txt)"
}
