#!/usr/bin/env bash
# Soak: the stress document of SoakFixtures.h (clones and deletions every frame, particles, 3D and 2D
# sounds, script handlers that allocate, scene switches and reloads) plays FRAMES fixed-step frames on the
# null driver; resident memory after the last frame is within 5 % of memory after a tenth of them, and
# the run did what the document asks all along (the script's own counts in the log).
#   PRISMORA_SOAK_FRAMES=N   frames to play, a multiple of 10000 (default 100000: memory is compared at
#                            frames 10,000 and 100,000; CI plays 20000 and compares at 2,000)
#   PRISMORA_SANITIZE_PLAYER=PATH  a player built with -DPRISMORA_SANITIZE=ON: it plays the same document
#                            (PRISMORA_SANITIZE_SOAK_FRAMES frames, default the same N) and any leak at
#                            exit or other sanitizer report fails the test
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
FIXTURE="$BUILD/prismora-e2e-fixture"
frames=${PRISMORA_SOAK_FRAMES:-100000}
[[ "$frames" =~ ^[1-9][0-9]*$ && $((frames % 10000)) -eq 0 ]] ||
	e2e_fail "PRISMORA_SOAK_FRAMES must be a positive multiple of 10000, got '$frames'"
baseline=$((frames / 10))
command -v sox >/dev/null || e2e_fail "sox is not installed"

# A 50 ms tone: one-shot sounds end soon even when frames run many times faster than real time.
sox -n -r 22050 -c 1 -b 16 "$WORK/tone.wav" synth 0.05 sine 440 vol 0.5 || e2e_fail "sox wav"
"$FIXTURE" soak "$WORK/soak.vxl" "$WORK/tone.wav" || e2e_fail "fixture"

# OpenAL keeps the voices of the most sounds that ever played at once. How many play at once depends on
# how fast frames run against the mixer's real-time clock (a busy machine starves the mixer), so a cap
# keeps that pool the same size in every run; 64 is more than the document plays at once when not
# starved, so a sound seldom fails to start.
printf '[general]\ndrivers=null\nsources=64\n' >"$ALSOFT_CONF"
# glibc gives each thread that allocates (OpenAL's mixer and event threads) an arena of its own, whose
# freed memory stays resident in steps that come at random moments; with one arena resident memory
# follows what is live.
export MALLOC_ARENA_MAX=1

# Checks the log of a run of N frames: the script's count line for every 1000th frame, its counts
# growing as the document asks, and no line but those and the engine's start-up lines.
check_log() {
	local log="$1" n="$2" last
	[ "$(grep -c '^soak frame ' "$log")" -eq $((n / 1000)) ] ||
		e2e_fail "$(grep -c '^soak frame ' "$log") script count lines for $n frames: $(tail -n 3 "$log")"
	last=$(grep '^soak frame ' "$log" | tail -n 1)
	echo "last count line: $last"
	# soak frame N starts S switches W clones C removed R ticks T nodes K
	read -r _ _ f _ starts _ switches _ clones _ removed _ ticks _ nodes <<<"$last"
	[ "$f" -eq "$n" ] || e2e_fail "the last count line is for frame $f, not $n"
	# Three script clones every frame: none refused by the scene's clone limits.
	[ "$clones" -eq $((3 * n)) ] || e2e_fail "$clones script clones in $n frames, not $((3 * n))"
	[ "$removed" -ge $((2 * n)) ] || e2e_fail "only $removed script clones removed by the script"
	# Scenes start (the first, then after reloads) about every 59 frames: "Soak A" twice and "Soak B" once
	# for each switch by the script, which comes every 176 frames.
	[ "$starts" -ge $((n / 80)) ] || e2e_fail "only $starts scene starts (reloads) in $n frames"
	[ "$switches" -ge $((n / 250)) ] || e2e_fail "only $switches switches by the script in $n frames"
	# Each clone's own timer runs a script every 100 ms of its life.
	[ "$ticks" -ge $((n / 4)) ] || e2e_fail "only $ticks runs of the clones' timer script"
	# Clones delete themselves: the scene stays small (27 nodes at every count line when it was made).
	awk '/^soak frame / && $NF > 60 { bad = $0 } END { if (bad) { print bad; exit 1 } }' "$log" ||
		e2e_fail "clones pile up in the scene"
	# Anything else in the log is a fault: a script error, a refused clone, a node or sound that failed.
	local other
	other=$(grep -v -e '^soak frame ' -e '^Irrlicht Engine version ' -e '^Linux ' "$log" | sort | uniq -c | sort -rn)
	# A sound may still fail to start when the mixer is starved (every source busy): allowed, not more.
	other=$(grep -v ' Could not play sound: tone.wav$' <<<"$other" || true)
	[ -z "$other" ] || e2e_fail "unexpected log lines: $other"
}

