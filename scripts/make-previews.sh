#!/usr/bin/env bash
# Makes the pictures of docs/ from headless dumps of the real programs: the
# stills (PNG) and the short animated previews (GIF) that README.md shows,
# and the authoring walk-through's pictures (a photograph made into a title
# picture by vorel-issue, then shown by the reader). All are 640x480, 4:3 as
# a monitor shows the programs' screens.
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
cmake --build "$build" --target intro reader sample_issue vorel-issue >/dev/null

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Key script: a dump every STEP ms (a fraction is kept: each wait is rounded
# so that the dumps stay on time) from FIRST ms on, COUNT of them, named
# PREFIX000, PREFIX001, ...
dumps() {
    awk -v prefix="$1" -v first="$2" -v step="$3" -v count="$4" 'BEGIN {
        previous = 0
        for (k = 0; k < count; k++) {
            t = int(first + k * step + 0.5)
            printf "%swait:%d dump:%s%03d", (k ? " " : ""), t - previous, prefix, k
            previous = t
        }
    }'
}

# A dump as a 4:3 monitor shows it, 640x480. A 320x200 graphics screen keeps
# its exact colours and crisp pixels (nearest neighbour: each pixel two
# wide, its rows alternately two and three tall, 2.4 on average); the
# 720x400 text screen is resampled smoothly, as no whole scale fits it.
shown() {
    local in=$1 out=$2
    if [ "$(identify -format '%w' "$in")" = 320 ]; then
        convert "$in" -filter point -resize '640x480!' "$out"
    else
        convert "$in" -filter Triangle -resize '640x480!' "$out"
    fi
}

# An animated GIF from the dumps PREFIX*.png, DELAY hundredths of a second
# apart, at 640x480; frames keep only what changed. Fails when it comes out at
# 4 MB or more (at 640x480 a frame has 4.8 times the pixels of a dump, and the
# globe's grain and the title's cycling change most of them).
gif() {
    local prefix=$1 delay=$2 out=$3
    convert -delay "$delay" -loop 0 "$prefix"*.png -filter point -resize '640x480!' -layers OptimizePlus "$out"
    local bytes
    bytes=$(stat -c %s "$out")
    echo "$(basename "$out"): $(ls "$prefix"*.png | wc -l) frames, $bytes bytes"
    if ((bytes >= 4000000)); then
        echo "make-previews: $out is 4 MB or more" >&2
        return 1
    fi
}

intro=$build/bin/intro
reader=$build/bin/reader

# The intro: two stills (the leaf on the globe, then the far side), and one
# whole turn of the globe, 160 passes of two VGA frames (about 28.5 ms), a
# frame every second pass: every four VGA frames at 31469/449 Hz, kept exact
# so that each frame is two passes on and the GIF loops seamlessly.
"$intro" --headless --keys "wait:2000 dump:$tmp/globe-1 wait:2300 dump:$tmp/globe-2 Esc" >/dev/null
shown "$tmp/globe-1.png" "$docs/intro-globe-1.png"
shown "$tmp/globe-2.png" "$docs/intro-globe-2.png"
"$intro" --headless --keys "$(dumps "$tmp/turn-" 2000 "$(awk 'BEGIN { print 4 * 449 * 1000 / 31469 }')" 80) Esc" >/dev/null
gif "$tmp/turn-" 6 "$docs/intro-globe.gif"

# The reader runs where Vorel.dat is.
cd "$build"

# Stills: the opening (the logo over the title picture), the menu with its
# second entry chosen, and a page of the newsletter.
"$reader" --headless --keys "wait:3000 dump:$tmp/opening Enter wait:1500 Down wait:100 \
dump:$tmp/menu Enter wait:1500 PgDn wait:550 dump:$tmp/viewer Esc wait:1500 Down Down Enter" >/dev/null
shown "$tmp/opening.png" "$docs/reader-opening.png"
shown "$tmp/menu.png" "$docs/reader-menu.png"
shown "$tmp/viewer.png" "$docs/reader-viewer.png"

# The opening as it runs: the title picture cycling under the logo, then
# under the menu, a frame every three timer ticks (six steps of the colour
# cycle, 165 ms). 38 frames make 228 steps, a whole turn of the 223-colour
# ramp and a little, so that the loop back to the first frame (one step) is
# no larger than the step between any two frames.
steps="wait:1100"
for ((k = 0; k < 38; k++)); do
    if ((k == 28)); then steps+=" Enter"; fi
    if ((k > 0)); then steps+=" wait:165"; fi
    steps+=" dump:$tmp/title-$(printf %03d "$k")"
done
"$reader" --headless --keys "$steps Down Down Down Enter" >/dev/null
gif "$tmp/title-" 17 "$docs/reader-title.gif"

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

# The authoring walk-through (README.md): the photograph, the title picture
# vorel-issue makes of it (as stored, before it cycles), and the reader
# showing an issue with it: the opening, then the menu a moment later.
photo=$root/tests/e2e/data/fresh-flower.jpg
mkdir -p "$tmp/issue" && cd "$tmp/issue"
"$build/bin/vorel-issue" title "$photo" -o title.png >/dev/null
"$build/bin/vorel-issue" build -o Vorel.dat --number 13 --title title.png --article "$root/samples/article.txt" \
    --newsletter "$root/samples/newsletter.txt" --memberlist "$root/samples/memberlist.txt" >/dev/null
convert "$photo" -resize '640x480^' -gravity center -extent 640x480 "$docs/authoring-before.png"
shown title.png "$docs/authoring-title.png"
"$reader" --headless --keys "wait:3000 dump:$tmp/authoring-logo Enter wait:2500 dump:$tmp/authoring-menu \
Down Down Down Enter" >/dev/null
shown "$tmp/authoring-logo.png" "$docs/authoring-logo.png"
shown "$tmp/authoring-menu.png" "$docs/authoring-menu.png"
