#!/bin/bash
# The window on Wayland against the window on X11, by hand (not run by CI):
# the program's CPU share of one core over 10 s and its peak memory (VmHWM)
# in the reader's menu (colours cycling), its viewer and the intro's globe,
# in a 960x720 window (--scale 3), once under weston (its X11 backend with
# the pixman renderer, on an Xvfb screen of its own, so that it has a seat)
# and once straight on an Xvfb, in interleaved rounds. Prints each round's
# figures and, per case, the median of the rounds' Wayland/X11 ratios.
#
# Usage: bench/window/wayland_vs_x11.sh [BUILD_DIR]   (default: build)
# Environment: RUNS (default 5). Pin it to quiet cores with taskset.
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
runs=${RUNS:-5}
seconds=10
for tool in Xvfb weston xdotool; do
    command -v "$tool" >/dev/null || { echo "wayland_vs_x11.sh: $tool is not installed" >&2; exit 2; }
done
[ -x "$build/bin/reader" ] && [ -x "$build/bin/intro" ] && [ -f "$build/Vorel.dat" ] ||
    { echo "wayland_vs_x11.sh: build the reader, the intro and Vorel.dat in $build first" >&2; exit 2; }

work=$(mktemp -d)
chmod 700 "$work"
pids=()
program_pid=
cleanup() {
    [ -n "$program_pid" ] && kill -9 "$program_pid" 2>/dev/null || true
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
cp "$build/Vorel.dat" "$work/"

# An Xvfb of 1920x1080 on a display number it picks; prints the number.
start_xvfb() {
    local file=$work/display.$1
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3> "$file" >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do [ -s "$file" ] && break; sleep 0.05; done
    head -n1 "$file"
}
x11_display=:$(start_xvfb x11)
weston_display=:$(start_xvfb weston)
export XDG_RUNTIME_DIR=$work
DISPLAY=$weston_display weston --backend=x11-backend.so --use-pixman --socket=wayland-bench \
    --width=1920 --height=1080 --idle-time=0 --no-config >"$work/weston.log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do [ -S "$work/wayland-bench" ] && break; sleep 0.05; done
export SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER

cpu_ns() {
    local total=0 t
    for t in /proc/"$1"/task/*/schedstat; do total=$((total + $(cut -d' ' -f1 "$t"))); done
    echo "$total"
}
peak_mb() { awk '/VmHWM/ { printf "%.1f", $2 / 1024 }' /proc/"$program_pid"/status; }

# Runs a program on `where` (x11 or wayland), types `keys`, then measures.
# Prints "cpu_percent peak_mb".
measure() {  # where, keys, program, arguments...
    local where=$1 keys=$2 program=$3
    shift 3
    if [ "$where" = x11 ]; then
        (cd "$work" && env -u WAYLAND_DISPLAY DISPLAY="$x11_display" "$build/bin/$program" "$@" >/dev/null 2>&1) &
    else
        (cd "$work" && env -u DISPLAY WAYLAND_DISPLAY=wayland-bench "$build/bin/$program" "$@" >/dev/null 2>&1) &
    fi
    program_pid=$!
    disown "$program_pid"  # no word from the shell when it is killed
    sleep 3
    # The program itself, where the subshell did not become it.
    program_pid=$(pgrep -P "$program_pid" -n || echo "$program_pid")
    local display=$x11_display
    [ "$where" = wayland ] && display=$weston_display
    # A click where the window opens gives it the keyboard on weston; on
    # X11 the keys go to the window under the pointer.
    DISPLAY=$display xdotool mousemove 960 540 click 1 >/dev/null 2>&1 || true
    [ -n "$keys" ] && DISPLAY=$display xdotool key --delay 100 $keys
    sleep 2
    local c0 t0 c1 t1
    c0=$(cpu_ns "$program_pid"); t0=$(date +%s%N)
    sleep "$seconds"
    c1=$(cpu_ns "$program_pid"); t1=$(date +%s%N)
    echo "$(awk -v c=$((c1 - c0)) -v t=$((t1 - t0)) 'BEGIN { printf "%.2f", 100 * c / t }') $(peak_mb)"
    kill -9 "$program_pid" 2>/dev/null || true
    while kill -0 "$program_pid" 2>/dev/null; do sleep 0.1; done
    program_pid=
}

cases=("menu|space|reader|--scale 3" "viewer|space Down Return|reader|--scale 3" "intro||intro|--scale 3")
declare -A ratios_cpu ratios_mem
echo "round case: x11 cpu% MB | wayland cpu% MB"
for round in $(seq "$runs"); do
    for entry in "${cases[@]}"; do
        IFS='|' read -r name keys program args <<< "$entry"
        read -r xc xm <<< "$(measure x11 "$keys" "$program" $args 2>/dev/null)"
        read -r wc wm <<< "$(measure wayland "$keys" "$program" $args 2>/dev/null)"
        echo "$round $name: $xc $xm | $wc $wm"
        ratios_cpu[$name]+="$(awk -v a="$wc" -v b="$xc" 'BEGIN { printf "%.3f", (b > 0 ? a / b : 0) }') "
        ratios_mem[$name]+="$(awk -v a="$wm" -v b="$xm" 'BEGIN { printf "%.3f", a / b }') "
    done
done
median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo "median Wayland/X11 ratios over $runs rounds:"
for entry in "${cases[@]}"; do
    name=${entry%%|*}
    echo "  $name: CPU $(median <<< "${ratios_cpu[$name]}")x, peak memory $(median <<< "${ratios_mem[$name]}")x"
done
