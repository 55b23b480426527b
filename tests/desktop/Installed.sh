# Sourced by the tests of the installed program:
#
#   source Installed.sh PROGRAM_FOLDER
#
# sets $prefix to a scratch copy of the program folder that the install
# fixture laid out (tests/desktop/InstallTest.sh), removed when the script ends, so
# that tests running side by side never share a Lists folder or side files.
installed=$1
[ -x "$installed/devurezi" ] || { echo "no installed program in $installed"; exit 1; }
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cp -a "$installed/." "$prefix/"
