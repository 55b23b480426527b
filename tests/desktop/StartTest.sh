#!/usr/bin/env bash
# Starts the installed program under Xvfb until its main window appears.
# Exit 77 (skipped) when Xvfb cannot start.
#
#   StartTest.sh PROGRAM_FOLDER
set -euo pipefail
source "$(dirname "$0")/Installed.sh" "$1"

if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
  echo "SKIPPED: Xvfb or xdotool is not installed"
  exit 77
fi
export prefix
status=0
timeout 60 bash "$(dirname "$0")/WithXvfb.sh" bash -c '
  unset QT_QPA_PLATFORM
  "$prefix/devurezi" &
  pid=$!
  for _ in $(seq 150); do
    if xdotool search --onlyvisible --name "^Devurezi: New list$" >/dev/null 2>&1; then
      kill "$pid"; wait "$pid" 2>/dev/null; exit 0
    fi
    kill -0 "$pid" 2>/dev/null || { echo "the installed program ended early"; exit 1; }
    sleep 0.2
  done
  echo "no main window within 30 seconds"; kill "$pid"; exit 1
' || status=$?
exit $status
