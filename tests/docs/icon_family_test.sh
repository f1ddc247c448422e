#!/usr/bin/env bash
# One icon family: the web manifest lists the 192 and 512 pixel PNGs and a
# maskable one beside the SVG, the page names the 180 pixel touch icon, and
# every one of them, the page's favicon and the desktop entries' icon come
# from packaging/icons (made there by make-icons.sh from one drawing).
#   icon_family_test.sh SOURCE_DIR
set -euo pipefail
root=$1
icons=$root/packaging/icons
fail() { echo "icon_family_test: $*" >&2; exit 1; }

# Width and height of a PNG, from its IHDR chunk.
png_size() {
    local bytes
    bytes=$(od -An -tu1 -j16 -N8 "$1" | tr -s ' \n' ' ')
    read -r w1 w2 w3 w4 h1 h2 h3 h4 <<<"$bytes"
    echo "$(((w1 << 24) | (w2 << 16) | (w3 << 8) | w4))x$(((h1 << 24) | (h2 << 16) | (h3 << 8) | h4))"
}

manifest=$root/site/manifest.webmanifest
# Each manifest icon: "src|sizes|purpose", one a line.
entries=$(grep -o '{ "src": [^}]*}' "$manifest" |
    sed -E 's/.*"src": "([^"]*)".*"sizes": "([^"]*)".*"purpose": "([^"]*)".*/\1|\2|\3/')
for want in 'icon.svg|any|any' 'icon-192.png|192x192|any' 'icon-512.png|512x512|any' \
            'icon-maskable-512.png|512x512|maskable'; do
    grep -qxF "$want" <<<"$entries" || fail "the manifest does not list $want"
done
for name in icon-192.png icon-512.png icon-maskable-512.png icon-180.png; do
    [ -f "$icons/web/$name" ] || fail "no $name in packaging/icons/web"
    size=${name//[!0-9]/}
    [ "$(png_size "$icons/web/$name")" = "${size: -3}x${size: -3}" ] || fail "$name is $(png_size "$icons/web/$name")"
done
grep -q '<link rel="apple-touch-icon" href="icon-180.png" sizes="180x180">' "$root/site/index.html" ||
    fail "the page does not name the 180 pixel touch icon"
# The page's icon is the desktop icon's 32 pixel size.
cmp -s "$root/site/favicon.png" "$icons/hicolor/32x32/apps/vorel-digest.png" || fail "the favicon is not the desktop icon"
for entry in "$root"/packaging/desktop/*.desktop.in; do
    grep -qx 'Icon=vorel-digest' "$entry" || fail "$(basename "$entry") does not use the vorel-digest icon"
done
echo "icon family: manifest, page, favicon and desktop entries agree"
