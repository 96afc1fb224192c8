#!/usr/bin/env bash
# Installs every Debian package the build, the demo and the tests need. Idempotent: quiet when all is present.
set -eu
packages=(
  cmake ninja-build pkg-config g++ git ca-certificates
  libirrlicht-dev libmozjs-102-dev libopenal-dev libsndfile1-dev libopenmpt-dev
  libfreetype-dev libfontconfig-dev fonts-liberation fonts-dejavu-core fonts-dejavu-extra
  libsqlite3-dev sqlite3 nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool openbox x11-utils imagemagick sox libsox-fmt-all time
  libgl-dev libgl1-mesa-dri
  clang libclang-rt-14-dev llvm libx11-dev
  # localedef's sources: tests make a locale with a decimal comma in a private folder
  locales
  # third-party models the import tests load: a B3D character, and OBJ and 3DS models
  minetest-data glmark2-data
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
