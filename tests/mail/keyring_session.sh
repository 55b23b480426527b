#!/usr/bin/env bash
# Runs a test program against the desktop's secret store: a D-Bus session of
# its own with gnome-keyring's secret service in it, its login keyring made
# and unlocked with a throw-away password in a scratch home. Nothing of the
# user's own keyring is touched. Exit 77 (skipped) when the tools are missing.
set -euo pipefail
for tool in dbus-run-session gnome-keyring-daemon; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed (packages dbus-daemon, gnome-keyring)"
    exit 77
  fi
done
if [ "${1:-}" != --inside ]; then
  exec dbus-run-session -- bash "$0" --inside "$@"
fi
shift
home=$(mktemp -d)
trap 'kill "${GNOME_KEYRING_PID:-}" 2>/dev/null || true; rm -rf "$home"' EXIT
export HOME=$home XDG_DATA_HOME=$home/.local/share XDG_RUNTIME_DIR=$home/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY
eval "$(printf 'test-password' | gnome-keyring-daemon --unlock --components=secrets)"
export GNOME_KEYRING_CONTROL
QBX_TEST_KEYRING=1 "$@"
