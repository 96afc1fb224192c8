#!/usr/bin/env bash
# Checks a Debian package of the player: its files are those of packaging/package-files.txt (a file added
# or dropped on purpose goes into that list) and every page of docs/, the executables are stripped, and
# Depends names the libraries the player loads.
# Usage: scripts/check-package.sh DEB
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
deb=$1
fail() { echo "check-package: $*" >&2; exit 1; }
list="$top/packaging/package-files.txt"
expected=$( (cat "$list"; for page in "$top"/docs/*.md; do echo "/usr/share/doc/prismora-player/${page##*/}"; done) | sort)
actual=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' | grep -v '/$' | sort)
if [ "$expected" != "$actual" ]; then
	diff <(printf '%s\n' "$expected") <(printf '%s\n' "$actual") | sed 's/^/  /' >&2
	fail "the package's files differ from $list and docs/ (< expected, > packaged)"
fi
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libirrlicht1.8 libmozjs-102-0 libopenal1 libsndfile1 libopenmpt0 libsqlite3-0 libgl1; do
	[[ ", $depends," == *", $library "* || ", $depends," == *", $library,"* ]] || fail "Depends lacks $library: $depends"
done
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
for command in prismora-player prismora-publish prismora-scene; do
	readelf -S "$unpacked/usr/bin/$command" | grep -q '\.debug_info' && fail "$command is not stripped"
done
zcat "$unpacked/usr/share/man/man1/prismora-player.1.gz" | grep -q '^\.TH PRISMORA-PLAYER 1' || fail "the player's manual page is not one"
echo "check-package: $(basename "$deb"): $(printf '%s\n' "$actual" | wc -l) files as listed; Depends: $depends"
