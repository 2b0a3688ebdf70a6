#!/usr/bin/env bash
# A --record that cannot be written is said at once: /dev/full before the window opens (status 1),
# and a file that stops taking lines midway (the file size limit) on standard error and over the
# picture while the show goes on, the exit status 1 at the end and the line said once.
# Arguments: the vortane program, the vortane-headless program, the assets folder.
set -u
# shellcheck source-path=SCRIPTDIR source=helpers.sh
. "$(dirname "$0")/helpers.sh"
startWindowTest recording-errors "$@"
covered() { running "$1" && ! windowShowsOneOf "$2"; }
said() { running "$1" && [ -s "$2" ]; }
cd "$work" || exit 1
makeReferences "$headless" "$assets" "$work" || fail "vortane-headless cannot draw the title and index pages"

start=$(milliseconds)
timeout 20 "$vortane" -C "$assets" --record /dev/full 2>full.err
status=$?
took=$(( $(milliseconds) - start ))
[ "$status" -eq 1 ] || fail "/dev/full: status $status, expected 1"
[ "$(cat full.err)" = "vortane: cannot write the recording /dev/full: No space left on device" ] ||
  fail "/dev/full: said \"$(cat full.err)\""
[ "$took" -lt 2000 ] || fail "/dev/full: took $took ms, the window was opened"
echo "/dev/full: $(cat full.err); status 1 after $took ms"

# A limit of 1024 bytes takes the header and about a dozen checkpoints: the quiet title page is on
# screen when the first line past it fails, about 12 s in. The limit's signal ignored, the write
# fails with EFBIG.
expected="vortane: cannot write the recording $work/limited.keys: File too large"
(
  trap '' XFSZ
  ulimit -f 1
  exec "$vortane" -C "$assets" --record "$work/limited.keys"
) 2>limited.err &
pid=$!
waitFor 20 showing "size limit" title.hashes || fail "size limit: no quiet title page 20 s after the start"
waitFor 40 said "size limit" limited.err || fail "size limit: nothing said 40 s after the start"
[ "$(cat limited.err)" = "$expected" ] || fail "size limit: said \"$(cat limited.err)\""
# The line over the picture covers the title page for a while, then the page shows unchanged.
waitFor 2 covered "size limit" title.hashes || fail "size limit: no line over the title page"
waitFor 10 showing "size limit" title.hashes || fail "size limit: the line over the title page stays"
kill -TERM "$pid"
waitEnd "$pid" 10 || fail "size limit: still running 10 s after SIGTERM"
[ "$status" -eq 1 ] || fail "size limit: status $status, expected 1"
[ "$(cat limited.err)" = "$expected" ] || fail "size limit: said \"$(cat limited.err)\" by the end"
echo "size limit: $expected, at once and over the picture; status 1 at the end"
