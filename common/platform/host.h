// What the emulated PC needs from the host: a clock, a way to let time pass,
// keys and presentation. One backend per kind of host (a desktop window, or
// none at all with virtual time). Backends read the machine (machine.h) and
// never the programs' variables.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct HostOptions {
    bool headless = false;
    bool help = false;
    std::string keys;              // --keys script
    int32_t memory = -1;           // --mem; -1: the default budget
    bool no_vga = false;           // --no-vga
    bool tick_every_call = false;  // --tick-every-call (debug)
    // --fail close|alloc (debug): faults a real PC rarely shows on demand, so
    // their run-time errors can be tested: every close of a file fails, every
    // allocation fails.
    bool fail_close = false;
    bool fail_alloc = false;
    std::string trace_path;        // --trace FILE
    std::string exit_dump;         // --dump-at-exit PATH: headless, the last screen
    int32_t idle_limit_ms = 60000; // headless: virtual time allowed after the script ends
    int32_t pace = -1;             // --pace N: retraces per animation pass, 0 unpaced; -1 default
    bool terminal = true;          // bells and the final screen go to the terminal
    // Window
    int32_t scale = 0;             // --scale N; 0: fit the desktop
    bool fullscreen = false;
    bool aspect = true;            // --no-aspect turns it off
};

class Host {
public:
    virtual ~Host() = default;

    // The emulated clock, in nanoseconds since the program started.
    virtual uint64_t now_ns() = 0;
    // Lets time pass until `t_ns` (a delay or a retrace wait): virtual time
    // jumps, real time sleeps.
    virtual void wait_until(uint64_t t_ns) = 0;
    // A keyboard poll found nothing: let a little time pass.
    virtual void idle() = 0;
    // Called at every service call: events, key scripts, presentation.
    // Must be cheap when there is nothing to do.
    virtual void poll() = 0;
    // The program set a video mode (the window opens on the first).
    virtual void video_mode_set(uint8_t mode) = 0;
    virtual void bell() = 0;
    // The program has ended; the machine still holds its last screen.
    virtual void program_ended(int exit_code) = 0;
};

// Thrown through the program's logic to end it: halt, run-time errors, and a
// host that is told to stop (window closed, Ctrl-C, end of a script).
struct ProgramEnd {
    int exit_code;
};

// Exit codes for a program stopped from the host side.
constexpr int kExitWindowClosed = 0;
constexpr int kExitInterrupted = 130;  // Ctrl-C
constexpr int kExitTerminated = 143;   // SIGTERM
constexpr int kExitScriptIdle = 124;   // headless: nothing left to do

std::unique_ptr<Host> make_headless_host(const HostOptions& options);
// A headless host for a desktop run that found no display: the program runs
// as far as its first video mode set, which ends it with `error` and code 1.
std::unique_ptr<Host> make_no_display_host(const HostOptions& options, const std::string& error);
// Checks a --keys script; false with `error` naming the first bad step.
bool check_key_script(const std::string& script, std::string& error);
// Null when the build has no window backend or no display can be opened;
// `error` then says why.
std::unique_ptr<Host> make_window_host(const HostOptions& options, std::string& error);
