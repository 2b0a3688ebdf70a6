#!/usr/bin/env bash
# The window program's options under a real X server (1600 x 1200): no display, a bad option,
# --scale 2, a resizable --window titled "Vortane", and a session recorded with a screenshot taken
# on F12, which vortane-headless and --play must both follow to the same frames.
# Arguments: the vortane program, the vortane-headless program, the assets folder.
set -u
# shellcheck source-path=SCRIPTDIR source=helpers.sh
. "$(dirname "$0")/helpers.sh"
startWindowTest window-options "$@"
# Pixels that differ between two pictures (any format ImageMagick reads).
differing() { compare -metric AE "$1" "$2" null: 2>&1; }
# Whether the screen's rectangle $2 shows the picture of pixel hash $3 while vortane runs.
screenShows() { running "$1" && [ "$(screenHash "$2")" = "$3" ]; }
cd "$work" || exit 1
makeReferences "$headless" "$assets" "$work" || fail "vortane-headless cannot draw the title and index pages"

# The command line as the shell sees it: status, and the first line of standard output or error.
# play.keys is a script that a --record over it would destroy; link.keys is its hard link.
printf '150 down Esc\n151 up Esc\n' >play.keys
cp play.keys play.copy
ln play.keys link.keys
while IFS='|' read -r args expectedStatus expectedLine; do
  # shellcheck disable=SC2086  # the arguments are words; a window opened by mistake ends in 20 s
  timeout 20 "$vortane" $args >out.txt 2>err.txt
  status=$?
  line=$(head -1 out.txt err.txt | grep -v '^==> \|^$' | head -1)
  [ "$status" = "$expectedStatus" ] || fail "vortane $args: status $status, expected $expectedStatus"
  [ "$line" = "$expectedLine" ] || fail "vortane $args: said \"$line\", expected \"$expectedLine\""
  [ "$status" = 2 ] && [ "$(wc -l <err.txt)" != 1 ] && fail "vortane $args: more than one line: $(cat err.txt)"
