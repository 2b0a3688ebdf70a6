#!/usr/bin/env bash
# vortane.exe's options under Wine, on an X server of 1400 x 1050: a session recorded with --record
# that the native vortane-headless plays to the frame its last line names, and --play of it in the
# window to the same events, checkpoints and end; a changed checkpoint, status 3; a session paused
# and stepped whose saved frames are the native ones; --scale 2, the title page doubled in a borderless 1280 x 960
# window at (80, 60); --fullscreen, the fullscreen view from the start; --window, a framed window.
# Arguments: the unpacked program folder, the native vortane-headless, the assets folder, the native
# frame of the quiet title page (BMP), a folder for the screenshots. WINEPREFIX must name a prefix.
set -u
folder=$1
headless=$2
assets=$3
reference=$4
shots=$5
pid=
work=$(mktemp -d)

fail() {
  echo "win32 options: $*" >&2
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  exit 1
}
milliseconds() { echo $(( $(date +%s%N) / 1000000 )); }
differing() { compare -metric AE "$1" "$2" /dev/null 2>&1; }
press() { xdotool keydown "$1"; sleep 0.1; xdotool keyup "$1"; }  # held as a hand holds a key
# Waits up to $2 s (15 s if not given) for the program to end; its status in $status.
awaitEnd() {
  local started limit=${2:-15}
  started=$(milliseconds)
  while kill -0 "$pid" 2>/dev/null && [ $(( $(milliseconds) - started )) -lt $((limit * 1000)) ]; do sleep 0.05; done
  kill -0 "$pid" 2>/dev/null && fail "$1: vortane.exe still runs $limit s later"
  wait "$pid"
  status=$?
  pid=
}
# The geometry of the program's one visible window, as "X=.. Y=.. WIDTH=.. HEIGHT=.. ".
geometry() {
  for w in $(xdotool search --onlyvisible --classname vortane.exe); do
    xdotool getwindowgeometry --shell "$w" | grep -E '^(X|Y|WIDTH|HEIGHT)=' | tr '\n' ' '
  done
}
# The Motif decorations (the hint's third field) Wine asks of the X server for the program's
# window: 0x2 a border, 0x4 resize handles, 0x8 a title.
decorations() {
  local window hints
  window=$(xdotool search --onlyvisible --classname vortane.exe | head -1)
  hints=$(xprop -id "$window" _MOTIF_WM_HINTS | sed -n 's/.* = 0x[0-9a-f]*, 0x[0-9a-f]*, \(0x[0-9a-f]*\),.*/\1/p')
  echo $(( ${hints:-0} & 0xe ))
}
# Polls for up to 20 s until the screen's $2 crop equals the picture $3 (the title page once its
# wave-in has settled); fails naming $1 otherwise.
awaitPicture() {
  local started
  started=$(milliseconds)
  while [ $(( $(milliseconds) - started )) -lt 20000 ]; do
    sleep 0.5
    kill -0 "$pid" 2>/dev/null || fail "$1: vortane.exe ended by itself"
    import -window root "$shots/screen.png" || fail "cannot take a screenshot"
    convert "$shots/screen.png" -crop "$2" +repage "$shots/$1.png"
    [ "$(differing "$shots/$1.png" "$3")" = 0 ] && return 0
  done
  fail "$1: the screen at $2 differs from $3 in $(differing "$shots/$1.png" "$3") pixels ($shots/$1.png)"
}

# A server still running from an earlier program of this prefix (they linger a few seconds)
# knows no display or another one, and would give the window its monitor: end it first.
wineserver -k 2>/dev/null
wineserver -w
wineserver -p >/dev/null 2>&1
trap 'wineserver -k 2>/dev/null; rm -rf "$work"' EXIT
convert "$reference" "$shots/title-native.png" || fail "cannot read $reference"
cd "$work" || fail "no folder $work"
xdotool mousemove 400 300  # keys go to the window under the pointer while no window manager runs

# A session: a key leaves the title page, Esc goes to the index page, Esc there ends the show.
wine "$folder/vortane.exe" --record session.keys 2>session.err &
pid=$!
awaitPicture record 640x480+80+60 "$shots/title-native.png"
press space
sleep 2.5
press Escape
sleep 2.5
press Escape
awaitEnd "--record"
[ "$status" -eq 0 ] || fail "--record: status $status"
tr -d '\r' <session.keys >session.txt
head -1 session.txt | grep -q '^# vortane .* key events' || fail "--record: the first line is $(head -1 session.txt)"
[ "$(grep -c ' down Esc$' session.txt)" -eq 2 ] && grep -q ' down Space$' session.txt ||
  fail "--record: Space and Esc twice are not all recorded: $(cat session.txt)"
