#!/usr/bin/env bash
# Installs the Debian packages a set of tasks needs. Idempotent: quiet when all is present.
# Usage: scripts/install-deps.sh [play|test]
#   play  building the player and the tools, and playing the demo (on a virtual display when there is none)
#   test  all of play, and what the tests, the sanitizer and fuzz builds and the Debian package need (default)
set -eu
set_name=${1:-test}
build=(
  cmake ninja-build pkg-config g++
  libirrlicht-dev libmozjs-102-dev libopenal-dev libsndfile1-dev libopenmpt-dev
  libfreetype-dev libfontconfig-dev libsqlite3-dev nlohmann-json3-dev libgl-dev libx11-dev
)
play=(
  "${build[@]}"
  fonts-liberation fonts-dejavu-core libgl1-mesa-dri
  # a virtual display with a window manager, for machines without a screen
  xvfb xdotool openbox x11-utils
)
test=(
  "${play[@]}"
  git ca-certificates fonts-dejavu-extra
  sqlite3 libgtest-dev libgmock-dev libbenchmark-dev
  imagemagick sox libsox-fmt-all time
  clang libclang-rt-14-dev llvm
  # localedef's sources: tests make a locale with a decimal comma in a private folder
  locales
  # third-party models the import tests load: a B3D character, and OBJ and 3DS models
  minetest-data glmark2-data
  # the Debian package (CPack's DEB generator needs file for dpkg-shlibdeps) and the checks of published
  # games and desktop entries
  dpkg-dev file binutils desktop-file-utils
)
case $set_name in
play) packages=("${play[@]}") ;;
test) packages=("${test[@]}") ;;
*)
  echo "install-deps.sh: unknown set '$set_name' (play or test)" >&2
  exit 2
  ;;
esac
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
