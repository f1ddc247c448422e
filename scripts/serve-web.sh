#!/usr/bin/env bash
# Serves the browser edition (built by scripts/build-web.sh) on this machine
# only: http://127.0.0.1:PORT/ (default 8000).
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8000}
if [ ! -f build-web/site/index.html ]; then
  echo "no site yet: run bash scripts/build-web.sh first" >&2
  exit 1
fi
echo "serving build-web/site at http://127.0.0.1:$port/ (Ctrl-C stops)"
exec python3 -m http.server --bind 127.0.0.1 --directory build-web/site "$port"
