#!/usr/bin/env bash
# The window program under a real X server: Esc on the index page (after D and Esc from the title
# page), SIGTERM and SIGINT each end it with status 0, and the screen saver, held off while it
# runs, comes on again once it has ended.
# Arguments: the vortane program, the assets folder, the screen-saver-state program. The X server
# must not reset when its last client leaves (Xvfb -noreset), or the timeout set here is lost.
set -u
set -m  # background jobs keep SIGINT (a shell without job control would ignore it for them)
program=$1
cd "$2" || exit 1
saver=$3
# The X server's own screen saver is the one watched; with no session bus the program holds that
# one off rather than asking a desktop.
unset DBUS_SESSION_BUS_ADDRESS
pid=

fail() {
  echo "$*" >&2
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  exit 1
}

# The screen saver comes on after 1 s without input, unless a client holds it off.
"$saver" timeout 1 || fail "cannot set the screen saver timeout"
sleep 2
state=$("$saver")
[ "$state" = on ] || fail "the screen saver is $state after 2 s idle with no program running, expected on"

expectHeldOff() {  # after more than the timeout without input
  state=$("$saver")
  [ "$state" = off ] || fail "$1: the screen saver is $state while vortane runs, expected off (held off)"
}
expectBackOn() {
  sleep 2
  state=$("$saver")
  [ "$state" = on ] || fail "$1: the screen saver is $state 2 s after vortane ended, expected on"
}
expectRunning() {
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    fail "$1: vortane ended by itself with status $?"
  fi
}
milliseconds() { echo $(( $(date +%s%N) / 1000000 )); }

# Keys: the title page waits out the 976 ms pause and the 128-frame wave-in; D leaves it for the
# landscape (32 exit and 32 fade frames); Esc there fades to the index page; Esc on the index page
# ends the show after the 48-frame dissolve.
"$program" &
pid=$!
sleep 5
expectRunning "before D"
expectHeldOff "on the title page"
xdotool key d
sleep 3
expectRunning "after D"
xdotool key Escape
sleep 3
expectRunning "after the first Esc"
expectHeldOff "on the index page"
xdotool key Escape
sent=$(milliseconds)
while kill -0 "$pid" 2>/dev/null && [ $(( $(milliseconds) - sent )) -lt 10000 ]; do sleep 0.05; done
kill -0 "$pid" 2>/dev/null && fail "Esc on the index page: vortane still runs 10 s later"
wait "$pid"
status=$?
took=$(( $(milliseconds) - sent ))
pid=
[ "$status" -eq 0 ] || fail "Esc on the index page: vortane ended with status $status, expected 0"
# 48 dissolve frames at no more than 60 a second take 0.8 s: ending sooner would skip the dissolve.
[ "$took" -ge 600 ] || fail "Esc on the index page: vortane ended after $took ms, before its dissolve could play"
expectBackOn "Esc on the index page"
echo "Esc on the index page: status 0 after $took ms, screen saver held off while running and on again after"

# A request to close ends it as Esc on the index page does.
for signal in TERM INT; do
  "$program" &
  pid=$!
  sleep 2.5
  expectRunning "before SIG$signal"
  expectHeldOff "before SIG$signal"
  kill -"$signal" "$pid"
  wait "$pid"
  status=$?
  pid=
  [ "$status" -eq 0 ] || fail "SIG$signal: vortane ended with status $status, expected 0"
  expectBackOn "SIG$signal"
  echo "SIG$signal: status 0, screen saver held off while running and on again after"
done
