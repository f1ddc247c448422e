#!/bin/bash
# Measures the window backend under Xvfb, by hand (not run by CI):
#   - CPU share of one core, of the program and of the X server, while the
#     reader idles 10 s in its menu (colours cycling, and with /- for still
#     colours), in its viewer, and while the intro turns its globe;
#   - peak memory (VmHWM) of each run;
#   - the time from launch to the window being mapped (seen by an X client
#     listening on the root window);
#   - how long the reader takes to end after Ctrl-C (SIGINT), SIGTERM and
#     its window being closed (the WM_DELETE_WINDOW message a window
#     manager's close button sends);
#   - as the reference, a PC emulator (Debian's dosbox, as installed, in its
#     own window under the same X server) running a .COM program that waits
#     for a key through the BIOS, the way one would otherwise read an issue;
#     measured in the same rounds, and each case's cost printed as how many
#     times below the emulator's it is (the median of the rounds' ratios).
# Each figure is the median of RUNS runs (default 3). Pin the whole run to
# quiet cores with taskset (taskset -c 6,7 bench/window/measure.sh): every
# process it starts, the X server too, inherits the cores.
#
# Usage: bench/window/measure.sh [BUILD_DIR...]   (default: build)
# Several build folders (of different commits) are measured in turn, run by run.
# Environment: RUNS; VARIANTS, ways of running to compare, separated by ';',
# each a list of environment settings and host options for the program
# (default: one variant, the program as built), e.g.
#   VARIANTS="SDL_RENDER_DRIVER=software;SDL_RENDER_DRIVER=opengl;--integer-scale;--scale 2"
# Needs what scripts/install-deps.sh bench installs (it is run first); the
# programs and Vorel.dat from BUILD_DIR.
set -euo pipefail

bash "$(dirname "$0")/../../scripts/install-deps.sh" bench

builds=()
for dir in "${@:-build}"; do builds+=("$(cd "$dir" && pwd)"); done
seconds=10
runs=${RUNS:-3}
IFS=';' read -r -a variants <<< "${VARIANTS:- }"
for tool in Xvfb xdotool python3 dosbox; do
    command -v "$tool" >/dev/null || { echo "measure.sh: $tool is not installed" >&2; exit 2; }
done
for build in "${builds[@]}"; do
    [ -x "$build/bin/reader" ] && [ -x "$build/bin/intro" ] && [ -f "$build/Vorel.dat" ] ||
        { echo "measure.sh: build the reader, the intro and Vorel.dat in $build first" >&2; exit 2; }
done

source "$(dirname "$0")/xvfb.sh"
cp "${builds[0]}/Vorel.dat" "$work/"
# The emulator's program: mov ah,0 / int 16h (wait for a key) / ret.
mkdir "$work/dos"
printf '\xb4\x00\xcd\x16\xc3' > "$work/dos/WAITKEY.COM"

now_ns() { date +%s%N; }

