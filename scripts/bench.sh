#!/usr/bin/env bash
# The benchmarks of the player against stock Irrlicht 1.8.5 doing the same work, in the same run.
#
# Usage: scripts/bench.sh [--quick] [--json FILE] [--markdown FILE] [--start=exit|trace] [--only REGEX]
#                         [--reps N] [--build DIR]
#   --quick          3 repetitions and shorter timings (a smoke run of a minute or two)
#   --json FILE      also writes the results as a JSON array of {name, ours, peer, unit, ratio, better}
#   --markdown FILE  also writes the table as Markdown, with the machine and the load average
#   --start=MODE     how start-up is measured: trace (default) takes our first-frame time from the first
#                    line of the player's --trace file and stock's from its program's own report, both in
#                    milliseconds since the process started; exit is process start to exit after one frame
#   --only REGEX     runs the benchmarks whose names match (grep -E)
#   --reps N         repetitions of each pair (default 11, quick 3)
#   --build DIR      the Release build folder (default build-bench/ at the top of the tree)
#
# Builds in Release in its own folder, then runs every benchmark as pairs: ours and stock alternate, one
# repetition each in turn (the order flips every repetition), so a machine whose speed drifts slows both
# alike. Each figure is the median of the repetitions; ratio is ours / peer. Loads and start-up run in
# fresh processes (one per repetition, after one warm-up each); frames are timed inside one process per
# repetition with Google Benchmark (CPU time). Exit code 1 when a benchmark could not run or a run did not do
# its work; never for a missed goal (the table says which way is better, not what the goal is).
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-bench"
reps=""
quick=0
json=""
markdown=""
start_mode=trace
only=""
while [ $# -gt 0 ]; do
	case "$1" in
		--quick) quick=1 ;;
		--json) json=$2; shift ;;
		--json=*) json=${1#--json=} ;;
		--markdown) markdown=$2; shift ;;
		--markdown=*) markdown=${1#--markdown=} ;;
		--start=exit|--start=trace) start_mode=${1#--start=} ;;
		--only) only=$2; shift ;;
		--only=*) only=${1#--only=} ;;
		--reps) reps=$2; shift ;;
		--reps=*) reps=${1#--reps=} ;;
		--build) build=$2; shift ;;
		--build=*) build=${1#--build=} ;;
		-h|--help) sed -n '2,24p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
		*) echo "bench.sh: unknown argument $1 (see --help)" >&2; exit 2 ;;
	esac
	shift
done
if [ -z "$reps" ]; then
	[ $quick -eq 1 ] && reps=3 || reps=11
fi
case "$reps" in ''|*[!0-9]*|0) echo "bench.sh: --reps wants a positive number" >&2; exit 2 ;; esac
# Google Benchmark's least time per figure: enough for a stable median, short enough for the whole run.
[ $quick -eq 1 ] && min_time=0.1 || min_time=0.4
# Absolute paths: the output files are written after changing nothing, but the user may give relative ones.
abs() { case "$1" in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }
[ -n "$json" ] && json=$(abs "$json")
[ -n "$markdown" ] && markdown=$(abs "$markdown")

echo "building in $build (Release)" >&2
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPRISMORA_BUILD_TESTS=OFF \
	-DPRISMORA_BUILD_BENCH=ON >"$build.log" 2>&1 \
	&& cmake --build "$build" -j "${BENCH_JOBS:-8}" >>"$build.log" 2>&1 \
	|| { echo "bench.sh: the build failed, see $build.log" >&2; tail -20 "$build.log" >&2; exit 1; }
rm -f "$build.log"

work=$(mktemp -d /tmp/prismora-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
# Sound through OpenAL's null backend: the benchmarks measure the player, not this machine's sound device.
printf '[general]\ndrivers=null\n' >"$work/alsoft.conf"
export ALSOFT_CONF="$work/alsoft.conf"
fail() { echo "bench.sh: $*" >&2; exit 1; }

# The documents: 1 M triangles (100 mesh nodes of 10,000) as ours and as .b3d, start-up with and without a
# script, and the demo.
"$build/bench_collision_world" --write-document "$work/million.vxl" >/dev/null || fail "cannot write the 1 M-triangle document"
"$build/bench-load" write-b3d "$work/million.vxl" "$work/million.b3d" >/dev/null || fail "cannot write the .b3d"
for name in start start-noscript; do
	"$build/prismora-scene" compile "$top/bench/documents/$name.json" -o "$work/$name.vxl" >/dev/null \
		|| fail "cannot compile bench/documents/$name.json"
done
cp "$build/demo.vxl" "$work/demo.vxl" || fail "no demo in $build"

wanted() { [ -z "$only" ] || echo "$1" | grep -Eq -- "$only"; }
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) exit 1; if (NR % 2) print v[(NR + 1) / 2]; else printf "%.6g\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