last=$(sed -n 's/^# the show ended after frame \([0-9]*\)$/\1/p' session.txt)
[ -n "$last" ] && [ "$(tail -1 session.txt)" = "# the show ended after frame $last" ] ||
  fail "--record: no last line naming the frame the show ended after"
"$headless" -C "$assets" --keys "$work/session.keys" --trace "$work/trace.txt" >/dev/null
status=$?
[ "$status" -eq 0 ] || fail "vortane-headless --keys of the recording: status $status"
headlessLast=$(tail -1 trace.txt | cut -d' ' -f1)
[ "$headlessLast" = "$last" ] || fail "the recording ended after frame $last, vortane-headless after $headlessLast"
echo "--record: $(grep -vc '^#' session.txt) key events; vortane-headless plays them to status 0 after frame $last, as the window ended"

# The recording played in the window, recorded again: the same events and checkpoints, the same end.
wine "$folder/vortane.exe" --play session.keys --record played.keys 2>/dev/null &
pid=$!
awaitEnd "--play" 40
[ "$status" -eq 0 ] || fail "--play: status $status"
diff session.txt <(tr -d '\r' <played.keys) >/dev/null ||
  fail "--play: other key events, frames or another end: $(diff session.txt <(tr -d '\r' <played.keys) | head -5)"
echo "--play: the same key events and checkpoints at the same frames, ended after frame $last"

# A changed checkpoint: said on standard error, the run goes on to its end, status 3.
changed=$(awk '/ check / { print $1; exit }' session.txt)
awk -v f="$changed" '$1 == f && $2 == "check" { $3 = sprintf("%064d", 0) } { print }' session.txt >changed.keys
wine "$folder/vortane.exe" --play changed.keys 2>changed.err &
pid=$!
awaitEnd "--play of a changed checkpoint" 40
[ "$status" -eq 3 ] || fail "--play of a changed checkpoint: status $status, expected 3"
tr -d '\r' <changed.err | grep -qx "vortane: frame $changed differs from the recording" ||
  fail "--play of a changed checkpoint: said \"$(cat changed.err)\""
echo "--play of a changed checkpoint: $(tr -d '\r' <changed.err); status 3"

# Paused in the landscape: F12 twice, three steps, F12; the saved frames are three apart, the
# second shot of the paused frame is vortane-NNNNNN-2.bmp, equal to the first, and the native
# vortane-headless draws them byte for byte from the recording, every checkpoint held.
mkdir paused && cd paused || fail "no folder paused"
wine "$folder/vortane.exe" --record paused.keys 2>paused.err &
pid=$!
awaitPicture paused 640x480+80+60 "$shots/title-native.png"
press space
sleep 2
xdotool key --delay 300 p F12 F12 F3 period period period F12 F3 p
sleep 1
press Escape
sleep 2.5
press Escape
awaitEnd "pause"
[ "$status" -eq 0 ] || fail "pause: status $status"
read -r first stepped <<<"$(ls vortane-??????.bmp | sed 's/vortane-0*\([0-9]*\)\.bmp/\1/' | tr '\n' ' ')"
[ -n "$stepped" ] && [ "$stepped" -eq $((first + 3)) ] || fail "pause: saved $(ls vortane-*.bmp | tr '\n' ' ')"
cmp -s "$(printf vortane-%06d.bmp "$first")" "$(printf vortane-%06d-2.bmp "$first")" ||
  fail "pause: the second F12 on frame $first saved $(ls vortane-*.bmp | tr '\n' ' ')"
"$headless" -C "$assets" --keys "$work/paused/paused.keys" --dump "$first,$stepped" --out "$work/paused/native" >/dev/null ||
  fail "vortane-headless --keys of the paused session: status $?"
for frame in "$first" "$stepped"; do
  cmp -s "$(printf vortane-%06d.bmp "$frame")" "native/$(printf %06d "$frame").bmp" ||
    fail "pause: the saved frame $frame is not the native one"
done
cd "$work" || fail "no folder $work"
echo "pause: frames $first and $stepped, three steps apart, the native frames byte for byte"

