#!/usr/bin/env bash
# The animated previews in docs/ loop without a jump: for each GIF, the change
# from its last frame back to its first is no larger than the largest change
# between two neighbouring frames (RMS over the pixels, ImageMagick's compare).
# Usage: preview_loop_test.sh DOCS_DIR
set -euo pipefail
docs=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

# The normalised RMS difference of two pictures (compare prints "N (R)" and
# exits 1 when they differ).
rms() { compare -metric RMSE "$1" "$2" null: 2>&1 | sed -n 's/.*(\(.*\))/\1/p' || true; }

for gif in "$docs"/*.gif; do
  name=$(basename "$gif" .gif)
  convert "$gif" -coalesce "$tmp/$name-%03d.png"
  frames=("$tmp/$name"-*.png)
  count=${#frames[@]}
  largest=0
  for ((k = 1; k < count; k++)); do
    step=$(rms "${frames[k - 1]}" "${frames[k]}")
    largest=$(awk -v a="$largest" -v b="$step" 'BEGIN { print (b > a ? b : a) }')
  done
  loop=$(rms "${frames[count - 1]}" "${frames[0]}")
  echo "$name.gif: $count frames, largest step $largest, loop step $loop"
  if awk -v l="$loop" -v m="$largest" 'BEGIN { exit !(l > m) }'; then
    echo "FAIL: $name.gif jumps where it loops" >&2
    failures=$((failures + 1))
  fi
done
exit $((failures > 0))
