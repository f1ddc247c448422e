#!/usr/bin/env bash
# Renders vorel-digest.svg into the PNG sizes of the hicolor icon theme
# (hicolor/NxN/apps/vorel-digest.png beside this script). Run by hand after
# editing the SVG; the PNGs are kept in the repository and installed as they
# are. Also the web page's icon, site/favicon.svg into site/favicon.png (the
# page carries it inline, as a PNG: see scripts/build-web.sh). Needs
# rsvg-convert (Debian's librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
command -v rsvg-convert >/dev/null || { echo "make-icons.sh: needs rsvg-convert (librsvg2-bin)" >&2; exit 1; }
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "hicolor/${size}x${size}/apps"
  rsvg-convert -w "$size" -h "$size" vorel-digest.svg -o "hicolor/${size}x${size}/apps/vorel-digest.png"
done
rsvg-convert -w 32 -h 32 ../../site/favicon.svg -o ../../site/favicon.png
