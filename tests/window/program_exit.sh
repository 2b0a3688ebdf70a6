#!/usr/bin/env bash
# The window program under a real X server: a request to close (SIGTERM, SIGINT) ends it with
# status 0, as Esc on the index page does. Arguments: the vortane program, the assets folder.
set -u
set -m  # background jobs keep SIGINT (a shell without job control would ignore it for them)
program=$1
cd "$2" || exit 1
for signal in TERM INT; do
  "$program" &
  pid=$!
  sleep 2
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    echo "vortane ended by itself with status $? before SIG$signal" >&2
    exit 1
  fi
  kill -"$signal" "$pid"
  wait "$pid"
  status=$?
  if [ "$status" -ne 0 ]; then
    echo "SIG$signal: vortane ended with status $status, expected 0" >&2
    exit 1
  fi
  echo "SIG$signal: status 0"
done
