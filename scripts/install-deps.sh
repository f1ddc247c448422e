#!/usr/bin/env bash
# Installs the Debian packages that are missing (as root, or through sudo).
#   install-deps.sh run   what building and running the programs needs
#   install-deps.sh       that, and what the tests, the benchmarks, the fuzz
#                         build, packaging and the art generators add
#   install-deps.sh bench that, and what the window benchmark compares the
#                         window with and profiles it by (not needed by CI)
# Packages already installed are left alone; prints nothing when none is missing.
set -euo pipefail

# Building and running: compiler and build tools, the window (SDL2, X11
# with its shared-memory extension and the Wayland client library, which it
# draws into), PNG and
# FreeType, the PC font (rendered into the programs at build time), CLI11, and
# the image and zip libraries and ICU (texts' Unicode forms) of vorel-issue,
# which builds the sample issue.
run_packages=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libx11-dev libxext-dev libwayland-dev libfreetype-dev libpng-dev fonts-pc libcli11-dev
  libjpeg-dev libgif-dev libstb-dev libzip-dev libicu-dev
)
# The tests: GoogleTest and Google Benchmark; Xvfb, xdotool, xwininfo and xclip
# (the clipboard) for the window tests, the X server's fonts for the message
# boxes they raise, weston and wl-clipboard for those on Wayland; tidy to
# check vorel-issue's HTML and epubcheck its e-book;
# ImageMagick for the screenshots; clang and its runtime for the sanitizer and
# fuzz build; desktop-file-utils, man-db, dpkg-dev (dpkg-shlibdeps),
# shared-mime-info with GIO's gio tool (libglib2.0-bin) and lintian for the
# install and package tests; Emscripten for the web
# edition, chromium and nodejs (npm) for its browser tests; python3 for the
# include check (tests/layering). Beyond the tests: DejaVu fonts for the art
# generators, rsvg-convert for the icon, python3 for the window benchmark (it
# sends the window a close request).
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool x11-utils imagemagick xclip tidy epubcheck xfonts-base weston wl-clipboard
  clang libclang-rt-14-dev
  desktop-file-utils man-db dpkg-dev shared-mime-info libglib2.0-bin lintian
  fonts-dejavu-core librsvg2-bin
  emscripten nodejs chromium python3
)

# The window benchmark: a PC emulator as its reference (bench/window/measure.sh)
# and perf for profiling the window.
bench_packages=(
  dosbox linux-perf
)

case "${1:-all}" in
  run) packages=("${run_packages[@]}") ;;
  all) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  bench) packages=("${run_packages[@]}" "${test_packages[@]}" "${bench_packages[@]}") ;;
  *) echo "usage: install-deps.sh [run|all|bench]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The browser tests install their npm packages with npm, which some builds of
# nodejs bring along and Debian's packages separately.
if ! command -v npm > /dev/null; then missing+=(npm); fi
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
