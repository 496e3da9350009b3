#!/bin/bash
# The settings dialog left idle, then sent SIGTERM: the CPU it takes while nobody touches it
# and how long it takes to end. A benchmark-style check, outside the unit suite; needs an X
# display (run it under xvfb-run -a). Bounds are generous: it used most of a core and never
# ended on SIGTERM before.
#
#   bench/app/dialog_idle.sh BUILD_DIR
set -u
saver="$1/src/app/glimwright"
export XDG_CONFIG_HOME="$(mktemp -d)"
hz=$(getconf CLK_TCK)
"$saver" /c &
pid=$!
sleep 4  # window, GL context and first frames
t0=$(awk '{print $14 + $15}' "/proc/$pid/stat")
sleep 5
t1=$(awk '{print $14 + $15}' "/proc/$pid/stat")
busy=$(( (t1 - t0) * 100 / (5 * hz) ))
start=$(date +%s%N)
kill -TERM "$pid"
for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
ended=$(( ($(date +%s%N) - start) / 1000000 ))
kill -0 "$pid" 2>/dev/null && kill -KILL "$pid"
wait "$pid" 2>/dev/null
rm -rf "$XDG_CONFIG_HOME"
echo "idle: ${busy}% of a core; SIGTERM to exit: ${ended} ms"
[ "$busy" -le 25 ] && [ "$ended" -le 3000 ]
