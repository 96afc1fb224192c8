# Per-target libFuzzer options, shared by scripts/fuzz.sh and scripts/fuzz-smoke.sh: the longest input
# (about the largest seed) and how long one input may take before it counts as a hang. A playing target
# takes tens of milliseconds an input (a whole player starts and plays a few frames; scripts are stopped
# after 50 ms an evaluation), so seconds mean a native or a loop that does not end. The long run holds
# inputs to 5 s; the smoke run on a shared CI machine to 10 s.
# Usage: fuzz_options TARGET long|smoke
fuzz_options() {
	local timeout=5
	[ "$2" = smoke ] && timeout=10
	case "$1" in
	fuzz_scene_json) echo "-max_len=262144 -timeout=$timeout" ;;
	fuzz_script | fuzz_settings) echo "-max_len=4096 -timeout=$timeout" ;;
	*) echo "-max_len=65536 -timeout=$timeout" ;;
	esac
}
