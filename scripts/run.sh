#!/usr/bin/env bash
# Installs what running needs, builds the two programs and the sample issue,
# then runs the intro and the reader on the sample issue, in a window.
# Without a display (or with --headless) both run headless with a short demo
# script: the screens it passes are saved as pictures in build/demo/, and the
# viewer page it visited is printed. Other arguments go to both programs.
# One line per stage (the build's shows its progress); what the tools print
# goes to build/run.log, whose end is shown when a stage fails.
set -euo pipefail
cd "$(dirname "$0")/.."

headless=false
if [ "${1:-}" = "--headless" ]; then
  headless=true
  shift
fi

mkdir -p build
log=build/run.log
: >"$log"

# stage TITLE COMMAND...: runs COMMAND with its output in the log, on one line.
stage() {
  local title=$1 start=$SECONDS
  shift
  printf '%s ... ' "$title"
  if "$@" >>"$log" 2>&1; then
    echo "done ($((SECONDS - start)) s)"
  else
    echo "failed; the end of $log:"
    tail -n 25 "$log"
    exit 1
  fi
}

# build_stage TITLE COMMAND...: as stage, for a build that takes minutes on a
# slow machine: on a terminal its line shows Ninja's step count ("41/118") as
# the build goes, rewritten in place.
build_stage() {
  local title=$1 start=$SECONDS status
  shift
  printf '%s ... ' "$title"
  set +e
  "$@" 2>&1 | tee -a "$log" | {
    if [ -t 1 ]; then
      while IFS= read -r line; do
        if [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]]; then
          printf '\r\033[K%s ... %s/%s' "$title" "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
        fi
      done
      printf '\r\033[K%s ... ' "$title"
    else
      cat >/dev/null
    fi
  }
  status=${PIPESTATUS[0]}
  set -e
  if [ "$status" -eq 0 ]; then
    echo "done ($((SECONDS - start)) s)"
  else
    echo "failed; the end of $log:"
    tail -n 25 "$log"
    exit 1
  fi
}

stage "Debian packages for building and running" bash scripts/install-deps.sh run
installed=$(sed -n 's/^Installing: //p' "$log")
[ -z "$installed" ] || echo "  installed: $installed"
stage "Configuring the build in build/" cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
build_stage "Building reader, intro and the sample issue" \
  cmake --build build -j"$(nproc)" --target reader intro sample_issue

if ! $headless && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running headless with a demo script."
  headless=true
fi

if $headless; then
  demo=$PWD/build/demo
  rm -rf "$demo"
  mkdir -p "$demo"
  echo "Running the intro: the globe for four seconds, then Esc"
  build/bin/intro --headless --keys "wait:2000 dump:$demo/intro-globe wait:2000 Esc" "$@"
  echo "Running the reader on the sample issue: the opening, the menu, a page down in the Newsletter, then Exit to DOS"
  build/bin/reader --data build/Vorel.dat --headless --keys "wait:5500 dump:$demo/reader-opening \
wait:1500 dump:$demo/reader-menu Down wait:300 Enter wait:2000 PgDn wait:1000 \
dump:$demo/reader-viewer Esc wait:1500 Up Up wait:300 Enter" "$@"
  echo "Screens of the demo, as a monitor shows them: build/demo/"
  for picture in intro-globe reader-opening reader-menu reader-viewer; do
    echo "  build/demo/$picture.png"
  done
  echo "The Newsletter page the demo visited (build/demo/reader-viewer.txt):"
  cat "$demo/reader-viewer.txt"
  exit 0
fi
echo "Running the intro (any key ends it)"
build/bin/intro "$@"
echo "Running the reader on the sample issue (cursor keys and Enter; the menu's last entry leaves)"
exec build/bin/reader --data build/Vorel.dat "$@"
