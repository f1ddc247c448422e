#!/usr/bin/env bash
# Checks the e-book of an issue as stores do: epubcheck (Debian's package)
# with no error or warning, and DAISY Ace (npm @daisy/ace, from
# tests/browser, driven with Debian's Chromium) with no critical or serious
# issue. Makes the e-book of the sample issue when no EPUB is given.
#   bash scripts/check-epub.sh [BOOK.epub]
set -euo pipefail
cd "$(dirname "$0")/.."

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
book=${1:-}
if [ -z "$book" ]; then
  cmake --build build -j3 --target vorel-issue sample_issue > /dev/null
  book=$work/sample.epub
  build/bin/vorel-issue epub build/Vorel.dat "$book" > /dev/null
fi

echo "epubcheck $book"
java -jar /usr/share/java/epubcheck.jar --failonwarnings "$book"

# Ace from tests/browser's npm packages, through puppeteer and Debian's
# Chromium (its Electron runner is not installed).
ace=tests/browser/node_modules/.bin/ace-puppeteer
if [ ! -x "$ace" ]; then
  (cd tests/browser && ELECTRON_SKIP_BINARY_DOWNLOAD=1 PUPPETEER_SKIP_DOWNLOAD=1 \
    npm ci --no-audit --no-fund --loglevel=error)
fi
echo "DAISY Ace $book"
PUPPETEER_EXECUTABLE_PATH=/usr/bin/chromium "$ace" --silent --outdir "$work/ace" --force "$book"
node -e '
const report = require(process.argv[1]);
const grave = [];
for (const document of report.assertions || [])
  for (const a of document.assertions || [])
    if (["critical", "serious"].includes(a["earl:test"]["earl:impact"]))
      grave.push(`${document["earl:testSubject"].url}: ${a["earl:test"]["dct:title"]} (${a["earl:test"]["earl:impact"]})`);
console.log(`Ace: ${report["earl:result"]["earl:outcome"]}, ${grave.length} critical or serious`);
for (const line of grave) console.log(`  ${line}`);
process.exit(grave.length ? 1 : 0);
' "$work/ace/report.json"
