#!/usr/bin/env bash
# Screenshots of the real program, taken under a private Xvfb display:
#   main.png             the main window with the Functions category open
#   new-declaration.png  the New Declaration dialog (Item, New Item...)
#   select-file.png      the file selection dialog of Read VB text file
#   translator.png       the Import Declarations window with its lists filled
#   progress.png         the progress window while a large file is imported
#   find.png             Edit, Find... finding "window" in every category's names
#   find-value.png       the same dialog finding the value &HFFFFFFFF, which VB reads as -1
#
#   docs/make_screenshots.sh [BUILD_FOLDER] [OUTPUT_FOLDER] [SCALE]
#
# BUILD_FOLDER holds the built zuveru (default: ./build, or ZUVERU_BUILD_DIR);
# OUTPUT_FOLDER defaults to docs/screenshots; SCALE is QT_SCALE_FACTOR (1.5 shows
# the program as on a 144 DPI screen). Missing tools are installed with apt.
set -u
SCRIPT_NAME=make_screenshots
docs="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(dirname "$docs")"
# shellcheck source=../tests/e2e/desktop.sh
. "$repo/tests/e2e/desktop.sh"

build=${1:-${ZUVERU_BUILD_DIR:-$repo/build}}
out=${2:-$docs/screenshots}
scale=${3:-1}
zuveru="$build/zuveru"
[ -x "$zuveru" ] || { say "no built program at $zuveru (run ./zuveru.sh build first)"; exit 2; }

install_missing() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    say "installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
}
install_missing xvfb xdotool xclip sqlite3 imagemagick
# Screenshots stop the run instead of skipping it.
skip() { say "cannot take screenshots: $*"; exit 1; }

make_work
FAIL_SHOT="$WORK/failure.png"
start_display 1600x1200x24 96
program_env
if [ "$scale" != 1 ]; then export QT_SCALE_FACTOR="$scale"; fi
mkdir -p "$out"

# Design positions are in twips, 15 to a pixel at 96 DPI, times the scale.
px() { awk -v t="$1" -v s="$scale" 'BEGIN { printf "%d", t / 15 * s + 0.5 }'; }

# shot WINDOW_ID NAME: the window as it is on screen, once its drawing has settled.
shot() {
    sleep 0.5
    import -window "$1" "$out/$2.png" || fail "could not capture $2"
    say "wrote $out/$2.png"
}

home="$WORK/home"
vb="$WORK/vb"
mkdir -p "$home" "$vb/winapi"
printf '[Visual Basic]\r\nvbpath=%s\r\n' "$vb" > "$home/vb.ini"
export ZUVERU_HOME="$home"
PROGRAM_LOG="$WORK/zuveru.log"

# A small declaration file of everyday routines.
sed 's/$/\r/' > "$vb/winapi/win32api.txt" <<'EOF'
' Everyday declarations
Public Const MAX_PATH = 260
Public Const WM_USER = &H400
Public Const WM_CLOSE = &H10
Public Const WM_SETTEXT = &HC
Public Const WM_GETTEXT = &HD
Public Const SW_HIDE = 0
Public Const SW_SHOWNORMAL = 1
Public Const GWL_STYLE = (-16)
Public Const HWND_TOPMOST = -1 ' keep above other windows
Public Const SWP_NOSIZE = &H1
Public Const SWP_NOMOVE = &H2

Type POINTAPI
    x As Long
    y As Long
End Type

Type RECT
    Left As Long
    Top As Long
    Right As Long
    Bottom As Long
End Type

Declare Function GetTickCount Lib "kernel32" () As Long
Declare Function GetWindowText Lib "user32" Alias "GetWindowTextA" (ByVal hwnd As Long, ByVal lpString As String, ByVal cch As Long) As Long
Declare Function GetWindowTextLength Lib "user32" Alias "GetWindowTextLengthA" (ByVal hwnd As Long) As Long
Declare Function GetWindowRect Lib "user32" (ByVal hwnd As Long, lpRect As RECT) As Long
Declare Function GetCursorPos Lib "user32" (lpPoint As POINTAPI) As Long
Declare Function FindWindow Lib "user32" Alias "FindWindowA" (ByVal lpClassName As String, ByVal lpWindowName As String) As Long
Declare Function SendMessage Lib "user32" Alias "SendMessageA" (ByVal hwnd As Long, ByVal wMsg As Long, ByVal wParam As Long, lParam As Any) As Long
Declare Function SetWindowPos Lib "user32" (ByVal hwnd As Long, ByVal hWndInsertAfter As Long, ByVal x As Long, ByVal y As Long, ByVal cx As Long, ByVal cy As Long, ByVal wFlags As Long) As Long
Declare Function ShowWindow Lib "user32" (ByVal hwnd As Long, ByVal nCmdShow As Long) As Long
Declare Function GetSystemDirectory Lib "kernel32" Alias "GetSystemDirectoryA" (ByVal lpBuffer As String, ByVal nSize As Long) As Long
Declare Function GetWindowsDirectory Lib "kernel32" Alias "GetWindowsDirectoryA" (ByVal lpBuffer As String, ByVal nSize As Long) As Long
Declare Sub Sleep Lib "kernel32" (ByVal dwMilliseconds As Long)
Declare Sub CopyMemory Lib "kernel32" Alias "RtlMoveMemory" (Destination As Any, Source As Any, ByVal Length As Long)
Declare Sub ExitProcess Lib "kernel32" (ByVal uExitCode As Long)
EOF

