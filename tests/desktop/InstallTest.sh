#!/usr/bin/env bash
# Installs the build into a program folder once for the tests of the
# installed program, and checks what was installed: the program and its
# side files, the desktop files with the freedesktop validators, and that a
# second install keeps the user's own startup settings. The tests that run
# the program each take a copy of the folder (tests/desktop/Installed.sh).
#
#   InstallTest.sh BUILD_DIR PROGRAM_FOLDER
set -euo pipefail
build=$1
prefix=$2
rm -rf "$prefix"
mkdir -p "$prefix"

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in devurezi libqbxmapi.so libqbxsmtp.so libqbxworkbookfiles.so libqbxfetch.so libqbxcharts.so libqbxrecords.so libqbxprint.so devurezi.txt areas.txt info.txt info_af.txt defaults.txt Lists; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
desktop="$prefix/share/applications/org.qbx.Devurezi.desktop"
grep -qx "Exec=\"$prefix/devurezi\" %f" "$desktop" || { echo "Exec line does not name the installed program"; exit 1; }
desktop-file-validate "$desktop"
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/org.qbx.Devurezi.metainfo.xml" >/dev/null

# A second install keeps the user's own startup settings. The folder is left
# with the defaults.txt the first install wrote.
cp "$prefix/defaults.txt" "$prefix/defaults.installed"
printf 'Observer=Kept\r\n' > "$prefix/defaults.txt"
cmake --install "$build" --prefix "$prefix" >/dev/null
[ "$(head -c 13 "$prefix/defaults.txt")" = "Observer=Kept" ] || { echo "defaults.txt was replaced"; exit 1; }
mv "$prefix/defaults.installed" "$prefix/defaults.txt"

# The system layout the Debian package is made from, into a scratch root:
# programs in bin/, the provider in lib/devurezi/, the data in
# share/devurezi/, and nothing of the program folder's (no Lists/).
system=$(mktemp -d)
trap 'rm -rf "$system"' EXIT
DESTDIR=$system cmake --install "$build" --component system --prefix /usr >/dev/null
for f in bin/devurezi bin/devurezi-collect lib/devurezi/libqbxmapi.so lib/devurezi/libqbxsmtp.so lib/devurezi/libqbxworkbookfiles.so lib/devurezi/libqbxfetch.so lib/devurezi/libqbxcharts.so lib/devurezi/libqbxrecords.so lib/devurezi/libqbxprint.so share/devurezi/devurezi.txt \
  share/devurezi/areas.txt share/devurezi/info.txt share/devurezi/defaults.txt \
  share/icons/hicolor/scalable/apps/org.qbx.Devurezi.svg share/metainfo/org.qbx.Devurezi.metainfo.xml \
  share/mime/packages/org.qbx.Devurezi.xml share/man/man1/devurezi.1 share/man/man1/devurezi-collect.1; do
  [ -e "$system/usr/$f" ] || { echo "not in the system layout: $f"; exit 1; }
done
[ ! -e "$system/usr/Lists" ] || { echo "the system layout has a Lists folder"; exit 1; }
# Every data file the program folder ships, the package ships too (the
# Afrikaans help was once missing from it).
for f in "$prefix"/*.txt; do
  [ -e "$system/usr/share/devurezi/$(basename "$f")" ] || { echo "in the program folder but not in the system layout: $(basename "$f")"; exit 1; }
done
desktop="$system/usr/share/applications/org.qbx.Devurezi.desktop"
grep -qx 'Exec="devurezi" %f' "$desktop" || { echo "the system desktop entry does not start devurezi from the PATH"; exit 1; }
grep -qx 'Icon=org.qbx.Devurezi' "$desktop" || { echo "the system desktop entry does not name the themed icon"; exit 1; }
# The menus of a desktop in Afrikaans name the program in Afrikaans.
grep -qx 'Name\[af\]=QBX Voëllyste' "$desktop" || { echo "the desktop entry has no Afrikaans name"; exit 1; }
grep -qx "Comment\\[af\\]=Teken die voëls van 'n uitstappie aan en stuur die lys na die klub" "$desktop" ||
  { echo "the desktop entry has no Afrikaans comment"; exit 1; }
desktop-file-validate "$desktop"
