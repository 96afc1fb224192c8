#!/usr/bin/env bash
# Launchers and desktop entries pass arguments of their own: a published game started with an option it
# does not know, a file name, or both plays its own document (the screenshot shows its colour) and exits
# 0, with one line per ignored argument on standard error and in the log; the bare player plays its
# first FILE and ignores a second the same way. Our own options work in any position, and our own
# failures keep their exit codes.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
e2e_start_display

"$MAKE_DOC" "$WORK/doc.vxl" --empty --title "Launcher Game" --background 0xFF336699 || e2e_fail "make document"
"$MAKE_DOC" "$WORK/other.vxl" --empty --title "Other Document" --background 0xFF00FF00 || e2e_fail "make other"
"$PUBLISH" "$WORK/doc.vxl" -o "$WORK/game" --quiet || e2e_fail "publish"
GAME_COLOUR=51,102,153 OTHER_COLOUR=0,255,0
UNKNOWN="': not an option of the player (see --help)"
OWN="': this game plays its own document"

# Each case: colour of the window centre | the lines expected on stderr, separated by ";" | command.
cases=(
	"$GAME_COLOUR|ignored argument '--foo$UNKNOWN|$WORK/game --foo"
	"$GAME_COLOUR|ignored argument 'bar$OWN|$WORK/game bar"
	"$GAME_COLOUR|ignored argument '--foo$UNKNOWN;ignored argument 'bar$OWN|$WORK/game --foo bar"
	"$GAME_COLOUR|ignored argument '$WORK/other.vxl$OWN;ignored argument '-x$UNKNOWN|$WORK/game $WORK/other.vxl -x"
	"$GAME_COLOUR||$WORK/game"
	"$GAME_COLOUR|ignored argument '$WORK/other.vxl': only one FILE is played ('$WORK/doc.vxl')|$PLAYER $WORK/doc.vxl $WORK/other.vxl"
	"$OTHER_COLOUR|ignored argument '--foo$UNKNOWN|$PLAYER --foo $WORK/other.vxl"
)
n=0
for entry in "${cases[@]}"; do
	IFS='|' read -r colour lines command <<<"$entry"
	n=$((n + 1))
	program=${command%% *}
	rest=""
	[ "$program" != "$command" ] && rest=${command#* }
	# Our own options go last, around the others or first: each keeps working.
	case $((n % 3)) in
		0) $program $rest --driver=burnings --frames=3 --screenshot="$WORK/$n.png" --log="$WORK/$n.log" ;;
		1) $program --driver=burnings --frames=3 $rest --screenshot="$WORK/$n.png" --log="$WORK/$n.log" ;;
		2) $program --driver burnings --frames 3 --screenshot "$WORK/$n.png" --log "$WORK/$n.log" $rest ;;
	esac >"$WORK/out.txt" 2>"$WORK/err.txt"
	rc=$?
	[ $rc -eq 0 ] || e2e_fail "'$command' exited $rc, not 0: $(cat "$WORK/err.txt")"
	[ -s "$WORK/out.txt" ] && e2e_fail "'$command' printed on standard output: $(cat "$WORK/out.txt")"
	expected=""
	[ -n "$lines" ] && expected=$(printf '%s\n' "$lines" | tr ';' '\n' | sed 's/^/prismora-player: /')
	[ "$(cat "$WORK/err.txt")" = "$expected" ] || e2e_fail "'$command' said
$(cat "$WORK/err.txt")
not
$expected"
	if [ -n "$lines" ]; then
		printf '%s\n' "$lines" | tr ';' '\n' >"$WORK/want.txt"
		grep -Fxf "$WORK/want.txt" "$WORK/$n.log" >"$WORK/found.txt"
		cmp -s "$WORK/want.txt" "$WORK/found.txt" || e2e_fail "'$command': the log has $(cat "$WORK/found.txt")"
	fi
	got=$(e2e_pixel "$WORK/$n.png" 320 240)
	[ "$got" = "$colour" ] || e2e_fail "'$command' drew $got at the centre, not $colour"
done

# A single FILE is played without a word.
"$PLAYER" "$WORK/doc.vxl" --driver=null --frames=1 2>"$WORK/err.txt" || e2e_fail "a single FILE failed"
[ -s "$WORK/err.txt" ] && e2e_fail "a single FILE printed: $(cat "$WORK/err.txt")"

# Our own failures keep their exit codes, whatever else is on the command line.
failures=(
	"1|^prismora-player: cannot write $WORK/no/such/shot.png: No such file or directory$|$WORK/game bar --frames=3 --screenshot=$WORK/no/such/shot.png"
	"1|^prismora-player: cannot read $WORK/missing.vxl: |$PLAYER $WORK/missing.vxl $WORK/doc.vxl --frames=3"
	"2|^prismora-player: --frames needs a positive whole number, got 'nope'$|$WORK/game --foo --frames=nope"
)
for entry in "${failures[@]}"; do
	IFS='|' read -r want pattern command <<<"$entry"
	$command --driver=burnings >"$WORK/out.txt" 2>"$WORK/err.txt"
	rc=$?
	[ $rc -eq "$want" ] || e2e_fail "'$command' exited $rc, not $want: $(cat "$WORK/err.txt")"
	grep -Eq "$pattern" "$WORK/err.txt" || e2e_fail "'$command' said: $(cat "$WORK/err.txt")"
done
echo "PASS"
