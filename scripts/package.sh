#!/usr/bin/env bash
# Makes the Debian package prismora-player_VERSION_amd64.deb from a build (default build/, which is built
# first), with Depends: from dpkg-shlibdeps, and prints its path.
# Usage: scripts/package.sh [BUILD]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
[ -f "$build/CMakeCache.txt" ] || cmake -S "$top" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target prismora-player prismora-publish prismora-scene demo manual-pages package-changelog >/dev/null
# The package holds what `cmake --install` installs; cpack strips the executables.
log="$build/cpack.log"
if ! (cd "$build" && cpack -G DEB --config CPackConfig.cmake) >"$log" 2>&1; then
	cat "$log" >&2
	echo "package.sh: cpack failed (output above)" >&2
	exit 1
fi
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
deb="$build/package/prismora-player_${version}_amd64.deb"
[ -f "$deb" ] || { echo "package.sh: cpack wrote no $deb" >&2; exit 1; }
echo "$deb"
