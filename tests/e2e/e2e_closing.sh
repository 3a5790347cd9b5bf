#!/usr/bin/env bash
# Closing windows and overlapping commands while long operations run, in a real
# X window with a window manager (openbox), whose Alt+F4 asks a window to close
# as its close box does:
#   - Alt+F4 on Import Declarations during a large read and during Substitute:
#     the window stays, the operation ends, the program goes on;
#   - during a large File > Import Text Declarations, Import to Database in the
#     translator and File > Open Database in the main window do nothing;
#   - Alt+F4 on the main window during an import ends the program, leaving a
#     sound database file with what was stored.
#
#   e2e_closing.sh ZUVERU_EXECUTABLE
#
# Exits 77 (skipped) when no X display can be started or a tool is missing.
set -u
SCRIPT_NAME=e2e_closing
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=desktop.sh
. "$here/desktop.sh"

zuveru=${1:?usage: e2e_closing.sh ZUVERU_EXECUTABLE}
[ -x "$zuveru" ] || fail "no executable at $zuveru"

need_tools xdotool sqlite3 openbox awk
make_work
FAIL_SHOT="$PWD/e2e_closing-failure.png"
start_display 1280x1024x24 96
program_env

start_window_manager

home="$WORK/home"
vb="$WORK/vb"
mkdir -p "$home" "$vb/winapi"
printf '[Visual Basic]\r\nvbpath=%s\r\n' "$vb" > "$home/vb.ini"
export ZUVERU_HOME="$home"
PROGRAM_LOG="$WORK/zuveru.log"

# declarations PREFIX GROUPS: a constant, a function, a sub and a type per group.
declarations() {
    awk -v p="$1" -v n="$2" 'BEGIN {
        for (i = 0; i < n; i++) {
            printf "Public Const %s_C%d = %d\r\n", p, i, i
            printf "Declare Function %s_F%d Lib \"k\" (ByVal a As Long, ByVal b As Integer) As Long\r\n", p, i
            printf "Declare Sub %s_S%d Lib \"k\" (ByVal a As Long, ByVal b As String)\r\n", p, i
            printf "Type %s_T%d\r\n    x As Long\r\nEnd Type\r\n", p, i
        }
    }'
}
read_groups=1000000
import_groups=400000
declarations R "$read_groups" > "$vb/winapi/read.txt"
declarations A "$import_groups" > "$WORK/first.txt"
declarations B "$import_groups" > "$WORK/second.txt"

cd "$WORK" || fail "cannot enter $WORK"
start_program "$zuveru" "$PROGRAM_LOG"

say "creating the database at the prompt"
create_database
main=$MAIN_WID
db=$DB_FILE

records() {
    sqlite3 -readonly -batch "$db" "SELECT (SELECT count(*) FROM Constants) + (SELECT count(*) FROM Types)
        + (SELECT count(*) FROM Functions) + (SELECT count(*) FROM Subs);" 2>/dev/null
}

# close_window WID: Alt+F4, which openbox turns into a close request.
close_window() {
    xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus "$1" 2>/dev/null
    keys alt+F4
}

# ---- Alt+F4 on the translator during a large read ----
say "closing Import Declarations during a read of $read_groups groups"
focus "$main"
keys alt+f i Return
wait_window '^Import Declarations$'
translator=$WID
focus "$translator"
keys alt+f r
wait_window '^Select VB text file$'
focus "$WID"
keys Tab Tab space Return
wait_window '^Reading VB Declarations$' 60
close_window "$translator"
has_window '^Reading VB Declarations$' || say "note: the read ended before the window was asked to close"
sleep 0.5
program_running || fail "the program ended after Alt+F4 on Import Declarations during the read ($(tail -n 5 "$PROGRAM_LOG"))"
wait_window_gone '^Reading VB Declarations$' 300
sleep 0.5
program_running || fail "the program ended during the read ($(tail -n 5 "$PROGRAM_LOG"))"
wait_window '^Import Declarations - ' 10
translator=$WID

# ---- Alt+F4 on the translator during Substitute ----
say "closing Import Declarations during Substitute"
focus "$translator"
keys alt+p d
wait_window '^Shortening types\.\.\.$' 60
close_window "$translator"
has_window '^Shortening types\.\.\.$' || say "note: Substitute ended before the window was asked to close"
sleep 0.5
program_running || fail "the program ended after Alt+F4 on Import Declarations during Substitute ($(tail -n 5 "$PROGRAM_LOG"))"
wait_window_gone '^Shortening types\.\.\.$' 300
sleep 0.5
program_running || fail "the program ended during Substitute ($(tail -n 5 "$PROGRAM_LOG"))"
has_window '^Import Declarations - ' || fail "Import Declarations closed under Substitute"

# ---- Other commands during the main window's import ----
# import_file PATH: File, Import Text Declarations, through the real file dialog.
import_file() {
    focus "$main"
    keys alt+f i i Return
    choose_file '^Import declarations$' "$1"
}
say "Import to Database and Open Database during an import of $import_groups groups"
import_file "$WORK/first.txt"
wait_window '^Importing Declarations to database$' 60
focus "$translator" 2>/dev/null || xdotool windowfocus "$translator"
keys alt+f i
sleep 0.5
xdotool windowfocus "$main" 2>/dev/null
keys alt+f o
sleep 1
has_window '^Importing Declarations to database$' || say "note: the import ended before the other commands were tried"
has_window '^Open Database$' && fail "File, Open Database opened during the import"
wait_window_gone '^Importing Declarations to database$' 600
program_running || fail "the program ended during the import ($(tail -n 5 "$PROGRAM_LOG"))"
# The translator's lists (R_...) must not have been stored.
[ "$(records)" = "$((4 * import_groups))" ] || fail "the database holds $(records) records, not $((4 * import_groups))"
has_window '^Open Database$' && fail "File, Open Database opened during the import"

# ---- Alt+F4 on the main window during an import ends the program ----
say "closing the main window during an import"
import_file "$WORK/second.txt"
wait_window '^Importing Declarations to database$' 60
close_window "$main"
wait_program_exit 30 || fail "the program still runs 30 s after its main window was closed"
[ -e "$db-journal" ] && fail "a journal was left beside the database"
[ "$(sqlite3 -readonly "$db" 'PRAGMA integrity_check;')" = ok ] || fail "the database is damaged"
stored=$(records)
[ "$stored" -ge "$((4 * import_groups))" ] && [ "$stored" -le "$((8 * import_groups))" ] ||
    fail "the database holds $stored records after the interrupted import"
say "the interrupted import stored $((stored - 4 * import_groups)) of $((4 * import_groups)) records"

say "passed"
exit 0
