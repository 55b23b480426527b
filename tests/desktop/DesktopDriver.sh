# Helpers for the tests that drive the real program under Xvfb with xdotool.
# The script that sources this file sets $log (where the program's output
# goes) and $pid (the program's process).

# Says what failed, shows the program's output, ends the program and the test.
fail() {
  echo "FAILED: $*"
  echo "--- program output:"
  cat "$log" || true
  kill "$pid" 2>/dev/null || true
  exit 1
}

# Waits up to 30 s until a visible window's title matches, and prints its
# id; gives up at once when the program has ended.
wait_window() {
  local title=$1 id
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n1) || true
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Waits up to 15 s until no visible window's title matches.
wait_gone() {
  for _ in $(seq 150); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}

# The program's message boxes are modal and carry the application's title;
# each is answered with Return, as a user answers it.
answer_box() {
  local box
  box=$(wait_window '^QBX birdlists$') || fail "no message box for: $1"
  xdotool windowfocus --sync "$box"
  xdotool key Return
  wait_gone '^QBX birdlists$' || fail "the message box for $1 stayed open"
}
