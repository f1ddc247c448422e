// A program's session on the emulated PC: the machine's boot state, halt,
// run-time errors, the command line and the trace. (launch.cpp starts a
// program from a process's command line.)
#include "common/platform/program.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/platform/machine.h"
#include "common/platform/machine_view.h"
#include "common/platform/session.h"

namespace {

Machine g_machine;
Session g_session;
FILE* g_opened_trace = nullptr;  // the --trace file, opened before the session
std::string g_program_name = "vorel";  // for the host's own messages

const char* run_time_error_name(uint8_t number) {
    switch (number) {
        case kErrorDiskRead:
            return "disk read error";
        case kErrorFileNotOpen:
            return "file not open";
        case kErrorRangeCheck:
            return "range check error";
        case kErrorHeapOverflow:
            return "heap overflow error";
        case kErrorInvalidPointer:
            return "invalid pointer operation";
        default:
            return "run-time error";
    }
}

// A short fingerprint of the DAC for the trace (FNV-1a over the 768 values).
std::string dac_fingerprint() {
    uint32_t hash = 2166136261u;
    for (uint8_t v : g_machine.dac.entries) hash = (hash ^ v) * 16777619u;
    char text[16];
    std::snprintf(text, sizeof text, "%08x", hash);
    return text;
}

void begin_session(const HostOptions& options, const std::vector<std::string>& dos_args, std::unique_ptr<Host> host,
                   const ProgramInfo* info) {
    Session& s = g_session;
    s.options = options;
    s.dos_args = dos_args;
    s.default_pace = info ? info->default_pace : 0;
    if (info) g_program_name = info->name;
    s.data_file = info && info->data_file ? info->data_file : "";
    s.data_file_missing = false;
    s.host = std::move(host);
    s.heap_blocks.clear();
    s.open_handles.clear();
    s.trace = g_opened_trace;
    g_opened_trace = nullptr;
    if (!s.trace && !options.trace_path.empty()) s.trace = std::fopen(options.trace_path.c_str(), "w");
    reset_machine(options);
    text_colour = 0x07;
    s.active = true;
    trace_event("dac " + dac_fingerprint());
}

void end_session() {
    Session& s = g_session;
    release_program_resources();
    if (s.trace) std::fclose(s.trace);
    s.trace = nullptr;
    s.active = false;
    s.host.reset();
}

}  // namespace

Machine& machine() {
    return g_machine;
}

Session& session() {
    return g_session;
}

Host& host() {
    return *g_session.host;
}

void trace_event(const std::string& what) {
    Session& s = g_session;
    if (!s.trace || !s.host) return;
    const uint64_t now = s.host->now_ns();
    const bool written = std::fprintf(s.trace, "%llu.%06llu %s\n", static_cast<unsigned long long>(now / kNsPerMs),
                                      static_cast<unsigned long long>(now % kNsPerMs), what.c_str()) >= 0 &&
                         std::fflush(s.trace) == 0;
    if (!written) {
        // A full disk: said once, and the program goes on without its trace.
        std::fprintf(stderr, "%s: cannot write the trace file %s: %s; tracing stops\n", g_program_name.c_str(),
                     s.options.trace_path.c_str(), std::strerror(errno));
        std::fclose(s.trace);
        s.trace = nullptr;
    }
}

bool open_trace_file(const std::string& path, std::string& error) {
    // Not blocking on a named pipe that nobody reads; a device is written as it is.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        error = "cannot write the trace file " + path + ": " +
                (errno == ENXIO ? std::string("no program reads the pipe") : std::string(std::strerror(errno)));
        return false;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (g_opened_trace) std::fclose(g_opened_trace);
    g_opened_trace = fdopen(fd, "w");
    return true;
}

uint64_t platform_now_ns() {
    return g_session.host ? g_session.host->now_ns() : 0;
}

uint64_t next_timer_tick_ns() {
    return g_machine.next_tick_ns;
}

bool timer_handler_running() {
    return g_machine.in_interrupt;
}

const Machine& emulated_pc() {
    return g_machine;
}

void release_program_resources() {
    Machine& m = g_machine;
    // Any way out puts the BIOS timer handler back first.
    if (m.timer_vector != bios_timer_handler) {
        m.timer_vector = bios_timer_handler;
        trace_event("int08 restored at exit");
    }
    m.interrupt_guard_depth = 0;
    m.in_interrupt = false;
    for (int handle : g_session.open_handles) close(handle);
    g_session.open_handles.clear();
    g_session.heap_blocks.clear();
}

int arg_count() {
    return static_cast<int>(g_session.dos_args.size());
}

std::string arg_text(int i) {
    if (i < 1 || i > arg_count()) return {};
    return g_session.dos_args[i - 1];
}

void halt(uint8_t exit_code) {
    trace_event("halt " + std::to_string(exit_code));
    throw ProgramEnd{exit_code};
}

void run_time_error(uint8_t error_number) {
    Machine& m = g_machine;
    release_program_resources();
    // The report must be readable: leave graphics for text mode first.
    if (m.bios_mode != kModeText) set_video_mode(kModeText);
    text_colour = 0x07;
    if (m.cursor_column != 0) write_newline();
    write_text("Runtime error " + std::to_string(error_number) + ": " + run_time_error_name(error_number));
    write_newline();
    halt(error_number);
}

namespace {

// A data file that was not there: the DOS screen says what the program says;
// the host adds where it looked.
void explain_missing_data_file(const ProgramInfo& info) {
    const Session& s = g_session;
    if (!s.data_file_missing) return;
    if (!s.options.data_path.empty()) {
        std::fprintf(stderr, "%s: no file %s (given with --data)\n", info.name, s.options.data_path.c_str());
        return;
    }
    char folder[4096];
    if (!getcwd(folder, sizeof folder)) std::snprintf(folder, sizeof folder, ".");
    std::fprintf(stderr, "%s: no %s in %s; name another file with --data PATH\n", info.name, s.data_file.c_str(),
                 folder);
}

}  // namespace

int run_program_on(std::unique_ptr<Host> host, const HostOptions& options, const std::vector<std::string>& dos_args,
                   const ProgramInfo& info) {
    begin_session(options, dos_args, std::move(host), &info);
    int exit_code = 0;
    try {
        info.entry();
    } catch (const ProgramEnd& end) {
        exit_code = end.exit_code;
    }
    release_program_resources();
    trace_event("dac " + dac_fingerprint());
    trace_event("exit " + std::to_string(exit_code));
    try {
        g_session.host->program_ended(exit_code);
    } catch (const ProgramEnd&) {}
    if (options.terminal) explain_missing_data_file(info);
    end_session();
    return exit_code;
}

void boot_machine(std::unique_ptr<Host> host, const HostOptions& options, const std::vector<std::string>& dos_args) {
    begin_session(options, dos_args, std::move(host), nullptr);
}

void shut_machine() {
    end_session();
}
