#!/usr/bin/env bash
# Installs every Debian package the game and its tests need, skipping what is present.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libepoxy-dev libgl-dev libgl1-mesa-dri libegl1
  libfreetype-dev libfontconfig-dev fonts-ipafont-mincho
  libvorbis-dev libogg-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb x11-apps
  clang libclang-rt-14-dev clang-format clang-tidy
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "setup: installing ${missing[*]}" >&2
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
