#!/usr/bin/env bash
# A window destroyed by another client (xdotool windowclose) ends vortane as a close request does:
# status 0, nothing on standard error, and a recording closed with the last frame's checkpoint and
# its closing line, which vortane-headless replays with every checkpoint held. Running and paused.
# Arguments: the vortane program, the vortane-headless program, the assets folder.
set -u
# shellcheck source-path=SCRIPTDIR source=helpers.sh
. "$(dirname "$0")/helpers.sh"
startWindowTest destroyed "$@"
cd "$work" || exit 1
makeReferences "$headless" "$assets" "$work" || fail "vortane-headless cannot draw the title and index pages"

# $1: the case; $2: the keys pressed on the title page before the window is destroyed.
for case in "running:" "paused:p"; do
  name=${case%%:*}
  keys=${case#*:}
  "$vortane" -C "$assets" --record "$work/$name.keys" 2>"$name.err" &
  pid=$!
  waitFor 20 showing "$name" title.hashes || fail "$name: no quiet title page 20 s after the start"
  [ -n "$keys" ] && xdotool key "$keys" && sleep 0.5
  xdotool windowclose "$(xdotool search --pid "$pid" | head -1)" || fail "$name: xdotool found no window to destroy"
  waitEnd "$pid" 10 || fail "$name: still running 10 s after its window was destroyed"
  [ "$status" -eq 0 ] || fail "$name: status $status, expected 0; $(cat "$name.err")"
  [ -s "$name.err" ] && fail "$name: said \"$(cat "$name.err")\""
  last=$(sed -n '$s/^# the show ended after frame \([0-9]*\)$/\1/p' "$name.keys")
  [ -n "$last" ] || fail "$name: the recording ends with \"$(tail -1 "$name.keys")\", not its closing line"
  grep -q "^$last check " "$name.keys" || fail "$name: no checkpoint of the last frame, $last"
  "$headless" -C "$assets" --keys "$work/$name.keys" --frames "$last" >/dev/null ||
    fail "$name: vortane-headless --keys --frames $last: status $? (3: a checkpoint differs)"
  echo "$name: status 0 after its window was destroyed; the recording ends at frame $last and replays"
done
