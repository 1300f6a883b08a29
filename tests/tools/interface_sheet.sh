#!/usr/bin/env bash
# The interface picture sheet: every panel state, the title and all the info
# pages as PNG files at the start size and at a wide size; an unwritable
# folder is reported with a failing exit. Usage: interface_sheet.sh BUILD_FOLDER
set -uo pipefail

build=$(cd "$1" && pwd)
sheet="$build/tidemere-interface-sheet"
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

"$sheet" "$work" >"$work/out.txt" 2>"$work/err.txt" || fail "exited $?: $(cat "$work/err.txt")"
for size in 500x520 960x520; do
  for picture in title closed file file_opening file_save_slot_2 file_status_damaged file_status_cant_save \
    swimbot_file_status_cant_find view message mate_no_attraction graph_frame swimbot_selected_largest \
    info_page_01 info_page_24 info_page_26 info_page_custom_parameters; do
    file="$work/${size}_$picture.png"
    [ -s "$file" ] || fail "no $file"
    [ "$(head -c 8 "$file" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "$file is not a PNG"
  done
done
# The start size really is 500 x 520: the PNG header carries width and height.
dimensions=$(od -An -tx1 -j16 -N8 "$work/500x520_title.png" | tr -d ' \n')
[ "$dimensions" = "000001f400000208" ] || fail "500x520_title.png is $dimensions, not 500 x 520"

mkdir "$work/locked" && chmod a-w "$work/locked"
if [ "$(id -u)" -ne 0 ]; then
  "$sheet" "$work/locked" >/dev/null 2>"$work/err.txt" && fail "an unwritable folder exited 0"
  grep -q "cannot write" "$work/err.txt" || fail "an unwritable folder gave no message"
fi

[ "$failures" -eq 0 ] || exit 1
echo "interface sheet: all checks passed"
