#!/bin/bash
# Drags the main window's splitter bars with a real pointer in a real X server
# (Xvfb), checks where the pointer is kept and where the bars land, and saves a
# screenshot before, during and after each drag.
#
#   tests/split/drag_screenshots.sh [BUILD_DIR] [OUT_DIR]
#
# BUILD_DIR holds the built zuveru (default: build-split beside the sources);
# the screenshots go to OUT_DIR (default: BUILD_DIR/tests/split-screens).
# Needs xvfb-run, xdotool, sqlite3 and the Qt 6 development files.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build-split}" && pwd)
out=${2:-$build/tests/split-screens}

if [ "${ZV_SPLIT_IN_XVFB:-}" != 1 ]; then
    mkdir -p "$out"
    exec env ZV_SPLIT_IN_XVFB=1 xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$build" "$out"
fi

out=$(cd "$out" && pwd)
shot=$out/splitshot
if [ ! -x "$shot" ] || [ "$here/splitshot.cpp" -nt "$shot" ]; then
    g++ -std=c++20 -fPIC -O1 "$here/splitshot.cpp" $(pkg-config --cflags --libs Qt6Gui) -o "$shot"
fi

home=$(mktemp -d)
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    rm -rf "$home"
}
trap cleanup EXIT

# The four category tables as the program creates them, with some names to show.
{
    for t in Constants Types Functions Subs; do
        echo "CREATE TABLE \"$t\" (\"Name\" TEXT NOT NULL COLLATE NOCASE CHECK(length(\"Name\") > 0 AND length(\"Name\") <= 255), \"Text\" TEXT NOT NULL CHECK(length(\"Text\") > 0));"
        echo "CREATE UNIQUE INDEX \"IDX_$t\" ON \"$t\" (\"Name\");"
    done
    for i in $(seq -w 1 40); do
        echo "INSERT INTO Constants VALUES ('WM_SAMPLE_$i', 'WM_SAMPLE_$i = &H$i');"
    done
} | sqlite3 "$home/WIN32API.MDB"

# 96 dpi: 15 twips a pixel, so the twips sizes convert to the pixel sizes below.
export ZUVERU_HOME=$home QT_QPA_PLATFORM=xcb QT_FONT_DPI=96
"$build/zuveru" 2>"$out/zuveru.stderr" &
app_pid=$!
wid=$(xdotool search --sync --onlyvisible --name '^Zuveru')
sleep 1
eval "$(xdotool getwindowgeometry --shell "$wid")" # X, Y, WIDTH, HEIGHT

readonly DESIGN_CLIENT_HEIGHT=422 # 6330 twips
readonly DESIGN_SPLIT1_TOP=120    # 1800 twips
mid=$((X + WIDTH / 2))
failures=0