# A large generated file, so that the import's progress window stays up.
big="$WORK/generated.txt"
awk 'BEGIN { for (i = 1; i <= 1000000; i++) printf "Public Const GENERATED_%06d = &H%X\r\n", i, i }' > "$big"

cd "$WORK" || exit 1
start_program "$zuveru" "$PROGRAM_LOG"

wait_window '^Create Database$'
focus "$WID"
keys Return
wait_window '^Zuveru - WIN32API$'
main=$WID

focus "$main"
keys alt+f i i Return                        # Import Text Declarations...
wait_window '^Import declarations$'
focus "$WID"
type_text "$vb/winapi/win32api.txt"
keys Return
wait_window_gone '^Import declarations$'
has_rows() { [ "$(sqlite3 -readonly "$home/WIN32API.mdb" 'SELECT count(*) FROM Subs;' 2>/dev/null)" = 3 ]; }
wait_until 30 has_rows || fail "the sample import did not finish"
wait_window_gone '^Importing Declarations to database$'

# Main window: collect two constants and two functions, and leave the
# Functions category open at GetWindowRect.
focus "$main"
keys Tab                                     # Constants
type_text hwnd_top
keys alt+a
keys shift+Tab Tab                           # back into the search box, its text selected
type_text sw_shown
keys alt+a
keys shift+Tab Down Down Tab                 # Functions
type_text findw
keys alt+a
keys shift+Tab Tab
type_text getwindowr                         # GetWindowRect
keys alt+a
shot "$main" main

# Item, New Item... with a declaration typed in.
keys F6
wait_window '^New .*Declaration$'
dialog=$WID
focus "$dialog"
type_text 'GetParent Lib "user32" (ByVal hwnd As Long) As Long'
shot "$dialog" new-declaration
xdotool mousemove --window "$dialog" "$(px $((3720 + 607)))" "$(px $((2700 + 187)))" click 1   # Cancel
wait_window_gone '^New .*Declaration$'

# The Import Declarations window and its file selection dialog.
focus "$main"
keys alt+f i Return                          # Import...
wait_window '^Import Declarations$'
translator=$WID
focus "$translator"
keys alt+f r                                 # Read VB text file
wait_window '^Select VB text file$'
select=$WID
focus "$select"
keys Tab Tab space                           # the file list, its only file
shot "$select" select-file
keys Return
wait_window_gone '^Select VB text file$'
wait_window '^Import Declarations - '
translator=$WID
focus "$translator"
editor_copy_is() { set_clipboard probe; keys ctrl+c; sleep 0.2; [ "$(clipboard)" = "$1" ]; }
wait_until 30 editor_copy_is 'GWL_STYLE = (-16)' || fail "the translator did not read the file"
keys Down Down                               # the Functions list, its first entry shown
shot "$translator" translator

# Edit, Find... (Ctrl+F): part of a name, then a value.
focus "$main"
keys ctrl+f
wait_window '^Find Declarations$'
find=$WID
focus "$find"
type_text window
shot "$find" find
keys alt+v alt+i ctrl+a                      # "&Value", back to "F&ind:", its text selected
type_text '&HFFFFFFFF'
shot "$find" find-value
keys Escape
wait_window_gone '^Find Declarations$'

# The progress window while the large file goes into the database.
focus "$main"
keys alt+f i i Return
wait_window '^Import declarations$'
focus "$WID"
type_text "$big"
keys Return
wait_window '^Importing Declarations to database$' 60
progress=$WID
sleep 2.5                                    # let the bar grow to a third or so
shot "$progress" progress

say "done; the import of the generated file is cut short with the program"
