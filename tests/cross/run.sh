#!/usr/bin/env bash
# The headless program on other processors, from a fresh clone: installs what is missing (qemu-user,
# Debian's aarch64 and s390x cross compilers, GoogleTest's sources), cross-builds vortane-headless and
# the unit tests for 64-bit ARM (little-endian) and s390x (big-endian), statically linked, and under
# qemu-aarch64 and qemu-s390x, called by name,
#  - vortane-headless names the version set in CMakeLists.txt, replays every key script of
#    tests/scripts and gives the golden traces of tests/golden byte for byte: the same frames on
#    either byte order;
#  - the unit tests pass.
# Exits non-zero on the first failure. Builds go to build-cross/.
set -euo pipefail
cd "$(dirname "$0")/../.."
started=$(date +%s)
tools/ensure-packages cross
jobs=$(nproc)
[ "$jobs" -le 6 ] || jobs=6

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "cross: $*" >&2
  exit 1
}

version=$(sed -n 's/^project(vortane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
for arch in aarch64 s390x; do
  echo "== $arch: GoogleTest, vortane-headless and the unit tests"
  toolchain=$PWD/cmake/$arch-linux.cmake
  gtest=build-cross/gtest-$arch
  if [ ! -f "$gtest/installed/lib/cmake/GTest/GTestConfig.cmake" ]; then
    cmake -S /usr/src/googletest -B "$gtest" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
      -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$PWD/$gtest/installed" >/dev/null
    cmake --build "$gtest" -j"$jobs" >/dev/null
    cmake --install "$gtest" >/dev/null
  fi
  build=build-cross/$arch
  cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DVORTANE_TESTS=ON -DVORTANE_WERROR="${VORTANE_WERROR:-OFF}" -DGTest_DIR="$PWD/$gtest/installed/lib/cmake/GTest" >/dev/null
  # Static glibc warns about its name lookups (GoogleTest's streaming), which the tests never make.
  if ! cmake --build "$build" -j"$jobs" 2>&1 | { grep -v -e "statically linked applications" -e 'libgtest.a(.*): in function' -e '^\[' || true; }; then
    fail "$arch: the build failed"
  fi
  file "$build/vortane-headless" | grep -q "statically linked" || fail "$arch: vortane-headless is not statically linked"

  echo "== vortane-headless under qemu-$arch: the version and the golden traces"
  said=$("qemu-$arch" "$build/vortane-headless" --version) || fail "$arch: --version ended with status $?"
  [ "$said" = "vortane-headless $version" ] || fail "$arch: --version says \"$said\", not $version"
  for golden in tests/golden/*.trace; do
    name=$(basename "$golden" .trace)
    frames=$(sed -n 's/^# hash-frames: *//p' "tests/scripts/$name.keys" | head -n 1)
    "qemu-$arch" "$build/vortane-headless" -C assets --keys "../tests/scripts/$name.keys" --trace - \
      --hash-frames "$frames" >"$work/$arch-$name.trace" || fail "$arch $name: vortane-headless ended with status $?"
    if ! cmp -s "$work/$arch-$name.trace" "$golden"; then
      diff "$golden" "$work/$arch-$name.trace" | head -n 10 >&2
      fail "$arch $name: the trace differs from $golden"
    fi
    echo "$arch $name: $(wc -l <"$golden") frames, the same pages and hashes as $golden"
  done

  echo "== the unit tests under qemu-$arch"
  ctest --test-dir "$build" --output-on-failure -j"$jobs" >"$work/$arch-ctest.log" ||
    { cat "$work/$arch-ctest.log" >&2; fail "$arch: the unit tests failed"; }
  grep -E "tests passed|^[[:space:]]+[0-9]+ - .*Skipped" "$work/$arch-ctest.log"
done

echo "== cross-build tests passed in $(( $(date +%s) - started )) s"
