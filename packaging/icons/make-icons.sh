#!/usr/bin/env bash
# Makes the Vorel Digest icon family from its one source, vorel-digest.pixels
# (a 32x32 pixel drawing, edited by hand): vorel-digest.svg (the desktop's
# scalable icon and the page's), the PNG sizes of the hicolor icon theme
# (hicolor/NxN/apps/vorel-digest.png), and the web edition's icons in web/:
# 192 and 512 pixels, a maskable 512 (the drawing inside the central 60%,
# well within the safe circle of 80%, on the plate's white to the edges) and
# Apple's 180 pixel touch icon (on white: iOS fills transparency with black).
# The page's favicon, site/favicon.png, is the 32 pixel size.
# Run by hand after editing the drawing; everything it makes is kept in the
# repository. Needs rsvg-convert (Debian's librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
command -v rsvg-convert >/dev/null || { echo "make-icons.sh: needs rsvg-convert (librsvg2-bin)" >&2; exit 1; }

# svg SIZE INSET BACKGROUND: the drawing as crisp squares, one SVG unit a
# pixel, inside a SIZE x SIZE view with INSET units of BACKGROUND (or none) round it.
svg() {
    awk -v size="$1" -v inset="$2" -v background="$3" '
        /^#   [^ ] +#/ { colour[$2] = $3; next }
        /^#/ { next }
        {
            for (x = 1; x <= length($0); x++) {
                ch = substr($0, x, 1)
                if (ch == ".") continue
                run = 1
                while (substr($0, x + run, 1) == ch) run++
                rects = rects sprintf("<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"1\" fill=\"%s\"/>\n", x - 1 + inset, row + inset, run, colour[ch])
                x += run - 1
            }
            row++
        }
        END {
            printf "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 %s %s\" shape-rendering=\"crispEdges\">\n", size, size
            print "<title>Vorel Digest</title>"
            if (background != "none") printf "<rect width=\"%s\" height=\"%s\" fill=\"%s\"/>\n", size, size, background
            printf "%s</svg>\n", rects
        }' vorel-digest.pixels
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
svg 32 0 none >"$tmp/icon.svg"
mv "$tmp/icon.svg" vorel-digest.svg
for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "hicolor/${size}x${size}/apps"
    rsvg-convert -w "$size" -h "$size" vorel-digest.svg -o "hicolor/${size}x${size}/apps/vorel-digest.png"
done
mkdir -p web
rsvg-convert -w 192 -h 192 vorel-digest.svg -o web/icon-192.png
rsvg-convert -w 512 -h 512 vorel-digest.svg -o web/icon-512.png
# Maskable: 32 pixels in 54 units, so the drawing takes the central 59%.
svg 54 11 '#FFFFFF' >"$tmp/maskable.svg"
rsvg-convert -w 512 -h 512 "$tmp/maskable.svg" -o web/icon-maskable-512.png
# Touch icon: 180 = 5 x 36, the drawing at 5 pixels a pixel, 2 pixels of white round it.
svg 36 2 '#FFFFFF' >"$tmp/touch.svg"
rsvg-convert -w 180 -h 180 "$tmp/touch.svg" -o web/icon-180.png
cp hicolor/32x32/apps/vorel-digest.png ../../site/favicon.png
