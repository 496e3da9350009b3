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
if [ -x "$saver" ]; then
  if [ "$#" -eq 0 ]; then set -- /t; fi
  # Until the application plays the embedded show, the saver shows its shell only.
  echo "run-demo: the saver's shell runs (windows, frame loop, error screen); it does not"
  echo "          play a show yet. Close the window or press a key to end it."
  exec "$saver" "$@"
fi
echo "run-demo: the saver is not built yet; what exists so far:"
echo "  - the libraries under build/src and their tests (scripts/test.sh --quick)"
if [ -x build/tools/glimwright-tool ]; then
  echo "  - build/tools/glimwright-tool (run it with --help)"
fi