pass() { echo "PASS: $*"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect() { # what value expected
    if [ "$2" = "$3" ]; then pass "$1 = $3"; else fail "$1 = $2, expected $3"; fi
}

grab() { "$shot" grab "$out/$1.png" 2>/dev/null; }
# Rows of the window that are dark in the middle column: the bars' borders
# (and, during a drag, the 3-pixel line).
dark_rows() { "$shot" dark "$out/$1.png" "$mid" "$Y" $((Y + HEIGHT - 1)) 2>/dev/null; }
# Tops of the bars: each shows as a pair of dark rows, its top and bottom border
# (5 pixels apart in the main window, 6 in Import Declarations).
bar_tops() { # screenshot [gap]
    local rows prev= tops=() gap=${2:-5}
    read -r -a rows <<<"$(dark_rows "$1")"
    for r in "${rows[@]}"; do
        if [ -n "$prev" ] && [ $((r - prev)) -eq "$gap" ]; then tops+=("$prev"); fi
        prev=$r
    done
    echo "${tops[@]}"
}
pointer_y() { eval "$(xdotool getmouselocation --shell)"; echo "$Y"; }
pointer_x() { eval "$(xdotool getmouselocation --shell)"; echo "$X"; }

# Presses on a bar, moves the pointer to screen height $2 in a few steps, takes
# the "during" screenshot, and releases. Prints the pointer's height at release.
drag() { # name bar_top to_y
    local name=$1 top=$2 to=$3 from=$(($2 + 3)) step
    xdotool mousemove "$mid" "$from"
    sleep 0.3
    xdotool mousedown 1
    sleep 0.3
    for step in 1 2 3 4; do
        xdotool mousemove "$mid" $((from + (to - from) * step / 4))
        sleep 0.2
    done
    # A sideways push: the pointer stays in its vertical strip.
    xdotool mousemove $((mid + 60)) "$to"
    sleep 0.4
    grab "$name-during"
    DRAG_POINTER_X=$(pointer_x)
    DRAG_POINTER_Y=$(pointer_y)
    xdotool mouseup 1
    sleep 0.5
    grab "$name-after"
}

grab before
read -r top1 top2 <<<"$(bar_tops before)"
if [ -z "${top2:-}" ]; then
    echo "FAIL: the two bars were not found in before.png (dark rows: $(dark_rows before))"
    exit 1
fi
origin=$((top1 - DESIGN_SPLIT1_TOP))
expect "client top from the window's bottom edge" $((Y + HEIGHT - DESIGN_CLIENT_HEIGHT)) "$origin"
echo "bars at client $((top1 - origin)) and $((top2 - origin))"

# 1. The upper bar 40 pixels down: it lands at the pointer's height.
drag 1-down "$top1" $((top1 + 43))
expect "pointer x during the drag" "$DRAG_POINTER_X" "$mid"
rows=" $(dark_rows 1-down-during) "
line=$((top1 + 43))
if [[ $rows == *" $((line - 1)) $line $((line + 1)) "* ]]; then
    pass "line drawn 3 pixels thick at client $((line - origin))"
else
    fail "no 3-pixel line at $line during the drag (dark rows:$rows)"
fi
read -r top1 top2b <<<"$(bar_tops 1-down-after)"
expect "upper bar after dragging down" $((top1 - origin)) $((line - origin))
rows=" $(dark_rows 1-down-after) "
[[ $rows == *" $line "* ]] && [[ $rows != *" $((line + 1)) "* ]] \
    && pass "line gone after the release" || fail "line left behind (dark rows:$rows)"

# 2. The upper bar far up: the pointer stops at client 75 and so does the bar.
drag 2-up "$top1" $((Y + 5))
expect "pointer kept at the upper bound" $((DRAG_POINTER_Y - origin)) 75
read -r top1 top2 <<<"$(bar_tops 2-up-after)"
expect "upper bar after dragging far up" $((top1 - origin)) 75

# 3. The upper bar far down: the pointer stops 40 above the lower bar; the
#    layout then keeps the bar in the upper half of the client area.
drag 3-low "$top1" $((Y + HEIGHT - 5))
expect "pointer kept 40 above the lower bar" $((DRAG_POINTER_Y - origin)) $((top2 - origin - 40))
read -r top1 top2 <<<"$(bar_tops 3-low-after)"
expect "upper bar laid out at half the client height" $((top1 - origin)) $((DESIGN_CLIENT_HEIGHT / 2))

# 4. The lower bar far down: the pointer stops at the load-time bound (client
#    height at load - 48); the layout keeps the bar above 80 % of the height.
top2_before=$top2
drag 4-lower "$top2" $((Y + HEIGHT + 100))
expect "pointer kept at the load-time bound" $((DRAG_POINTER_Y - origin)) $((DESIGN_CLIENT_HEIGHT - 48))
read -r top1b top2 <<<"$(bar_tops 4-lower-after)"
if [ "$top2" -gt "$top2_before" ] && [ $((top2 - origin)) -le 338 ] && [ $((top2 - origin)) -ge $((top1b - origin + 31)) ]; then
    pass "lower bar laid out at client $((top2 - origin)) (at most 338, 80 % of $DESIGN_CLIENT_HEIGHT)"
else
    fail "lower bar at client $((top2 - origin)), upper at $((top1b - origin))"
fi

# 5. A taller window: the lower bar's bound stays where it was fixed at load.
xdotool windowsize "$wid" "$WIDTH" $((HEIGHT + 260))
sleep 1
eval "$(xdotool getwindowgeometry --shell "$wid")"
grab 5-taller-before
read -r top1 top2 <<<"$(bar_tops 5-taller-before)"
drag 5-taller "$top2" $((Y + HEIGHT - 5))
expect "pointer still kept at the load-time bound" $((DRAG_POINTER_Y - origin)) $((DESIGN_CLIENT_HEIGHT - 48))

# 6. Import Declarations (File, Import...): its bar stops at 75 and 48 short of
#    the window's current height.
xdotool windowsize "$wid" "$WIDTH" $((HEIGHT - 260))
xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
xdotool key alt+f
sleep 0.5
xdotool key i Return
twid=$(xdotool search --sync --onlyvisible --name '^Import Declarations$')
sleep 1
eval "$(xdotool getwindowgeometry --shell "$twid")"
mid=$((X + WIDTH / 2))
readonly DESIGN_TRANSLATOR_SPLIT_TOP=148 # 2220 twips
grab 6-translator-before
read -r ttop _ <<<"$(bar_tops 6-translator-before 6)"
if [ -z "${ttop:-}" ]; then
    fail "the Import Declarations bar was not found (dark rows: $(dark_rows 6-translator-before))"
else
    torigin=$((ttop - DESIGN_TRANSLATOR_SPLIT_TOP))
    theight=$((Y + HEIGHT - torigin))
    drag 6-translator-low "$ttop" $((Y + HEIGHT + 100))
    expect "Import Declarations: pointer kept 48 short of the height" \
        $((DRAG_POINTER_Y - torigin)) $((theight - 48))
    read -r ttop _ <<<"$(bar_tops 6-translator-low-after 6)"
    expect "Import Declarations: bar after dragging far down" $((ttop - torigin)) $((theight - 48))
    drag 7-translator-up "$ttop" $((Y - 50))
    expect "Import Declarations: pointer kept at 75" $((DRAG_POINTER_Y - torigin)) 75
    read -r ttop _ <<<"$(bar_tops 7-translator-up-after 6)"
    expect "Import Declarations: bar after dragging far up" $((ttop - torigin)) 75
fi

echo "screenshots in $out"
[ "$failures" -eq 0 ]
