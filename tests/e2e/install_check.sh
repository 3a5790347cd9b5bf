#!/usr/bin/env bash
# Installs the built program into a temporary prefix and starts the installed
# copy as a new user would: no ZUVERU_HOME, an empty home folder. The database
# must be created in ~/.local/share/zuveru and nothing may be written into the
# prefix, even though the prefix is writable. A second start opens that
# database without asking again.
#
#   install_check.sh CMAKE_COMMAND BUILD_FOLDER
#
# Exits 77 (skipped) when no X display can be started or a tool is missing.
set -u
SCRIPT_NAME=install_check
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=desktop.sh
. "$here/desktop.sh"

cmake=${1:?usage: install_check.sh CMAKE_COMMAND BUILD_FOLDER}
build=${2:?usage: install_check.sh CMAKE_COMMAND BUILD_FOLDER}

need_tools xdotool find sort cmp
make_work
FAIL_SHOT="$PWD/install_check-failure.png"

prefix="$WORK/prefix"
"$cmake" --install "$build" --prefix "$prefix" >"$WORK/install.log" 2>&1 \
    || fail "cmake --install failed: $(tail -n 5 "$WORK/install.log")"
for f in bin/zuveru bin/zuveru-headers share/applications/zuveru.desktop share/icons/hicolor/scalable/apps/zuveru.svg \
         share/zuveru/win32api.txt share/zuveru/win64api.txt; do
    [ -f "$prefix/$f" ] || fail "the install did not put $f into the prefix"
done
# The installed module command finds both installed sets by itself.
module="$("$prefix/bin/zuveru-headers" module --both GetWindowRect 2>&1)" \
    || fail "the installed zuveru-headers module failed: $module"
case "$module" in
    *"Declare PtrSafe Function GetWindowRect Lib \"user32\" (ByVal hWnd As LongPtr"*"#Else"*"Declare Function GetWindowRect Lib"*) ;;
    *) fail "the installed zuveru-headers module wrote: $module" ;;
esac
[ -x "$prefix/bin/zuveru" ] || fail "the installed program is not executable"
grep -q '^Exec=zuveru' "$prefix/share/applications/zuveru.desktop" \
    || fail "the desktop entry does not start zuveru"

tree() { (cd "$prefix" && find . -printf '%p %s %T@\n' | sort); }
tree > "$WORK/prefix-before"

start_display 1280x1024x24 96
program_env
unset ZUVERU_HOME XDG_DATA_HOME
data_dir="$HOME/.local/share/zuveru"
PROGRAM_LOG="$WORK/zuveru.log"
# Started from inside its own bin folder, so no current-folder rule can excuse a
# write there either.
cd "$prefix/bin" || fail "no $prefix/bin"

say "first start of the installed program"
start_program "$prefix/bin/zuveru" "$PROGRAM_LOG"
wait_window '^Create Database$'
focus "$WID"
keys Return
wait_window '^Zuveru - WIN32API$'
[ -f "$data_dir/WIN32API.mdb" ] || fail "no database in $data_dir ($(ls -A "$HOME/.local/share" 2>&1))"
focus "$WID"
keys alt+f x
wait_program_exit 20 || fail "the program did not end after File, Exit"
[ "$PROGRAM_STATUS" -eq 0 ] || fail "the program ended with status $PROGRAM_STATUS"

say "second start finds its database"
start_program "$prefix/bin/zuveru" "$PROGRAM_LOG"
# An opened file is named in full: "Zuveru - WIN32API.MDB".
wait_window '^Zuveru - WIN32API\.MDB$'
has_window '^Create Database$' && fail "the second start asked for a new database"
focus "$WID"
keys alt+f x
wait_program_exit 20 || fail "the program did not end after File, Exit"
[ "$PROGRAM_STATUS" -eq 0 ] || fail "the program ended with status $PROGRAM_STATUS"

cd "$WORK" || exit 1
tree > "$WORK/prefix-after"
cmp -s "$WORK/prefix-before" "$WORK/prefix-after" || {
    diff "$WORK/prefix-before" "$WORK/prefix-after" >&2
    fail "the installed program wrote into its prefix"
}
say "passed"
exit 0
