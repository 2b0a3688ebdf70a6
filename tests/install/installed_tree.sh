#!/usr/bin/env bash
# `cmake --install` into a fresh prefix: the tree holds the programs, their files, the desktop
# entry, the icon and the manual pages, and the installed vortane-headless, started in an empty
# folder with no -C, reads its files from the installed data folder and gives the golden tour.
# The build's compiled-in folder is its own prefix's, so VORTANE_DATA_DIR points at this one.
# Arguments: the build folder, the source folder.
set -euo pipefail
build=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "installed-tree: $*" >&2
  exit 1
}

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
(cd "$prefix" && find . -type f | sort) >"$work/files"
for wanted in bin/vortane bin/vortane-headless share/vortane/0.htm share/vortane/1.bmp share/vortane/2.bmp \
  share/vortane/4.bmp share/applications/vortane.desktop share/icons/hicolor/256x256/apps/vortane.png \
  share/man/man6/vortane.6 share/man/man6/vortane-headless.6; do
  grep -qx "./$wanted" "$work/files" || fail "$wanted is not installed"
done
[ -x "$prefix/bin/vortane-headless" ] || fail "bin/vortane-headless cannot be run"
cmp -s "$source/assets/0.htm" "$prefix/share/vortane/0.htm" || fail "share/vortane/0.htm is not ours"
[ "$(head -c 8 "$prefix/share/icons/hicolor/256x256/apps/vortane.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
  fail "the icon is not a PNG"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/vortane.desktop" || fail "the desktop entry is not valid"
fi
for page in $(command -v groff >/dev/null && echo "$prefix"/share/man/man6/*.6); do
  warnings=$(LC_ALL=C.UTF-8 groff -ww -z -man "$page" 2>&1)
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done

mkdir "$work/empty"
frames=$(sed -n 's/^# hash-frames: *//p' "$source/tests/scripts/tour.keys" | head -n 1)
(cd "$work/empty" && VORTANE_DATA_DIR=$prefix/share/vortane "$prefix/bin/vortane-headless" \
  --keys "$source/tests/scripts/tour.keys" --trace - --hash-frames "$frames") >"$work/tour.trace" 2>"$work/errors" ||
  fail "the installed vortane-headless ended with status $?: $(cat "$work/errors")"
[ ! -s "$work/errors" ] || fail "the installed vortane-headless said: $(cat "$work/errors")"
if ! cmp -s "$work/tour.trace" "$source/tests/golden/tour.trace"; then
  diff "$source/tests/golden/tour.trace" "$work/tour.trace" | head -n 10 >&2
  fail "the installed program's tour differs from tests/golden/tour.trace"
fi
echo "installed-tree: $(wc -l <"$work/files") files; the installed vortane-headless gives the golden tour"
