#!/usr/bin/env bash
# Every command-line tool answers --help with its usage on standard output and
# exit 0, writing no file, and exit 1 when the usage can't be written (into a
# full device); an unknown option is refused with exit 2; the runner and the
# desktop program name the version CMake keeps. Usage: tools_help.sh BUILD_FOLDER
set -uo pipefail

build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
source "$(dirname "$0")/preamble.bash"  # build, batch, work (the current folder), fail

# The desktop program answers before it looks for a display.
for tool in tidemere $(cd "$source_dir/tools" && ls -- *.cpp | sed 's/\.cpp$//'); do
  [ -x "$build/$tool" ] || continue  # built only when asked for
  "$build/$tool" --help >out.txt 2>err.txt
  status=$?
  [ "$status" -eq 0 ] || fail "$tool --help exited $status"
  grep -q '^Usage' out.txt || fail "$tool --help printed no usage: $(head -c 200 out.txt)"
  "$build/$tool" --no-such-option >out.txt 2>err.txt
  status=$?
  [ "$status" -eq 2 ] || fail "$tool --no-such-option exited $status, not 2"
  if [ -w /dev/full ]; then
    "$build/$tool" --help >/dev/full 2>err.txt
    status=$?
    [ "$status" -eq 1 ] || fail "$tool --help into a full device exited $status, not 1"
    grep -q "standard output" err.txt || fail "$tool --help into a full device: $(cat err.txt)"
  fi
  leftovers=$(ls -A | grep -v -x -e out.txt -e err.txt)
  [ -z "$leftovers" ] || fail "$tool wrote files for options: $leftovers"
  rm -f -- ./*
done

# The runner's other prints of its own: each command's help and the version.
if [ -x "$build/tidemere-batch" ] && [ -w /dev/full ]; then
  for words in "new --help" "sweep plan --help" "--version"; do
    # shellcheck disable=SC2086
    "$build/tidemere-batch" $words >/dev/full 2>/dev/null
    status=$?
    [ "$status" -eq 1 ] || fail "tidemere-batch $words into a full device exited $status, not 1"
  done
fi

version=$(sed -n 's/^project(Tidemere VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
for program in tidemere tidemere-batch; do
  [ -x "$build/$program" ] || continue
  [ "$("$build/$program" --version)" = "$program $version" ] ||
    fail "$program --version: $("$build/$program" --version) (CMake says $version)"
done

[ "$failures" -eq 0 ] || exit 1
echo "tools answer --help"
