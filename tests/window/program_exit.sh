#!/usr/bin/env bash
# The window program under a real X server: Esc on the index page (after D and Esc from the title
# page), SIGTERM and SIGINT each end it with status 0, and the screen saver, held off while it
# runs, comes on again once it has ended.
# Arguments: the vortane program, the vortane-headless program, the assets folder, the
# screen-saver-state program. The X server must not reset when its last client leaves
# (Xvfb -noreset), or the timeout set here is lost.
set -u
set -m  # background jobs keep SIGINT (a shell without job control would ignore it for them)
# shellcheck source-path=SCRIPTDIR source=helpers.sh
. "$(dirname "$0")/helpers.sh"
program=$1
headless=$2
cd "$3" || exit 1
saver=$4
# The X server's own screen saver is the one watched; with no session bus the program holds that
# one off rather than asking a desktop.
unset DBUS_SESSION_BUS_ADDRESS
pid=
work=$(mktemp -d -t vortane-program-exit-XXXXXX)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "$*" >&2
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  exit 1
}
makeReferences "$headless" "$PWD" "$work" || fail "vortane-headless cannot draw the title and index pages"

saverIs() { [ "$("$saver")" = "$1" ]; }
# The screen saver comes on after 1 s without input, unless a client holds it off.
"$saver" timeout 1 || fail "cannot set the screen saver timeout"
waitFor 10 saverIs on || fail "the screen saver is $("$saver") after 10 s idle with no program running, expected on"

# $1: what is checked; $2: the time of the last input. Only after the 1 s timeout does a saver
# held off differ from one merely armed, so this waits out 1.5 s since that input.
expectHeldOff() {
  while [ "$(milliseconds)" -lt $(( $2 + 1500 )) ]; do sleep 0.05; done
  state=$("$saver")
  [ "$state" = off ] || fail "$1: the screen saver is $state while vortane runs, expected off (held off)"
}
expectBackOn() {
  waitFor 10 saverIs on || fail "$1: the screen saver is $("$saver") 10 s after vortane ended, expected on"
}
expectRunning() {
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    fail "$1: vortane ended by itself with status $?"
  fi
}
showing() { expectRunning "$1" && windowShowsOneOf "$2"; }
inLandscape() { expectRunning "$1" && landscapeShown; }
# Waits up to 10 s for vortane to end, from the time $1; sets status and took (ms since $1).
awaitEnd() {
  while kill -0 "$pid" 2>/dev/null && [ $(( $(milliseconds) - $1 )) -lt 10000 ]; do sleep 0.05; done
  kill -0 "$pid" 2>/dev/null && fail "$2: vortane still runs 10 s later"
  wait "$pid"
  status=$?
  took=$(( $(milliseconds) - $1 ))
  pid=
}
# Starts vortane and waits for the quiet title page, after the 976 ms pause and the 128-frame
# wave-in: more than the saver's timeout after the start, with no input since.
startToTitlePage() {
  "$program" &
  pid=$!
  started=$(milliseconds)
  waitFor 20 showing "$1" "$work/title.hashes" || fail "$1: no quiet title page in the window 20 s after the start"
  expectHeldOff "$1" "$started"
}

# Keys: D leaves the title page for the landscape (32 exit and 32 fade frames); Esc there fades to
# the index page; Esc on the index page ends the show after the 48-frame dissolve.
startToTitlePage "on the title page"
xdotool key d
waitFor 20 inLandscape "after D" || fail "D on the title page: no landscape in the window 20 s later"
xdotool key Escape
sent=$(milliseconds)
waitFor 20 showing "after the first Esc" "$work/index.hashes" ||
  fail "Esc in the landscape: no index page in the window 20 s later"
expectHeldOff "on the index page" "$sent"
xdotool key Escape
awaitEnd "$(milliseconds)" "Esc on the index page"
[ "$status" -eq 0 ] || fail "Esc on the index page: vortane ended with status $status, expected 0"
# 48 dissolve frames at no more than 60 a second take 0.8 s: ending sooner would skip the dissolve.
[ "$took" -ge 600 ] || fail "Esc on the index page: vortane ended after $took ms, before its dissolve could play"
expectBackOn "Esc on the index page"
echo "Esc on the index page: status 0 after $took ms, screen saver held off while running and on again after"

# A request to close ends it as Esc on the index page does.
for signal in TERM INT; do
  startToTitlePage "before SIG$signal"
  kill -"$signal" "$pid"
  awaitEnd "$(milliseconds)" "SIG$signal"
  [ "$status" -eq 0 ] || fail "SIG$signal: vortane ended with status $status, expected 0"
  expectBackOn "SIG$signal"
  echo "SIG$signal: status 0, screen saver held off while running and on again after"
done
