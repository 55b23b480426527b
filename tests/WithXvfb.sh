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
exec {from_server}< <(exec Xvfb -displayfd 1 -nolisten tcp -screen 0 1024x768x24 "${access[@]}" 2>"$log")
server=$!
stop() {
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  rm -f "$log"
}
trap stop EXIT
trap 'exit 143' TERM INT HUP

display=""
if ! read -r -t 30 -u "$from_server" display || [ -z "$display" ]; then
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
