#!/usr/bin/env bash
# Regenerates the committed state-hash expectations from their recorded runs, on purpose only: after a
# change that is meant to change what a scene does. Prints, per expectation, which frames changed (the
# first few with the items that differ), so the change can be checked before it is committed.
#   scripts/rebase-expectations.sh [BUILD]      (BUILD defaults to ./build; the player and demo are built)
# Each expectation is tests/fixtures/replay/NAME.hash, made by replaying NAME.replay on the null driver.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
cmake --build "$build" --target prismora-player demo >/dev/null
player="$build/prismora-player"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Which document each recorded run plays.
document_of() {
	case "$1" in
	demo-*) echo "$build/demo.vxl" ;;
	*) echo "rebase-expectations: no document is known for $1" >&2; return 1 ;;
	esac
}

for replay in "$top"/tests/fixtures/replay/*.replay; do
	name=$(basename "$replay" .replay)
	expected="$top/tests/fixtures/replay/$name.hash"
	document=$(document_of "$name")
	"$player" "$document" --driver=null --replay="$replay" --store="$work/store-$name" \
		--state-hash="$work/$name.hash" 2>"$work/$name.err" ||
		{ cat "$work/$name.err" >&2; echo "rebase-expectations: $name: the replay failed" >&2; exit 1; }
	if [ ! -f "$expected" ]; then
		echo "$name: new expectation, $(grep -c '^frame ' "$work/$name.hash") frames"
	else
		# Frames whose hash differs, with the first items that changed in them.
		changed=$(awk '
			FNR == 1 { file++ }
			/^frame / { frame = $2; if (file == 1) old[frame] = $3; else new[frame] = $3; next }
			END {
				for (f in new) if (old[f] != new[f]) { print f }
				for (f in old) if (!(f in new)) { print f }
			}' "$expected" "$work/$name.hash" | sort -n | uniq)
		if [ -z "$changed" ]; then
			echo "$name: unchanged"
			continue
		fi
		# The new expectation is in place before anything is printed, so a closed output cannot lose it.
		cp "$work/$name.hash" "$expected.new" && mv "$expected" "$work/$name.old" && mv "$expected.new" "$expected"
		count=$(wc -l <<<"$changed")
		echo "$name: $count frames changed: $(head -n 20 <<<"$changed" | tr '\n' ' ')$([ "$count" -gt 20 ] && echo ...)"
		first=$(head -n 1 <<<"$changed")
		if "$player" "$document" --driver=null --replay="$replay" --store="$work/check-$name" \
			--expect-hash="$work/$name.old" 2>"$work/$name.diff"; then :; fi
		sed 's/^prismora-player: /  /' "$work/$name.diff"
		echo "  (first changed frame: $first)"
		continue
	fi
	cp "$work/$name.hash" "$expected"
done
