#!/usr/bin/env bash
# The Debian package as a member gets it, in two steps:
#
#   PackageTest.sh build SOURCE_DIR PATH_FILE
#     built (scripts/package, Release, build/release reused) or taken from
#     $QBX_DEB, checked with lintian; its path written to PATH_FILE.
#   PackageTest.sh install SOURCE_DIR PATH_FILE
#     the package PATH_FILE names installed with apt-get; the installed
#     /usr/bin/devurezi started under Xvfb as an unprivileged user with a
#     fresh home, its window looked for, the user's folder checked to be
#     made and seeded, a list ticked and saved with the keyboard into that
#     folder; the installed collector run on it with the shipped catalogue;
#     then the package removed and every file it installed checked to be
#     gone.
#
# The build is a step of its own so that the tests which take turns with the
# X server do not wait for the whole Release build. The install exits 77
# (skipped) when not root (apt-get needs root) or when Xvfb cannot start. A
# package installed before the test is removed at the end too: the machine is
# left without it.
set -euo pipefail

if [ "${1:-}" = --inside ]; then
  # Under Xvfb: the program as the user, driven with xdotool.
  touch "$work/xvfb-started"
  unset QT_QPA_PLATFORM
  log=$work/program.log
  source "$(dirname "$0")/DesktopDriver.sh"
  # shellcheck disable=SC2086
  $as_user env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" /usr/bin/devurezi >"$log" 2>&1 &
  pid=$!
  main=$(wait_window '^Devurezi: New list$') || fail "no main window of the installed program"
  echo "the installed program shows its window"
  user=$home/.local/share/devurezi
  for _ in $(seq 50); do [ -d "$user/Lists" ] && break; sleep 0.1; done
  [ -d "$user/Lists" ] || fail "no Lists folder in $user"
  cmp "$user/defaults.txt" /usr/share/devurezi/defaults.txt || fail "defaults.txt was not seeded"
  [ ! -e "$user/devurezi.txt" ] || fail "the catalogue was copied; it is read where it was shipped"
  echo "the user's folder $user is made and seeded (its owner: $(stat -c %U "$user"))"

  # The area typed over the drop-down, the first species (Common Ostrich)
  # ticked seen, Ctrl+S and the message box answered.
  eval "$(xdotool getwindowgeometry --shell "$main")"
  menu=$((HEIGHT - 514))
  xdotool windowfocus --sync "$main"
  xdotool mousemove --sync --window "$main" 400 $((menu + 15)) click 1
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 20 "Dam walk"
  xdotool mousemove --sync --window "$main" 281 $((menu + 63 + 1 + 18 + 9)) click 1
  sleep 0.3
  xdotool windowfocus --sync "$main"
  xdotool key ctrl+s
  box=$(wait_window '^QBX birdlists$') || fail "no message box after Save"
  xdotool windowfocus --sync "$box"
  xdotool key Return
  name="$(date +%d%m%Y) Dam walk.lst"
  [ -f "$user/Lists/$name" ] || { ls -la "$user/Lists"; fail "the list was not saved in $user/Lists"; }
  grep -q $'^1,s,' "$user/Lists/$name" || { cat "$user/Lists/$name"; fail "the ostrich is not in the saved list"; }
  echo "a list saved in the user's folder: $name"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  exit 0
fi

step=$1
src=$(cd "$2" && pwd)
path_file=$3
if [ "$step" = build ]; then
  rm -f "$path_file"
  if ! command -v lintian >/dev/null || ! command -v dpkg-deb >/dev/null; then
    echo "SKIPPED: lintian or dpkg-dev is not installed (scripts/setup installs them)"
    exit 77
  fi
  deb=${QBX_DEB:-}
  if [ -z "$deb" ]; then
    deb=$("$src/scripts/package" | tail -n1)
  fi
  [ -f "$deb" ] || { echo "FAILED: no package at '$deb'"; exit 1; }
  echo "package: $deb"
  root_opt=()
  [ "$(id -u)" -eq 0 ] && root_opt=(--allow-root)
  status=0
  lintian "${root_opt[@]}" --fail-on error --display-level '>=warning' "$deb" || status=$?
  [ $status -eq 0 ] || { echo "FAILED: lintian reports errors"; exit 1; }
  echo "lintian: no errors"
  # Every library a binary of the package names is one it calls: one named
  # without need (Qt Gui brings OpenGL, libgsf's build files libxml2) makes
  # a needless dependency of the package, and dpkg-shlibdeps warns of it.
  depends=$(dpkg-deb -f "$deb" Depends)
  for needless in libopengl0 libglx0 libxml2; do
    if grep -qE "(^|[ ,])$needless([ ,(]|$)" <<<"$depends"; then
      echo "FAILED: the package depends on $needless, which the program does not use: $depends"
      exit 1
    fi
  done
  unpacked=$(mktemp -d)
  dpkg-deb -x "$deb" "$unpacked"
  unused=""
  while IFS= read -r -d '' elf; do
    if [ "$(head -c 4 "$elf")" = $'\x7fELF' ]; then
      libs=$(ldd -u "$elf" 2>/dev/null | sed -n 's/^\t//p' || true)
      [ -z "$libs" ] || unused+="${elf#"$unpacked"}: $(echo $libs)"$'\n'
    fi
  done < <(find "$unpacked/usr/bin" "$unpacked/usr/lib" -type f -print0)
  rm -rf "$unpacked"
  if [ -n "$unused" ]; then
    printf 'FAILED: libraries named but never called:\n%s' "$unused"
    exit 1
  fi
  echo "dependencies: $depends"
  echo "$deb" >"$path_file"
  exit 0
