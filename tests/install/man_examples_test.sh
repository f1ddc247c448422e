#!/usr/bin/env bash
# The manual pages' EXAMPLES do what they say: installs the build into a
# scratch prefix, takes each example command from the installed pages (as
# man shows them), runs it there with the installed programs first on PATH,
# and checks its exit code and what it wrote. The bare `vorel-reader`
# example opens a window and is only checked to be there.
# Usage: man_examples_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log" >&2; exit 1; }
export PATH="$prefix/games:$prefix/bin:$PATH"

# The commands of a page's EXAMPLES, one a line, continuation lines joined.
examples() {
  MANWIDTH=200 LC_ALL=C.UTF-8 man -l "$1" 2>/dev/null | col -bx |
    sed -n '/^EXAMPLES/,/^SEE ALSO/p' | grep -E '^ {10,}' | sed 's/^ *//' |
    sed -e ':a' -e '/\\$/N; s/\\\n */ /; ta' | grep '^vorel-'
}

run() {  # DIR COMMAND
  (cd "$1" && bash -c "$2") >"$tmp/run.out" 2>&1 || fail "'$2' exit code $?: $(cat "$tmp/run.out")"
}

man1=$prefix/share/man/man1/vorel-issue.1.gz
man6=$prefix/share/man/man6

# vorel-intro: a picture of the globe.
mkdir "$tmp/intro"
n=0
while read -r command; do
  n=$((n + 1)); run "$tmp/intro" "$command"
done < <(examples "$man6/vorel-intro.6.gz")
[ "$n" -eq 1 ] || fail "vorel-intro(6): $n examples, not 1"
[ -s "$tmp/intro/globe.png" ] || fail "vorel-intro(6): no globe.png"

# vorel-reader: the Newsletter's second page as a picture and as text.
mkdir "$tmp/reader"
mapfile -t commands < <(examples "$man6/vorel-reader.6.gz")
[ "${#commands[@]}" -eq 2 ] || fail "vorel-reader(6): ${#commands[@]} examples, not 2"
[ "${commands[0]}" = vorel-reader ] || fail "vorel-reader(6): first example '${commands[0]}'"
run "$tmp/reader" "${commands[1]}"
[ -s "$tmp/reader/page.png" ] || fail "vorel-reader(6): no page.png"
grep -q "Newsletter" "$tmp/reader/page.txt" 2>/dev/null || fail "vorel-reader(6): page.txt is no Newsletter page"

# vorel-issue: unpack the sample, then build, check and unpack that.
mkdir "$tmp/issue"
mapfile -t commands < <(examples "$man1")
[ "${#commands[@]}" -eq 4 ] || fail "vorel-issue(1): ${#commands[@]} examples, not 4: ${commands[*]}"
run "$tmp/issue" "${commands[3]}"
for f in title.png article.txt newsletter.txt memberlist.txt; do
  [ -s "$tmp/issue/my-issue/$f" ] || fail "vorel-issue(1): the sample's $f not unpacked"
done
cp "$tmp/issue/my-issue/"* "$tmp/issue/"
for i in 0 1 2; do run "$tmp/issue" "${commands[$i]}"; done
grep -q "the reader will show this file as intended" "$tmp/run.out" 2>/dev/null ||
  (cd "$tmp/issue" && vorel-issue info Vorel.dat | grep -q "as intended") || fail "vorel-issue(1): info of the built issue"
for f in title.png article.txt newsletter.txt memberlist.txt; do
  cmp -s "$tmp/issue/out/$f" "$tmp/issue/$f" || fail "vorel-issue(1): out/$f is not the text built"
done

[ "$failures" -eq 0 ] || exit 1
echo "man examples: all ran and did what they say"
