// Starting and ending programs: host options, the machine's boot state,
// halt, run-time errors, the command line and the trace.
#include "common/platform/program.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/platform/backend.h"
#include "common/version/version.h"
#include "common/platform/machine.h"
#include "common/platform/session.h"

namespace {

Machine g_machine;
Session g_session;

const char* run_time_error_name(uint8_t number) {
    switch (number) {
    case kErrorDiskRead: return "disk read error";
    case kErrorFileNotOpen: return "file not open";
    case kErrorRangeCheck: return "range check error";
    case kErrorHeapOverflow: return "heap overflow error";
    case kErrorInvalidPointer: return "invalid pointer operation";
    default: return "run-time error";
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

void begin_session(const HostOptions& options, const std::vector<std::string>& dos_args,
                   std::unique_ptr<Host> host, const ProgramInfo* info) {
    Session& s = g_session;
    s.options = options;
    s.dos_args = dos_args;
    s.default_pace = info ? info->default_pace : 0;
    s.data_file = info && info->data_file ? info->data_file : "";
    s.data_file_missing = false;
    s.host = std::move(host);
    s.heap_blocks.clear();
    s.open_handles.clear();
    s.trace = nullptr;
    if (!options.trace_path.empty()) s.trace = std::fopen(options.trace_path.c_str(), "w");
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
    std::fprintf(s.trace, "%llu.%06llu %s\n", static_cast<unsigned long long>(now / kNsPerMs),
                 static_cast<unsigned long long>(now % kNsPerMs), what.c_str());
    std::fflush(s.trace);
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
    write_text("Runtime error " + std::to_string(error_number) + ": " +
               run_time_error_name(error_number));
    write_newline();
    halt(error_number);
}

namespace {

void declare_platform_options(OptionList& list, HostOptions& options, const ProgramInfo& info) {
    list.flag("--help", "this text", options.help);
    list.flag("--version", "the program's version", options.version);
    if (info.data_file) {
        list.text("--data", "PATH",
                  std::string("the file to read as ") + info.data_file +
                      " (default: " + info.data_file + " in the current folder)",
                  options.data_path);
    }
    list.number("--mem", "BYTES", 0, 655360,
                "free conventional memory at start (default " + std::to_string(kDefaultMemory) + ")",
                options.memory);
    list.flag("--no-vga", "an adapter that does not take mode 13h", options.no_vga);
    list.number("--pace", "N", 0, 100, "animation pacing: retraces per pass, 0 unpaced",
                options.pace);
    list.text("--trace", "FILE",
              "log mode sets, timer vector changes, keys and the exit,\n"
              "stamped with the emulated time in milliseconds",
              options.trace_path);
    list.flag("--tick-every-call", "debug: a timer tick at every service call",
              options.tick_every_call);
    list.custom("--fail", "close|alloc",
                "debug: every file close, or every allocation, fails\n"
                "(run-time errors 100 and 203); may be given twice",
                [&options](const std::string& value, std::string& error) {
                    if (value == "close") return options.fail_close = true;
                    if (value == "alloc") return options.fail_alloc = true;
                    error = "--fail takes close or alloc, not '" + value + "'";
                    return false;
                });
}

// The backend to run on: the one asked for, else the first by preference
// that opens, else a stand-in that reports why none could.
std::unique_ptr<Host> open_host(const std::vector<Backend*>& backends, const HostOptions& options) {
    for (Backend* backend : backends) {
        if (!backend->asked_for()) continue;
        std::string error;
        if (auto host = backend->open(options, error)) return host;
        std::fprintf(stderr, "%s\n", error.c_str());
        return nullptr;
    }
    std::string why;
    for (Backend* backend : backends) {
        if (backend->only_when_asked()) continue;
        std::string error;
        if (auto host = backend->open(options, error)) return host;
        if (why.empty()) why = error;
    }
    if (why.empty()) why = "this build has no backend that can show the screen";
    for (Backend* backend : backends) {
        if (auto host = backend->open_stand_in(options, why)) return host;
    }
    std::fprintf(stderr, "%s\n", why.c_str());
    return nullptr;
}

// A data file that was not there: the DOS screen says what the program says;
// the host adds where it looked.
void explain_missing_data_file(const ProgramInfo& info) {
    const Session& s = g_session;
    if (!s.data_file_missing) return;
    if (!s.options.data_path.empty()) {
        std::fprintf(stderr, "%s: no file %s (given with --data)\n", info.name,
                     s.options.data_path.c_str());
        return;
    }
    char folder[4096];
    if (!getcwd(folder, sizeof folder)) std::snprintf(folder, sizeof folder, ".");
    std::fprintf(stderr, "%s: no %s in %s; name another file with --data PATH\n", info.name,
                 s.data_file.c_str(), folder);
}

}  // namespace

int run_program_on(std::unique_ptr<Host> host, const HostOptions& options,
                   const std::vector<std::string>& dos_args, const ProgramInfo& info) {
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
    } catch (const ProgramEnd&) {
    }
    if (options.terminal) explain_missing_data_file(info);
    end_session();
    return exit_code;
}

int run_program(int argc, char** argv, const ProgramInfo& program) {
    // Messages name the program as it was started (an installed reader may
    // be called vorel-reader).
    ProgramInfo info = program;
    const std::string invoked = argc > 0 ? std::string(argv[0]) : std::string();
    const std::string invoked_name = invoked.substr(invoked.find_last_of('/') + 1);
    if (!invoked_name.empty()) info.name = invoked_name.c_str();
    HostOptions options;
    OptionList list;
    declare_platform_options(list, options, info);
    const std::vector<Backend*> backends = registered_backends();
    for (Backend* backend : backends) backend->declare_options(list);
    std::vector<std::string> dos_args;
    std::string error;
    if (!list.parse(argc, argv, dos_args, error)) {
        std::fprintf(stderr, "%s: %s (see --help)\n", info.name, error.c_str());
        return 2;
    }
    for (Backend* backend : backends) {
        if (!backend->check_options(error)) {
            std::fprintf(stderr, "%s: %s\n", info.name, error.c_str());
            return 2;
        }
    }
    if (options.version) {
        std::printf("%s %.*s\n", info.name, static_cast<int>(kVorelVersion.size()),
                    kVorelVersion.data());
        return 0;
    }
    if (options.help) {
        std::printf("Usage: %s [host options] [program arguments]\n\n"
                    "Host options (program arguments such as /? pass through untouched):\n%s",
                    info.name, list.help().c_str());
        return 0;
    }
    std::unique_ptr<Host> host = open_host(backends, options);
    if (!host) return kExitNoDisplay;
    return run_program_on(std::move(host), options, dos_args, info);
}

void boot_machine(std::unique_ptr<Host> host, const HostOptions& options,
                  const std::vector<std::string>& dos_args) {
    begin_session(options, dos_args, std::move(host), nullptr);
}

void shut_machine() {
    end_session();
}
