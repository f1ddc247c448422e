#!/usr/bin/env bash
# Makes the Debian package with cpack (CPackConfig.cmake of BUILD_DIR, into a
# scratch folder) and checks it: its control fields and dependencies, that it
# holds the installed files under /usr and nothing else, that its desktop
# entry names the packaged paths, and that the packaged (stripped) programs run.
# Usage: package_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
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
# The package that holds each library the packaged programs link (as dpkg
# knows it, under /lib or /usr/lib), and fonts-pc when a program reads its
# PC font at run time.
dpkg-deb -x "$deb" "$tmp/root"
depends=$(field Depends)
depends_on() {
  tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//' | grep -xF "$1" >/dev/null ||
    fail "Depends lacks $1 ($2): $depends"
}
library_package() {
  local candidate owner
  for candidate in "$1" "/usr$1" "${1#/usr}"; do
    if owner=$(dpkg-query -S "$candidate" 2>/dev/null); then
      owner=${owner%%$'\n'*}
      echo "${owner%%:*}"
      return 0
    fi
  done
  return 1
}
for program in reader intro vorel-issue; do
  binary=$tmp/root/usr/bin/$program
  for soname in $(objdump -p "$binary" | awk '$1 == "NEEDED" { print $2 }'); do
    path=$(ldd "$binary" | awk -v so="$soname" '$1 == so { print $3 }')
    if owner=$(library_package "$path"); then
      depends_on "$owner" "$program links $soname"
    else
      fail "$program links $soname ($path), which no Debian package holds"
    fi
  done
  if grep -q "fonts/.*pc/" "$binary"; then depends_on fonts-pc "$program reads its font"; fi
done

# The same files as cmake --install puts under its prefix, under /usr.
dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -v '/$' | LC_ALL=C sort >"$tmp/packaged"
cat >"$tmp/expected" <<LIST
./usr/bin/intro
./usr/bin/reader
./usr/bin/vorel-issue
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
./usr/share/man/man6/intro.6.gz
./usr/share/man/man6/reader.6.gz
./usr/share/vorel-digest/Vorel.dat
LIST
LC_ALL=C sort -o "$tmp/expected" "$tmp/expected"
diff -u "$tmp/expected" "$tmp/packaged" >&2 || fail "packaged files differ (- expected, + packaged)"

grep -qxF 'Exec="/usr/bin/reader" --data "/usr/share/vorel-digest/Vorel.dat"' \
  "$tmp/root/usr/share/applications/vorel-digest-reader.desktop" ||
  fail "reader's desktop entry: $(grep ^Exec= "$tmp/root/usr/share/applications/vorel-digest-reader.desktop")"
gzip -dc "$tmp/root/usr/share/man/man6/reader.6.gz" | grep -F '/usr/share/vorel\-digest/Vorel.dat' >/dev/null ||
  fail "reader(6) does not name the packaged sample issue"
cd "$tmp"
out=$("$tmp/root/usr/bin/intro" --headless --keys "wait:500 Esc") || fail "packaged intro exit code $?"
grep -q "Coded and Drawn by Kelvarn" <<<"$out" || fail "packaged intro: $out"
"$tmp/root/usr/bin/vorel-issue" info "$tmp/root/usr/share/vorel-digest/Vorel.dat" >/dev/null ||
  fail "packaged vorel-issue info on the packaged sample issue"

if [ "$failures" -ne 0 ]; then
  echo "$failures failures" >&2
  exit 1
fi
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes, Depends: $depends"