# CPU time of all threads of a process, in nanoseconds.
cpu_ns() {
    local total=0 t
    for t in /proc/"$1"/task/*/schedstat; do total=$((total + $(cut -d' ' -f1 "$t"))); done
    echo "$total"
}

# Prints the time (ns) at which the next top-level window is mapped: an X
# client that listens on the root window, so the figure does not depend on
# how fast a probe can be started over and over. Prints "ready" first.
watch_map() {
    python3 - <<'PYTHON'
import ctypes, sys, time
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
d = x.XOpenDisplay(None)
x.XSelectInput(d, x.XDefaultRootWindow(d), 1 << 19)  # SubstructureNotifyMask
x.XSync(d, 0)
print("ready", flush=True)
event = (ctypes.c_long * 24)()
while True:
    x.XNextEvent(d, event)
    if ctypes.c_int.from_buffer(event).value == 19:  # MapNotify
        print(time.time_ns(), flush=True)
        break
PYTHON
}

# Starts a program (with the variant's settings and options) and waits for
# its window, named $window_name; window_ms: how long that took, from the
# start to the window being mapped.
window_name="Vorel Digest"
launch() {
    local settings=() options=() word
    for word in $variant; do
        case $word in
            -*) options+=("$word") ;;
            *=*) settings+=("$word") ;;
            *) options+=("$word") ;;  # an option's value: --scale 2
        esac
    done
    local mapped="$work/mapped" line
    rm -f "$mapped"
    watch_map > "$mapped" &
    local watcher=$!
    for _ in $(seq 1000); do grep -q ready "$mapped" 2>/dev/null && break; sleep 0.01; done
    local started=$(now_ns)
    (cd "$work" && exec env "${settings[@]}" "$1" "${options[@]}" "${@:2}" >/dev/null 2>&1) &
    program_pid=$!
    for _ in $(seq 2000); do
        line=$(sed -n 2p "$mapped")
        if [ -n "$line" ] && window_id=$(xdotool search --name "$window_name" 2>/dev/null); then
            window_ms=$(( (line - started) / 1000000 ))
            wait "$watcher" 2>/dev/null || true
            return
        fi
        sleep 0.01
    done
    echo "no window" >&2
    exit 1
}

# How the window draws, seen from the libraries the program has loaded.
drawn_by() {
    if grep -q -E "llvmpipe|swrast|_dri\.so|libLLVM" /proc/"$program_pid"/maps; then
        echo "opengl"
    else
        echo "software"
    fi
}

# The CPU share (% of one core) of the program and of the X server over
# $seconds seconds: "program|server".
cpu_shares() {
    local p0=$(cpu_ns "$program_pid") x0=$(cpu_ns "$xvfb_pid") t0=$(now_ns)
    sleep "$seconds"
    local p1=$(cpu_ns "$program_pid") x1=$(cpu_ns "$xvfb_pid") t1=$(now_ns)
    awk -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v t=$((t1 - t0)) \
        'BEGIN { printf "%.2f|%.2f", 100 * p / t, 100 * x / t }'
}

peak_mb() { awk '/VmHWM/ { printf "%.1f", $2 / 1024 }' /proc/"$program_pid"/status; }

finish() {
    kill -TERM "$program_pid"
    wait "$program_pid" 2>/dev/null || true
    program_pid=
    sleep 0.2
}

# Sends the window the close request a window manager's close button sends.
close_window() {
    python3 - "$1" <<'EOF'
import ctypes, sys, time
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]
d = x.XOpenDisplay(None)
m = ClientMessage(type=33, window=int(sys.argv[1]), format=32)
m.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
m.data[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(d, m.window, 0, 0, ctypes.byref(m))
x.XFlush(d)
print(time.time_ns())
EOF
}

results="$work/results"
# One line of results: variant scenario program% server% peakMB windowMS drawnBy endMS round
record() {
    local name=$(echo $variant | tr ' ' ',')
    # A build folder named "build" by the checkout it is in, any other by its own name.
    local label=$(basename "$build")
    [ "$label" = build ] && label=$(basename "$(dirname "$build")")
    [ ${#builds[@]} -gt 1 ] && name="$label${name:+,}$name"
    echo "$name|$*|$run" >> "$results"
}

run_reader() {  # label, keys before measuring, reader arguments...
    local label=$1 keys=$2
    shift 2
    launch "$build/bin/reader" "$@"
    sleep 0.5
    xdotool key space  # ends the opening wait: the menu
    sleep 1
    [ -n "$keys" ] && { xdotool key --delay 100 $keys; sleep 2; }
    local drawn=$(drawn_by)
    record "$label|$(cpu_shares)|$(peak_mb)|$window_ms|$drawn|"
    finish
}

run_intro() {
    launch "$build/bin/intro"
    sleep 2
    local drawn=$(drawn_by)
    record "intro globe|$(cpu_shares)|$(peak_mb)|$window_ms|$drawn|"
    finish
}

# The time from the request to the reader's end, in the menu.
time_ending() {  # label, how: INT, TERM or close
    launch "$build/bin/reader"
    sleep 0.5
    xdotool key space
    sleep 1
    local started
    case $2 in
        close) started=$(close_window "$window_id") ;;
        *) started=$(now_ns); kill -"$2" "$program_pid" ;;
    esac
    wait "$program_pid" 2>/dev/null || true
    local ended=$(now_ns)
    program_pid=
    record "$1||||||$(( (ended - started) / 1000000 ))"
    sleep 0.2
}

# The reference: the emulator waiting for a key in its program, with its
# default settings (its own configuration file goes to the work folder).
run_emulator() {
    local name=${variant:-}
    variant=" "
    window_name="DOSBox"
    launch env HOME="$work" dosbox -noconsole -c "mount c $work/dos" -c "c:" -c "WAITKEY.COM"
    window_name="Vorel Digest"
    sleep 2
    echo "emulator|emulator (dosbox), key wait|$(cpu_shares)|$(peak_mb)|$window_ms|dosbox||$run" >> "$results"
    variant=$name
    finish
}

# Other work on the machine shows in the figures: say how busy it was.
echo "load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc --all) cores (this run on $(nproc)); $runs runs, median"
for run in $(seq "$runs"); do
    run_emulator
    for build in "${builds[@]}"; do for variant in "${variants[@]}"; do
        run_reader "reader menu, colours cycling" ""
        run_reader "reader menu, /- (still)" "" /-
        run_reader "reader viewer" "Down Return"
        run_intro
        time_ending "ends after Ctrl-C, ms" INT
        time_ending "ends after SIGTERM, ms" TERM
        time_ending "ends after closing, ms" close
    done; done
done
echo "load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"

# Medians per variant and scenario, each column on its own; then each case's
# cost against the emulator's in the same round (median of the rounds).
printf "%-22s %-30s %8s %8s %8s %8s %8s %9s\n" "variant" "scenario" "cpu %" "X %" "sum %" "peak MB" \
    "window" "drawn by"
awk -F'|' '
    function median(list,   n, a, i, j, t) {
        n = split(list, a, " ")
        if (n == 0) return ""
        for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] + 0 < a[i] + 0) { t = a[i]; a[i] = a[j]; a[j] = t }
        return a[int((n + 1) / 2)]
    }
    {
        key = $1 "|" $2
        if (!(key in seen)) { seen[key] = 1; order[++count] = key }
        if ($4 != "") sum[key] = sum[key] " " ($3 + $4)
        for (c = 3; c <= 6; c++) if ($c != "") col[key, c] = col[key, c] " " $c
        if ($7 != "") drawn[key] = $7
        if ($8 != "") col[key, 8] = col[key, 8] " " $8
        if ($1 == "emulator") { emulator_program[$9] = $3; emulator_sum[$9] = $3 + $4 }
        else if ($4 != "") { program[key, $9] = $3; together[key, $9] = $3 + $4; runs[key] = runs[key] " " $9 }
    }
    END {
        for (i = 1; i <= count; i++) {
            key = order[i]
            split(key, k, "|")
            if (k[2] ~ /^ends/) {
                printf "%-22s %-30s %8s\n", (k[1] == "" ? "as built" : k[1]), k[2], median(col[key, 8])
                continue
            }
            printf "%-22s %-30s %8s %8s %8s %8s %8s %9s\n", (k[1] == "" ? "as built" : k[1]), k[2],
                median(col[key, 3]), median(col[key, 4]), median(sum[key]), median(col[key, 5]),
                median(col[key, 6]), drawn[key]
        }
        printf "\n%-22s %-30s %12s %12s\n", "variant", "times below the emulator", "program", "with X"
        for (i = 1; i <= count; i++) {
            key = order[i]
            if (runs[key] == "") continue
            split(key, k, "|")
            n = split(runs[key], r, " ")
            p = ""; t = ""
            for (j = 1; j <= n; j++) {
                if (!(r[j] in emulator_program)) continue
                p = p " " (program[key, r[j]] > 0 ? emulator_program[r[j]] / program[key, r[j]] : 9999)
                t = t " " (together[key, r[j]] > 0 ? emulator_sum[r[j]] / together[key, r[j]] : 9999)
            }
            printf "%-22s %-30s %12.1f %12.1f\n", (k[1] == "" ? "as built" : k[1]), k[2], median(p), median(t)
        }
    }' "$results"
