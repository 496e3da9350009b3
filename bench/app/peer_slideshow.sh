#!/bin/bash
# The saver against a peer: xscreensaver's GL slideshow hack ("glslideshow -root --delay 0")
# on the same pictures, each drawing the whole 1920 x 1080 root window of one virtual X
# server, in alternating runs. Both are uncapped (the saver in its measuring mode, GLIMWRIGHT_BENCHMARK=1;
# the hack with no delay) and their frames are counted the same way, at the swap, by the
# preloaded counter (gw_swap_counter). Prints frames a second and CPU time per frame of each
# run and their medians, then the saver at its default 60 fps limit (its CPU share when idle).
#
#   bench/app/peer_slideshow.sh BUILD_DIR [PICTURE_DIR] [SECONDS=20] [ROUNDS=3]
#
# PICTURE_DIR: JPEG or PNG pictures (by default the demo show's, BUILD_DIR/data/demo/assets).
# The saver plays them as a plain show: one slide a picture, panning over it, fading through
# black between pictures, as the hack does. It installs nothing; it needs Xvfb and xwininfo
# (packages xvfb, x11-utils), the hack (packages xscreensaver-gl, xscreensaver-data) and the
# build's targets glimwright, glimwright-tool and gw_swap_counter.
set -u
build=$(cd "${1:?usage: $0 BUILD_DIR [PICTURE_DIR] [SECONDS] [ROUNDS]}" && pwd)
pictures=$(cd "${2:-$build/data/demo/assets}" && pwd)
seconds=${3:-20}
rounds=${4:-3}
warmup=8  # start-up: the saver reads its show, the hack loads its first picture

peer=/usr/libexec/xscreensaver/glslideshow
saver="$build/src/app/glimwright"
tool="$build/tools/glimwright-tool/glimwright-tool"
counter="$build/bench/app/libgw_swap_counter.so"

missing=0
if [ ! -x "$peer" ] || [ ! -x /usr/libexec/xscreensaver/xscreensaver-getimage ]; then
  echo "The peer is missing: install it with  apt-get install xscreensaver-gl xscreensaver-data" >&2
  missing=1
fi
if ! command -v Xvfb >/dev/null; then
  echo "Xvfb is missing: install it with  apt-get install xvfb" >&2
  missing=1
fi
for f in "$saver" "$tool" "$counter"; do
  if [ ! -e "$f" ]; then
    echo "$f is missing: cmake --build $build --target glimwright glimwright-tool gw_swap_counter" >&2
    missing=1
  fi
done
[ "$missing" = 0 ] || exit 2

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  if [ -n "${GW_KEEP_WORK:-}" ]; then echo "kept $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT

