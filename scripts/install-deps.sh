#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test, fuzz and run.
# Idempotent: packages already present are left as they are.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config clang libclang-rt-14-dev
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # JSON form of documents (used only inside doc/ sources)
  nlohmann-json3-dev
  # graphics: GL 3.3 through libepoxy, EGL headless on Mesa (llvmpipe)
  libepoxy-dev libegl-dev libgl-dev libegl-mesa0 libgl1-mesa-dri libgbm1
  # windows, input, audio
  libsdl2-dev libsdl2-mixer-dev libmpg123-dev
  # video export of the tool (render --video): FFmpeg with libx264, libvpx and libopus
  libavcodec-dev libavformat-dev libavutil-dev libswresample-dev libswscale-dev
  # picture decoders and compression
  libturbojpeg0-dev libspng-dev zlib1g-dev
  # dialogs
  libimgui-dev fonts-dejavu-core
  # text pictures made by the tool's compile (Pango, HarfBuzz, fontconfig) and the faces it
  # falls back to: metric-compatible Latin faces, a CJK face (DejaVu covers Arabic)
  libpango1.0-dev fonts-liberation2 fonts-wqy-microhei
  # X server for integration tests, window tools, browser launch
  xvfb xauth x11-utils xdotool xdg-utils libx11-dev
  # the Debian package: dependencies from the binaries, its checker, descriptor check
  dpkg-dev file lintian libxml2-utils
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -eq 0 ]; then
  echo "install-deps: all ${#PACKAGES[@]} packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
