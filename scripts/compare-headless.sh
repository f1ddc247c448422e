#!/usr/bin/env bash
# Runs the intro and the reader headless with a few key scripts in two builds
# and compares every dump (.png, .txt), trace and final screen byte for byte:
# a change meant to leave the programs' behaviour alone must show no
# difference. By hand, not run by the test command.
# Usage: scripts/compare-headless.sh OLD_BUILD NEW_BUILD
# Each build needs bin/intro, bin/reader and Vorel.dat.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 OLD_BUILD NEW_BUILD" >&2; exit 2; }
old=$(cd "$1" && pwd)
new=$(cd "$2" && pwd)
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT

# name, program, key script
runs=(
    "intro-all|intro|wait:300 dump:a wait:2000 dump:b wait:5000 dump:c Space wait:3000 dump:d Esc wait:1000"
    "intro-keys|intro|Enter wait:100 dump:a Esc wait:500 dump:b"
    "reader-menu|reader|wait:7000 dump:a Down wait:100 dump:b Down Down wait:3000 dump:c Up wait:300 dump:d Esc wait:2000"
    "reader-viewer|reader|wait:7000 Enter wait:500 dump:a PgDn wait:100 dump:b Down Down Down wait:700 dump:c End wait:100 dump:d Home wait:1000 dump:e Esc wait:300 dump:f Esc wait:2000"
    "reader-second|reader|Space wait:500 dump:a Down Enter wait:200 dump:b F1 wait:300 dump:c Esc Esc wait:300 dump:d Enter Enter wait:500 dump:e Esc Esc Esc wait:3000"
)

for build in old new; do
    dir=$old
    [ $build = new ] && dir=$new
    for run in "${runs[@]}"; do
        IFS='|' read -r name program script <<< "$run"
        out="$work/$build/$name"
        mkdir -p "$out"
        cp "$dir/Vorel.dat" "$out/"
        code=0
        (cd "$out" && "$dir/bin/$program" --headless --idle-limit 2000 --trace trace.txt \
            --dump-at-exit exit --keys "$script" > screen.txt 2> stderr.txt) || code=$?
        echo "exit $code" >> "$out/screen.txt"
        rm "$out/Vorel.dat"
    done
done

files=$(cd "$work/old" && find . -type f | sort)
count=$(echo "$files" | wc -l)
if diff -r "$work/old" "$work/new" > "$work/diff.txt"; then
    echo "identical: $count files ($(cd "$work/old" && find . -name '*.png' | wc -l) dumps, $(cd "$work/old" && find . -name trace.txt | wc -l) traces)"
    (cd "$work/old" && du -cb $(find . -name trace.txt) | tail -1 | sed 's/total/bytes of trace/')
else
    echo "DIFFERENT:"
    cat "$work/diff.txt"
    exit 1
fi
