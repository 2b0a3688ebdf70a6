#!/usr/bin/env bash
# The same frames on every build this machine can run: vortane-headless fed random keys (three seeds,
# Esc never ending the run) on x86-64 with its AVX2 paths, x86-64 portable, the clang sanitizer
# build, 32-bit Windows under Wine, aarch64 and s390x under qemu, and WebAssembly under Node. Every
# EVERY-th frame is hashed; each build's trace (page and hash) must equal the AVX2 build's byte for
# byte. Prints a table of build x seed: frames hashed and compared, equal or not, seconds taken.
#   tests/cross/compare-builds.sh [FRAMES [EVERY]]   (default 8000 frames, every 25th hashed)
# Builds already made by ./test (build, build-sanitize, build-win32, build-cross, build-web) are
# reused as they are configured; missing ones are made with the options ./test gives them.
# VORTANE_COMPARE_JOBS runs that many at once (default 6).
set -euo pipefail
cd "$(dirname "$0")/../.."
started=$(date +%s)
frames=${1:-8000}
every=${2:-25}
seeds=(1 2 3)
jobs=${VORTANE_COMPARE_JOBS:-6}
werror=${VORTANE_WERROR:-OFF}
for p in test win32test cross web; do tools/ensure-packages "$p"; done

fail() {
  echo "compare-builds: $*" >&2
  exit 1
}
# Configures a build folder only where it has none, so a build ./test made keeps its options.
configure_once() {
  local dir=$1
  shift
  [ ! -f "$dir/CMakeCache.txt" ] || return 0
  local said
  said=$("$@" -B "$dir" 2>&1) || { echo "$said" >&2; fail "configuring $dir failed"; }
}
# Static glibc's warning about name lookups these programs never make is left out.
build_target() {
  if ! cmake --build "$1" -j"$jobs" --target "$2" 2>&1 | { grep -v -e "statically linked applications" -e 'libgtest.a(.*): in function' -e '^\[' -e '^-- ' || true; }; then
    fail "building $2 in $1 failed"
  fi
}

echo "== builds"
configure_once build cmake -S . -DCMAKE_BUILD_TYPE=Release -DVORTANE_WERROR=ON
build_target build vortane-headless
configure_once build-compare/portable cmake -S . -DCMAKE_BUILD_TYPE=Release -DVORTANE_AVX2=OFF \
  -DVORTANE_WINDOW=OFF -DVORTANE_TESTS=OFF -DVORTANE_BENCH=OFF -DVORTANE_WERROR="$werror"
build_target build-compare/portable vortane-headless
CC=clang CXX=clang++ configure_once build-sanitize cmake -S . -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVORTANE_SANITIZE=ON -DVORTANE_BENCH=OFF -DVORTANE_WERROR=ON
build_target build-sanitize vortane-headless
configure_once build-win32 cmake -S . -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
  -DCMAKE_BUILD_TYPE=Release -DVORTANE_WERROR="$werror"
build_target build-win32 vortane-headless
for arch in aarch64 s390x; do
  configure_once "build-cross/$arch" cmake -S . -DCMAKE_TOOLCHAIN_FILE="cmake/$arch-linux.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DVORTANE_TESTS=OFF -DVORTANE_WERROR="$werror"
  build_target "build-cross/$arch" vortane-headless
done
# Debian's Emscripten finds its JavaScript tools only through NODE_PATH (as tools/build-web sets it).
acorn="$(dpkg -L node-acorn | grep '/acorn/package.json$' | sed -n 1p)"  # grep reads it all: no SIGPIPE
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}$(dirname "$(dirname "$acorn")")"
configure_once build-web emcmake cmake -S . -DCMAKE_BUILD_TYPE=Release -DVORTANE_WERROR="$werror"
build_target build-web vortane-headless-node

work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k 2>/dev/null || true  # the server of this prefix only
  rm -rf "$work"
}
trap cleanup EXIT
# The prefix is made once, before the runs share it.
wine build-win32/vortane-headless.exe --version >/dev/null 2>&1 || fail "vortane-headless.exe does not start under Wine"

