#!/usr/bin/env bash
# The .deb as a new user gets it: made by cpack from the build, it holds the
# stripped programs, the menu entry with its icon at every size, the manual
# pages, the copyright file in the machine-readable format and the change log,
# and lintian finds no error in it. Nothing is installed on the machine.
# Usage: package_test.sh BUILD_FOLDER (exit 77: skipped, a tool is missing)
set -uo pipefail
build=$(cd "$1" && pwd)
for tool in cpack dpkg-deb; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ -x "$build/tidemere" ] || { echo "SKIP: $build/tidemere is not built"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

(cd "$build" && cpack --config CPackConfig.cmake -B "$work/out" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log"; echo "FAIL: cpack"; exit 1; }
deb=$(ls "$work"/out/tidemere_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { echo "FAIL: no package made"; exit 1; }
dpkg-deb -x "$deb" "$work/root"
root=$work/root

for program in tidemere tidemere-batch; do
  binary=$root/usr/bin/$program
  if [ ! -x "$binary" ]; then fail "$program is missing"; continue; fi
  if readelf -S "$binary" | grep -Eq '\.(debug_info|symtab)\b'; then fail "$program keeps its symbols"; fi
  [ -s "$root/usr/share/man/man1/$program.1.gz" ] || fail "no manual page for $program"
  zcat "$root/usr/share/man/man1/$program.1.gz" | grep -q '^\.SH DESCRIPTION' || fail "$program's manual page has no description"
done
[ -e "$root/usr/share/man/man1/tidemere-launch.1.gz" ] || fail "no manual page for tidemere-launch"

grep -q '^Icon=tidemere$' "$root/usr/share/applications/tidemere.desktop" || fail "the menu entry names no icon"
for side in 48 128 256; do
  icon=$root/usr/share/icons/hicolor/${side}x$side/apps/tidemere.png
  if [ ! -s "$icon" ]; then fail "no $side-pixel icon"; continue; fi
  # The PNG header's width and height, big-endian at bytes 16 and 20.
  size=$(od -An -tu1 -j16 -N8 "$icon" | awk '{print $3*256+$4 "x" $7*256+$8}')
  [ "$size" = "${side}x$side" ] || fail "the $side-pixel icon is $size"
  # Water and a swimbot: more than a few colours.
  if command -v convert >/dev/null; then
    colours=$(convert "$icon" -format '%k' info:)
    [ "$colours" -ge 4 ] || fail "the $side-pixel icon has only $colours colours"
  fi
done

head -n 1 "$root/usr/share/doc/tidemere/copyright" |
  grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' ||
  fail "the copyright file is not in the machine-readable format"
zcat "$root/usr/share/doc/tidemere/changelog.gz" | head -n 1 | grep -q '^tidemere (' || fail "no change log"

if command -v lintian >/dev/null; then
  lintian "$deb" >"$work/lintian.log" 2>&1
  cat "$work/lintian.log"
  ! grep -q '^E:' "$work/lintian.log" || fail "lintian reports errors"
else
  echo "lintian is not installed: its check is skipped"
fi

[ "$failures" -eq 0 ] && echo "package: all checks passed"
exit $((failures > 0))
