#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a short while from the project's seeds (CI runs it
# with 30 s); any finding (crash, leak, out-of-memory, sanitizer report, an input slower than 10 s: a hang)
# fails the run, and the reproducer's path is printed. The long runs (scripts/fuzz.sh) hold inputs to 5 s.
# Usage: scripts/fuzz-smoke.sh [SECONDS per target, default 60] [WORKERS, default 1]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
workers=${2:-1}
build="$top/build-fuzz"
targets=($(cd "$top/fuzz" && ls fuzz_*.cpp | sed 's/\.cpp$//'))
CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DPRISMORA_FUZZ=ON -DPRISMORA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target "${targets[@]}" fuzz-seeds >"$build/fuzz-build.log" 2>&1 ||
	{ cat "$build/fuzz-build.log"; exit 1; }
source "$top/scripts/fuzz-options.sh"

work=$(mktemp -d /tmp/prismora-fuzz.XXXXXX)
trap 'rm -rf "$work"' EXIT
# Reproducers outlive the run: they are what a failure is about.
findings="$build/fuzz-smoke-findings"
rm -rf "$findings"
# No sound card on test machines: OpenAL's silent backend.
export ALSOFT_DRIVERS=null
export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$top/tests/lsan-suppressions.txt}
run() {
	local target="$1" name=${1#fuzz_}
	local parallel=()
	# Several workers run as jobs, each logging to fuzz-N.log; one runs in this process.
	[ "$workers" -gt 1 ] && parallel=(-jobs="$workers" -workers="$workers")
	mkdir -p "$work/corpus/$target" "$findings/$target"
	echo "fuzzing $target for ${seconds} s with $workers worker(s)"
	if ! (cd "$findings/$target" && "$build/$target" -max_total_time="$seconds" $(fuzz_options "$target" smoke) \
		-rss_limit_mb=2048 -artifact_prefix="$findings/$target/" "${parallel[@]}" -print_final_stats=1 \
		"$work/corpus/$target" "$build/fuzz-seeds/$name" >"$work/$target.log" 2>&1); then
		tail -n 60 "$work/$target.log" "$findings/$target"/fuzz-*.log 2>/dev/null
		echo "FAIL: $target found something; reproducers:" >&2
		find "$findings/$target" -maxdepth 1 -type f ! -name 'fuzz-*.log' >&2
		exit 1
	fi
	grep -h "stat::number_of_executed_units\|stat::peak_rss_mb" "$work/$target.log" "$findings/$target"/fuzz-*.log \
		2>/dev/null | sort | uniq -c | head -n 4 || true
}
for target in "${targets[@]}"; do
	run "$target"
done
echo "fuzz smoke passed"
