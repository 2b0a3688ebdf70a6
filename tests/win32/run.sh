#!/usr/bin/env bash
# The 32-bit Windows programs under Wine, from a fresh clone: installs what is missing (mingw-w64,
# 32-bit Wine through i386 multiarch, Xvfb, xdotool, ImageMagick), cross-builds and packs them, then
#  - vortane-headless.exe names the version set in CMakeLists.txt, replays every key script of
#    tests/scripts and gives the golden traces of tests/golden byte for byte: the Windows compiler
#    computes the same frames;
#  - vortane-headless.exe, started from another folder, reads the files beside it;
#  - vortane.exe, unpacked from the zip, runs in a window under Xvfb: see window.sh, and honours
#    its options: see options.sh.
# Exits non-zero on the first failure; the screenshots stay in build-win32/wine-shots.
set -euo pipefail
cd "$(dirname "$0")/../.."
started=$(date +%s)
tools/ensure-packages win32test
installed=$(date +%s)

echo "== Windows cross-build and package"
tools/package-windows

echo "== Native headless build (the reference frames)"
native=build-win32-native
cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=Release -DVORTANE_WINDOW=OFF -DVORTANE_TESTS=OFF \
  -DVORTANE_BENCH=OFF -DVORTANE_WERROR="${VORTANE_WERROR:-OFF}" >/dev/null
cmake --build "$native" -j"$(nproc)" --target vortane-headless >/dev/null

work=$(mktemp -d)
# A prefix of our own, made on first use; no Mono or Gecko installer is offered for it.
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k 2>/dev/null || true  # the server of this prefix only
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "win32: $*" >&2
  exit 1
}

echo "== vortane-headless.exe under Wine: the version and the golden traces"
version=$(sed -n 's/^project(vortane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
said=$(wine build-win32/vortane-headless.exe --version) || fail "vortane-headless.exe --version ended with status $?"
[ "$said" = "vortane-headless $version" ] || fail "vortane-headless.exe --version says \"$said\", not $version"
echo "$said"
for golden in tests/golden/*.trace; do
  name=$(basename "$golden" .trace)
  frames=$(sed -n 's/^# hash-frames: *//p' "tests/scripts/$name.keys" | head -n 1)
  wine build-win32/vortane-headless.exe -C assets --keys "../tests/scripts/$name.keys" --trace - \
    --hash-frames "$frames" >"$work/$name.trace" || fail "$name: vortane-headless.exe ended with status $?"
  if ! cmp -s "$work/$name.trace" "$golden"; then
    diff "$golden" "$work/$name.trace" | head -n 10 >&2
    fail "$name: the Windows build's trace differs from $golden"
  fi
  echo "$name: $(wc -l <"$golden") frames, the same pages and hashes as $golden"
done

echo "== vortane-headless.exe started from another folder: the files of its own folder"
mkdir -p "$work/own" "$work/elsewhere"
cp build-win32/vortane-headless.exe assets/0.htm assets/1.bmp assets/2.bmp assets/4.bmp "$work/own"/
"$native/vortane-headless" -C assets --frames 200 --trace - --hash-frames 200 >"$work/own-reference.trace"
(cd "$work/elsewhere" && wine "$work/own/vortane-headless.exe" --frames 200 --trace - --hash-frames 200) \
  >"$work/own.trace" 2>"$work/own.errors" || fail "vortane-headless.exe from another folder ended with status $?"
! grep -q "no 0.htm" "$work/own.errors" || fail "vortane-headless.exe did not look in its own folder: $(cat "$work/own.errors")"
cmp -s "$work/own.trace" "$work/own-reference.trace" || fail "vortane-headless.exe from another folder drew other frames"
echo "own folder: frame 200 as the native build draws it from assets/"

echo "== vortane.exe under Wine and Xvfb"
# The title page stands still once its wave-in has settled: frame 200 is a quiet one.
"$native/vortane-headless" -C assets --frames 260 --trace "$work/title.trace" --hash --dump 200 --out "$work/reference"
[ "$(awk '$1 == 200 || $1 == 260 { print $3 }' "$work/title.trace" | uniq | wc -l)" -eq 1 ] ||
  fail "the title page is not quiet by frame 200: choose a later reference frame"
# The first frame that shows the quiet title page: a saved frame of that page names no earlier one.
quiet=$(awk '{ if ($3 != last) first = $1; last = $3 } END { print first }' "$work/title.trace")
mkdir -p "$work/unpacked"
unzip -q build-win32/vortane-windows.zip -d "$work/unpacked"
shots=build-win32/wine-shots
rm -rf "$shots"
mkdir -p "$shots"
# A screen that holds the picture twice over, for the fullscreen view.
xvfb-run -a -s "-screen 0 1400x1050x24" \
  tests/win32/window.sh "$work/unpacked/vortane" "$work/reference/000200.bmp" "$PWD/$shots" \
  "$PWD/build-win32/saver-state.exe" "$quiet"
xvfb-run -a -s "-screen 0 1400x1050x24" \
  tests/win32/options.sh "$work/unpacked/vortane" "$PWD/$native/vortane-headless" "$PWD/assets" \
  "$work/reference/000200.bmp" "$PWD/$shots"

now=$(date +%s)
echo "== Windows tests passed in $(( now - installed )) s ($(( now - started )) s with the package check)"
