#!/usr/bin/env bash
# The installed program as a screen reader finds it: run under Xvfb on a
# private D-Bus session with the AT-SPI registry, its tree read with
# python3-pyatspi (ReadAccessibleTree.py). The species grid is found as a
# table, a species row is read, the area is typed through the tree, the seen
# box is ticked through its action, and the tick is read back from the list
# file the program saves.
#
#   AccessibleTreeTest.sh PROGRAM_FOLDER
#
# Exit 77 (skipped) when Xvfb, D-Bus, the AT-SPI registry or pyatspi is
# missing (scripts/setup installs them).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
launcher=/usr/libexec/at-spi-bus-launcher

if [ "${1:-}" != --inside ]; then
  for tool in Xvfb xdotool dbus-run-session; do
    command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed"; exit 77; }
  done
  [ -x "$launcher" ] || { echo "SKIPPED: the AT-SPI registry (at-spi2-core) is not installed"; exit 77; }
  /usr/bin/python3 -c "import pyatspi" 2>/dev/null || { echo "SKIPPED: python3-pyatspi is not installed"; exit 77; }
  source "$here/Installed.sh" "$1"
  printf '%s\r\n' "Afrikaans,English,Code,Key,s,h,No,Count,Breeding,Notes" \
    "Volstruis,Common Ostrich,3,101,,,,,," \
    "Hadeda,Hadeda Ibis,1,245,,,,,," > "$prefix/devurezi.txt"
  printf '%s\r\n' "Observer=Ann Smith" "Language=English" > "$prefix/defaults.txt"
  status=0
  timeout 100 bash "$(dirname "$0")/WithXvfb.sh" dbus-run-session -- bash "$0" --inside "$prefix" </dev/null || status=$?
  if [ ! -e "$prefix/xvfb-started" ]; then
    echo "SKIPPED: Xvfb or the D-Bus session could not start (exit $status)"
    exit 77
  fi
  exit $status
fi

prefix=$2
touch "$prefix/xvfb-started"
unset QT_QPA_PLATFORM
log=$prefix/program.log
source "$here/DesktopDriver.sh"

"$launcher" --launch-immediately >/dev/null 2>&1 &
bus=$!
trap 'kill "$bus" 2>/dev/null || true' EXIT
# Qt's bridge starts when a screen reader says it listens; the test is one.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
"$prefix/devurezi" >"$log" 2>&1 &
pid=$!
main=$(wait_window '^Devurezi: New list$') || fail "no main window"

tree() { /usr/bin/python3 "$here/ReadAccessibleTree.py" "$1" 2>&1; }
read=$(tree read) || fail "reading the tree: $read"
echo "$read"
grep -qx "table: Species list" <<<"$read" || fail "the grid's name"
grep -qx "row: Hadeda Ibis | 1 | 245 | Hadeda Ibis, seen, not ticked | Hadeda Ibis, heard, not ticked | empty | empty | empty | empty" <<<"$read" ||
  fail "the species row as read"
grep -qx "ticked: False" <<<"$read" || fail "the box before the tick"

ticked=$(tree tick) || fail "ticking through the tree: $ticked"
echo "$ticked"
grep -qx "name: Hadeda Ibis, seen, ticked" <<<"$ticked" || fail "the box's name after the tick"
grep -qx "ticked: True" <<<"$ticked" || fail "the box's state after the tick"

# Saved with the keyboard; the message box is answered as a member does.
xdotool windowfocus --sync "$main"
xdotool key ctrl+s
box=$(wait_window '^QBX birdlists$') || fail "no message after Save"
xdotool windowfocus --sync "$box"
xdotool key Return
file="$prefix/Lists/$(date +%d%m%Y) Dam walk.lst"
for _ in $(seq 50); do [ -f "$file" ] && break; sleep 0.1; done
[ -f "$file" ] || fail "no file $file: $(ls "$prefix/Lists")"
grep -q $'^245,s,,,,\r$' "$file" || { cat -A "$file"; fail "the tick in the saved file"; }
grep -q $'^Area=Dam walk\r$' "$file" || { cat -A "$file"; fail "the area typed through the tree"; }
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
echo "the grid read, a box ticked and a field typed through the accessibility tree, and the tick saved"
