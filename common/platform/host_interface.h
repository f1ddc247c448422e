// What the emulated PC needs from the host it runs on: a clock, a way to let
// time pass, the host's turn at every service call, and presentation. Each
// backend under host/ implements it (see backend.h for how one plugs in) and
// reads the machine only through machine_view.h.
#pragma once

#include <cstdint>
#include <string>

struct ScreenModel;  // screen_model.h

// The host options every backend shares; a backend's own options are its own
// (Backend::declare_options).
// Every member has an initializer, so that designated initializers
// ({.memory = 80}) may leave any out.
struct HostOptions {
    bool help = false;  // --help
    bool version = false;  // --version
    int32_t memory = -1;  // --mem; -1: the default budget
    bool no_vga = false;  // --no-vga
    bool tick_every_call = false;  // --tick-every-call (debug)
    // --fail close|alloc (debug): faults a real PC rarely shows on demand, so
    // their run-time errors can be tested: every close of a file fails, every
    // allocation fails.
    bool fail_close = false;
    bool fail_alloc = false;
    std::string trace_path{};  // --trace FILE
    int32_t pace = -1;  // --pace N: retraces per animation pass, 0 unpaced; -1 default
    std::string data_path{};  // --data PATH: the host file behind the program's data file
    std::string archive_path{};  // --archive DIR: --data NAME is DIR's issue file NAME
    // Without --data and with no data file in the current folder: the one
    // installed with the program (empty: none, as for a program not installed).
    std::string installed_data_path{};
    std::string goto_place{};  // --goto PLACE: keys a reader would press to reach it (host/place)
    // What the running program tells of its screens (ProgramInfo::screen_model);
    // null: nothing.
    const ScreenModel* screen_model = nullptr;
    bool terminal = true;  // bells and the final screen go to the terminal
};

class Host {
public:
    virtual ~Host() = default;

    // The emulated clock, in nanoseconds since the program started. It never
    // runs backwards.
    virtual uint64_t now_ns() = 0;
    // Lets time pass until `t_ns` (a delay, a retrace wait, the time a port
    // access takes): virtual time jumps, real time sleeps.
    virtual void wait_until(uint64_t t_ns) = 0;
    // A keyboard poll found nothing: let a little time pass.
    virtual void idle() = 0;
    // Called at every service call: events, key scripts, presentation.
    // Must be cheap when there is nothing to do.
    virtual void poll() = 0;
    // The program set a video mode (a window opens on the first).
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
constexpr int kExitTerminated = 143;  // SIGTERM
constexpr int kExitScriptIdle = 124;  // headless: nothing left to do
constexpr int kExitNoDisplay = 1;  // no backend could show the screen
