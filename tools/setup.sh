#!/usr/bin/env bash
# Installs every Debian package that building, testing and the demo need, and the icon
# webfonts that Debian lacks (from the npm registry, into a cache folder outside the tree).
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
# npm for the webfonts below; a Node.js from elsewhere brings its own, which Debian's would clash with.
command -v npm >/dev/null 2>&1 || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq "${missing[@]}" >/dev/null
fi
echo "setup: all packages present"

# Icon sets that Debian lacks, fetched from the npm registry into a cache folder outside the
# tree; the build copies their fonts into its assets (app/CMakeLists.txt looks in the same
# folders). Each is swapped in whole, so a fetch that fails half-way leaves the old folder.
CACHE_DIR="${LUMORA_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/lumora}"
# fetch_npm PACKAGE VERSION FOLDER FILE PATH...: PATHs of the package into FOLDER, unless FILE
# is already there at that version.
fetch_npm() {
  local package=$1 version=$2 dir=$3 file=$4
  shift 4
  if [ "$(cat "$dir/VERSION" 2>/dev/null)" = "$version" ] && [ -s "$dir/$file" ]; then return; fi
  echo "setup: fetching $package@$version"
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  local tarball
  tarball=$(cd "$work" && npm pack --loglevel=error --no-fund --no-audit "$package@$version" | tail -n 1)
  tar -xzf "$work/$tarball" -C "$work" "${@/#/package/}"
  echo "$version" > "$work/package/VERSION"
  mkdir -p "$(dirname "$dir")"
  rm -rf "$dir.old"
  [ -d "$dir" ] && mv "$dir" "$dir.old"
  mv "$work/package" "$dir"
  rm -rf "$dir.old" "$work"
}

# The outline ("regular") Font Awesome set: Debian's icon font is version 4.7 and has none.
WEBFONTS_DIR="$CACHE_DIR/fontawesome-free"
fetch_npm @fortawesome/fontawesome-free 6.7.2 "$WEBFONTS_DIR" webfonts/fa-regular-400.ttf webfonts LICENSE.txt
echo "setup: icon webfonts present in $WEBFONTS_DIR"
# The outlined Material icons: Debian packages only the filled set.
MATERIAL_DIR="$CACHE_DIR/material-icons"
fetch_npm material-icons 1.13.14 "$MATERIAL_DIR" iconfont/material-icons-outlined.woff \
  iconfont/material-icons-outlined.woff LICENSE
echo "setup: outlined material icons present in $MATERIAL_DIR"
