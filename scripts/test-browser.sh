#!/usr/bin/env bash
# Builds the web edition (scripts/build-web.sh) and runs its browser tests
# (tests/browser): Debian's chromium, headless, driven by playwright-core from
# npm, against the site served on 127.0.0.1. The native programs in build/
# make the headless dumps the page is compared with.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j"$jobs" --target reader intro vorel-issue
bash scripts/build-web.sh
# DAISY Ace (scripts/check-epub.sh) runs through Debian's Chromium: neither
# its Electron nor puppeteer's own browser is downloaded.
(cd tests/browser && ELECTRON_SKIP_BINARY_DOWNLOAD=1 PUPPETEER_SKIP_DOWNLOAD=1 \
  npm ci --no-audit --no-fund --loglevel=error)
cd tests/browser
node --test --test-concurrency=1
