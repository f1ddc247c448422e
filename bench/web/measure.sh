#!/usr/bin/env bash
# Measures the web edition by hand (not run by the test command): builds the
# site, then bench/web/measure.mjs prints its size, the time to the intro's
# first frame and the CPU share while idling. See measure.mjs.
# Usage: bash bench/web/measure.sh [--no-build]
set -euo pipefail
cd "$(dirname "$0")/../.."
if [ "${1:-}" != --no-build ]; then bash scripts/build-web.sh; fi
(cd tests/browser && ELECTRON_SKIP_BINARY_DOWNLOAD=1 PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
node bench/web/measure.mjs
