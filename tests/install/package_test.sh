#!/usr/bin/env bash
# Makes the Debian package with cpack (CPackConfig.cmake of BUILD_DIR, into a
# scratch folder) and checks it: its control fields and dependencies, that it
# holds the installed files under /usr and nothing else, its changelog and
# copyright, that its desktop entry names the packaged paths, that the packaged
# (stripped) programs run, that they are built hardened and hold no needless
# section, that the docs the help points to are packaged as in the tree, and
# that lintian (where installed), with every tag shown (-I -E --pedantic),
# reports none that is not overridden with a reason.
# The package is only unpacked (dpkg-deb -x), never installed on this machine,
# so whatever this machine has installed, a package of the same name included,
# does not change the outcome.
# Usage: package_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

if ! cpack --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1; then
  cat "$tmp/cpack.log" >&2
  echo "FAIL: cpack" >&2
  exit 1
fi
debs=("$tmp"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: cpack made ${debs[*]}" >&2; exit 1; }
deb=${debs[0]}

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = vorel-digest ] || fail "Package: $(field Package)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
[ -n "$(field Version)" ] || fail "no Version"
grep -qE '^[^<]+ <[^>]+@[^>]+>$' <<<"$(field Maintainer)" || fail "Maintainer: $(field Maintainer)"
[ -n "$(field Description)" ] || fail "no Description"
# Recommends the decoration plugin that gives the window a title bar on
# Wayland desktops without server-side decorations.
grep -qw libdecor-0-plugin-1-cairo <<<"$(field Recommends)" || fail "Recommends: $(field Recommends)"
# Depends names the package that holds each library the packaged programs link.
dpkg-deb -x "$deb" "$tmp/root"
depends=$(field Depends)
depends_on() {
  tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//' | grep -xF "$1" >/dev/null ||
    fail "Depends lacks $1 ($2): $depends"
}
# Prints "PACKAGE PATH" for each PATH given that an installed Debian package
# holds, in one query (dpkg may know a file under /usr or without it, where
# /lib is /usr/lib).
owners() {
  local path candidate line owner file
  declare -A original=()
  local candidates=()
  for path in "$@"; do
    for candidate in "$path" "/usr$path" "${path#/usr}"; do
      original[$candidate]=$path
      candidates+=("$candidate")
    done
  done
  { dpkg-query -S "${candidates[@]}" 2>/dev/null || true; } | while IFS= read -r line; do
    case $line in diversion*) continue ;; esac
    owner=${line%%: /*}
    file=${line#"$owner: "}
    owner=${owner%%,*}
    echo "${owner%%:*} ${original[$file]}"
  done
}
declare -A needs=()  # "program soname" -> library path
for program in games/vorel-reader games/vorel-intro bin/vorel-issue; do
  binary=$tmp/root/usr/$program
  for soname in $(objdump -p "$binary" | awk '$1 == "NEEDED" { print $2 }'); do
    needs["$program $soname"]=$(ldd "$binary" | awk -v so="$soname" '$1 == so { print $3 }')
  done
done
declare -A library_owner=()
while read -r owner path; do library_owner[$path]=$owner; done < <(owners "${needs[@]}")
for key in "${!needs[@]}"; do
  path=${needs[$key]}
  if [ -n "${library_owner[$path]:-}" ]; then
    depends_on "${library_owner[$path]}" "$key"
  else
    fail "$key ($path), which no Debian package holds"
  fi
done

# The same files as cmake --install puts under its prefix, under /usr.
dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -v '/$' | LC_ALL=C sort >"$tmp/packaged"
cat >"$tmp/expected" <<LIST
./usr/games/vorel-intro
./usr/games/vorel-reader
./usr/bin/vorel-issue
./usr/share/doc/vorel-digest/authoring.md
./usr/share/doc/vorel-digest/changelog.gz
./usr/share/doc/vorel-digest/copyright
./usr/share/doc/vorel-digest/menu-overlay.png
./usr/share/doc/vorel-digest/title-overlay.png
./usr/share/lintian/overrides/vorel-digest
./usr/share/mime/packages/vorel-digest.xml
./usr/share/applications/vorel-digest-intro.desktop
./usr/share/applications/vorel-digest-reader.desktop
./usr/share/icons/hicolor/128x128/apps/vorel-digest.png
./usr/share/icons/hicolor/16x16/apps/vorel-digest.png
./usr/share/icons/hicolor/22x22/apps/vorel-digest.png
./usr/share/icons/hicolor/24x24/apps/vorel-digest.png
./usr/share/icons/hicolor/256x256/apps/vorel-digest.png
./usr/share/icons/hicolor/32x32/apps/vorel-digest.png
./usr/share/icons/hicolor/48x48/apps/vorel-digest.png
./usr/share/icons/hicolor/64x64/apps/vorel-digest.png
./usr/share/icons/hicolor/scalable/apps/vorel-digest.svg
./usr/share/man/man1/vorel-issue.1.gz
./usr/share/man/man6/vorel-intro.6.gz
./usr/share/man/man6/vorel-reader.6.gz
./usr/share/games/vorel-digest/Vorel.dat
LIST
LC_ALL=C sort -o "$tmp/expected" "$tmp/expected"
diff -u "$tmp/expected" "$tmp/packaged" >&2 || fail "packaged files differ (- expected, + packaged)"
# The changelog's latest entry is this version, signed by the maintainer;
# the copyright file is machine-readable and gives the MIT (Expat) licence.
doc=$tmp/root/usr/share/doc/vorel-digest
gzip -dc "$doc/changelog.gz" >"$tmp/changelog"
[ "$(dpkg-parsechangelog -l "$tmp/changelog" -S Version)" = "$(field Version)" ] ||
  fail "changelog's version: $(dpkg-parsechangelog -l "$tmp/changelog" -S Version)"
[ "$(dpkg-parsechangelog -l "$tmp/changelog" -S Maintainer)" = "$(field Maintainer)" ] ||
  fail "changelog's maintainer: $(dpkg-parsechangelog -l "$tmp/changelog" -S Maintainer)"
head -1 "$doc/copyright" | grep -qF 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright is not machine-readable"
grep -qxF 'Copyright: 2026 Vorel Digest developers' "$doc/copyright" || fail "copyright names no holder"
grep -qxF 'License: Expat' "$doc/copyright" || fail "copyright gives no MIT (Expat) licence"

# The games in /usr/games, with their pages in section 6, in a package of the
# games section; the tool in /usr/bin, with its page in section 1.
for program in $(grep -E '^\./usr/(games|bin)/' "$tmp/packaged"); do
  case $program in */games/*) section=6 ;; *) section=1 ;; esac
  grep -qxF "./usr/share/man/man$section/$(basename "$program").$section.gz" "$tmp/packaged" ||
    fail "$program has no page in section $section"
done

grep -qxF 'Exec="/usr/games/vorel-reader" --data=%f' \
  "$tmp/root/usr/share/applications/vorel-digest-reader.desktop" ||
  fail "reader's desktop entry: $(grep ^Exec= "$tmp/root/usr/share/applications/vorel-digest-reader.desktop")"
gzip -dc "$tmp/root/usr/share/man/man6/vorel-reader.6.gz" | grep -F '/usr/share/games/vorel\-digest/Vorel.dat' >/dev/null ||
  fail "reader(6) does not name the packaged sample issue"
cd "$tmp"
out=$("$tmp/root/usr/games/vorel-intro" --headless --keys "wait:500 Esc") || fail "packaged intro exit code $?"
grep -q "Coded and Drawn by Kelvarn" <<<"$out" || fail "packaged intro: $out"
"$tmp/root/usr/bin/vorel-issue" info "$tmp/root/usr/share/games/vorel-digest/Vorel.dat" >/dev/null ||
  fail "packaged vorel-issue info on the packaged sample issue"

# Lintian: no error (warnings and notes are printed, not failed on).
# The docs vorel-issue's help points to, as they are in the tree.
for doc in authoring.md title-overlay.png menu-overlay.png; do
  cmp -s "$source/docs/$doc" "$tmp/root/usr/share/doc/vorel-digest/$doc" || fail "packaged $doc differs from docs/$doc"
done
# The hardening and lintian's view of it apply to a build made with Debian's
# flags (the second argument, ON); a sanitizer build is made without them.
if [ "${2:-ON}" = ON ]; then
  # Built with Debian's hardening (relro and bindnow here; lintian checks the
  # fortified functions) and stripped of the compiler's .comment.
  for program in usr/games/vorel-intro usr/games/vorel-reader usr/bin/vorel-issue; do
    file=$tmp/root/$program
    readelf -d "$file" | grep -qE 'BIND_NOW|FLAGS.*NOW' || fail "$program is not linked with -z now"
    readelf -lW "$file" | grep -q GNU_RELRO || fail "$program has no RELRO segment"
    readelf -SW "$file" | grep -qF ' .comment ' && fail "$program keeps a .comment section"
  done

  if command -v lintian >/dev/null; then
    lintian -I -E --pedantic --allow-root "$deb" >"$tmp/lintian.log" 2>&1 || true
    grep -E '^[EWIPXO]: ' "$tmp/lintian.log" >"$tmp/lintian.tags" &&
      fail "lintian -I -E --pedantic: $(cat "$tmp/lintian.tags")"
    if [ -s "$tmp/lintian.log" ]; then cat "$tmp/lintian.log" >&2; fi
  else
    echo "package: lintian is not installed; not run" >&2
  fi

else
  echo "package: a build without Debian's hardening flags; hardening and lintian not checked" >&2
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures failures" >&2
  exit 1
fi
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes, Depends: $depends"
