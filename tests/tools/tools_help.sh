#!/usr/bin/env bash
# Every command-line tool answers --help with its usage on standard output and
# exit 0, writing no file; an unknown option is refused with exit 2; the
# runner names the version CMake keeps. Usage: tools_help.sh BUILD_FOLDER
set -uo pipefail

build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

for source in "$source_dir"/tools/*.cpp; do
  tool=$(basename "$source" .cpp)
  [ -x "$build/$tool" ] || continue  # built only when asked for
  "$build/$tool" --help >out.txt 2>err.txt
  status=$?
  [ "$status" -eq 0 ] || fail "$tool --help exited $status"
  grep -q '^Usage' out.txt || fail "$tool --help printed no usage: $(head -c 200 out.txt)"
  "$build/$tool" --no-such-option >out.txt 2>err.txt
  status=$?
  [ "$status" -eq 2 ] || fail "$tool --no-such-option exited $status, not 2"
  leftovers=$(ls -A | grep -v -x -e out.txt -e err.txt)
  [ -z "$leftovers" ] || fail "$tool wrote files for options: $leftovers"
  rm -f -- ./*
done

if [ -x "$build/tidemere-batch" ]; then
  version=$(sed -n 's/^project(Tidemere VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
  [ "$("$build/tidemere-batch" --version)" = "tidemere-batch $version" ] ||
    fail "tidemere-batch --version: $("$build/tidemere-batch" --version) (CMake says $version)"
fi

[ "$failures" -eq 0 ] || exit 1
echo "tools answer --help"
