#!/usr/bin/env bash
# Runs every fuzz target of a VORTANE_FUZZ build for a fixed time each, starting from a copy of its
# seed corpus (the committed corpus is never written), and prints executions and findings per target.
# Usage: tests/fuzz/run.sh BUILD_DIR SECONDS_EACH. Exits non-zero when any target finds a fault;
# the inputs that show it are kept in BUILD_DIR/fuzz-findings/TARGET/.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: tests/fuzz/run.sh BUILD_DIR SECONDS_EACH" >&2
  exit 2
fi
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "$1" && pwd)"
seconds="$2"

# Longest input per target: a document up to 64 KB, many times what one page's buffer holds; scripts
# and text a few KB; command lines and frame lists 4 KB, far longer than any real one; a picture's
# input a filler length and up to a whole picture file; a landscape scene state 64 bytes.
targets=(page_document_fuzz picture_loader_fuzz key_script_fuzz draw_text_fuzz landscape_paths_fuzz
         frame_list_fuzz window_options_fuzz headless_options_fuzz)
declare -A max_len=([page_document_fuzz]=65536 [picture_loader_fuzz]=1000000 [key_script_fuzz]=8192
                    [draw_text_fuzz]=8192 [landscape_paths_fuzz]=64 [frame_list_fuzz]=4096
                    [window_options_fuzz]=4096 [headless_options_fuzz]=4096)

scratch="$(mktemp -d "${TMPDIR:-/tmp}/vortane-fuzz-run.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"

failed=0
for t in "${targets[@]}"; do
  exe="$build/tests/fuzz/$t"
  if [ ! -x "$exe" ]; then
    echo "$t: not built ($exe missing)" >&2
    failed=1
    continue
  fi
  corpus="$scratch/$t"
  findings="$build/fuzz-findings/$t"
  mkdir -p "$corpus" "$findings"
  cp "$here/corpus/$t/"* "$corpus/"
  log="$scratch/$t.log"
  touch "$scratch/$t.start"
  status=0
  "$exe" -max_total_time="$seconds" -max_len="${max_len[$t]}" -timeout=30 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  found=$(find "$findings" -type f -newer "$scratch/$t.start" | wc -l)
  echo "$t: ${runs:-?} executions in ${seconds} s, $found findings, $(ls "$corpus" | wc -l) corpus inputs"
  if [ "$status" -ne 0 ] || [ "$found" -ne 0 ]; then
    failed=1
    echo "$t: fault found (exit status $status), inputs in $findings; from its log:" >&2
    # The first report (sanitizer, libFuzzer or the target's own check) with its stack, and the input.
    { grep -m1 -A30 -E 'ERROR:|runtime error|^[a-z_]+_fuzz: ' "$log" || tail -n 30 "$log"; } | head -n 30 >&2 || true
    grep -E 'Test unit written to' "$log" >&2 || true
  fi
done
exit "$failed"
