# Sourced by the tool tests (tests/tools/*.sh; this file is not one), with the
# build folder as $1: the runner's path,
# a scratch folder that is the current folder and goes at exit, and fail,
# which reports a failed check and counts it for the test's end.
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
