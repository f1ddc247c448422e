#!/bin/bash
# Measures the window backend under Xvfb, by hand (not run by CI):
#   - CPU share of one core while the reader idles 10 s in its menu (colours
#     cycling, and with /- for still colours), in its viewer, and while the
#     intro turns its globe;
#   - peak memory (VmHWM) of each run;
#   - the time from launch to the window being there.
# Usage: bench/window/measure.sh [BUILD_DIR]   (default: build)
# Needs Xvfb and xdotool; the programs and Vorel.dat from BUILD_DIR.
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
seconds=10
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "measure.sh: $tool is not installed" >&2; exit 2; }
done
[ -x "$build/bin/reader" ] && [ -x "$build/bin/intro" ] && [ -f "$build/Vorel.dat" ] ||
    { echo "measure.sh: build the reader, the intro and Vorel.dat in $build first" >&2; exit 2; }

work=$(mktemp -d)
cp "$build/Vorel.dat" "$work/"
exec 3> >(cat > "$work/display")
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
program_pid=
cleanup() {
    [ -n "$program_pid" ] && kill -9 "$program_pid" 2>/dev/null || true
    kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy

now_ns() { date +%s%N; }

# CPU time of all threads of a process, in nanoseconds.
cpu_ns() {
    local total=0 t
    for t in /proc/"$1"/task/*/schedstat; do total=$((total + $(cut -d' ' -f1 "$t"))); done
    echo "$total"
}

# Starts a program and waits for its window; window_ms: how long that took.
launch() {
    local started=$(now_ns)
    (cd "$work" && exec "$@" >/dev/null 2>&1) &
    program_pid=$!
    for _ in $(seq 2000); do
        if xdotool search --name "Vorel Digest" >/dev/null 2>&1; then
            window_ms=$(( ($(now_ns) - started) / 1000000 ))
            return
        fi
        sleep 0.002
    done
    echo "no window" >&2
    exit 1
}

# Prints the CPU share (% of one core) over $seconds seconds.
cpu_share() {
    local cpu0=$(cpu_ns "$program_pid") t0=$(now_ns)
    sleep "$seconds"
    local cpu1=$(cpu_ns "$program_pid") t1=$(now_ns)
    awk -v c=$((cpu1 - cpu0)) -v t=$((t1 - t0)) 'BEGIN { printf "%.2f", 100 * c / t }'
}

peak_mb() { awk '/VmHWM/ { printf "%.1f", $2 / 1024 }' /proc/"$program_pid"/status; }

finish() {
    kill -TERM "$program_pid"
    wait "$program_pid" 2>/dev/null || true
    program_pid=
    sleep 0.2
}

# Other work on the machine shows in the figures: say how busy it was.
echo "load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
printf "%-34s %10s %10s %12s\n" "scenario" "cpu %" "peak MB" "window ms"

run_reader() {  # label, keys before measuring, reader arguments...
    local label=$1 keys=$2
    shift 2
    launch "$build/bin/reader" "$@"
    sleep 0.5
    xdotool key space  # ends the opening wait: the menu
    sleep 1
    [ -n "$keys" ] && { xdotool key --delay 100 $keys; sleep 2; }
    local cpu=$(cpu_share)
    printf "%-34s %10s %10s %12s\n" "$label" "$cpu" "$(peak_mb)" "$window_ms"
    finish
}

run_reader "reader menu, colours cycling" ""
run_reader "reader menu, /- (still)" "" /-
run_reader "reader viewer" "Down Return"

launch "$build/bin/intro"
sleep 2
cpu=$(cpu_share)
printf "%-34s %10s %10s %12s\n" "intro globe" "$cpu" "$(peak_mb)" "$window_ms"
finish
