#!/usr/bin/env bash
# The long fuzz run: builds the fuzz targets with clang (build-fuzz/), then runs every target for SECONDS
# with one worker per core (libFuzzer's -fork), one after the other, collecting every finding instead of
# stopping at the first. Each target's corpus grows in build-fuzz/fuzz-corpus/TARGET (seeded from the
# fixtures, build-fuzz/fuzz-seeds/), this run's findings go to build-fuzz/fuzz-findings/TARGET. Prints each
# target's executions, coverage and findings (count and paths); exits 1 when there are findings.
# Usage: [PRISMORA_FUZZ_WORKERS=N] scripts/fuzz.sh SECONDS [TARGET...]   (default: every fuzz/fuzz_*.cpp)
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 1 ] || { echo "usage: scripts/fuzz.sh SECONDS [TARGET...]" >&2; exit 2; }
seconds=$1
shift
build="$top/build-fuzz"
# PRISMORA_FUZZ_WORKERS: fewer workers, to run several targets side by side.
workers=${PRISMORA_FUZZ_WORKERS:-$(nproc)}
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=($(cd "$top/fuzz" && ls fuzz_*.cpp | sed 's/\.cpp$//'))

CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DPRISMORA_FUZZ=ON -DPRISMORA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target "${targets[@]}" fuzz-seeds >"$build/fuzz-build.log" 2>&1 ||
	{ cat "$build/fuzz-build.log"; exit 1; }
# Options of each target: the longest input, and what one input may take at most (a hang otherwise).
source "$top/scripts/fuzz-options.sh"

# No sound card on test machines: OpenAL's silent backend.
export ALSOFT_DRIVERS=null
export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$top/tests/lsan-suppressions.txt}
summary=()
found=0
for target in "${targets[@]}"; do
	name=${target#fuzz_}
	corpus="$build/fuzz-corpus/$target"
	findings="$build/fuzz-findings/$target"
	# Findings are this run's; the corpus keeps growing from run to run.
	rm -rf "$findings"
	mkdir -p "$corpus" "$findings"
	log="$findings/fuzz.log"
	echo "fuzzing $target for $seconds s with $workers workers (log: $log)"
	# The exit status is the last worker's; the findings folder is what counts.
	"$build/$target" -fork="$workers" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
		-max_total_time="$seconds" $(fuzz_options "$target" long) -rss_limit_mb=2048 -artifact_prefix="$findings/" \
		-print_final_stats=1 "$corpus" "$build/fuzz-seeds/$name" >"$log" 2>&1 || true
	# The last status line of the fork's parent: "#EXECS: cov: C ft: F corp: N exec/s E oom/timeout/crash: ..."
	status=$(grep -E '^#[0-9]+: cov:' "$log" | tail -n 1)
	files=$(find "$findings" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
		-o -name 'oom-*' -o -name 'slow-unit-*' \) | sort)
	count=$(printf '%s' "$files" | grep -c . || true)
	if [ -z "$status" ]; then
		# The fork's parent never reported: the target did not start (see its log).
		found=1
		summary+=("$target: did not run, see $log")
		continue
	fi
	executions=${status%%:*}
	summary+=("$target: executions ${executions#\#} (${status#*: }) findings $count")
	if [ "$count" -gt 0 ]; then
		found=1
		while read -r f; do summary+=("    $f"); done <<<"$files"
	fi
done
echo
printf '%s\n' "${summary[@]}"
exit $found
