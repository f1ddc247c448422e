#!/bin/bash
# Compares what two builds' windows show, pixel by pixel, by hand (not run
# by CI): the reader's menu (still colours, /-) and its first Newsletter
# page, in a 960x720 and a 1280x960 window and in one of the whole
# 1920x1080 screen (what fullscreen shows: under Xvfb, without a window
# manager, --fullscreen leaves the window its size), captured from the X
# server.
#
# Usage: bench/window/compare_screens.sh BUILD_DIR_BEFORE BUILD_DIR_AFTER
# Prints one line per picture: the number of pixels that differ (for the
# viewer, whose cursor blinks, the fewest of three pictures over a blink). With OUT
# set to a folder, the pictures are kept there (0-*.png before, 1-* after).
# Needs Xvfb, xdotool and ImageMagick (import, compare).
set -euo pipefail

[ $# -eq 2 ] || { echo "usage: compare_screens.sh BUILD_DIR_BEFORE BUILD_DIR_AFTER" >&2; exit 2; }
builds=("$(cd "$1" && pwd)" "$(cd "$2" && pwd)")
source "$(dirname "$0")/xvfb.sh"

capture() {  # window, file
    import -window "$1" "$2"
}

# The menu and the Newsletter page of one build in a window of one size.
shoot() {  # build, index, size
    local build=$1 index=$2 size=$3 options=(--scale 1 /-)
    mkdir -p "$work/run$index"
    cp "$build/../Vorel.dat" "$work/run$index/" 2>/dev/null || cp "$build/Vorel.dat" "$work/run$index/"
    (cd "$work/run$index" && exec "$build/bin/reader" "${options[@]}" >/dev/null 2>&1) &
    program_pid=$!
    local window=
    for _ in $(seq 500); do window=$(xdotool search --name "Vorel Digest" 2>/dev/null) && break; sleep 0.02; done
    xdotool windowmove "$window" 0 0
    xdotool windowsize "$window" "${size%x*}" "${size#*x}"
    xdotool windowfocus "$window"
    sleep 0.5
    xdotool key space
    sleep 1
    capture "$window" "$work/$index-menu-$size.png"
    xdotool key --delay 100 Down Return
    sleep 2.5
    # The cursor blinks (16 VGA frames on, 16 off, 229 ms each): three
    # pictures over more than one phase, so that one is in the other build's.
    capture "$window" "$work/$index-viewer-$size.png"
    sleep 0.12
    capture "$window" "$work/$index-viewer-b-$size.png"
    sleep 0.12
    capture "$window" "$work/$index-viewer-c-$size.png"
    kill -TERM "$program_pid"
    wait "$program_pid" 2>/dev/null || true
    program_pid=
}

for size in 960x720 1280x960 1920x1080; do
    for index in 0 1; do shoot "${builds[$index]}" "$index" "$size"; done
    for picture in menu viewer; do
        # The fewest differing pixels between a picture of one build and one of the other.
        differ=
        for before in "$work/0-$picture"{,-b,-c}"-$size.png"; do
            for after in "$work/1-$picture"{,-b,-c}"-$size.png"; do
                [ -f "$before" ] && [ -f "$after" ] || continue
                count=$(compare -metric AE "$before" "$after" null: 2>&1 || true)
                if [ -z "$differ" ] || awk -v a="$count" -v b="$differ" 'BEGIN { exit !(a < b) }'; then differ=$count; fi
            done
        done
        geometry=$(identify -format "%wx%h" "$work/1-$picture-$size.png")
        echo "$picture $size ($geometry): $differ pixels differ"
    done
done
[ -n "${OUT:-}" ] && mkdir -p "$OUT" && cp "$work"/*.png "$OUT"/
exit 0
