#!/usr/bin/env bash
# Installs the build into a scratch program folder, checks the desktop files
# with the freedesktop validators and starts the installed program under Xvfb
# until its main window appears. Exit 77 (skipped) when Xvfb cannot start.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in devurezi libqbxmapi.so devurezi.txt areas.txt info.txt defaults.txt Lists; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
desktop="$prefix/share/applications/org.qbx.Devurezi.desktop"
grep -qx "Exec=\"$prefix/devurezi\" %f" "$desktop" || { echo "Exec line does not name the installed program"; exit 1; }
desktop-file-validate "$desktop"
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/org.qbx.Devurezi.metainfo.xml" >/dev/null

# A second install keeps the user's own startup settings.
printf 'Observer=Kept\r\n' > "$prefix/defaults.txt"
cmake --install "$build" --prefix "$prefix" >/dev/null
[ "$(head -c 13 "$prefix/defaults.txt")" = "Observer=Kept" ] || { echo "defaults.txt was replaced"; exit 1; }

if ! command -v xvfb-run >/dev/null || ! command -v xdotool >/dev/null; then
  echo "SKIPPED: xvfb-run or xdotool is not installed"
  exit 77
fi
export prefix
status=0
timeout 60 xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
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
