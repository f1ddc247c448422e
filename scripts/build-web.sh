#!/usr/bin/env bash
# Builds the browser edition into build-web/site/: static files only (the
# page, the two programs as one JavaScript + WebAssembly module, the sample
# issue).
# The packers that turn the art into tables, the sample issue and the page's
# facts about issue files (issue-facts.js) come from the native build in
# build/, which is built as far as needed first.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}

bash scripts/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j"$jobs" --target web-generators reader

# Debian's emcc loads its JavaScript tools from the system's node modules.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
emcmake cmake -S . -B build-web/wasm -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DVOREL_WINDOW=OFF -DVOREL_TESTS=OFF -DVOREL_TOOLS=OFF \
  -DVOREL_NATIVE_TOOLS="$(pwd)/build/bin" > /dev/null
cmake --build build-web/wasm -j"$jobs" --target programs issue-lines

site=build-web/site
rm -rf "$site"
mkdir -p "$site"
# Every file of site/ is the site's, but the favicons, which go into the page.
find site -maxdepth 1 -type f ! -name 'favicon.*' -exec cp {} "$site/" \;
# The page's icon inside the page: Chromium fetches and decodes a page's icon
# again at every change of the address (the address follows the reader's
# place), and an inline PNG costs the page's main thread the least (an SVG
# file about 7 ms more each time).
sed -i "s|href=\"favicon.png\"|href=\"data:image/png;base64,$(base64 -w0 site/favicon.png)\"|" "$site/index.html"
grep -q 'rel="icon" href="data:image/png;base64,' "$site/index.html" || { echo "build-web.sh: the icon is not inline" >&2; exit 1; }
build/bin/vorel-site-facts > "$site/issue-facts.js"
# The poster the screen's box shows while the programs load: the reader's
# title, faded in, as the native reader draws it.
poster_dir=$(mktemp -d)
trap 'rm -rf "$poster_dir"' EXIT
# (Stopped after its key script: exit code 124.)
build/bin/reader --headless --data build/Vorel.dat --idle-limit 1 --keys "wait:2500 dump:$poster_dir/poster" 2> /dev/null || [ $? = 124 ]
cp "$poster_dir/poster.png" "$site/poster.png"
# The app's icons (the manifest and the page name them): the desktop's icon
# and its web sizes, all made by packaging/icons/make-icons.sh.
cp packaging/icons/vorel-digest.svg "$site/icon.svg"
cp packaging/icons/web/icon-180.png packaging/icons/web/icon-192.png packaging/icons/web/icon-512.png \
   packaging/icons/web/icon-maskable-512.png "$site/"
cp build-web/wasm/bin/programs.js build-web/wasm/bin/programs.wasm "$site/"
cp build-web/wasm/bin/issue-lines.js build-web/wasm/bin/issue-lines.wasm "$site/"
cp build/Vorel.dat "$site/Vorel.dat"
# Last, once every file is in place: the worker that keeps this build's files
# for offline visits learns their names and digests.
node scripts/stamp-service-worker.mjs "$site"
echo "site: $site ($(du -sk "$site" | cut -f1) KiB)"