fi

[ -f "$path_file" ] || { echo "SKIPPED: no package was built"; exit 77; }
deb=$(cat "$path_file")
[ -f "$deb" ] || { echo "FAILED: no package at '$deb'"; exit 1; }
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIPPED: installing the package with apt-get needs root"
  exit 77
fi
if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
  echo "SKIPPED: Xvfb or xdotool is not installed"
  exit 77
fi

work=$(mktemp -d)
installed=false
cleanup() {
  if $installed; then
    DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq devurezi >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
if dpkg-query -W -f='${Status}' devurezi 2>/dev/null | grep -q "install ok installed"; then
  echo "note: devurezi $(dpkg-query -W -f='${Version}' devurezi) was installed before; it is replaced and removed"
fi

export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq --no-install-recommends "$deb" >"$work/apt.log" 2>&1 || {
  cat "$work/apt.log"
  echo "FAILED: apt-get install"
  exit 1
}
installed=true
dpkg -L devurezi >"$work/files"
for f in /usr/bin/devurezi /usr/bin/devurezi-collect /usr/lib/devurezi/libqbxmapi.so /usr/lib/devurezi/libqbxsmtp.so /usr/lib/devurezi/libqbxworkbookfiles.so /usr/lib/devurezi/libqbxfetch.so /usr/lib/devurezi/libqbxcharts.so /usr/lib/devurezi/libqbxrecords.so /usr/lib/devurezi/libqbxprint.so \
  /usr/share/devurezi/devurezi.txt /usr/share/devurezi/defaults.txt /usr/share/man/man1/devurezi.1.gz \
  /usr/share/applications/org.qbx.Devurezi.desktop; do
  [ -e "$f" ] || { echo "FAILED: not installed: $f"; exit 1; }
done
echo "installed: $(grep -c . "$work/files") paths"

# The program runs as an unprivileged user where there is one, so the
# shipped folder really cannot be written; the X server takes any client.
home=$work/home
mkdir -p "$home"
as_user=""
if id nobody >/dev/null 2>&1 && command -v setpriv >/dev/null; then
  chown nobody "$home"
  chmod 0755 "$work"
  as_user="setpriv --reuid=nobody --regid=$(id -g nobody) --clear-groups"
fi
export work home as_user
status=0
timeout 120 bash "$(dirname "$0")/WithXvfb.sh" -ac bash "$0" --inside || status=$?
if [ ! -e "$work/xvfb-started" ]; then
  echo "SKIPPED: Xvfb could not start (exit $status)"
  exit 77
fi
[ $status -eq 0 ] || exit $status

# The collector finds the shipped catalogue for the names.
lists=$home/.local/share/devurezi/Lists
status=0
$as_user /usr/bin/devurezi-collect --quiet -o "$home/club.xlsx" "$lists" || status=$?
[ $status -eq 0 ] || { echo "FAILED: devurezi-collect ended with $status"; exit 1; }
# openpyxl belongs to the system's interpreter.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
"$python" "$src/tests/ReadWorkbook.py" cells "$home/club.xlsx" | grep -q '"Common Ostrich"' || {
  echo "FAILED: the collected workbook has no species names from the shipped catalogue"
  exit 1
}
echo "the installed collector wrote a workbook with the catalogue's names"

apt-get remove -y -qq devurezi >"$work/apt.log" 2>&1 || {
  cat "$work/apt.log"
  echo "FAILED: apt-get remove"
  exit 1
}
installed=false
left=0
while IFS= read -r path; do
  [ -d "$path" ] && [ ! -L "$path" ] && continue  # folders others share (/usr/bin) stay
  if [ -e "$path" ] || [ -L "$path" ]; then
    echo "left behind: $path"
    left=1
  fi
done <"$work/files"
for folder in /usr/share/devurezi /usr/lib/devurezi /usr/share/doc/devurezi; do
  [ ! -e "$folder" ] || { echo "left behind: $folder"; left=1; }
done
[ $left -eq 0 ] || { echo "FAILED: files of the package are left after apt-get remove"; exit 1; }
echo "removed: no file of the package is left"