results="$work/results"
: >"$results"
# record NAME OURS PEER UNIT BETTER
record() {
	local ratio
	ratio=$(awk -v a="$2" -v b="$3" 'BEGIN { if (b == 0) print "null"; else printf "%.3f\n", a / b }')
	printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$1" "$2" "$3" "$4" "$ratio" "$5" >>"$results"
	printf '%-20s %12s %12s %-4s %7s  %s\n' "$1" "$2" "$3" "$4" "$ratio" "$5" >&2
}
# Rounds to the figure's unit: three significant digits are all the noise leaves.
round() { awk -v v="$1" 'BEGIN { printf "%.4g\n", v }'; }

# One Google Benchmark figure: gbench BINARY BENCHMARK COLUMN [EXTRA FLAGS] prints the column (cpu_time or
# a counter) of the benchmark's row, after checking that the run reported no error.
gbench() {
	local binary=$1 benchmark=$2 column=$3
	shift 3
	"$build/$binary" --benchmark_filter="^$benchmark(/.*)?\$" --benchmark_format=csv --benchmark_min_time=$min_time "$@" \
		>"$work/gbench.csv" 2>"$work/gbench.err" || { cat "$work/gbench.err" >&2; return 1; }
	awk -F, -v want="$column" -v name="$benchmark" '
		NR == 1 { for (i = 1; i <= NF; ++i) { h = $i; gsub(/"/, "", h); if (h == want) c = i; if (h == "error_occurred") e = i } next }
		{ n = $1; gsub(/"/, "", n); sub(/\/.*/, "", n) }
		n == name { if (e && $e == "true") { print "error: " $0 > "/dev/stderr"; exit 1 } print $c; found = 1; exit }
		END { if (!found) exit 1 }' "$work/gbench.csv"
}

# A pair of Google Benchmark figures: gbench_pair NAME UNIT BETTER BINARY OURS PEER COLUMN
gbench_pair() {
	local name=$1 unit=$2 better=$3 binary=$4 ours=$5 peer=$6 column=$7
	wanted "$name" || return 0
	local a=() b=() i x y
	for i in $(seq 1 "$reps"); do
		if [ $((i % 2)) -eq 1 ]; then
			x=$(gbench "$binary" "$ours" "$column") || fail "$name: $ours did not run"
			y=$(gbench "$binary" "$peer" "$column") || fail "$name: $peer did not run"
		else
			y=$(gbench "$binary" "$peer" "$column") || fail "$name: $peer did not run"
			x=$(gbench "$binary" "$ours" "$column") || fail "$name: $ours did not run"
		fi
		a+=("$x")
		b+=("$y")
	done
	record "$name" "$(round "$(printf '%s\n' "${a[@]}" | median)")" "$(round "$(printf '%s\n' "${b[@]}" | median)")" \
		"$unit" "$better"
}

# A Google Benchmark figure against a constant: gbench_const NAME UNIT BETTER BINARY BENCH COLUMN SCALE PEER
# (the figure is multiplied by SCALE).
gbench_const() {
	local name=$1 unit=$2 better=$3 binary=$4 benchmark=$5 column=$6 scale=$7 peer=$8 a=() i x
	wanted "$name" || return 0
	for i in $(seq 1 "$reps"); do
		x=$(gbench "$binary" "$benchmark" "$column") || fail "$name: $benchmark did not run"
		a+=("$(awk -v v="$x" -v s="$scale" 'BEGIN { print v * s }')")
	done
	record "$name" "$(round "$(printf '%s\n' "${a[@]}" | median)")" "$peer" "$unit" "$better"
}

# One fresh process: run_process FIELD OUT -- COMMAND... prints FIELD (wall_ms or maxrss_kb) of the
# process, or the number after FIELD in what the command printed (load_ms, first_frame_ms); fails when the
# command did not exit 0.
run_process() {
	local field=$1 out=$2 line
	shift 3
	rm -f "$out"
	line=$("$build/bench-process" --out "$out" -- "$@") || return 1
	case "$line" in *" status 0") ;; *) echo "$* : $line: $(tail -5 "$out")" >&2; return 1 ;; esac
	case "$field" in
		wall_ms|maxrss_kb) echo "$line" | awk -v f="$field" '{ for (i = 1; i < NF; ++i) if ($i == f) print $(i + 1) }' ;;
		*) awk -v f="$field" '{ for (i = 1; i < NF; ++i) if ($i == f) { print $(i + 1); found = 1; exit } } END { if (!found) exit 1 }' "$out" \
			|| { echo "$* printed no $field: $(tail -5 "$out")" >&2; return 1; } ;;
	esac
}

# Our first-frame time from the player's trace: the first line holds the milliseconds since the process
# started, as a number after a word naming the first frame or the start ("first_frame_ms 23.4"), or a number
# followed by "ms" or ending in it ("23.4 ms", "23.4ms"). A first line without one fails: the player does not
# write the time yet. Only used with --start=trace.
trace_first_frame_ms() {
	head -n 1 "$1" | awk '{
		for (i = 1; i <= NF; ++i) {
			v = $i
			if (v ~ /^[0-9.]+ms$/) { sub(/ms$/, "", v); print v; exit }
			if (v ~ /^[0-9.]+$/ && ((i > 1 && $(i - 1) ~ /first|start/) || (i < NF && $(i + 1) == "ms"))) { print v; exit }
		}
		exit 1 }'
}

