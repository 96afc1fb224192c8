#!/usr/bin/env bash
# A portable game unpacks into a private cache folder named by its archive's checksum and plays with the
# libraries it carries; a damaged unpacked file is replaced, a damaged archive and a planted symlink are
# refused, and nothing runs from them.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
"$MAKE_DOC" "$WORK/doc.vxl" --empty --title "Portable" || e2e_fail "make document"
"$PUBLISH" "$WORK/doc.vxl" -o "$WORK/game" --portable >"$WORK/out.txt" || e2e_fail "publish --portable: $(cat "$WORK/out.txt")"
grep -Eq "^wrote $WORK/game \([0-9.]+ MB, portable: the game and [0-9]+ libraries\)" "$WORK/out.txt" \
	|| e2e_fail "publish said: $(cat "$WORK/out.txt")"
size=$(sed -n 's/^size=\([0-9]*\)$/\1/p' "$WORK/game" | head -n 1)
sum=$(tail -c "$size" "$WORK/game" | sha256sum | cut -d' ' -f1)
grep -q "^sum=$sum$" "$WORK/game" || e2e_fail "the script does not carry its archive's sum"

play() { # CACHE [ARGS...]: runs the game with XDG_CACHE_HOME=CACHE, headless
	local cache=$1
	shift
	XDG_CACHE_HOME="$cache" timeout 60 "$WORK/game" --driver=null "$@"
}

# First run: unpacks, plays with the carried libraries, passes arguments on, keeps the caller's umask.
umask 022
LD_DEBUG=libs play "$WORK/cache" --frames=3 --trace="$WORK/trace.txt" 2>"$WORK/ld.txt" || e2e_fail "first run failed"
[ "$(grep -c '^frame ' "$WORK/trace.txt")" -eq 3 ] || e2e_fail "the arguments did not reach the player: $(cat "$WORK/trace.txt")"
[ "$(stat -c %a "$WORK/trace.txt")" = 644 ] || e2e_fail "the game ran with umask giving $(stat -c %a "$WORK/trace.txt")"
dir="$WORK/cache/prismora/$sum"
[ "$(stat -c %a "$WORK/cache/prismora")" = 700 ] || e2e_fail "cache folder has mode $(stat -c %a "$WORK/cache/prismora")"
[ -x "$dir/game" ] || e2e_fail "nothing unpacked into $dir: $(ls -R "$WORK/cache")"
for library in libIrrlicht.so libmozjs-102.so libopenal.so libfreetype.so libstdc++.so; do
	grep -q "calling init: $dir/lib/$library" "$WORK/ld.txt" || e2e_fail "$library was not loaded from $dir/lib"
done
# Opened only when a document needs them, so not in ldd's report of the player, but carried all the same.
for library in libsndfile.so.1 libopenmpt.so.0 libsqlite3.so.0 libFLAC.so libvorbis.so; do
	ls "$dir/lib" | grep -q "^$library" || e2e_fail "$library is not carried"
done
for library in libc.so libGL.so libX11.so libxcb.so libGLX.so; do
	ls "$dir/lib" | grep -q "^$library" && e2e_fail "$library is carried; it must come from the system"
done
ls -a "$WORK/cache/prismora" | grep -q unpack && e2e_fail "an unpack folder was left behind"

# A damaged unpacked library is noticed and the game unpacked again.
truncate -s 1000 "$dir/lib/libIrrlicht.so.1.8"
play "$WORK/cache" --frames=1 || e2e_fail "the run after a damaged library failed"
cmp -s "$dir/lib/libIrrlicht.so.1.8" "$(ldconfig -p | sed -n 's/.*libIrrlicht.so.1.8 .*=> //p' | head -n 1)" \
	|| e2e_fail "the damaged library was not replaced"

# A damaged archive: refused before anything is unpacked or run.
cp "$WORK/game" "$WORK/bad"
length=$(stat -c %s "$WORK/bad")
printf 'X' | dd of="$WORK/bad" bs=1 seek=$((length - 5000)) conv=notrunc 2>/dev/null
XDG_CACHE_HOME="$WORK/cache2" timeout 60 "$WORK/bad" --driver=null --frames=1 --trace="$WORK/bad-trace.txt" 2>"$WORK/err.txt"
rc=$?
[ $rc -eq 127 ] || e2e_fail "a damaged archive exited $rc, not 127"
grep -q "is damaged: its archive does not match its checksum" "$WORK/err.txt" || e2e_fail "damaged archive said: $(cat "$WORK/err.txt")"
[ -e "$WORK/bad-trace.txt" ] && e2e_fail "the player ran from a damaged archive"
[ -z "$(ls -A "$WORK/cache2/prismora")" ] || e2e_fail "a damaged archive left: $(ls -A "$WORK/cache2/prismora")"

# A cache folder planted as a symlink (to a folder another could read) is not used.
mkdir -p "$WORK/cache3" "$WORK/elsewhere"
ln -s "$WORK/elsewhere" "$WORK/cache3/prismora"
play "$WORK/cache3" --frames=1 2>"$WORK/err.txt"
rc=$?
[ $rc -eq 127 ] || e2e_fail "a symlinked cache folder exited $rc, not 127"
grep -q "is not a folder of this user's" "$WORK/err.txt" || e2e_fail "symlinked cache said: $(cat "$WORK/err.txt")"
[ -z "$(ls -A "$WORK/elsewhere")" ] || e2e_fail "unpacked through the symlink: $(ls -A "$WORK/elsewhere")"

# An existing cache folder open to others is made private; a relative XDG_CACHE_HOME means ~/.cache.
mkdir -p -m 755 "$WORK/home/.cache/prismora"
HOME="$WORK/home" play "relative/cache" --frames=1 || e2e_fail "run with a relative XDG_CACHE_HOME failed"
[ -x "$WORK/home/.cache/prismora/$sum/game" ] || e2e_fail "a relative XDG_CACHE_HOME was not ignored"
[ "$(stat -c %a "$WORK/home/.cache/prismora")" = 700 ] || e2e_fail "the cache folder was left open to others"
echo "PASS"
