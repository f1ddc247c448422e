#!/usr/bin/env bash
# The animated previews in docs/ loop without a jump: for each GIF, the change
# from its last frame back to its first is no larger than the largest change
# between two neighbouring frames (RMS of the RGB values over the picture).
# ImageMagick composes the frames as a viewer shows them.
# Usage: preview_loop_test.sh DOCS_DIR
set -euo pipefail
docs=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

for gif in "$docs"/*.gif; do
  name=$(basename "$gif")
  size=$(identify -format '%W %H\n' "$gif" | head -1)
  convert "$gif" -coalesce -depth 8 "rgb:$tmp/frames.rgb"
  result=$(python3 - "$tmp/frames.rgb" $size <<'PY'
import math, sys
data = open(sys.argv[1], 'rb').read()
size = int(sys.argv[2]) * int(sys.argv[3]) * 3
frames = [data[k:k + size] for k in range(0, len(data), size)]
def rms(a, b):
    return math.sqrt(sum((x - y) * (x - y) for x, y in zip(a, b)) / len(a)) / 255
largest = max(rms(frames[k - 1], frames[k]) for k in range(1, len(frames)))
loop = rms(frames[-1], frames[0])
print(len(frames), '%.4f' % largest, '%.4f' % loop, 'jumps' if loop > largest else 'loops')
PY
)
  read -r count largest loop verdict <<<"$result"
  echo "$name: $count frames, largest step $largest, loop step $loop"
  if [ "$verdict" != loops ]; then
    echo "FAIL: $name jumps where it loops" >&2
    failures=$((failures + 1))
  fi
done
exit $((failures > 0))
