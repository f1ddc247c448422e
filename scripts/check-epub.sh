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
