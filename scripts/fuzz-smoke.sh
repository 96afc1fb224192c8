#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a short while from the project's seeds; any
# finding (crash, leak, out-of-memory, an input slower than 10 s: a hang) fails the run. The long runs
# of fuzz/README.md hold inputs to 2 s; a minute on a shared CI machine holds them to what a hang is.
# Usage: scripts/fuzz-smoke.sh [SECONDS per target, default 60] [WORKERS, default 1]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
workers=${2:-1}
build="$top/build-fuzz"
CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DPRISMORA_FUZZ=ON -DPRISMORA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzz_document fuzz_image fuzz_script_rewriter prismora-fuzz-seeds prismora-e2e-fixture prismora-make-demo \
	>"$build/fuzz-build.log" 2>&1 || { cat "$build/fuzz-build.log"; exit 1; }

work=$(mktemp -d /tmp/prismora-fuzz.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/documents" "$work/images" "$work/scripts" "$work/findings"
"$build/prismora-make-demo" "$work/documents/demo.vxl"
for kind in cube particles fps overlay; do "$build/prismora-e2e-fixture" "$kind" "$work/documents/$kind.vxl"; done
"$build/prismora-fuzz-seeds" "$work/documents" >/dev/null
cp "$top"/tests/fixtures/fuzz/*.vxl "$work/documents/"
cp "$top"/tests/fixtures/images/* "$work/images/" 2>/dev/null || true
cp "$top"/tests/fixtures/scripts/* "$top"/examples/demo/demo.js "$work/scripts/"

# No sound card on test machines: OpenAL's silent backend.
printf '[general]\ndrivers=null\n' >"$work/alsoft.conf"
export ALSOFT_CONF="$work/alsoft.conf"
export ASAN_OPTIONS=detect_leaks=1
run() {
	local target="$1" corpus="$2"
	local parallel=()
	# Several workers run as jobs, each logging to findings/fuzz-N.log; one runs in this process.
	[ "$workers" -gt 1 ] && parallel=(-jobs="$workers" -workers="$workers")
	echo "fuzzing $target for ${seconds} s with $workers worker(s)"
	if ! (cd "$work/findings" && "$build/$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
		-rss_limit_mb=2048 "${parallel[@]}" -print_final_stats=1 "$corpus" >"$work/$target.log" 2>&1); then
		tail -n 60 "$work/$target.log" "$work"/findings/fuzz-*.log 2>/dev/null
		ls "$work/findings"
		echo "FAIL: $target found something (inputs above)" >&2
		exit 1
	fi
	grep -h "stat::number_of_executed_units\|stat::peak_rss_mb" "$work/$target.log" "$work"/findings/fuzz-*.log 2>/dev/null \
		| sort | uniq -c | head -n 4 || true
}
run fuzz_document "$work/documents"
run fuzz_image "$work/images"
run fuzz_script_rewriter "$work/scripts"
echo "fuzz smoke passed"
