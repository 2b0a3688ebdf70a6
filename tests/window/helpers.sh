# shellcheck shell=bash
# What the window test scripts share, sourced by them: waiting for a condition, the screen's
# pixels, and the pictures of the title and index pages as vortane-headless draws them.

milliseconds() { echo $(( $(date +%s%N) / 1000000 )); }

# waitFor SECONDS COMMAND...: runs COMMAND every 0.05 s until it succeeds; status 1 once SECONDS
# have passed without.
waitFor() {
  local deadline=$(( $(milliseconds) + $1 * 1000 ))
  shift
  until "$@"; do
    [ "$(milliseconds)" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# waitEnd PID SECONDS: waits up to SECONDS for process PID to end; its status in $status, and pid
# emptied.
waitEnd() {
  local deadline=$(( $(milliseconds) + $2 * 1000 ))
  while kill -0 "$1" 2>/dev/null && [ "$(milliseconds)" -lt "$deadline" ]; do sleep 0.05; done
  kill -0 "$1" 2>/dev/null && return 1
  wait "$1"
  status=$?
  pid=
}

# A key held a tenth of a second, as a hand does.
press() { xdotool keydown "$1"; sleep 0.1; xdotool keyup "$1"; }

above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

# ImageMagick's convert, beside its import: a convert earlier in PATH may be another program.
convert=$(dirname "$(command -v import)")/convert

# The SHA-256 of a picture's pixels (any format ImageMagick reads), red green blue, top row first.
pixelHash() { "$convert" "$1" -depth 8 rgb:- | sha256sum | cut -d' ' -f1; }
# The same of the screen's rectangle WxH+X+Y.
screenHash() { import -window root -crop "$1" +repage -depth 8 rgb:- | sha256sum | cut -d' ' -f1; }
# Whether the 640 x 480 window at (80, 60) shows one of the pictures whose hashes file $1 lists.
windowShowsOneOf() { grep -qx "$(screenHash 640x480+80+60)" "$1"; }
# Whether that window shows the landscape in daylight: the mean blue of its top 120 rows is near 1
# there, far below on the other pages and in the landscape's first hundred frames.
landscapeShown() {
  above "$(import -window root -crop 640x120+80+60 +repage -format '%[fx:mean.b]' info:)" 0.9
}

# makeReferences HEADLESS ASSETS FOLDER: FOLDER/title.hashes, the pixel hash of the quiet title
# page, and FOLDER/index.hashes, those of every picture the index page cycles through, drawn with
# an Esc at frame 150; the title page stands still from frame 134 until then.
makeReferences() {
  local folder=$3 frames frame
  printf '150 down Esc\n151 up Esc\n' >"$folder/index.keys"
  # The index page repeats itself every 64 frames: frames 200 to 263 hold each of its pictures.
  "$1" -C "$2" --keys "$folder/index.keys" --frames 263 --trace "$folder/index.trace" \
    --hash-frames 200-263 >/dev/null || return 1
  frames=$(awk '$1 >= 200 && !seen[$3]++ { printf "%s%s", sep, $1; sep = " " }' "$folder/index.trace")
  "$1" -C "$2" --keys "$folder/index.keys" --frames 263 --dump "140,${frames// /,}" \
    --out "$folder/frames" >/dev/null || return 1
  pixelHash "$folder/frames/000140.png" >"$folder/title.hashes"
  for frame in $frames; do pixelHash "$folder/frames/$(printf %06d "$frame").png"; done >"$folder/index.hashes"
}

# The start every test of the window program shares: its arguments (the vortane program, the
# vortane-headless program, the assets folder) in vortane, headless and assets, a work folder of its
# own in work, removed at the end with the program the test started (its process id in pid).
startWindowTest() {
  local name=$1
  vortane=$2
  headless=$3
  assets=$4
  work=$(mktemp -d -t "vortane-$name-XXXXXX")
  pid=
  trap cleanup EXIT
}
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  rm -rf "$work"
}
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
running() { kill -0 "$pid" 2>/dev/null || fail "$1: vortane ended by itself"; }
showing() { running "$1" && windowShowsOneOf "$2"; }
