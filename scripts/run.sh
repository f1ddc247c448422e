#!/usr/bin/env bash
# Installs what is missing, builds, then runs the intro and the reader on the
# bundled sample issue. Extra arguments go to both programs (e.g. --headless).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
build/bin/intro "$@"
cd build && bin/reader "$@"
