#!/usr/bin/env bash
# Runs a command with an X server of its own, with DISPLAY set to it.
#
#   WithXvfb.sh [-ac] COMMAND [ARGS...]
#
# Xvfb picks a free display itself and tells it on a pipe once it accepts
# clients (-displayfd). Choosing the display beforehand by looking for lock
# files, as xvfb-run -a does, lets two tests that start at once, or one that
# starts while the server of the test before is still going, end up with a
# display that no server answers on.
#
# The server does not reset when its last client goes (-noreset): a reset
# refuses the clients that come meanwhile, and a test's first client (a
# check that the display answers, a bus launcher) often goes before the
# program under test comes.
#
# -ac lets clients of any user connect (the package's test runs the program
# as another user). Exits 77 when Xvfb is missing or does not start, else
# with the command's status. The server is stopped when the command ends.
set -euo pipefail
access=()
if [ "${1:-}" = -ac ]; then
  access=(-ac)
  shift
fi
command -v Xvfb >/dev/null || { echo "SKIPPED: Xvfb is not installed"; exit 77; }

log=$(mktemp)
server=""
stop() {
  [ -n "$server" ] || return 0
  kill "$server" 2>/dev/null || true
  # Gone before this script ends: a server still going while the next test's
  # server takes the same display would take that server's socket file with
  # it as it goes. (A process substitution is not always one wait can wait
  # for, so it is watched until it is gone.)
  for _ in $(seq 100); do
    kill -0 "$server" 2>/dev/null || break
    sleep 0.05
  done
  server=""
}
trap 'stop; rm -f "$log"' EXIT
trap 'exit 143' TERM INT HUP

# The server is taken once a client is seen to connect: now and then a
# display it reports does not answer (another server on the machine was
# going away from it at that moment), and a new server is started.
display=""
for attempt in 1 2 3; do
  exec {from_server}< <(exec Xvfb -displayfd 1 -nolisten tcp -noreset -screen 0 1024x768x24 "${access[@]}" 2>>"$log")
  server=$!
  display=""
  if read -r -t 30 -u "$from_server" display && [ -n "$display" ]; then
    for _ in $(seq 40); do
      if ! command -v xdotool >/dev/null || DISPLAY=":$display" xdotool getdisplaygeometry >/dev/null 2>&1; then
        break 2
      fi
      sleep 0.05
    done
    echo "Xvfb reported display :$display, which does not answer; starting another (attempt $attempt)" >&2
  fi
  exec {from_server}<&-
  stop
  display=""
done
if [ -z "$display" ]; then
  echo "SKIPPED: Xvfb did not start:"
  cat "$log"
  exit 77
fi
export DISPLAY=":$display"
# A cookie file from the desktop this runs on would be offered to this server.
unset XAUTHORITY
status=0
"$@" || status=$?
exit "$status"
