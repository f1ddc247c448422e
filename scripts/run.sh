#!/usr/bin/env bash
# Installs what is missing, builds, then runs the intro and the reader on the
# bundled sample issue, in a window. Without a display (or with --headless)
# both run headless with a short demo script and print their final screens.
# Other arguments go to both programs.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"

headless=false
if [ "${1:-}" = "--headless" ]; then
  headless=true
  shift
elif [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running headless with a demo script."
  headless=true
fi

if $headless; then
  build/bin/intro --headless --keys "wait:4000 Esc" "$@"
  cd build
  exec bin/reader --headless \
    --keys "wait:7000 Down wait:300 Enter wait:2000 PgDn wait:1000 Esc wait:1500 Up Up wait:300 Enter" "$@"
fi
build/bin/intro "$@"
cd build
exec bin/reader "$@"
