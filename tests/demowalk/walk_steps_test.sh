#!/bin/sh
# gf-demo-walk's --from and --to: a walk in two parts (① and ②, then ③ to ⑥, the program started
# again between them) leaves every output file of a whole walk; a step that does not finish ends
# the walk with what the job said; a bad step or an unknown option is named with the usage and
# nothing is written. Arguments: gf-demo-walk, gf-synthweek.
set -eu
walk=$(realpath "$1") synth=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAILED: $*" >&2
    exit 1
}

"$synth" --out "$work/whole" --size tiny --phase results --seed 3 >/dev/null
cp -r "$work/whole" "$work/split"

cd "$work/split"
for args in "--from 0" "--to 7" "--from x" "--to=" "--from" "--from 5 --to 4" "--step 2" "4" "--to 3 --to=5"; do
    rc=0
    "$walk" $args >"$work/out" 2>"$work/err" || rc=$?
    [ "$rc" = 2 ] || fail "$args: ended $rc, not 2"
    grep -q "^gf-demo-walk: ..*" "$work/err" && grep -q "^usage: gf-demo-walk" "$work/err" ||
        fail "$args: no reason and usage: $(cat "$work/err")"
    [ ! -e screenshots ] && [ ! -e .gablefern.lock ] || fail "$args: wrote in the folder"
done

# ② before ①: the job refuses, and the walk ends saying so, not that the step is done.
rc=0
"$walk" --from 2 --to 2 >"$work/out" 2>/dev/null || rc=$?
[ "$rc" = 1 ] && [ "$(tail -n 1 "$work/out")" = "The walk stopped early: structure processing did not finish: 構造体処理に失敗しました（失敗 1 件　最初: RATHISWEEKN.dat がありません。）" ] ||
    fail "② before ①: ended $rc: $(cat "$work/out")"

"$walk" --to 2 >"$work/first" 2>/dev/null || fail "--to 2: $(cat "$work/first")"
"$walk" --from 3 >"$work/then" 2>/dev/null || fail "--from 3: $(cat "$work/then")"
(cd "$work/whole" && "$walk" >"$work/all" 2>/dev/null) || fail "the whole walk: $(cat "$work/all")"
grep -q "^② " "$work/first" && ! grep -q "^③ " "$work/first" && grep -q "^Steps ① to ② of the weekly road are done.$" "$work/first" ||
    fail "--to 2 walked: $(cat "$work/first")"
grep -q "^③ " "$work/then" && ! grep -q "^[①②] " "$work/then" && grep -q "^Steps ③ to ⑥ of the weekly road are done.$" "$work/then" ||
    fail "--from 3 walked: $(cat "$work/then")"
diff -r -x screenshots -x "*.log" -x .gablefern.lock "$work/whole" "$work/split" >&2 || fail "the output files differ"
