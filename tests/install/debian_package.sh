#!/usr/bin/env bash
# The Debian package that tools/package-debian made: it holds the programs, their files, the
# desktop entry, the icon and the manual pages under /usr, declares the SDL2 and libpng libraries,
# lintian finds no error in it, and its vortane-headless, unpacked into a temporary root and started
# in an empty folder, gives the golden tour. The package's compiled-in data folder is
# /usr/share/vortane, outside that root, so the run names the unpacked one with -C.
# Argument: the .deb. Run from the source folder.
set -euo pipefail
deb=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "debian-package: $*" >&2
  exit 1
}

dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./||' >"$work/files"
for wanted in usr/bin/vortane usr/bin/vortane-headless usr/share/vortane/0.htm usr/share/vortane/1.bmp \
  usr/share/vortane/2.bmp usr/share/vortane/4.bmp usr/share/applications/vortane.desktop \
  usr/share/icons/hicolor/256x256/apps/vortane.png usr/share/man/man6/vortane.6.gz \
  usr/share/man/man6/vortane-headless.6.gz usr/share/doc/vortane/copyright usr/share/doc/vortane/changelog.gz; do
  grep -qx "$wanted" "$work/files" || fail "the package has no $wanted"
done
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2 libpng; do
  grep -q "$library" <<<"$depends" || fail "the package does not depend on $library: $depends"
done

lintian "$deb" >"$work/lintian" 2>&1 || true
cat "$work/lintian"
! grep -q '^E: ' "$work/lintian" || fail "lintian reports errors"

dpkg-deb -x "$deb" "$work/root"
mkdir "$work/empty"
frames=$(sed -n 's/^# hash-frames: *//p' tests/scripts/tour.keys | head -n 1)
(cd "$work/empty" && "$work/root/usr/bin/vortane-headless" -C "$work/root/usr/share/vortane" \
  --keys "$OLDPWD/tests/scripts/tour.keys" --trace "$work/tour.trace" --hash-frames "$frames") 2>"$work/errors" ||
  fail "the package's vortane-headless ended with status $?: $(cat "$work/errors")"
if ! cmp -s "$work/tour.trace" tests/golden/tour.trace; then
  diff tests/golden/tour.trace "$work/tour.trace" | head -n 10 >&2
  fail "the package's tour differs from tests/golden/tour.trace"
fi
echo "debian-package: $deb ($(stat -c %s "$deb") bytes): $(grep -c . "$work/files") entries, no lintian error, the golden tour"
