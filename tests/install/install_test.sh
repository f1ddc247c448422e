#!/usr/bin/env bash
# Installs the build into a scratch prefix (cmake --install BUILD --prefix)
# and checks what a user gets there: the files in their places and nothing
# else, the installed programs run from another folder, the reader's desktop
# entry opens the installed sample issue, the desktop entries validate, the
# manual pages render without warnings and name every option the programs'
# --help lists, and each icon is the size its folder says.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

if ! cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1; then
  cat "$tmp/install.log" >&2
  echo "FAIL: cmake --install" >&2
  exit 1
fi

# Exactly these files: the programs (no build-time generators), the sample
# issue, the manual pages, the desktop entries and the icons.
cat >"$tmp/expected" <<LIST
bin/vorel-intro
bin/vorel-reader
bin/vorel-issue
share/applications/vorel-digest-intro.desktop
share/applications/vorel-digest-reader.desktop
share/icons/hicolor/128x128/apps/vorel-digest.png
share/icons/hicolor/16x16/apps/vorel-digest.png
share/icons/hicolor/22x22/apps/vorel-digest.png
share/icons/hicolor/24x24/apps/vorel-digest.png
share/icons/hicolor/256x256/apps/vorel-digest.png
share/icons/hicolor/32x32/apps/vorel-digest.png
share/icons/hicolor/48x48/apps/vorel-digest.png
share/icons/hicolor/64x64/apps/vorel-digest.png
share/icons/hicolor/scalable/apps/vorel-digest.svg
share/man/man1/vorel-issue.1.gz
share/man/man6/vorel-intro.6.gz
share/man/man6/vorel-reader.6.gz
share/vorel-digest/Vorel.dat
LIST
(cd "$prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) >"$tmp/installed"
LC_ALL=C sort -o "$tmp/expected" "$tmp/expected"
if ! diff -u "$tmp/expected" "$tmp/installed" >&2; then fail "installed files differ (- expected, + installed)"; fi
for program in vorel-intro vorel-reader vorel-issue; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is not executable"
done

# The installed programs, run from a folder that holds nothing of ours.
mkdir "$tmp/elsewhere"
cd "$tmp/elsewhere"
out=$("$prefix/bin/vorel-intro" --headless --keys "wait:2000 dump:$tmp/globe Esc") || fail "intro exit code $?"
grep -q "Coded and Drawn by Kelvarn" <<<"$out" || fail "intro: no credit line in: $out"
[ -s "$tmp/globe.png" ] || fail "intro: no screen dump"

"$prefix/bin/vorel-issue" info "$prefix/share/vorel-digest/Vorel.dat" >"$tmp/info.txt" ||
  fail "vorel-issue info on the installed sample issue: $(cat "$tmp/info.txt")"

# The reader as its desktop entry starts it (the Exec line, unescaped as a
# desktop entry string, then split into quoted arguments), headless, into
# the second section.
desktop=$prefix/share/applications/vorel-digest-reader.desktop
exec_line=$(sed -n 's/^Exec=//p' "$desktop" | sed 's/\\\\/\\/g')
eval "set -- $exec_line"
[ "$1" = "$prefix/bin/vorel-reader" ] || fail "reader's desktop entry runs '$1'"
[ "$*" = "$prefix/bin/vorel-reader --data $prefix/share/vorel-digest/Vorel.dat" ] ||
  fail "reader's desktop entry: '$*'"
"$@" --headless \
  --keys "wait:7000 Down wait:300 Enter wait:1000 dump:$tmp/page Esc wait:1500 Up Up wait:300 Enter" \
  >"$tmp/reader.out" 2>&1 || fail "reader exit code $?: $(cat "$tmp/reader.out")"
grep -q "^Newsletter .*Vorel Digest  -  Issue #12" "$tmp/page.txt" 2>/dev/null ||
  fail "reader: the sample issue's Newsletter page was not shown"

# Desktop entries.
for entry in "$prefix"/share/applications/*.desktop; do
  desktop-file-validate "$entry" >&2 || fail "desktop-file-validate $(basename "$entry")"
  icon=$(sed -n 's/^Icon=//p' "$entry")
  [ -f "$prefix/share/icons/hicolor/48x48/apps/$icon.png" ] || fail "$(basename "$entry"): no icon '$icon'"
done

# Icons: the width and height in each PNG's header match its folder.
for png in "$prefix"/share/icons/hicolor/*x*/apps/*.png; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  read -r w3 w2 w1 w0 h3 h2 h1 h0 < <(od -An -tu1 -j16 -N8 "$png")
  actual="$(((w3 << 24) | (w2 << 16) | (w1 << 8) | w0))x$(((h3 << 24) | (h2 << 16) | (h1 << 8) | h0))"
  [ "$actual" = "$size" ] || fail "$png is $actual"
done

# Manual pages: they render without warnings, and each names every option
# and command its program's --help lists (and, for a command, its --help).
help_words() {
  { grep -oE -- '--[a-z][a-z-]*' <<<"$1"
    grep -oE -- '(^|[ ,])-[a-zA-Z]([ ,]|$)' <<<"$1" | tr -d ' ,'
    sed -n '/^Subcommands:/,/^$/p' <<<"$1" | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p'
  } | sort -u
}
check_page() {
  local page=$1 program=$2 help command word source rendered
  rendered=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>"$tmp/man.err") ||
    fail "man -l $page"
  [ ! -s "$tmp/man.err" ] || fail "man -l $page warns: $(cat "$tmp/man.err")"
  grep -q "^NAME" <<<"$rendered" || fail "$page has no NAME section"
  help=$("$program" --help)
  for command in $(sed -n '/^Subcommands:/,/^$/p' <<<"$help" | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p'); do
    help+=$'\n'$("$program" "$command" --help)
  done
  source=$(gzip -dc "$page" | sed 's/\\-/-/g')
  for word in $(help_words "$help"); do
    grep -qwF -- "$word" <<<"$source" || fail "$(basename "$page") does not name $word"
  done
}
check_page "$prefix/share/man/man6/vorel-reader.6.gz" "$prefix/bin/vorel-reader"
check_page "$prefix/share/man/man6/vorel-intro.6.gz" "$prefix/bin/vorel-intro"
check_page "$prefix/share/man/man1/vorel-issue.1.gz" "$prefix/bin/vorel-issue"

if [ "$failures" -ne 0 ]; then
  echo "$failures failures" >&2
  exit 1
fi
echo "install: $(wc -l <"$tmp/installed") files installed and checked"
