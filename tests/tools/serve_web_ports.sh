#!/usr/bin/env bash
# tools/serve-web refuses, before it builds anything, a port it cannot serve on: out of range, not a
# number, or taken by another server.
set -euo pipefail
cd "$(dirname "$0")/../.."
python3 -m http.server 0 --bind 127.0.0.1 >"${TMPDIR:-/tmp}/serve-web-test.$$" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -f "${TMPDIR:-/tmp}/serve-web-test.$$"' EXIT
taken=""
for _ in $(seq 100); do
  taken=$(sed -n 's/^Serving HTTP on .* port \([0-9]*\).*/\1/p' "${TMPDIR:-/tmp}/serve-web-test.$$")
  [ -n "$taken" ] && break
  sleep 0.05
done
[ -n "$taken" ] || { echo "the test's own server did not start" >&2; exit 1; }
failed=0
while IFS='|' read -r port says; do
  status=0
  out=$(tools/serve-web "$port" 2>&1) || status=$?
  if [ "$status" -ne 2 ] || [[ "$out" != *"$says"* ]]; then
    echo "serve-web $port: status $status, said: $out (wanted status 2 and \"$says\")" >&2
    failed=1
  fi
done <<CASES
70000|from 1 to 65535
0|from 1 to 65535
80a|from 1 to 65535
$taken|cannot serve on 127.0.0.1 port $taken
CASES
exit "$failed"