builds=(x86-64-avx2 x86-64-portable sanitizer win32-wine aarch64-qemu s390x-qemu wasm-node)
command_of() {
  case $1 in
    x86-64-avx2) echo build/vortane-headless ;;
    x86-64-portable) echo build-compare/portable/vortane-headless ;;
    sanitizer) echo build-sanitize/vortane-headless ;;
    win32-wine) echo wine build-win32/vortane-headless.exe ;;
    aarch64-qemu) echo qemu-aarch64 build-cross/aarch64/vortane-headless ;;
    s390x-qemu) echo qemu-s390x build-cross/s390x/vortane-headless ;;
    wasm-node) echo node build-web/vortane-headless-node.js ;;
  esac
}
hashed=$(seq -s, "$every" "$every" "$frames")
[ -n "$hashed" ] || fail "no frame to hash: EVERY ($every) is larger than FRAMES ($frames)"
run_one() {
  local build=$1 seed=$2 begin status=0
  begin=$(date +%s)
  # shellcheck disable=SC2046  # the command is words without spaces
  ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    $(command_of "$build") -C assets --random-keys "$seed" --no-final-esc --frames "$frames" --trace - \
    --hash-frames "$hashed" >"$work/$build-$seed.trace" 2>"$work/$build-$seed.errors" || status=$?
  echo "$status $(( $(date +%s) - begin ))" >"$work/$build-$seed.result"
}

echo "== $frames frames a run, every ${every}th hashed, seeds ${seeds[*]}, $jobs runs at once"
# The slowest runs start first.
order=(s390x-qemu sanitizer aarch64-qemu win32-wine wasm-node x86-64-portable x86-64-avx2)
for build in "${order[@]}"; do
  for seed in "${seeds[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    run_one "$build" "$seed" &
  done
done
wait

failed=0
printf '%-16s %5s %8s %7s %6s\n' build seed compared equal seconds
for build in "${builds[@]}"; do
  for seed in "${seeds[@]}"; do
    base=$work/$build-$seed
    read -r status seconds <"$base.result"
    compared=$(awk 'NF == 3' "$base.trace" | wc -l)
    reference=$work/x86-64-avx2-$seed.trace
    if [ "$status" -ne 0 ]; then
      equal="status-$status"
    elif [ "$(tail -n 1 "$base.trace" | cut -d ' ' -f 1)" != "$frames" ] || [ "$compared" -ne $(( frames / every )) ]; then
      equal=short
    elif cmp -s "$base.trace" "$reference"; then
      equal=yes
    else
      equal=NO
    fi
    printf '%-16s %5s %8s %7s %6s\n' "$build" "$seed" "$compared" "$equal" "$seconds"
    if [ "$equal" != yes ]; then
      failed=1
      tail -n 20 "$base.errors" >&2
      [ "$equal" != NO ] || diff "$reference" "$base.trace" | grep '^>' | head -n 3 >&2
    fi
  done
done
[ "$failed" -eq 0 ] || fail "some builds drew other frames or did not finish (see above)"

# Every recording kept in tests/scripts with checkpoints (a session recorded in the page among them)
# replays on every build with each checkpoint held: status 3 would name the first frame that differs.
recordings=()
for script in tests/scripts/*.keys; do
  grep -q '^[0-9]* check ' "$script" && recordings+=("$script")
done
if [ ${#recordings[@]} -gt 0 ]; then
  echo "== recordings replayed with their checkpoints on every build: ${recordings[*]}"
  for build in "${builds[@]}"; do
    for script in "${recordings[@]}"; do
      last=$(sed -n 's/^\([0-9]*\) check .*/\1/p' "$script" | sort -n | tail -n 1)
      status=0
      # shellcheck disable=SC2046  # the command is words without spaces
      ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        $(command_of "$build") -C assets --keys "../$script" --frames "$last" >"$work/replay.out" 2>&1 || status=$?
      printf '%-16s %s: %s\n' "$build" "$(basename "$script")" \
        "$([ "$status" -eq 0 ] && echo "every checkpoint held, $last frames" || echo "status $status")"
      [ "$status" -eq 0 ] || { tail -n 5 "$work/replay.out" >&2; failed=1; }
    done
  done
  [ "$failed" -eq 0 ] || fail "a recording did not replay on every build (see above)"
fi
echo "== every build drew the same frames, in $(( $(date +%s) - started )) s"
