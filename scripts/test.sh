#!/usr/bin/env bash
# Builds and runs every test: first the regular build (unit, render and integration tests;
# the benchmarks are built so they keep compiling), then the sanitizer build with clang
# (ASan + UBSan, no recovery), which also builds the fuzz targets and replays their corpora.
#
#   scripts/test.sh            both builds
#   scripts/test.sh --quick    the regular build only
#   scripts/test.sh --sanitize the sanitizer build only
set -euo pipefail
cd "$(dirname "$0")/.."

mode=all
case "${1:-}" in
  --quick) mode=quick ;;
  --sanitize) mode=sanitize ;;
  "") ;;
  *) echo "usage: $0 [--quick|--sanitize]" >&2; exit 2 ;;
esac

jobs=$(nproc)
# Render tests fail (instead of skipping) when no headless GL device can be made.
export GW_REQUIRE_RENDER=1
generator=()
if command -v ninja >/dev/null; then generator=(-G Ninja); fi

run_ctest() {
  local dir=$1
  # Render tests need no display (EGL surfaceless); window tests get a virtual X server.
  if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$dir" --output-on-failure -j "$jobs"
  else
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
  fi
}

if [ "$mode" != sanitize ]; then
  cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build build -j "$jobs"
  run_ctest build
fi

if [ "$mode" != quick ]; then
  CC=clang CXX=clang++ cmake -S . -B build-sanitize "${generator[@]}" \
    -DCMAKE_BUILD_TYPE=Debug -DGW_SANITIZE=ON -DGW_FUZZ=ON -DGW_BENCH=OFF
  cmake --build build-sanitize -j "$jobs"
  # llvmpipe renders on one thread here: its worker threads racing the leak checker's
  # stop-the-world at exit can crash the checker itself.
  LP_NUM_THREADS=0 ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS=print_stacktrace=1 run_ctest build-sanitize
fi
echo "test.sh: all tests passed"
