#!/usr/bin/env bash
# Installs the build into a scratch prefix (cmake --install BUILD --prefix)
# and checks what a user gets there: the files in their places and nothing
# else, the installed programs run from another folder, the installed reader
# started from an empty folder opens the installed sample issue (and says
# where it looked when that is gone), the reader's desktop entry opens the
# file it is given or else the sample, the desktop entries validate, an issue
# file is known by its signature as the entry's MIME type, the manual pages
# render without warnings and name every option the programs' --help lists,
# and each icon is the size its folder says.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$(dirname "$0")/../.." && pwd)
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

# The authors' guide and the pictures the installed tool's help points to.
for picture in title-overlay.png menu-overlay.png; do
  "$prefix/bin/vorel-issue" title --help | tr -d '\n' | grep -qF "$prefix/share/doc/vorel-digest/$picture" ||
    fail "installed vorel-issue title --help does not name $prefix/share/doc/vorel-digest/$picture"
done
"$prefix/bin/vorel-issue" build --help | tr -d '\n' | grep -qF "$prefix/share/doc/vorel-digest/authoring.md" ||
  fail "installed vorel-issue build --help does not name the installed authoring.md"

# Exactly these files: the programs (no build-time generators), the sample
# issue, the manual pages, the desktop entries and the icons.
cat >"$tmp/expected" <<LIST
games/vorel-intro
games/vorel-reader
bin/vorel-issue
share/doc/vorel-digest/authoring.md
share/doc/vorel-digest/changelog.gz
share/doc/vorel-digest/copyright
share/doc/vorel-digest/menu-overlay.png
share/doc/vorel-digest/title-overlay.png
share/lintian/overrides/vorel-digest
share/mime/packages/vorel-digest.xml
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
share/games/vorel-digest/Vorel.dat
LIST
(cd "$prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) >"$tmp/installed"
LC_ALL=C sort -o "$tmp/expected" "$tmp/expected"
if ! diff -u "$tmp/expected" "$tmp/installed" >&2; then fail "installed files differ (- expected, + installed)"; fi
for program in games/vorel-intro games/vorel-reader bin/vorel-issue; do
  [ -x "$prefix/$program" ] || fail "$program is not executable"
done
sample=$prefix/share/games/vorel-digest/Vorel.dat

# The installed programs, run from a folder that holds nothing of ours.
mkdir "$tmp/elsewhere"
cd "$tmp/elsewhere"
out=$("$prefix/games/vorel-intro" --headless --keys "wait:2000 dump:$tmp/globe Esc") || fail "intro exit code $?"
grep -q "Coded and Drawn by Kelvarn" <<<"$out" || fail "intro: no credit line in: $out"
[ -s "$tmp/globe.png" ] || fail "intro: no screen dump"

"$prefix/bin/vorel-issue" info "$sample" >"$tmp/info.txt" ||
  fail "vorel-issue info on the installed sample issue: $(cat "$tmp/info.txt")"
# Its title previews run the installed reader, in games/ beside its bin/.
"$prefix/bin/vorel-issue" title "$source/samples/title.png" -o "$tmp/title.png" --preview "$tmp/preview.gif" \
  >"$tmp/title.out" 2>&1 || fail "installed vorel-issue title --preview: $(cat "$tmp/title.out")"

# The reader, with no Vorel.dat in the folder and no --data: the installed
# sample, found from the program's own folder. It runs headless into the
# second section; the trace names the file it opened.
newsletter="wait:7000 Down wait:300 Enter wait:1000 dump:$tmp/page Esc wait:1500 Up Up wait:300 Enter"
# Runs the reader with the arguments given, headless into the Newsletter;
# checks that it opened the file $1 and showed the sample's page.
read_newsletter() {
  local expected=$1 opened
  shift
  rm -f "$tmp/page.txt" "$tmp/trace"
  "$@" --headless --trace "$tmp/trace" --keys "$newsletter" >"$tmp/reader.out" 2>&1 ||
    fail "$* exit code $?: $(cat "$tmp/reader.out")"
  opened=$(sed -n "s/^[0-9.]* open //p" "$tmp/trace")
  [ "$opened" = "$expected" ] || fail "$*: opened '$opened', not $expected"
  grep -q "^Newsletter .*Vorel Digest  -  Issue #12" "$tmp/page.txt" 2>/dev/null ||
    fail "$*: the sample issue's Newsletter page was not shown"
}
read_newsletter "$sample" "$prefix/games/vorel-reader"
"$prefix/games/vorel-reader" --help | grep -qF "$sample" || fail "reader --help does not name $sample"

# The reader as its desktop entry starts it: the Exec line, unescaped as a
# desktop entry string, %f replaced by the file given, or taken out when none
# is (which leaves --data= empty), then split into quoted arguments.
desktop=$prefix/share/applications/vorel-digest-reader.desktop
exec_line=$(sed -n 's/^Exec=//p' "$desktop" | sed 's/\\\\/\\/g')
[[ $exec_line == *%f* ]] || fail "reader's desktop entry takes no file: $exec_line"
mkdir "$tmp/my issues"
cp "$sample" "$tmp/my issues/issue twelve"
given=$(printf %q "$tmp/my issues/issue twelve")
eval "set -- ${exec_line//%f/$given}"
[ "$1" = "$prefix/games/vorel-reader" ] || fail "reader's desktop entry runs '$1'"
read_newsletter "$tmp/my issues/issue twelve" "$@"
eval "set -- ${exec_line//%f/}"
read_newsletter "$sample" "$@"

# With the sample gone, the hint names both places looked in; the DOS
# screen's own line is unchanged.
mv "$sample" "$tmp/sample.dat"
"$prefix/games/vorel-reader" --headless --dump-at-exit "$tmp/missing" >"$tmp/missing.out" 2>"$tmp/missing.err" &&
  fail "reader without an issue file exits 0"
[ "$(cat "$tmp/missing.err")" = "vorel-reader: no Vorel.dat in $tmp/elsewhere, nor the installed $sample; name another file with --data PATH" ] ||
  fail "reader without an issue file says: $(cat "$tmp/missing.err")"
grep -q "Error Loading Vorel.Dat" "$tmp/missing.txt" || fail "reader without an issue file: $(cat "$tmp/missing.txt")"
mv "$tmp/sample.dat" "$sample"

# An issue file is known by its signature whatever its name, and is the type
# the reader's desktop entry opens; another file by the same name is not.
# (GIO's content types, from the shared-mime-info database made here.)
update-mime-database "$prefix/share/mime" >"$tmp/mime.log" 2>&1 || fail "update-mime-database: $(cat "$tmp/mime.log")"
content_type() {
  XDG_DATA_DIRS=$prefix/share XDG_DATA_HOME=$tmp/no-home gio info -a standard::content-type "$1" |
    sed -n 's/^ *standard::content-type: //p'
}
issue_type=$(content_type "$tmp/my issues/issue twelve")
[ "$issue_type" = application/x-vorel-digest-issue ] || fail "an issue file's type is '$issue_type'"
grep -qxF "MimeType=$issue_type;" "$desktop" || fail "reader's desktop entry does not open $issue_type"
printf 'Vorel Digest Dat Fil\x1a and more' >"$tmp/my issues/Vorel.dat"
other_type=$(content_type "$tmp/my issues/Vorel.dat")
[ "$other_type" != application/x-vorel-digest-issue ] || fail "a file without the signature is an issue too"

# Desktop entries; each names as its window's class the program's name,
# which the window takes.
for entry in "$prefix"/share/applications/*.desktop; do
  desktop-file-validate "$entry" >&2 || fail "desktop-file-validate $(basename "$entry")"
  eval "set -- $(sed -n 's/^Exec=//p' "$entry" | sed 's/%f//')"
  [ "$(sed -n 's/^StartupWMClass=//p' "$entry")" = "$(basename "$1")" ] ||
    fail "$(basename "$entry"): StartupWMClass is not $(basename "$1")"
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
# The games in games/ have their pages in section 6, the tool in bin/ in 1.
for program in "$prefix"/games/* "$prefix"/bin/*; do
  case $program in */games/*) section=6 ;; *) section=1 ;; esac
  page=$prefix/share/man/man$section/$(basename "$program").$section.gz
  [ -f "$page" ] || { fail "$program has no page in section $section"; continue; }
  check_page "$page" "$program"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failures" >&2
  exit 1
fi
echo "install: $(wc -l <"$tmp/installed") files installed and checked"
