#!/usr/bin/env bash
# vortane.exe in its window under Wine, on an X server of at least 1280 x 960: started from another
# folder, the window, titled "Vortane", is exactly 640 x 480 at (80, 60), the title page matches the
# native frame of the quiet title page; F12 saves that frame as the exact BMP; Alt+Enter shows it
# scaled by a whole factor, centred on black, and back, as F11 does, and none of those keys leaves
# the title page. A key leads to the landscape, Esc to the index page, and Esc there ends the program
# with status 0 after its dissolve; Alt+F4 ends it with status 0 too. The screen saver is off while
# it runs and on after it, even when it was off before.
# Arguments: the unpacked program folder, the native frame of the quiet title page (BMP), a folder
# for the screenshots, the saver-state.exe probe, and the first frame that shows the quiet title
# page. WINEPREFIX must name a prepared prefix.
set -u
folder=$1
reference=$2
shots=$3
saver=$4
quiet=$5
pid=

fail() {
  echo "win32 window: $*" >&2
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  exit 1
}
milliseconds() { echo $(( $(date +%s%N) / 1000000 )); }

# Every tool from PATH, found before anything starts.
for tool in import convert compare xdotool wine wineserver; do
  [ -n "$(command -v "$tool")" ] || fail "$tool is not on PATH"
done

# The window's 640 x 480 picture at (80, 60).
shot() {
  import -window root "$shots/screen.png" || fail "cannot take a screenshot"
  convert "$shots/screen.png" -crop 640x480+80+60 +repage "$shots/$1.png"
}
differing() { compare -metric AE "$1" "$2" /dev/null 2>&1; }
mean() { convert "$1" -format '%[fx:mean]' info:; }
# The mean blue of the top 120 rows: the landscape's daylight sky, near 1; the night of the title
# page and the dark index page stay far below.
skyBlue() { convert "$1" -crop 640x120+0+0 -format '%[fx:mean.b]' info:; }
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
expectRunning() {
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    fail "$1: vortane.exe ended by itself with status $?"
  fi
}
# Waits up to 15 s for the program to end; sets status and took (ms since $1).
awaitEnd() {
  while kill -0 "$pid" 2>/dev/null && [ $(( $(milliseconds) - $1 )) -lt 15000 ]; do sleep 0.05; done
  kill -0 "$pid" 2>/dev/null && fail "$2: vortane.exe still runs 15 s later"
  wait "$pid"
  status=$?
  took=$(( $(milliseconds) - $1 ))
  pid=
}

# A key held for a tenth of a second, as a hand presses it. "xdotool key" lets go after 12 ms,
# often within one frame's pump, and the key-up of Space then clears what its key-down set.
press() {
  xdotool keydown "$1"
  sleep 0.1
  xdotool keyup "$1"
}

# A server still running from an earlier program of this prefix (they linger a few seconds)
# knows no display or another one, and would give the window its monitor: end it first.
wineserver -k 2>/dev/null
wineserver -w
# Wine keeps the switch in its server, which must outlive each program (and holds none of our
# output open).
wineserver -p >/dev/null 2>&1
trap 'wineserver -k 2>/dev/null' EXIT
saverIs() {
  local state
  state=$(wine "$saver" ${2:-} | tr -d '\r')
  [ "$state" = "$1" ] || fail "${3:-}: the screen saver is ${state:-unknown}, expected $1"
}

convert "$reference" "$shots/title-native.png" || fail "cannot read $reference"
saverIs on "" "before the first run"

# Started from another folder, it reads the files beside it; F12 saves where it was started.
elsewhere=$(mktemp -d)
trap 'wineserver -k 2>/dev/null; rm -rf "$elsewhere"' EXIT
cd "$elsewhere" || fail "no folder $elsewhere"
wine "$folder/vortane.exe" 2>"$shots/stderr.txt" &
pid=$!
# The 976 ms pause, Wine's start and the 128-frame wave-in: poll until the title page is quiet.
started=$(milliseconds)
matched=
while [ $(( $(milliseconds) - started )) -lt 20000 ]; do
  sleep 0.5
  expectRunning "on the title page"
  shot title
  if [ "$(differing "$shots/title.png" "$shots/title-native.png")" = 0 ]; then matched=1; break; fi
done
above "$(mean "$shots/title.png")" 0.05 || fail "the window shows black, not the title page ($shots/title.png)"
[ -n "$matched" ] || fail "the title page differs from the native frame in $(differing "$shots/title.png" \
  "$shots/title-native.png") pixels ($shots/title.png, $shots/title-native.png)"
echo "title page, started from another folder: the window matches the native frame pixel for pixel"
geometry=$(for w in $(xdotool search --onlyvisible --classname vortane.exe); do
  xdotool getwindowgeometry --shell "$w" | grep -E '^(X|Y|WIDTH|HEIGHT)=' | tr '\n' ' '
done)
[ "$geometry" = "X=80 Y=60 WIDTH=640 HEIGHT=480 " ] ||
  fail "the window is not one of exactly 640 x 480 at (80, 60): ${geometry:-none found}"
echo "the window: exactly 640 x 480 at (80, 60)"
window=$(xdotool search --onlyvisible --classname vortane.exe)
title=$(xdotool getwindowname "$window")
[ "$title" = Vortane ] || fail "the window's title is \"$title\", expected \"Vortane\""
echo "the title: Vortane"

# Keys go to the window under the pointer while no window manager runs.
xdotool mousemove 400 300

