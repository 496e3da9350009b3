#!/usr/bin/env bash
# Builds the Debian package glimwright_<version>_amd64.deb from a build tree and checks it
# with lintian.
#
#   scripts/package.sh [BUILD_DIR]   default: build (configured like scripts/test.sh's build)
#
# The package lands in BUILD_DIR; its path is the last line printed.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
generator=()
if command -v ninja >/dev/null; then generator=(-G Ninja); fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j "$(nproc)" --target glimwright glimwright-tool all
rm -f "$build"/glimwright_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/glimwright_*_amd64.deb)

if command -v lintian >/dev/null; then
  # Errors and warnings fail the package; the remaining notes are informational (see
  # data/debian/README.md for the ones left and why).
  lintian --fail-on error,warning "$deb"
else
  echo "package: lintian is not installed (apt-get install lintian); the package was not checked" >&2
fi
echo "$deb"