# A pair of fresh-process figures: process_pair NAME UNIT BETTER SCALE OURS_FIELD PEER_FIELD OURS_CMD -- PEER_CMD
# (each command one string, split as words; SCALE divides both figures, e.g. 1024 for KiB to MiB).
# OURS_FIELD "trace" reads our first-frame time from the trace file the command writes to $work/trace.
process_pair() {
	local name=$1 unit=$2 better=$3 scale=$4 ours_field=$5 peer_field=$6 ours_cmd=$7 peer_cmd=$9
	wanted "$name" || return 0
	local a=() b=() i x y
	# shellcheck disable=SC2086
	for i in $(seq 0 "$reps"); do
		if [ $((i % 2)) -eq 1 ]; then
			x=$(ours_figure "$ours_field" $ours_cmd) || fail "$name: ours failed"
			y=$(run_process "$peer_field" "$work/peer.out" -- $peer_cmd) || fail "$name: stock failed"
		else
			y=$(run_process "$peer_field" "$work/peer.out" -- $peer_cmd) || fail "$name: stock failed"
			x=$(ours_figure "$ours_field" $ours_cmd) || fail "$name: ours failed"
		fi
		# Run 0 is the warm-up of both (page cache, dynamic loader's caches).
		[ "$i" -eq 0 ] && continue
		a+=("$(awk -v v="$x" -v s="$scale" 'BEGIN { print v / s }')")
		b+=("$(awk -v v="$y" -v s="$scale" 'BEGIN { print v / s }')")
	done
	record "$name" "$(round "$(printf '%s\n' "${a[@]}" | median)")" "$(round "$(printf '%s\n' "${b[@]}" | median)")" \
		"$unit" "$better"
}
ours_figure() {
	local field=$1
	shift
	if [ "$field" = trace ]; then
		rm -f "$work/trace"
		run_process wall_ms "$work/ours.out" -- "$@" >/dev/null || return 1
		trace_first_frame_ms "$work/trace" || { echo "no first-frame time in the trace: $(head -n 1 "$work/trace")" >&2; return 1; }
	else
		run_process "$field" "$work/ours.out" -- "$@"
	fi
}

# A fresh-process figure against a constant: process_const NAME UNIT BETTER FIELD PEER COMMAND...
process_const() {
	local name=$1 unit=$2 better=$3 field=$4 peer=$5 a=() i x
	shift 5
	wanted "$name" || return 0
	for i in $(seq 0 "$reps"); do
		x=$(run_process "$field" "$work/ours.out" -- "$@") || fail "$name: ours failed"
		[ "$i" -eq 0 ] || a+=("$x")
	done
	record "$name" "$(round "$(printf '%s\n' "${a[@]}" | median)")" "$peer" "$unit" "$better"
}