done <<EOF2
--version|0|vortane $(sed -n 's/^project(vortane VERSION \([0-9.]*\).*/\1/p' "$assets/../CMakeLists.txt")
--help|0|usage: vortane [options]
--scale 2 --frames 10|2|vortane: unknown option "--frames" (see --help)
--scale x|2|vortane: --scale needs a whole number from 1 to 16, got "x" (see --help)
--record|2|vortane: --record needs a value (see --help)
--threads 0|2|vortane: --threads needs a whole number from 1 to 32, got "0" (see --help)
-C no-such-folder|2|vortane: cannot work in "no-such-folder": No such file or directory (see --help)
--play nosuch.keys|2|vortane: nosuch.keys: cannot open the key script: No such file or directory
--from 5|2|vortane: --from needs --play (see --help)
--play play.keys --record ./play.keys|2|vortane: --record names the key script of --play; write it to another file (see --help)
--play play.keys --record link.keys|2|vortane: --record names the key script of --play; write it to another file (see --help)
-C . --record new.keys --play ../${work##*/}/new.keys|2|vortane: --record names the key script of --play; write it to another file (see --help)
EOF2
cmp -s play.keys play.copy || fail "a --record refused over the script of --play changed it"
for word in -C --scale --window --fullscreen --record --play --from --threads --version Pause F1 F3 Alt+Enter F11 F12; do
  "$vortane" --help | grep -q -- "$word" || fail "vortane --help says nothing of $word"
done
echo "command line: --version, --help and bad options say one line with the right status"

# No display: one line, status 1, at once.
start=$(milliseconds)
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$vortane" -C "$assets" 2>nodisplay.txt
status=$?
took=$(( $(milliseconds) - start ))
[ "$status" -eq 1 ] || fail "no display: status $status, expected 1"
[ "$took" -lt 1000 ] || fail "no display: took $took ms"
[ "$(wc -l <nodisplay.txt)" -eq 1 ] && grep -q vortane-headless nodisplay.txt || fail "no display: said $(cat nodisplay.txt)"
echo "no display: status 1 after $took ms: $(cat nodisplay.txt)"

# A static page (page 2: Esc to the index, D) in a window of twice the size: each pixel a 2 x 2 square.
printf '150 down Esc\n151 up Esc\n230 down D\n231 up D\n' >page2.keys
"$headless" -C "$assets" --keys "$work/page2.keys" --frames 400 --dump 400 --out "$work/expected" >/dev/null ||
  fail "vortane-headless cannot draw page 2"
"$convert" expected/000400.png -scale 200% doubled.png
"$vortane" -C "$assets" --scale 2 --play "$work/page2.keys" 2>/dev/null &
pid=$!
if ! waitFor 20 screenShows "--scale 2" 1280x960+80+60 "$(pixelHash doubled.png)"; then
  import -window root -crop 1280x960+80+60 +repage scale2.png
  fail "--scale 2: 20 s on, $(differing scale2.png doubled.png) of 1,228,800 screen pixels differ from the frame doubled"
fi
kill -TERM "$pid"
waitEnd "$pid" 5 || fail "--scale 2: still running after SIGTERM"
echo "--scale 2: the 1280 x 960 window at (80, 60) shows the frame doubled pixel for pixel"

# An ordinary window: titled, resizable, the picture by whole factors and centred on black.
"$vortane" -C "$assets" --window --play "$work/page2.keys" 2>/dev/null &
pid=$!
windowFound() {
  running "--window"
  id=$(xdotool search --onlyvisible --pid "$pid" --name '^Vortane$' | head -1)
  [ -n "$id" ]
}
waitFor 10 windowFound || fail "--window: no window named Vortane 10 s after the start"
[ "$(xdotool getwindowname "$id")" = Vortane ] || fail "--window: the window is named $(xdotool getwindowname "$id")"
xdotool windowmove "$id" 0 0  # the whole window on screen, where import can grab it
hints=$(xprop -id "$id" WM_NORMAL_HINTS)
grep -q "program specified maximum size" <<<"$hints" && fail "--window: not resizable: $hints"
# Whether the window shows the picture whose pixel hash is $expected.
windowShows() { running "--window" && [ "$(import -window "$id" -depth 8 rgb:- | sha256sum | cut -d' ' -f1)" = "$expected" ]; }
# Size, the scale it must show, and the picture's place in the window.
for size in "1400 1000 2 60 20" "700 500 1 30 10" "1300 1199 2 10 119"; do
  read -r w h scale x y <<<"$size"
  "$convert" expected/000400.png -scale $((scale * 100))% scaled.png
  "$convert" -size "${w}x${h}" xc:black scaled.png -geometry "+$x+$y" -composite expected-window.png
  expected=$(pixelHash expected-window.png)
  xdotool windowsize "$id" "$w" "$h"
  if ! waitFor 20 windowShows; then
    import -window "$id" window.png
    [ "$(identify -format '%wx%h' window.png)" = "${w}x${h}" ] || fail "--window: size $(identify -format '%wx%h' window.png), asked ${w}x${h}"
    fail "--window at ${w}x${h}: $(differing window.png expected-window.png) pixels differ from the frame at scale $scale centred on black"
  fi
done
kill -TERM "$pid"
waitEnd "$pid" 5 || fail "--window: still running after SIGTERM"
echo "--window: named Vortane, resizable, whole scales centred on black"

# A session: Space on the title page, a second's flight with Up and Left, F12, Esc twice.
"$vortane" -C "$assets" --record "$work/session.keys" 2>session.err &
pid=$!
inLandscape() { running "$1" && landscapeShown; }
waitFor 20 showing "session" title.hashes || fail "session: no quiet title page in the window 20 s after the start"
press space
waitFor 20 inLandscape "session" || fail "session: Space on the title page led to no landscape within 20 s"
xdotool keydown Up keydown Left
sleep 1  # the flight
xdotool keyup Left keyup Up
press F12
waitFor 10 grep -q '^vortane: .*frame [0-9]* ' session.err || fail "session: F12 saved nothing within 10 s"
press Escape
waitFor 20 showing "session" index.hashes || fail "session: Esc in the landscape led to no index page within 20 s"
press Escape
waitEnd "$pid" 10 || fail "session: still running 10 s after the last Esc"
[ "$status" -eq 0 ] || fail "session: status $status"
shot=$(ls vortane-*.png 2>/dev/null)
[ "$(wc -w <<<"$shot")" = 1 ] || fail "session: F12 saved \"$shot\" in the starting folder; $(cat session.err)"
grep -q "$shot" session.err || fail "session: F12 said nothing of $shot"
frame=$((10#$(sed 's/vortane-\([0-9]*\)\.png/\1/' <<<"$shot")))
last=$(sed -n 's/^# the show ended after frame \([0-9]*\)$/\1/p' session.keys)
grep -q " down Up" session.keys && grep -q " up Left" session.keys || fail "session: the flight is not recorded"
grep -q "F12\|F11" session.keys && fail "session: window keys were recorded"

# The recording, played without a window: the screenshot's frame and the end.
"$headless" -C "$assets" --keys "$work/session.keys" --dump "$frame" --out "$work/replayed" --trace "$work/trace.txt"
status=$?
[ "$status" -eq 0 ] || fail "vortane-headless --keys session.keys: status $status"
cmp -s "$shot" "replayed/$(printf %06d "$frame").png" || fail "frame $frame: the screenshot differs from vortane-headless's"
headlessLast=$(tail -1 trace.txt | cut -d' ' -f1)
[ "$headlessLast" = "$last" ] || fail "the session ended after frame $last, vortane-headless after $headlessLast"
echo "session: $shot equals vortane-headless's frame $frame; both end after frame $last"

# The recording, played in the window, recorded again: the same events, the same checkpoints and
# the same end.
"$vortane" -C "$assets" --play "$work/session.keys" --record "$work/played.keys" 2>/dev/null &
pid=$!
waitEnd "$pid" 60 || fail "--play: still running 60 s later"
[ "$status" -eq 0 ] || fail "--play: status $status"
grep -q "^$last check " played.keys || fail "--play: no checkpoint of the last frame, $last"
diff session.keys played.keys >/dev/null ||
  fail "--play: the window saw other key events or frames, or ended elsewhere: $(diff session.keys played.keys | head -5)"
echo "--play: the same key events and checkpoints at the same frames, ended after frame $last"