# F12 saves the frame on screen, the quiet title page, in the start folder: the native dump exactly.
press F12
sleep 0.5
saved=$(ls vortane-*.bmp 2>/dev/null)
[ "$(wc -w <<<"$saved")" -eq 1 ] || fail "F12 saved ${saved:-nothing}, expected one vortane-NNNNNN.bmp"
cmp -s "$saved" "$reference" || fail "F12: $saved is not the native frame of the title page"
frame=${saved#vortane-}
frame=$((10#${frame%.bmp}))
[ "$frame" -ge "$quiet" ] || fail "F12: $saved names a frame before the title page was quiet"
grep -q "frame $frame saved as .*$saved" "$shots/stderr.txt" || fail "F12: no word of $saved on standard error"
echo "F12: $saved, the native frame byte for byte"

# Alt+Enter: the window covers the screen and shows the picture scaled by the largest whole factor,
# centred on black; Alt+Enter again and F11 toggle the same view.
read -r screenWidth screenHeight < <(xdotool getdisplaygeometry)
scale=$(( screenWidth / 640 < screenHeight / 480 ? screenWidth / 640 : screenHeight / 480 ))
[ "$scale" -ge 2 ] || fail "the screen of $screenWidth x $screenHeight is too small to tell a scaled view"
width=$(( 640 * scale ))
height=$(( 480 * scale ))
left=$(( (screenWidth - width) / 2 ))
top=$(( (screenHeight - height) / 2 ))
convert "$shots/title-native.png" -sample "${width}x${height}" "$shots/title-scaled.png"
# Waits up to 3 s for the window to be at $1: a loaded machine may take a while to move it.
placeIs() {
  local place started
  started=$(milliseconds)
  while :; do
    place=$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)=' | tr '\n' ' ')
    [ "$place" = "$1" ] && return
    [ $(( $(milliseconds) - started )) -lt 3000 ] || fail "$2: the window is at $place, expected $1"
    sleep 0.1
  done
}
altEnter() {
  xdotool keydown alt
  press Return
  xdotool keyup alt
}
altEnter
sleep 0.5
placeIs "X=0 Y=0 WIDTH=$screenWidth HEIGHT=$screenHeight " "Alt+Enter"
import -window root "$shots/fullscreen.png" || fail "cannot take a screenshot"
convert "$shots/fullscreen.png" -crop "${width}x${height}+${left}+${top}" +repage "$shots/fullscreen-picture.png"
[ "$(differing "$shots/fullscreen-picture.png" "$shots/title-scaled.png")" = 0 ] ||
  fail "Alt+Enter: the picture is not the title page scaled $scale times at ($left, $top) ($shots/fullscreen.png)"
around=$(convert "$shots/fullscreen.png" -fill black \
  -draw "rectangle $left,$top $(( left + width - 1 )),$(( top + height - 1 ))" -format '%[max]' info:)
[ "$around" = 0 ] || fail "Alt+Enter: the screen around the picture is not black ($shots/fullscreen.png)"
echo "Alt+Enter: the title page $scale times its size at ($left, $top), on black"
altEnter
sleep 0.5
placeIs "X=80 Y=60 WIDTH=640 HEIGHT=480 " "Alt+Enter again"
press F11
sleep 0.5
placeIs "X=0 Y=0 WIDTH=$screenWidth HEIGHT=$screenHeight " "F11"
press F11
sleep 0.5
placeIs "X=80 Y=60 WIDTH=640 HEIGHT=480 " "F11 again"
shot windowed
[ "$(differing "$shots/windowed.png" "$shots/title-native.png")" = 0 ] ||
  fail "after Alt+Enter, F11 and F12 the window no longer shows the title page ($shots/windowed.png)"
echo "Alt+Enter and F11: the view and back, and the title page never saw those keys"

press space
sleep 3
expectRunning "in the landscape"
shot landscape-1
sleep 0.5
shot landscape-2
above "$(skyBlue "$shots/landscape-1.png")" 0.9 || fail "a key on the title page did not lead to the landscape ($shots/landscape-1.png)"
[ "$(differing "$shots/landscape-1.png" "$shots/landscape-2.png")" != 0 ] || fail "the landscape stands still"
echo "a key: the landscape, live"
saverIs off "" "while vortane.exe runs"

press Escape
sleep 2.5
expectRunning "after Esc in the landscape"
shot index
above "$(skyBlue "$shots/index.png")" 0.9 && fail "Esc in the landscape did not leave it ($shots/index.png)"
above "$(mean "$shots/index.png")" 0.05 || fail "Esc in the landscape: the window is black ($shots/index.png)"
press Escape
sent=$(milliseconds)
awaitEnd "$sent" "Esc on the index page"
[ "$status" -eq 0 ] || fail "Esc on the index page: vortane.exe ended with status $status, expected 0"
# 48 dissolve frames at no more than 60 a second take 0.8 s: ending sooner would skip the dissolve.
[ "$took" -ge 600 ] || fail "Esc on the index page: ended after $took ms, before its dissolve could play"
saverIs on "" "after Esc on the index page"
echo "Esc on the index page: status 0 after $took ms; the screen saver held off while running, on again after"

# A close from outside (Alt+F4 asks the window to close) ends it as Esc on the index page does,
# and the screen saver is switched on even though it was off before the start.
saverIs off off "switching the screen saver off"
cd "$folder" || fail "no folder $folder"
wine vortane.exe &
pid=$!
sleep 4
expectRunning "before Alt+F4"
xdotool key alt+F4
awaitEnd "$(milliseconds)" "Alt+F4"
[ "$status" -eq 0 ] || fail "Alt+F4: vortane.exe ended with status $status, expected 0"
saverIs on "" "after Alt+F4"
echo "Alt+F4: status 0; the screen saver, off before the start, on after the end"
