#!/usr/bin/env bash
# The program ends as soon as its main window is closed, in a real X window with
# a window manager (openbox), whose Alt+F4 asks a window to close as its close
# box does: right after start-up, after Find Declarations has searched, while a
# search has just been typed, with Import Declarations open, and while the find
# index of a large file is being read. Each run starts the program afresh on the
# same database, made large for the last run.
#
#   e2e_exit.sh ZUVERU_EXECUTABLE DATA_FOLDER
#
# Exits 77 (skipped) when no X display can be started or a tool is missing.
set -u
SCRIPT_NAME=e2e_exit
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=desktop.sh
. "$here/desktop.sh"

zuveru=${1:?usage: e2e_exit.sh ZUVERU_EXECUTABLE DATA_FOLDER}
data=${2:?usage: e2e_exit.sh ZUVERU_EXECUTABLE DATA_FOLDER}
[ -x "$zuveru" ] || fail "no executable at $zuveru"
[ -f "$data/declarations.txt" ] || fail "no fixture at $data/declarations.txt"

need_tools xdotool sqlite3 openbox awk taskset
make_work
FAIL_SHOT="$PWD/e2e_exit-failure.png"
start_display 1600x1200x24 96
program_env

start_window_manager

# A fault check, not a measurement: the program ends in well under this.
limit=0.8

# close_and_time WID WHAT [CHECK]: Alt+F4 on the main window; fails unless the
# program has ended within $limit seconds of the request. CHECK, a command, must
# hold right before the close.
close_and_time() {
    xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus "$1" 2>/dev/null
    sleep 0.3
    [ $# -lt 3 ] || "$3" || fail "$2: $3 did not hold before the close"
    xdotool key alt+F4
    local start; start=$(now)
    wait_program_exit 10 || fail "$2: the program still runs 10 s after its main window was closed"
    local took; took=$(awk -v a="$start" -v b="$(now)" 'BEGIN { printf "%.3f", b - a }')
    say "$2: ended $took s after the close"
    awk -v t="$took" -v l="$limit" 'BEGIN { exit !(t <= l) }' ||
        fail "$2: the program ended $took s after its main window was closed, not within $limit s"
    [ "$PROGRAM_STATUS" -eq 0 ] || fail "$2: the program ended with status $PROGRAM_STATUS ($(tail -n 5 "$PROGRAM_LOG"))"
}

# start_main: starts the program again on the database made first; MAIN is its window.
start_main() {
    start_program "$zuveru" "$PROGRAM_LOG"
    wait_window '^Zuveru - WIN32API'
    MAIN=$WID
}

say "creating the database and importing $data/declarations.txt"
start_in_home "$zuveru"
create_database
import_declarations "$data/declarations.txt" 1
close_and_time "$MAIN_WID" "after an import"

say "closing right after start-up"
start_main
close_and_time "$MAIN" "right after start-up"

say "closing after Find Declarations has searched"
start_main
focus "$MAIN"
keys ctrl+f
wait_window '^Find Declarations$'
focus "$WID"
type_text getw
sleep 1                                      # the results come from a worker thread
close_and_time "$MAIN" "after a find"

say "closing while a search has just been typed"
start_main
focus "$MAIN"
keys ctrl+f
wait_window '^Find Declarations$'
focus "$WID"
keys alt+t alt+i                             # "&Text contains", then back to "F&ind:"
type_text 'Lib "user32"'
close_and_time "$MAIN" "right after typing a search"

say "closing with Import Declarations open"
start_main
focus "$MAIN"
keys alt+f i Return
wait_window '^Import Declarations$'
close_and_time "$MAIN" "with Import Declarations open"

say "closing while the find index of a large file is read"
# A million more functions: the index of the file, read as soon as it opens,
# takes a good while on a single processor.
sqlite3 "$DB_FILE" "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000)
    INSERT INTO Functions (Name, Text) SELECT 'Many' || i,
        'Many' || i || ' Lib \"many\" (ByVal hWnd As Long, ByVal lpString As String, ByVal n As Long) As Long'
    FROM n;" || fail "could not make the database large"
reading_index() { grep -qx 'find index' /proc/"$PROGRAM_PID"/task/*/comm 2>/dev/null; }
taskset -c 0 "$zuveru" >"$PROGRAM_LOG" 2>&1 &   # taskset becomes the program: one process id
PROGRAM_PID=$!
PIDS_TO_STOP+=("$PROGRAM_PID")
wait_window '^Zuveru - WIN32API'
close_and_time "$WID" "while the find index is read" reading_index

say "passed"
exit 0
