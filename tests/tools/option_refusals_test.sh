#!/bin/sh
# The tools and scripts refuse a bad option before they do any work: each invocation of the table
# ends with 2, names what is wrong on the first line of its errors, gives the usage, and leaves
# nothing in its folder or its temporary folder; --help gives the usage and ends with 0.
# scripts/demo checks its arguments and its folder before it installs or builds anything, and the
# README's order of its phases (the card week, then GF_DEMO_PHASE=results in the same folder) walks both.
# Arguments: the source folder, gf-synthweek, gf_bench, gf_history_bench, gf_program_bench,
# gf-demo-walk.
set -eu
src=$(realpath "$1") synth=$(realpath "$2") bench=$(realpath "$3") history=$(realpath "$4")
program=$(realpath "$5") walk=$(realpath "$6")
build=$(dirname "$synth")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Qt's own runtime folder, which it would otherwise make in the temporary folder.
mkdir -m 700 "$work/xdg"
export XDG_RUNTIME_DIR="$work/xdg"
fail() {
    echo "FAILED: $*" >&2
    exit 1
}

# run EXPECTED-CODE COMMAND...: in an empty folder with an empty temporary folder; a refusal
# comes at once, so a command that starts working is cut off and fails.
run() {
    want=$1
    shift
    rm -rf "$work/run" "$work/tmp"
    mkdir "$work/run" "$work/tmp"
    rc=0
    (cd "$work/run" && TMPDIR="$work/tmp" timeout 60 "$@") >"$work/out" 2>"$work/err" </dev/null || rc=$?
    [ "$rc" = "$want" ] || fail "$*: ended $rc, not $want: $(cat "$work/err")"
    left=$(find "$work/run" "$work/tmp" -mindepth 1 | head -n 1)
    [ -z "$left" ] || fail "$*: left $left"
}

# refused 'TEXT THE REASON NAMES' COMMAND...
refused() {
    what=$1
    shift
    run 2 "$@"
    head -n 1 "$work/err" | grep -qF -- "$what" || fail "$*: the reason does not name \"$what\": $(cat "$work/err")"
    grep -q "^usage: " "$work/err" || fail "$*: no usage: $(cat "$work/err")"
}

refused "--out is given twice" "$synth" --out A --out B
refused "--out is given twice" "$synth" --out=A --size tiny --out B
refused "--size takes" "$synth" --out A --size huge
refused "unknown option --bogus" "$synth" --out A --bogus
refused "--seed lacks its value" "$synth" --out A --seed
refused "--seed takes a whole number from 0 to 18446744073709551615" "$synth" --out A --seed 18446744073709551616
refused "--seed takes a whole number from 0 to 18446744073709551615" "$synth" --out A --seed=-1
refused "--out DIR is required" "$synth" --size tiny

refused "unknown option --bogus" "$bench" --bogus
refused "unknown size huge" "$bench" huge
refused "--phase is given twice" "$bench" tiny --phase both --phase card
refused "--phase takes" "$bench" tiny --phase x
refused "--repeat takes" "$bench" tiny --repeat 0
refused "--keep lacks its value" "$bench" tiny --keep
refused "--stages takes" "$bench" --road A --stages 7
refused "--road takes --stages alone" "$bench" --road A tiny
refused "--stages goes with --road" "$bench" tiny --stages 6

refused "unknown option --bogus" "$history" --bogus
refused "--days takes" "$history" --days x
refused "--days takes" "$history" --days 0
refused "--days lacks its value" "$history" --days 120 --days
refused "--repeat is given twice" "$history" --repeat 2 --repeat 3

refused "unknown option --bogus" "$program" --bogus
refused "unknown size huge" "$program" week huge
refused "--days takes" "$program" --days 120,x
refused "--days takes" "$program" --days 120,
refused "--days is given twice" "$program" --days 120 --days 3
refused "--days lacks its value" "$program" --days

refused "GF_DEMO_PHASE takes card or results" env GF_DEMO_PHASE=bogus GF_DEMO_DIR="$work/run/demo" "$src/scripts/demo"
refused "unknown size huge" sh "$src/bench/road_outputs.sh" "$build" "$work/run/out" tiny huge
refused "is not there" sh "$src/bench/road_outputs.sh" "$work/run" "$work/run/out" tiny
refused "SECONDS takes" "$src/scripts/fuzz" soon
refused "no fuzz target nosuch" "$src/scripts/fuzz" 5 nosuch
refused "takes no arguments" "$src/scripts/test" --quick
refused "takes no arguments, not \"--bogus\"" "$src/scripts/check-graph" --bogus

# gf-synthweek: every seed of 64 bits makes a week; a folder it cannot make is named in the
# program's words with the system's reason.
"$synth" --out "$work/largest" --seed 18446744073709551615 >/dev/null || fail "the largest seed made no week"
: >"$work/file"
run 1 "$synth" --out "$work/file/week"
head -n 1 "$work/err" | grep -qF "gf-synthweek: $work/file/week を作れません: " ||
    fail "a folder under a file: $(cat "$work/err")"

