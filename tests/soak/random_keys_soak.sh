#!/usr/bin/env bash
# A soak run: vortane-headless fed random keys for many frames must end with status 0, write
# nothing to standard error (a sanitizer report would) and show every page 0..10.
# Arguments: the vortane-headless program, the assets folder, the seed, the number of frames.
set -u
program=$1
assets=$2
seed=$3
frames=$4
trace=$(mktemp)
errors=$(mktemp)
trap 'rm -f "$trace" "$errors"' EXIT

start=$(date +%s)
"$program" -C "$assets" --random-keys "$seed" --no-final-esc --frames "$frames" --trace - >"$trace" 2>"$errors"
status=$?
seconds=$(( $(date +%s) - start ))

if [ "$status" -ne 0 ]; then
  echo "seed $seed: vortane-headless ended with status $status, expected 0" >&2
  tail -n 40 "$errors" >&2
  exit 1
fi
if [ -s "$errors" ]; then
  echo "seed $seed: vortane-headless wrote to standard error:" >&2
  tail -n 40 "$errors" >&2
  exit 1
fi
last=$(tail -n 1 "$trace" | cut -d ' ' -f 1)
if [ "$last" != "$frames" ]; then
  echo "seed $seed: the trace ends at frame '$last', expected $frames" >&2
  exit 1
fi
# The page column: how many frames each page was shown.
shown=$(awk '{ n[$2]++ } END { for (p = 0; p <= 10; p++) printf "%d:%d ", p, n[p] + 0 }' "$trace")
missing=$(awk '{ seen[$2] = 1 } END { for (p = 0; p <= 10; p++) if (!(p in seen)) printf "%d ", p }' "$trace")
if [ -n "$missing" ]; then
  echo "seed $seed: pages never shown in $frames frames: $missing(frames per page: $shown)" >&2
  exit 1
fi
echo "seed $seed: $frames frames in $seconds s, status 0, every page shown (page:frames $shown)"
