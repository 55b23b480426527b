#!/usr/bin/env bash
# A user's whole morning with the real program: the installed devurezi runs
# under Xvfb and is driven with the mouse and the keyboard through xdotool.
# It fills the header, ticks species (one of them a code 4 species, whose
# warning is answered), types entries, picks a breeding code, sorts by a
# header click, saves, starts a new list, loads the saved one and closes;
# the window titles and the saved file's bytes are checked on the way, and
# the program must end cleanly (AddressSanitizer and LeakSanitizer included).
#
#   MorningTest.sh PROGRAM_FOLDER
#
# PROGRAM_FOLDER is the installed program (tests/desktop/InstallTest.sh); the test
# runs a copy of it.
#
# Exit 77 (skipped) when Xvfb or xdotool is missing or Xvfb cannot start.
set -euo pipefail

if [ "${1:-}" != --inside ]; then
  if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
    echo "SKIPPED: Xvfb or xdotool is not installed"
    exit 77
  fi
  source "$(dirname "$0")/Installed.sh" "$1"
  # A small catalogue, so that the rows under the mouse are known: by
  # English name African Fish Eagle (231), Common Ostrich (101), Grey
  # Go-away-bird (38), Hadeda Ibis (245).
  printf '%s\r\n' "Afrikaans,English,Code,Key,s,h,No,Count,Breeding,Notes" \
    "Volstruis,Common Ostrich,3,101,,,,,," \
    "Hadeda,Hadeda Ibis,1,245,,,,,," \
    "Visarend,African Fish Eagle,4,231,,,,,," \
    "Kwevoel,Grey Go-away-bird,1,38,,,,,," > "$prefix/devurezi.txt"
  printf '%s\r\n' "Observer=" "Language=English" > "$prefix/defaults.txt"
  status=0
  timeout 100 bash "$(dirname "$0")/WithXvfb.sh" bash "$0" --inside "$prefix" || status=$?
  if [ ! -e "$prefix/xvfb-started" ]; then
    echo "SKIPPED: Xvfb could not start (exit $status)"
    exit 77
  fi
  exit $status
fi

prefix=$2
touch "$prefix/xvfb-started"
unset QT_QPA_PLATFORM
log=$prefix/program.log

source "$(dirname "$0")/DesktopDriver.sh"
title() { xdotool getwindowname "$main"; }
# A menu shortcut. Without a window manager nobody hands the focus back to
# the main window when a box closes; a user's click would, so this does.
shortcut() {
  xdotool windowfocus --sync "$main"
  xdotool key "$1"
}
# Clicks at a point of the main window's client area.
click() {
  xdotool mousemove --sync --window "$main" "$1" "$2" click 1
  sleep 0.15
}
type_text() {
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 20 "$1"
}
# The centre of grid cell (column, row): the grid starts 63 pixels below the
# menu bar; rows are 18 pixels high; the columns of a new list are 180, 40,
# 40, 40, 40, 40, 70, 70 and 250 wide.
col_x=(90 200 240 280 320 360 415 485 645)
cell() {
  click $((frame + ${col_x[$1]})) $((menu + 63 + frame + 18 * $2 + 9))
}

"$prefix/devurezi" >"$log" 2>&1 &
pid=$!
main=$(wait_window '^Devurezi: New list$') || fail "no main window"
eval "$(xdotool getwindowgeometry --shell "$main")"
menu=$((HEIGHT - 514))
frame=1
xdotool windowfocus --sync "$main"

# The header: observer, area (typed over the drop-down), start and stop.
click 160 $((menu + 15)); type_text "Ann Smith"
click 400 $((menu + 15)); type_text "Dam walk"
click 218 $((menu + 43)); type_text "06"
click 263 $((menu + 43)); type_text "30"
click 327 $((menu + 43)); type_text "09"
click 372 $((menu + 43)); type_text "15"

# Sorted by the English name (a click on its header), row 1 is the Fish
# Eagle, a code 4 species: ticking it asks for a confirmation.
cell 0 0
cell 3 1
answer_box "the code 4 species"
cell 4 3                      # Go-away-bird heard
cell 3 2                      # Ostrich seen, with entries
cell 5 2; xdotool type --delay 20 "2"; xdotool key Return
cell 6 2; xdotool type --delay 20 "pair, nest"; xdotool key Return
cell 7 2; xdotool type --delay 20 "3"; xdotool key Return

day=$(date +%d%m%Y)
name="$day Dam walk.lst"
file="$prefix/Lists/$name"
shortcut ctrl+s
answer_box "Save"
[ "$(title)" = "Devurezi: $name" ] || fail "title after Save: $(title)"
# The date is written with the machine's date separator.
[ -f "$file" ] || fail "no file $file"
sep=$(sed -n 4p "$file" | cut -c8)
header=("Type=QBX1" "Observer=Ann Smith" "Area=Dam walk"
  "Date=$(date +%d)$sep$(date +%m)$sep$(date +%Y)" "Start=06:30" "Stop=09:15" "Count=3")
expected=$(printf '%s\r\n' "${header[@]}" "38,h,,,," "101,s,2,pair+ nest,3," "231,s,,,," | od -c)
[ "$(od -c < "$file")" = "$expected" ] || { od -c < "$file"; fail "the saved file's bytes"; }

# New empties the window: the list is in its file as it stands, so there is
# nothing to save first.
shortcut ctrl+n
wait_window '^Devurezi: New list$' >/dev/null || fail "title after New: $(title)"

# Load: nothing to save, then the open dialog; the path is typed.
shortcut ctrl+o
dialog=$(wait_window '^Open$') || fail "no open dialog"
xdotool windowfocus --sync "$dialog"
xdotool type --delay 10 "$file"
xdotool key Return
wait_gone '^Open$' || fail "the open dialog stayed"
wait_window "^Devurezi: $name\$" >/dev/null || fail "title after Load: $(title)"

# Closing a list read and left unchanged writes nothing: its file stays
# byte for byte as it was (a breeding code left empty stays empty).
expected=$(printf '%s\r\n' "${header[@]}" "38,h,,,," "101,s,2,pair+ nest,3," "231,s,,,," | od -c)
shortcut ctrl+q
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program did not end"
rc=0
wait "$pid" || rc=$?
[ $rc -eq 0 ] || fail "the program ended with $rc"
[ "$(od -c < "$file")" = "$expected" ] || { od -c < "$file"; fail "the file after closing"; }
echo "a morning's list: entered, saved, reloaded and closed"
