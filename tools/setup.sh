#!/usr/bin/env bash
# Installs every Debian package that building, testing and the demo need.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build pkg-config ccache git
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev
  qcoro-qt6-dev qtkeychain-qt6-dev libsecret-1-0 gnome-keyring dbus dbus-x11
  libmpv-dev libsimdjson-dev libcpp-httplib-dev libssl-dev openssl ffmpeg libqrencode-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev clang libclang-rt-14-dev
  fonts-dejavu-core fonts-noto-cjk fonts-noto-color-emoji fonts-font-awesome
  fonts-material-design-icons-iconfont qt6-image-formats-plugins
  xvfb xauth x11-utils xdotool openbox libxcb1-dev imagemagick libmagickcore-6.q16-6-extra jq hyperfine
  g++-mingw-w64-x86-64 wine wine64
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq "${missing[@]}" >/dev/null
fi
echo "setup: all packages present"
