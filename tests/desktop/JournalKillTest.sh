#!/usr/bin/env bash
# The recovery journal in the installed program, driven under Xvfb with real
# keys and clicks: a list is made (observer, a seen species with two entries,
# a heard one, a start time), the program is killed with SIGKILL, started
# again, the question is answered Yes, and closing it saves the restored list,
# whose file is then read. A list file in a folder with blanks and accents
# given on the command line opens too. Exit 77 (skipped) without Xvfb.
#
#   JournalKillTest.sh PROGRAM_FOLDER
#
# PROGRAM_FOLDER is the installed program (tests/desktop/InstallTest.sh); the test
# runs a copy of it.
set -euo pipefail
source "$(dirname "$0")/Installed.sh" "$1"

if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
  echo "SKIPPED: Xvfb or xdotool is not installed"
  exit 77
fi
export prefix
timeout 120 bash "$(dirname "$0")/WithXvfb.sh" bash -c '
  set -euo pipefail
  unset QT_QPA_PLATFORM
  export ASAN_OPTIONS=detect_leaks=0
  lists="$prefix/Lists"
  fail() { echo "$*"; exit 1; }
  # The window of that exact title, once the program shows it.
  window() {
    for _ in $(seq 150); do
      local id
      id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1) || true
      if [ -n "$id" ]; then xdotool windowfocus --sync "$id"; echo "$id"; return 0; fi
      sleep 0.2
    done
    fail "no window \"$1\""
  }
  journal() { find "$lists" -maxdepth 1 -name ".unsaved-*.journal"; }

  # 1. A list made by hand; the observer field lies under the menu bar.
  "$prefix/devurezi" & pid=$!
  main=$(window "Devurezi: New list")
  xdotool mousemove --window "$main" 150 33 click 1 key ctrl+a type "Kill Test"
  xdotool key ctrl+f type "Hamerkop"
  xdotool key Escape space Right Right type "4"
  xdotool key Return Right Right Right type "pair, young"
  xdotool key Return ctrl+f ctrl+a type "Hadeda"
  xdotool key Escape Right space
  xdotool mousemove --window "$main" 215 61 click 1 key ctrl+a type "6"
  # Typed keys can take seconds to arrive on a loaded machine.
  for _ in $(seq 150); do
    j=$(journal)
    [ -n "$j" ] && grep -q "	H	StartH	06" "$j" && break
    sleep 0.2
  done
  grep -q "	R	38	h" "$j" || fail "the heard species is not in the journal"
  kill -KILL "$pid"; wait "$pid" 2>/dev/null || true
  [ -z "$(find "$lists" -name "*.lst")" ] || fail "a list file was written before the crash"

  # 2. Started again: Yes, then File > Exit, which saves.
  "$prefix/devurezi" & pid=$!
  window "QBX birdlists" >/dev/null
  xdotool key Return
  main=$(window "Devurezi: New list")
  xdotool key ctrl+q
  window "QBX birdlists" >/dev/null
  xdotool key Return
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
  kill -0 "$pid" 2>/dev/null && fail "the program did not end"
  list=$(find "$lists" -name "*.lst")
  [ -n "$list" ] || fail "no list file was saved"
  grep -q "^Observer=Kill Test" "$list" || fail "observer lost: $(cat "$list")"
  grep -q "^Start=06:00" "$list" || fail "start time lost: $(cat "$list")"
  grep -q "^Count=2" "$list" || fail "count wrong: $(cat "$list")"
  grep -q "^27,s,4,,,pair+ young" "$list" || fail "seen species lost: $(cat "$list")"
  grep -q "^38,h,,,," "$list" || fail "heard species lost: $(cat "$list")"
  [ -z "$(journal)" ] || fail "the journal outlived the save"

  # 3. The saved list opened from a folder with blanks and accents.
  mkdir -p "$prefix/Mý lists/Vlei wandeling"
  cp "$list" "$prefix/Mý lists/Vlei wandeling/Kwêvoël vlei.lst"
  "$prefix/devurezi" "$prefix/Mý lists/Vlei wandeling/Kwêvoël vlei.lst" & pid=$!
  window "Devurezi: Kwêvoël vlei.lst" >/dev/null
  kill "$pid"; wait "$pid" 2>/dev/null || true
'
