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
