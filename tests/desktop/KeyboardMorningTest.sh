#!/usr/bin/env bash
# A member's morning with the keyboard alone: the installed program under
# Xvfb driven only by keys through xdotool. The header is filled with Tab
# and typing, species are found with Ctrl+F and ticked with Space, a
# breeding code is picked from its list and a note typed, then Save, Send and
# Print field card are reached through the menus by their underlined letters
# (and F10), and Ctrl+Q closes. The saved file's lines and the mail handed to
# the desktop's mail program are checked.
#
#   KeyboardMorningTest.sh PROGRAM_FOLDER
#
# Exit 77 (skipped) when Xvfb or xdotool is missing or Xvfb cannot start.
set -euo pipefail; [ -n "${TRACE:-}" ] && set -x

if [ "${1:-}" != --inside ]; then
  if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
    echo "SKIPPED: Xvfb or xdotool is not installed"
    exit 77
  fi
  source "$(dirname "$0")/Installed.sh" "$1"
  printf '%s\r\n' "Afrikaans,English,Code,Key,s,h,No,Count,Breeding,Notes" \
    "Volstruis,Common Ostrich,3,101,,,,,," \
    "Hadeda,Hadeda Ibis,1,245,,,,,," \
    "Kwevoel,Grey Go-away-bird,1,38,,,,,," > "$prefix/devurezi.txt"
  printf '%s\r\n' "Observer=" "Language=English" "ClubMailbox=lists@club.example.net" > "$prefix/defaults.txt"
  # The desktop's mail program: records what it is handed.
  mkdir -p "$prefix/bin"
  printf '#!/bin/sh\nprintf "%%s\\n" "$@" > "%s/mail-handed"\n' "$prefix" > "$prefix/bin/xdg-email"
  chmod +x "$prefix/bin/xdg-email"
  status=0
  timeout 110 bash "$(dirname "$0")/WithXvfb.sh" bash "$0" --inside "$prefix" </dev/null || status=$?
  if [ ! -e "$prefix/xvfb-started" ]; then
    echo "SKIPPED: Xvfb could not start (exit $status)"
    exit 77
  fi
  exit $status
fi

prefix=$2
touch "$prefix/xvfb-started"
unset QT_QPA_PLATFORM
export PATH="$prefix/bin:$PATH"
log=$prefix/program.log
source "$(dirname "$0")/DesktopDriver.sh"
# Without a window manager nobody hands the keys back to the main window
# when a box closes, as a desktop does; this does.
refocus() { xdotool windowfocus --sync "$main" 2>/dev/null || true; sleep 0.2; }
keys() { xdotool key --delay 60 "$@"; sleep 0.2; }
typed() { xdotool type --delay 30 "$1"; sleep 0.2; }

"$prefix/devurezi" >"$log" 2>&1 &
pid=$!
main=$(wait_window '^Devurezi: New list$') || fail "no main window"
refocus

# The header, field after field with Tab, from the observer's name.
typed "Ann Smith"
keys Tab ctrl+a; typed "Dam walk"
# Tab walks the date's day, month and year before it leaves the field.
keys Tab Tab Tab Tab; typed "06"
keys Tab; typed "30"
keys Tab; typed "09"
keys Tab; typed "15"

# Species by the finder; Escape gives the keys back to the grid on the
# found species' seen box.
keys ctrl+f; typed "Hadeda"; keys Escape space
keys ctrl+f; typed "Go-away"; keys Escape Right space
keys ctrl+f; typed "Ostrich"; keys Escape space
# Its breeding code from the list (3 = Probably) and a note.
keys Right Right Right Right Return Down Down Down Return
keys Right; typed "pair, nest"; keys Return

# Save through the menu: Alt and the underlined letters.
keys alt+f s
answer_box "Save"
refocus
day=$(date +%d%m%Y)
file="$prefix/Lists/$day Dam walk.lst"
[ -f "$file" ] || fail "no file $file: $(ls "$prefix/Lists")"
for line in "Observer=Ann Smith" "Area=Dam walk" "Start=06:30" "Stop=09:15" "Count=3" \
  "38,h,,,," "101,s,,,3,pair+ nest" "245,s,,,,"; do
  grep -qxF "$line"$'\r' "$file" || { cat -A "$file"; fail "the saved file has no line $line"; }
done

# Send > Active file, with F10 into the menu bar and the arrow keys. Send
# saves first; its messages are answered with Return, as they come.
keys F10 Right a
for _ in $(seq 150); do
  [ -e "$prefix/mail-handed" ] && break
  if box=$(xdotool search --onlyvisible --name '^QBX birdlists$' 2>/dev/null | head -n1) && [ -n "$box" ]; then
    { xdotool windowfocus --sync "$box" && xdotool key Return; } 2>/dev/null || true
  fi
  sleep 0.2
done
[ -e "$prefix/mail-handed" ] || fail "Send handed nothing to the mail program"
grep -q "lists@club.example.net" "$prefix/mail-handed" || { cat "$prefix/mail-handed"; fail "the mail's address"; }
grep -q "Dam walk.lst" "$prefix/mail-handed" || { cat "$prefix/mail-handed"; fail "the list attached"; }
sleep 0.5
while box=$(xdotool search --onlyvisible --name '^QBX birdlists$' 2>/dev/null | head -n1) && [ -n "$box" ]; do
  { xdotool windowfocus --sync "$box" && xdotool key Return; } 2>/dev/null || true; sleep 0.3
done
refocus

# File > Print field card: the print dialog opens; Escape leaves it.
keys alt+f p
dialog=$(wait_window '^Print') || fail "no print dialog"
xdotool windowfocus --sync "$dialog"
xdotool key Escape
wait_gone '^Print' || fail "the print dialog stayed open"
refocus

# The list is in its file as Send saved it: closing has nothing to save.
keys ctrl+q
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program did not end"
rc=0
wait "$pid" || rc=$?
[ $rc -eq 0 ] || fail "the program ended with $rc"
echo "a morning with the keyboard alone: header, ticks, a breeding code, a note, Save, Send and Print field card"