player="$build/prismora-player --store=$work/store --driver=null"
printf '%-20s %12s %12s %-4s %7s  %s\n' name ours stock unit ratio better >&2

process_pair load/b3d ms lower 1 load_ms load_ms "$build/bench-load document $work/million.vxl" -- \
	"$build/bench-stock load $work/million.b3d"
process_pair load/memcpy ms lower 1 load_ms load_ms "$build/bench-load document $work/million.vxl" -- \
	"$build/bench-load memcpy $work/million.vxl"
gbench_pair frame/nodes us lower bench_scene BM_Frame1000MeshNodes_Prismora BM_Frame1000MeshNodes_StockIrrlicht cpu_time
gbench_pair frame/movement us lower bench_movement BM_Frame1000MovingNodes_Prismora \
	BM_Frame1000MovingNodes_StockIrrlicht cpu_time
gbench_pair particles/steady us lower bench_particles BM_ParticlesSteady_Prismora BM_ParticlesSteady_StockIrrlicht \
	cpu_time
gbench_pair particles/fill ms lower bench_particles BM_ParticlesFill_Prismora BM_ParticlesFill_StockIrrlicht \
	cpu_time
gbench_pair collision/walkers us lower bench_collision_world BM_Walkers100_OursTree BM_Walkers100_StockIrrlicht \
	cpu_time
if [ "$start_mode" = trace ]; then
	start_field=trace
	peer_start_field=first_frame_ms
	trace="--trace=$work/trace"
else
	start_field=wall_ms
	peer_start_field=wall_ms
	trace=""
fi
process_pair start/null ms lower 1 "$start_field" "$peer_start_field" "$player --frames=1 $trace $work/start.vxl" -- \
	"$build/bench-stock start"
process_pair start/null-noscript ms lower 1 "$start_field" "$peer_start_field" \
	"$player --frames=1 $trace $work/start-noscript.vxl" -- "$build/bench-stock start"
process_pair memory/1m MiB lower 1024 maxrss_kb maxrss_kb "$player --frames=10 $work/million.vxl" -- \
	"$build/bench-stock play $work/million.b3d 10"
# Google Benchmark reports the per-call counter in seconds.
gbench_const script/get us lower bench_script BM_ScriptGetNodePosition per_call 1e6 0.5
process_const demo/headless ms lower wall_ms 300 $player --frames=600 --fixed-step=16 "$work/demo.vxl"

load=$(cut -d' ' -f1-3 /proc/loadavg)
cpu="$(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //') at $(grep -m1 'cpu MHz' /proc/cpuinfo | sed 's/.*: //;s/\..*//') MHz"
memory=$(awk '/MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo)
cores=$(grep -c '^processor' /proc/cpuinfo)
echo >&2
echo "machine: $cpu, $cores logical processors, $memory; load average after the run: $load; $reps repetitions" >&2
echo
printf '%-20s %12s %12s %-4s %7s  %s\n' name ours stock unit ratio better
awk -F'\t' '{ printf "%-20s %12s %12s %-4s %7s  %s\n", $1, $2, $3, $4, $5, $6 }' "$results"

if [ -n "$json" ]; then
	awk -F'\t' 'BEGIN { print "[" } { printf "%s  {\"name\": \"%s\", \"ours\": %s, \"peer\": %s, \"unit\": \"%s\", \"ratio\": %s, \"better\": \"%s\"}", (NR > 1 ? ",\n" : ""), $1, $2, $3, $4, $5, $6 }
		END { print "\n]" }' "$results" >"$json" || fail "cannot write $json"
fi
if [ -n "$markdown" ]; then
	{
		echo "| name | ours | stock | unit | ours / stock | better |"
		echo "|---|---|---|---|---|---|"
		awk -F'\t' '{ printf "| `%s` | %s | %s | %s | %s | %s |\n", $1, $2, $3, $4, $5, $6 }' "$results"
		echo
		echo "Machine: $cpu, $cores logical processors, $memory. Load average after the run: $load. Medians of $reps"
		echo "repetitions; start-up measured as \`--start=$start_mode\`; $(date -u '+%Y-%m-%d %H:%M UTC')."
	} >"$markdown" || fail "cannot write $markdown"
fi