start=$(date +%s)
timeout 3000 "$PLAYER" "$WORK/soak.vxl" -debug --driver=null --frames="$frames" --fixed-step=16 \
	--log="$WORK/soak.log" --memory-trace="$WORK/memory.txt" >"$WORK/player.out" 2>&1 ||
	e2e_fail "the player did not end cleanly ($?): $(tail -n 5 "$WORK/player.out")"
echo "$frames frames in $(($(date +%s) - start)) s"
check_log "$WORK/soak.log" "$frames"

rss_at() {
	awk -v f="$1" '$1 == "frame" && $2 == f && $3 == "rss" && $4 ~ /^[0-9]+$/ { print $4 }' "$WORK/memory.txt"
}
early=$(rss_at "$baseline")
late=$(rss_at "$frames")
[ -n "$early" ] && [ -n "$late" ] ||
	e2e_fail "no resident memory for frame $baseline or $frames: $(tail -n 3 "$WORK/memory.txt")"
echo "resident memory: $early KB at frame $baseline, $late KB at frame $frames"
awk -v a="$early" -v b="$late" 'BEGIN { exit !(b <= a * 1.05 && b >= a * 0.95) }' ||
	e2e_fail "resident memory changed from $early KB at frame $baseline to $late KB at frame $frames" \
		"(more than 5 %); frame:KB $(awk '{ printf "%s:%s ", $2, $4 }' "$WORK/memory.txt")"

if [ -n "${PRISMORA_SANITIZE_PLAYER:-}" ]; then
	[ -x "$PRISMORA_SANITIZE_PLAYER" ] || e2e_fail "PRISMORA_SANITIZE_PLAYER=$PRISMORA_SANITIZE_PLAYER is no program"
	sanitized=${PRISMORA_SANITIZE_SOAK_FRAMES:-$frames}
	[[ "$sanitized" =~ ^[1-9][0-9]*$ && $((sanitized % 1000)) -eq 0 ]] ||
		e2e_fail "PRISMORA_SANITIZE_SOAK_FRAMES must be a positive multiple of 1000, got '$sanitized'"
	start=$(date +%s)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		timeout 6000 "$PRISMORA_SANITIZE_PLAYER" "$WORK/soak.vxl" -debug --driver=null --frames="$sanitized" \
		--fixed-step=16 --log="$WORK/sanitized.log" >"$WORK/sanitized.out" 2>&1 ||
		e2e_fail "the sanitizer build failed ($?):" \
			"$(grep -m 1 -A 30 -e 'ERROR:' -e 'runtime error' "$WORK/sanitized.out" || tail -n 30 "$WORK/sanitized.out")"
	! grep -q -e 'Sanitizer' -e 'runtime error' "$WORK/sanitized.out" ||
		e2e_fail "sanitizer report: $(grep -m 1 -A 30 -e 'Sanitizer' -e 'runtime error' "$WORK/sanitized.out")"
	echo "sanitizer build: $sanitized frames in $(($(date +%s) - start)) s, no report"
	check_log "$WORK/sanitized.log" "$sanitized"
fi
echo "PASS"
