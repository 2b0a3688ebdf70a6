#!/usr/bin/env bash
# The window's player under a real X server: a session recorded with pauses and single steps that
# vortane-headless replays with every checkpoint held and the same saved frames; a --play whose
# script has a changed checkpoint, which says so and ends with status 3; a key that takes over
# from a script; and --from, whose first frame shown is the one it names.
# Arguments: the vortane program, the vortane-headless program, the assets folder.
set -u
# shellcheck source-path=SCRIPTDIR source=helpers.sh
. "$(dirname "$0")/helpers.sh"
startWindowTest player "$@"
inLandscape() { running "$1" && landscapeShown; }
# Whether standard error ($1) holds $2 lines of saved frames.
saved() { [ "$(grep -c '^vortane: frame [0-9]* saved as ' "$1")" -ge "$2" ]; }
# The frame of the saved-frame line number $2 of $1.
savedFrame() { grep '^vortane: frame [0-9]* saved as ' "$1" | sed -n "$2s/^vortane: frame \([0-9]*\) .*/\1/p"; }
shotOf() { printf 'vortane-%06u.png' "$1"; }
cd "$work" || exit 1
makeReferences "$headless" "$assets" "$work" || fail "vortane-headless cannot draw the title and index pages"

# Paused in the landscape, F12 twice (the same frame, saved under two names), three steps with F3's lines on, F12, on
# again, Esc to the index page and Esc to the end.
"$vortane" -C "$assets" --record "$work/paused.keys" 2>paused.err &
pid=$!
waitFor 20 showing "pause" title.hashes || fail "pause: no quiet title page 20 s after the start"
press space
waitFor 20 inLandscape "pause" || fail "pause: Space on the title page led to no landscape within 20 s"
xdotool key --delay 200 p F12
waitFor 10 saved paused.err 1 || fail "pause: F12 saved nothing within 10 s"
sleep 0.5
xdotool key F12
waitFor 10 saved paused.err 2 || fail "pause: the second F12 saved nothing within 10 s"
first=$(savedFrame paused.err 1)
[ "$(savedFrame paused.err 2)" = "$first" ] || fail "pause: paused at frame $first, yet half a second on frame $(savedFrame paused.err 2) was on screen"
# The second shot of the frame takes a name of its own; the first stays.
second=$(shotOf "$first")
second=${second%.png}-2.png
grep -qx "vortane: frame $first saved as $work/$second" paused.err && cmp -s "$(shotOf "$first")" "$second" ||
  fail "pause: the second F12 on frame $first saved $(grep saved paused.err | tail -1), not $second equal to the first"
xdotool key F3 period period period F12
waitFor 10 saved paused.err 3 || fail "pause: F12 after the steps saved nothing within 10 s"
stepped=$(savedFrame paused.err 3)
[ "$stepped" = $((first + 3)) ] || fail "pause: three steps from frame $first led to frame $stepped"
# The player's lines are over the picture on screen, never in the saved frame.
[ "$(screenHash 640x480+80+60)" != "$(pixelHash "$(shotOf "$stepped")")" ] ||
  fail "pause: the window shows frame $stepped without the lines over it"
xdotool key F3 p
sleep 0.5
press Escape
waitFor 20 showing "pause" index.hashes || fail "pause: Esc in the landscape led to no index page within 20 s"
press Escape
waitEnd "$pid" 10 || fail "pause: still running 10 s after the last Esc"
[ "$status" -eq 0 ] || fail "pause: status $status"
last=$(sed -n 's/^# the show ended after frame \([0-9]*\)$/\1/p' paused.keys)
grep -q "^$last check " paused.keys || fail "pause: no checkpoint of the last frame, $last"
grep -qi " [a-z]* \(p\|period\|F3\|F12\)$" paused.keys && fail "pause: the player's keys were recorded"
"$headless" -C "$assets" --keys "$work/paused.keys" --dump "$first,$stepped" --out "$work/replayed" >/dev/null ||
  fail "vortane-headless --keys paused.keys: status $? (3: a checkpoint differs)"
for frame in "$first" "$stepped"; do
  cmp -s "$(shotOf "$frame")" "replayed/$(printf %06d "$frame").png" ||
    fail "pause: the saved frame $frame differs from vortane-headless's"
done
echo "pause: frames $first and $stepped (three steps on) as vortane-headless draws them; every checkpoint held"

# A changed checkpoint: said once on standard error, the run goes on to its end, status 3.
changed=$(awk '/ check / { print $1; exit }' paused.keys)
awk -v f="$changed" '$1 == f && $2 == "check" { $3 = sprintf("%064d", 0) } { print }' paused.keys >changed.keys
"$vortane" -C "$assets" --play "$work/changed.keys" --record "$work/replayed.keys" 2>changed.err &
pid=$!
waitEnd "$pid" 60 || fail "changed checkpoint: still running 60 s later"
[ "$status" -eq 3 ] || fail "changed checkpoint: status $status, expected 3; $(cat changed.err)"
[ "$(grep -c differs changed.err)" = 1 ] && grep -qx "vortane: frame $changed differs from the recording" changed.err ||
  fail "changed checkpoint: said \"$(cat changed.err)\""
grep -q "^# the show ended after frame $last$" replayed.keys || fail "changed checkpoint: the run did not go on to frame $last"
echo "changed checkpoint: $(cat changed.err); status 3 after the run's end"

# A key takes over from a script whose last event lies far ahead: Esc on the index page ends it.
printf '150 down Esc\n151 up Esc\n900000 down D\n' >far.keys
"$vortane" -C "$assets" --play "$work/far.keys" --record "$work/taken.keys" 2>/dev/null &
pid=$!
waitFor 20 showing "take-over" index.hashes || fail "take-over: no index page within 20 s"
press Escape
waitEnd "$pid" 10 || fail "take-over: Esc on the index page did not end the show within 10 s"
[ "$status" -eq 0 ] || fail "take-over: status $status"
[ "$(awk '$2 == "down" && $3 == "Esc"' taken.keys | wc -l)" = 2 ] && ! grep -q "^900000 " taken.keys ||
  fail "take-over: recorded $(grep -v '^#' taken.keys | tr '\n' ' ')"
echo "take-over: Esc took over from the script and ended the show"

# --from: frame 1200 on page 2 is the first shown, 20 s ahead at 60 frames a second.
printf '150 down Esc\n151 up Esc\n230 down D\n231 up D\n' >page2.keys
start=$(milliseconds)
"$vortane" -C "$assets" --play "$work/page2.keys" --from 1200 2>from.err &
pid=$!
firstShown() { running "--from" && xdotool key F12 && sleep 0.2 && saved from.err 1; }
waitFor 15 firstShown || fail "--from 1200: no frame shown 15 s after the start"
took=$(( $(milliseconds) - start ))
shown=$(savedFrame from.err 1)
[ "$shown" -ge 1200 ] || fail "--from 1200: frame $shown was shown"
kill -TERM "$pid"
waitEnd "$pid" 5 || fail "--from: still running after SIGTERM"
"$headless" -C "$assets" --keys "$work/page2.keys" --frames "$shown" --dump "$shown" --out "$work/from" >/dev/null ||
  fail "vortane-headless cannot draw frame $shown"
cmp -s "$(shotOf "$shown")" "from/$(printf %06d "$shown").png" || fail "--from: frame $shown differs from vortane-headless's"
echo "--from 1200: frame $shown shown $took ms after the start, as vortane-headless draws it"
