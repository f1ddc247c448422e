#!/usr/bin/env bash
# Lighthouse's phone preset (its default: a mid-range phone, throttled) on
# the built site served with gzip, by hand: prints the four scores and the
# main figures. Lighthouse comes from npm (bench/web/lighthouse), the browser
# is Debian's chromium.
#   bash bench/web/lighthouse.sh [PORT [FOLDER]]
set -euo pipefail
cd "$(dirname "$0")/../.."
port=${1:-8000}
folder=${2:-build-web/site}
(cd bench/web/lighthouse && npm install --no-audit --no-fund --loglevel=error > /dev/null)
node bench/web/serve-compressed.mjs "$port" "$folder" > /dev/null &
server=$!
trap 'kill $server' EXIT
sleep 0.5
report=$(mktemp --suffix=.json)
trap 'kill $server; rm -f "$report"' EXIT
bench/web/lighthouse/node_modules/.bin/lighthouse "http://127.0.0.1:$port/" --quiet \
  --chrome-path=/usr/bin/chromium --chrome-flags="--headless=new --no-sandbox" \
  --only-categories=performance,accessibility,best-practices,seo \
  --output=json --output-path="$report"
node -e '
const r = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
for (const [id, c] of Object.entries(r.categories)) console.log(`${c.title}: ${Math.round(c.score * 100)}`);
for (const id of ["first-contentful-paint", "largest-contentful-paint", "total-blocking-time", "cumulative-layout-shift", "speed-index"]) {
  console.log(`${r.audits[id].title}: ${r.audits[id].displayValue}`);
}
for (const a of Object.values(r.audits)) {
  if (a.score !== null && a.score < 1 && a.scoreDisplayMode !== "informative" && a.scoreDisplayMode !== "manual" && a.scoreDisplayMode !== "notApplicable") console.log(`  below full: ${a.id} (${a.score})`);
}' "$report"