# --scale 2: each pixel a 2 x 2 square in a borderless window at (80, 60).
convert "$shots/title-native.png" -sample 200% "$shots/title-doubled.png"
wine "$folder/vortane.exe" --scale 2 2>/dev/null &
pid=$!
awaitPicture scale2 1280x960+80+60 "$shots/title-doubled.png"
[ "$(geometry)" = "X=80 Y=60 WIDTH=1280 HEIGHT=960 " ] || fail "--scale 2: the window is $(geometry)"
[ "$(decorations)" -eq 0 ] || fail "--scale 2: the window asks for a frame"
press F11
sleep 0.5
[ "$(geometry)" = "X=0 Y=0 WIDTH=1400 HEIGHT=1050 " ] || fail "--scale 2, F11: the window is $(geometry)"
press F11
sleep 0.5
[ "$(geometry)" = "X=80 Y=60 WIDTH=1280 HEIGHT=960 " ] || fail "--scale 2, F11 again: the window is $(geometry)"
xdotool key alt+F4
awaitEnd "--scale 2"
[ "$status" -eq 0 ] || fail "--scale 2: status $status after Alt+F4"
echo "--scale 2: the 1280 x 960 window at (80, 60) shows the title page doubled pixel for pixel; F11 and back"

# --fullscreen: the screen covered from the start, the picture doubled at (60, 45) on black.
wine "$folder/vortane.exe" --fullscreen 2>/dev/null &
pid=$!
awaitPicture fullscreen 1280x960+60+45 "$shots/title-doubled.png"
[ "$(geometry)" = "X=0 Y=0 WIDTH=1400 HEIGHT=1050 " ] || fail "--fullscreen: the window is $(geometry)"
around=$(convert "$shots/screen.png" -fill black -draw "rectangle 60,45 1339,1004" -format '%[max]' info:)
[ "$around" = 0 ] || fail "--fullscreen: the screen around the picture is not black ($shots/screen.png)"
press F11
sleep 0.5
[ "$(geometry)" = "X=80 Y=60 WIDTH=640 HEIGHT=480 " ] || fail "--fullscreen, F11: the window is $(geometry)"
xdotool key alt+F4
awaitEnd "--fullscreen"
[ "$status" -eq 0 ] || fail "--fullscreen: status $status after Alt+F4"
echo "--fullscreen: the title page doubled and centred on black from the start; F11 gives the 640 x 480 window"

# --window: Wine asks the X server for a title, a border and resize handles around a client area
# of 640 x 480.
wine "$folder/vortane.exe" --window 2>/dev/null &
pid=$!
sleep 6
window=$(xdotool search --onlyvisible --classname vortane.exe | head -1)
[ -n "$window" ] || fail "--window: no window"
[ "$(xdotool getwindowname "$window")" = Vortane ] || fail "--window: titled \"$(xdotool getwindowname "$window")\""
[ "$(decorations)" -eq 14 ] || fail "--window: no frame: $(xprop -id "$window" _MOTIF_WM_HINTS)"
geometry | grep -q "WIDTH=640 HEIGHT=480 " || fail "--window: the client area is $(geometry)"
xprop -id "$window" WM_NORMAL_HINTS | grep -q "maximum size" && fail "--window: not resizable"
framedPlace=$(geometry)
# A framed window takes the keyboard once it is activated; xdotool's complaints of the focus
# without a window manager are noise.
windowKey() {
  window=$(xdotool search --onlyvisible --classname vortane.exe | head -1)
  xdotool windowactivate --sync "$window" 2>/dev/null
  xdotool key --window "$window" "$1" 2>/dev/null
}
# The fullscreen view drops the frame and leaving it puts the frame back, at the same place.
windowKey F11
sleep 0.5
[ "$(geometry)" = "X=0 Y=0 WIDTH=1400 HEIGHT=1050 " ] || fail "--window, F11: the window is $(geometry)"
[ "$(decorations)" -eq 0 ] || fail "--window, F11: the fullscreen view keeps a frame"
windowKey F11
sleep 0.5
[ "$(geometry)" = "$framedPlace" ] || fail "--window, F11 again: the window is $(geometry), was $framedPlace"
[ "$(decorations)" -eq 14 ] || fail "--window, F11 again: the frame is not back"
windowKey alt+F4
awaitEnd "--window"
[ "$status" -eq 0 ] || fail "--window: status $status after Alt+F4"
echo "--window: titled Vortane, resizable, with a title, a border and resize handles around 640 x 480;"
echo "  F11 covers the screen without them and gives them back"
