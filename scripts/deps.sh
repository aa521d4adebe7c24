#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the window need, only those missing.
# Runs apt-get update once, and only when something has to be installed.
# `deps.sh web` adds what the browser build and its tests need (emscripten, Chromium, the font
# subsetter, the tools to fetch Bullet's source package); the desktop build goes without them.
# `deps.sh shots` adds ImageMagick, which scripts/screenshots lays its moment strips out with.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config python3
  libgtest-dev libgmock-dev libbenchmark-dev
  libglm-dev libbullet-dev nlohmann-json3-dev libcli11-dev
  libsdl2-dev libsdl2-ttf-dev libepoxy-dev libstb-dev
  fonts-wqy-microhei fontconfig xvfb xauth
  clang libclang-rt-14-dev
)
if [ "${1:-}" = "web" ]; then
  packages+=(emscripten chromium python3-fonttools dpkg-dev gzip)
fi
if [ "${1:-}" = "shots" ]; then
  packages+=(imagemagick)
fi
if [ "${RECESS_DEPS_EXTRA:-}" != "" ]; then
  read -r -a extra <<<"$RECESS_DEPS_EXTRA"
  packages+=("${extra[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