# scripts/demo runs from a copy of the scripts beside the tools built here, with a cmake, a
# dpkg-query (as if every package were in) and an apt-get that only note that they were called.
tree=$work/tree
mkdir -p "$tree/scripts" "$tree/stub" "$tree/build/release"
cp "$src/scripts/demo" "$src/scripts/lib.sh" "$tree/scripts/"
ln -s "$synth" "$tree/build/release/gf-synthweek"
ln -s "$walk" "$tree/build/release/gf-demo-walk"
: >"$tree/build/release/gablefern"  # copied into the demo folder, not run without a display
for tool in cmake dpkg-query apt-get sudo; do
    printf '#!/bin/sh\necho "%s $*" >>"%s"\n[ %s != dpkg-query ] || echo "install ok installed"\n' \
        "$tool" "$work/called" "$tool" >"$tree/stub/$tool"
    chmod +x "$tree/stub/$tool"
done
demo=$tree/demo
printf '#!/bin/sh\nPATH="%s:$PATH" exec "%s" "$@"\n' "$tree/stub" "$tree/scripts/demo" >"$demo"
chmod +x "$demo"
unset DISPLAY WAYLAND_DISPLAY
export GF_DEMO_DIR="$work/run/demo"
refused "unknown option --bogus" "$demo" --bogus
refused "unknown option --step" "$demo" --step=2
refused "--from takes a step from 1 to 6, not \"7\"" "$demo" --from 7
refused "--to lacks its step" "$demo" --from 2 --to
refused "--from is given twice" "$demo" --from 2 --from=3
refused "--from 5 comes after --to 4" "$demo" --from 5 --to 4
refused "GF_DEMO_PHASE takes card or results" env GF_DEMO_PHASE=bogus "$demo"
refused "without a display" env DISPLAY=:99 "$demo" --from 4
run 0 "$demo" --help
grep -q "^usage: " "$work/out" || fail "scripts/demo --help: no usage: $(cat "$work/out")"
# A folder it cannot write, a results week asked for its card, and results to be brought into a
# card week walked from a later step: each refused, before anything is installed or built.
run 1 env GF_DEMO_DIR="$work/file/demo" "$demo"
grep -qF "cannot write in the demo folder $work/file/demo" "$work/err" || fail "a demo folder under a file: $(cat "$work/err")"
"$synth" --out "$work/results" --phase results >/dev/null
run 1 env GF_DEMO_DIR="$work/results" GF_DEMO_PHASE=card "$demo"
grep -qF "already holds a results week" "$work/err" || fail "a card asked of a results week: $(cat "$work/err")"
"$synth" --out "$work/card" --phase card >/dev/null
refused "walk from ①" env GF_DEMO_DIR="$work/card" GF_DEMO_PHASE=results "$demo" --from 4
[ ! -e "$work/called" ] || fail "scripts/demo installed or built before its checks: $(cat "$work/called")"

# The README's order: the card week is made and walked, then GF_DEMO_PHASE=results in the same
# folder brings that week's results into its feed and walks the whole road on them.
walked() {
    rc=0
    env GF_DEMO_DIR="$work/demo" "$@" "$demo" >"$work/out" 2>&1 || rc=$?
    [ "$rc" = 0 ] && [ "$(tail -n 1 "$work/out")" = "The weekly road is done." ] || fail "$*: ended $rc: $(cat "$work/out")"
}
walked
walked GF_DEMO_PHASE=results
grep -q "^== the week's results are in the feed of $work/demo" "$work/out" || fail "no results brought: $(cat "$work/out")"
"$synth" --out "$work/week" --size week --seed 1 >/dev/null
diff -r "$work/week/JVFEED" "$work/demo/JVFEED" >&2 || fail "the feed is not the results week's"
[ -z "$(find "$work/demo" -maxdepth 1 -name ".gf-demo-results.*")" ] || fail "the scratch folder stayed"
walked GF_DEMO_PHASE=results
! grep -q "^== the week's results" "$work/out" || fail "a results week was brought its results again"
# A card week other than the demo's keeps its feed.
cp -r "$work/card" "$work/other"
rc=0
env GF_DEMO_DIR="$work/other" GF_DEMO_PHASE=results "$demo" >"$work/out" 2>&1 || rc=$?
[ "$rc" = 1 ] && grep -qF "holds a card week other than the demo's" "$work/out" || fail "another card week: ended $rc: $(cat "$work/out")"
diff -r "$work/card" "$work/other" >&2 || fail "another card week was changed"

for tool in "$synth" "$bench" "$history" "$program" "$walk" "$src/scripts/check-graph"; do
    run 0 "$tool" --help
    grep -q "^usage: " "$work/out" || fail "$tool --help: no usage: $(cat "$work/out")"
done
