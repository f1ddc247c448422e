#!/usr/bin/env bash
# Measures archives by hand (not run by the test command; docs/archive.md
# holds the figures): for each size, the generator makes the issues from a
# seed, `vorel-issue site` builds the archive (time and peak memory by
# /usr/bin/time), the index's files are counted, then query.mjs runs cold
# queries in headless chromium on the slow-4G profile.
# Usage: bash bench/archive/measure.sh [SIZES...]   (default: 100 1000 10000)
# Work folder: $VOREL_BENCH_DIR, default /tmp/vorel-archive-bench (about
# 1.5 GB at 10,000 issues).
set -euo pipefail
cd "$(dirname "$0")/../.."
sizes=("${@:-100 1000 10000}")
work=${VOREL_BENCH_DIR:-/tmp/vorel-archive-bench}
seed=37
cmake --build build -j"${JOBS:-3}" --target vorel-issue vorel-generate-archive > /dev/null
[ -f build-web/site/archive-search.js ] || bash scripts/build-web.sh
[ -d tests/browser/node_modules/playwright-core ] || (cd tests/browser && npm ci --no-audit --no-fund --loglevel=error)
mkdir -p "$work"
for n in ${sizes[*]}; do
  issues="$work/issues-$n"
  archive="$work/archive-$n"
  [ -d "$issues" ] || build/bench/vorel-generate-archive "$issues" "$n" "$seed"
  rm -rf "$archive"
  /usr/bin/time -f "build: %e s, peak memory %M KB" build/bin/vorel-issue site "$archive" "$issues" \
    --web build-web/site 2> "$work/time-$n.txt" > /dev/null
  # One more issue into the archive just built: what it rewrites.
  extra="$work/extra-$n"
  [ -d "$extra" ] || { build/bench/vorel-generate-archive "$extra" 1 "$((seed + n))"; mv "$extra/issue-00001.dat" "$extra/added.dat"; }
  /usr/bin/time -f "add one: %e s, peak memory %M KB" build/bin/vorel-issue site "$archive" "$extra/added.dat" \
    --web build-web/site 2>> "$work/time-$n.txt" | sed 's/^/add one: /' >> "$work/time-$n.txt"
  echo "== $n issues"
  cat "$work/time-$n.txt"
  echo "issue text: $(du -sb "$issues" | cut -f1) bytes in issue files"
  echo "index: $(find "$archive/search" -type f | wc -l) files, $(du -sb "$archive/search" | cut -f1) bytes;" \
    "shards $(ls "$archive/search/s" | wc -l), chunk files $(ls "$archive/search/c" | wc -l)," \
    "line files $(ls "$archive/search/t" | wc -l); largest shard $(ls -S -l "$archive/search/s" | awk 'NR==2 {print $5}') bytes"
  echo "archive: $(find "$archive" -type f | wc -l) files, $(du -sb "$archive" | cut -f1) bytes"
  node bench/archive/query.mjs "$archive"
done
