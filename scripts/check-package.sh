#!/usr/bin/env bash
# Installs the Debian package on this machine, checks what it placed, runs the installed
# saver in a host window for a few seconds, and removes the package again. Needs root (or
# sudo); CI runs it after scripts/package.sh.
#
#   scripts/check-package.sh PACKAGE.deb
#   (scripts/check-package.sh --run-saver: only the run of the installed saver, on $DISPLAY;
#   the script calls itself so under xvfb-run when there is no display)
set -euo pipefail
fail() { echo "check-package: $*" >&2; exit 1; }
saver=/usr/libexec/xscreensaver/glimwright

# The installed saver plays the built-in demo in the window a screen locker gives it (the
# root window of a virtual X server, as xscreensaver's -root does) and ends on SIGTERM.
run_in_host_window() {
  local log
  log=$(mktemp -d)
  local root
  root=$(xwininfo -root | awk '/Window id:/ {print $4}')
  SDL_AUDIODRIVER=dummy XSCREENSAVER_WINDOW=$root GLIMWRIGHT_CONFIG_DIR=$log "$saver" -root 2>"$log/stderr" &
  local pid=$!
  sleep 4
  kill -0 "$pid" 2>/dev/null || { cat "$log/stderr" >&2; fail "the installed saver ended on its own"; }
  kill -TERM "$pid"
  local status=0
  timeout 2 tail --pid="$pid" -f /dev/null || fail "the installed saver did not end within 2 s of SIGTERM"
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || { cat "$log/stderr" >&2; fail "the installed saver ended with status $status"; }
  rm -rf "$log"
}
if [ "${1:-}" = --run-saver ]; then
  run_in_host_window
  exit 0
fi
deb=$(realpath "$1")
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

descriptor=/usr/share/xscreensaver/config/glimwright.xml
installed=("$saver" "$descriptor" /usr/bin/glimwright-tool /usr/libexec/xsecurelock/saver_glimwright
           /usr/lib/glimwright/codecs/libgw_video_codecs.so
           /usr/share/man/man6/glimwright.6.gz /usr/share/man/man1/glimwright-tool.1.gz
           /usr/share/applications/screensavers/glimwright.desktop /usr/share/doc/glimwright/copyright)

if dpkg-query -W glimwright >/dev/null 2>&1; then $SUDO dpkg -r glimwright >/dev/null; fi
# apt resolves the dependencies dpkg-shlibdeps computed (all present on a machine that built it).
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "$deb" >/dev/null
for f in "${installed[@]}"; do [ -e "$f" ] || fail "the package did not install $f"; done
[ -x "$saver" ] || fail "$saver is not executable"
[ "$(readlink -f /usr/libexec/xsecurelock/saver_glimwright)" = "$saver" ] || fail "the xsecurelock link does not reach $saver"

# xscreensaver's settings list a saver by its descriptor: well-formed XML whose screensaver
# element names the program in the hack folder.
if command -v xmllint >/dev/null; then xmllint --noout "$descriptor" || fail "$descriptor is not well-formed"; fi
grep -q '<screensaver name="glimwright"' "$descriptor" || fail "$descriptor does not name the saver glimwright"
/usr/bin/glimwright-tool classes | grep -q '^DS_WaterFX' || fail "the installed glimwright-tool does not list its classes"
# The installed tool finds its video codec module: it is loaded before the show is read, so
# a missing show is what it complains about.
video_dir=$(mktemp -d)
video_err=$(/usr/bin/glimwright-tool render "$video_dir/none.show" --video "$video_dir/v.mp4" 2>&1 || true)
rm -rf "$video_dir"
echo "$video_err" | grep -q 'cannot open' || fail "the installed glimwright-tool cannot load its video codecs: $video_err"
"$saver" --help | grep -q XSCREENSAVER_WINDOW || fail "the installed saver's --help does not list its environment"

if [ -n "${DISPLAY:-}" ]; then
  run_in_host_window
else
  # This script again, under a virtual X server, only for the run (see the top).
  xvfb-run -a -s "-screen 0 1280x720x24" "$0" --run-saver
fi

$SUDO dpkg -r glimwright >/dev/null
for f in "${installed[@]}"; do [ ! -e "$f" ] && [ ! -L "$f" ] || fail "removing the package left $f"; done
echo "check-package: $deb installs, runs from $saver and removes cleanly"