# --- The saver's show: the pictures, a slide each. ---
mkdir -p "$work/assets"
list=()
for p in "$pictures"/*.jpg "$pictures"/*.jpeg "$pictures"/*.png; do
  [ -f "$p" ] || continue
  case "$(basename "$p")" in *mask*) continue ;; esac  # the demo's area masks are no pictures
  cp "$p" "$work/assets/"
  list+=("$(basename "$p")")
done
[ "${#list[@]}" -gt 0 ] || { echo "no pictures in $pictures" >&2; exit 2; }
# The tool writes the plain show (one slide a picture, fades through black, a drifting
# camera) and embeds the pictures when it compiles it.
"$tool" new "$work/assets" --seconds 26 -o "$work/plain.json" >/dev/null &&
  "$tool" compile "$work/plain.json" -o "$work/plain.show" >/dev/null &&
  "$tool" bundle "$work/plain.show" -o "$work/plain-saver" --saver "$saver" >/dev/null ||
  { echo "the plain show could not be made" >&2; exit 2; }

# --- The peer's settings: pictures from the same folder, never the desktop. ---
mkdir -p "$work/home"
cat > "$work/home/.xscreensaver" <<EOF
imageDirectory: $work/assets
grabDesktopImages: False
grabVideoFrames: False
chooseRandomImages: True
EOF

# --- A virtual screen of 1920 x 1080. ---
for n in $(seq 90 140); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { display=":$n"; break; }
done
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
sleep 2
kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb did not start on $display" >&2; exit 2; }
# Both draw into the root window, as a screen locker has them do: the hack with -root, the
# saver through XSCREENSAVER_WINDOW (so it also keeps the priority it was started with, as the
# hack does, instead of stepping back to idle priority).
root=$(DISPLAY="$display" xwininfo -root 2>/dev/null | awk '/Window id:/ { print $4 }')
[ -n "$root" ] || { echo "the root window of $display is not known (xwininfo, package x11-utils)" >&2; exit 2; }
root=$((root))

hz=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
count_of() { if [ -s "$1" ]; then tr -d ' \n' < "$1"; else echo 0; fi; }

# run NAME COMMAND...: starts it with the counter, measures `seconds` after the warm-up and
# prints "NAME fps cpu_ms_per_frame core_share".
run() {
  local name=$1
  shift
  local count="$work/count.$name"
  rm -f "$count"
  env DISPLAY="$display" HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
    PATH="/usr/libexec/xscreensaver:$PATH" GW_SWAP_COUNT_FILE="$count" LD_PRELOAD="$counter" \
    "$@" >"$work/out.$name" 2>&1 &
  local pid=$!
  sleep "$warmup"
  local c0 t0 w0 c1 t1 w1
  c0=$(count_of "$count")
  t0=$(cpu_ticks "$pid")
  w0=$(date +%s%N)
  sleep "$seconds"
  c1=$(count_of "$count")
  t1=$(cpu_ticks "$pid")
  w1=$(date +%s%N)
  kill -TERM "$pid" 2>/dev/null
  for _ in $(seq 1 60); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  awk -v n="$name" -v c="$((c1 - c0))" -v t="$((t1 - t0))" -v hz="$hz" -v w="$((w1 - w0))" 'BEGIN {
    s = w / 1e9; fps = c / s; cpu = t / hz;
    printf "%s %.1f %.2f %.0f\n", n, fps, (c > 0 ? cpu * 1000 / c : 0), cpu * 100 / s }'
}

echo "Pictures: ${#list[@]} from $pictures; $seconds s measured after $warmup s, $rounds rounds, 1920 x 1080 on Xvfb"
printf '%-8s %-10s %10s %16s %12s\n' round program "frames/s" "CPU ms/frame" "core share"
results=()
for r in $(seq 1 "$rounds"); do
  for who in saver peer; do
    if [ "$who" = saver ]; then
      line=$(GLIMWRIGHT_BENCHMARK=1 XSCREENSAVER_WINDOW=$root run saver "$work/plain-saver")
    else
      line=$(run peer "$peer" -root --delay 0)
    fi
    results+=("$line")
    read -r _ fps ms share <<<"$line"
    printf '%-8s %-10s %10s %16s %11s%%\n' "$r" "$who" "$fps" "$ms" "$share"
  done
done

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
col() { printf '%s\n' "${results[@]}" | awk -v w="$1" -v c="$2" '$1 == w { print $c }' | median; }
sf=$(col saver 2); sc=$(col saver 3); pf=$(col peer 2); pc=$(col peer 3)
echo "median: saver $sf fps, $sc ms CPU per frame; peer $pf fps, $pc ms CPU per frame"
awk -v sf="$sf" -v sc="$sc" -v pf="$pf" -v pc="$pc" 'BEGIN {
  if (pf > 0 && pc > 0) printf "saver / peer: %.2f x the frames a second (target >= 2), %.2f x the CPU per frame (target <= 0.5)\n", sf / pf, sc / pc }'

# The saver as a user runs it: the default limit of 60 frames a second.
line=$(XSCREENSAVER_WINDOW=$root run capped "$work/plain-saver")
read -r _ fps ms share <<<"$line"
echo "saver at its default limit: $fps fps, $ms ms CPU per frame, $share% of a core"
