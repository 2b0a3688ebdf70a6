#!/usr/bin/env bash
# The browser tests from a fresh clone: installs what is missing (Debian packages, playwright-core
# from npm), builds the web page and the native reference program, serves the page on a free
# 127.0.0.1 port and runs the tests in headless Chromium. Exits non-zero when a test fails.
# `tests/web/run.sh measure` prints the page's figures instead (tests/web/measure.mjs).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cd "$here/../.."

tools/ensure-packages web
(cd "$here" && npm ci --prefer-offline --no-audit --no-fund --silent)
# The page, and the native reference program in build-web-native/ beside it.
tools/build-web

# Port 0: the server takes a free port and names it in its first line.
log="$(mktemp)"
python3 -u -m http.server 0 --bind 127.0.0.1 --directory build-web/site >"$log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true; rm -f "$log"' EXIT
port=""
for _ in $(seq 100); do
  port="$(sed -n 's/^Serving HTTP on .* port \([0-9]*\).*/\1/p' "$log")"
  [ -n "$port" ] && break
  kill -0 "$server" 2>/dev/null || { cat "$log" >&2; exit 1; }
  sleep 0.1
done
[ -n "$port" ] || { echo "vortane: the web server did not start" >&2; exit 1; }

export VORTANE_SITE_URL="http://127.0.0.1:$port/index.html"
export VORTANE_HEADLESS="$PWD/build-web-native/vortane-headless"
if [ "${1:-}" = measure ]; then
  node "$here/measure.mjs"
  exit
fi
echo "== browser tests (http://127.0.0.1:$port/)"
node --test "$here/exactness.test.mjs" "$here/keys.test.mjs" "$here/page.test.mjs" "$here/player.test.mjs"
