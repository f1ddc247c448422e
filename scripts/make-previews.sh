#!/usr/bin/env bash
# Makes the pictures of docs/ from headless dumps of the real programs: the
# stills (PNG) and the short animated previews (GIF) that README.md shows.
#
#   bash scripts/make-previews.sh [BUILD_DIR]      (default: build)
#
# The headless clock is virtual, so every run gives the same frames. The
# overlay previews docs/title-overlay.png and docs/menu-overlay.png are made by
# vorel-reader-art instead (reader/data/README.md).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$root" && realpath -m "${1:-build}")
docs=$root/docs

bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target intro reader sample_issue >/dev/null

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Key script: a dump every STEP ms from FIRST ms on, COUNT of them, named
# PREFIX000, PREFIX001, ...
dumps() {
    local prefix=$1 first=$2 step=$3 count=$4 steps="wait:$2" k
    for ((k = 0; k < count; k++)); do
        ((k > 0)) && steps+=" wait:$step"
        steps+=" dump:$prefix$(printf %03d "$k")"
    done
    echo "$steps"
}

# An animated GIF from the dumps PREFIX*.png, DELAY hundredths of a second
# apart; frames keep only what changed. Fails when it comes out at 1 MB or more.
gif() {
    local prefix=$1 delay=$2 out=$3
    convert -delay "$delay" -loop 0 "$prefix"*.png -layers OptimizePlus "$out"
    local bytes
    bytes=$(stat -c %s "$out")
    echo "$(basename "$out"): $(ls "$prefix"*.png | wc -l) frames, $bytes bytes"
    if ((bytes >= 1000000)); then
        echo "make-previews: $out is 1 MB or more" >&2
        return 1
    fi
}

intro=$build/bin/intro
reader=$build/bin/reader

# The intro: two stills (the leaf on the globe, then the far side), and one
# whole turn of the globe, 160 passes of about 29 ms, a frame every second pass.
"$intro" --headless --keys "wait:2000 dump:$tmp/globe-1 wait:2300 dump:$tmp/globe-2 Esc" >/dev/null
cp "$tmp/globe-1.png" "$docs/intro-globe-1.png"
cp "$tmp/globe-2.png" "$docs/intro-globe-2.png"
"$intro" --headless --keys "$(dumps "$tmp/turn-" 2000 57 80) Esc" >/dev/null
gif "$tmp/turn-" 6 "$docs/intro-globe.gif"

# The reader runs where Vorel.dat is.
cd "$build"

# Stills: the opening (the logo over the title picture), the menu with its
# second entry chosen, and a page of the newsletter.
"$reader" --headless --keys "wait:3000 dump:$tmp/opening Enter wait:1500 Down wait:100 \
dump:$tmp/menu Enter wait:1500 PgDn wait:550 dump:$tmp/viewer Esc wait:1500 Down Down Enter" >/dev/null
cp "$tmp/opening.png" "$docs/reader-opening.png"
cp "$tmp/menu.png" "$docs/reader-menu.png"
cp "$tmp/viewer.png" "$docs/reader-viewer.png"

# The opening as it runs: the title picture cycling under the logo while the
# brightness climbs, a frame every two timer ticks.
"$reader" --headless --keys "$(dumps "$tmp/title-" 1100 110 40) Enter wait:500 Down Down Down Enter" >/dev/null
gif "$tmp/title-" 11 "$docs/reader-title.gif"

# The menu highlight moving down the entries and back up. With /- the colours
# stand still, so only the frames change.
steps="Enter wait:300 dump:$tmp/menu-0"
k=1
for key in Down Down Down Up Up; do
    steps+=" $key wait:50 dump:$tmp/menu-$k"
    k=$((k + 1))
done
"$reader" /- --headless --keys "wait:300 $steps Down Down Enter" >/dev/null
gif "$tmp/menu-" 60 "$docs/reader-menu.gif"
