#!/usr/bin/env bash
# Builds the saver and runs it on its embedded demo show in the windowed test mode.
# Extra arguments replace the mode (for example: scripts/run-demo.sh /s).
set -euo pipefail
cd "$(dirname "$0")/.."
generator=()
if command -v ninja >/dev/null; then generator=(-G Ninja); fi
cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"

saver=build/src/app/glimwright
if [ "$#" -eq 0 ]; then
  set -- /t
  echo "run-demo: the demo show plays in a window; close the window to end it."
fi
exec "$saver" "$@"
