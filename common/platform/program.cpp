// Starting and ending programs: host options, the machine's boot state,
// halt, run-time errors, the command line and the trace.
#include "common/platform/program.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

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

bool parse_int(const std::string& text, int32_t low, int32_t high, int32_t& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || parsed < low || parsed > high) return false;
    value = static_cast<int32_t>(parsed);
    return true;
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
                   std::unique_ptr<Host> host, int32_t default_pace) {
    Session& s = g_session;
    s.options = options;
    s.dos_args = dos_args;
    s.default_pace = default_pace;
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
    m.interrupt_guard_depth = 0;
    m.in_interrupt = false;
    if (m.timer_vector != bios_timer_handler) {
        m.timer_vector = bios_timer_handler;
        trace_event("int08 restored at exit");
    }
    // The report must be readable: leave graphics for text mode first.
    if (m.bios_mode != kModeText) set_video_mode(kModeText);
    text_colour = 0x07;
    if (m.cursor_column != 0) write_newline();
    write_text("Runtime error " + std::to_string(error_number) + ": " +
               run_time_error_name(error_number));
    write_newline();
    halt(error_number);
}

bool parse_host_options(int argc, char** argv, HostOptions& options,
                        std::vector<std::string>& dos_args, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        if (word.rfind("--", 0) != 0 || word == "--") {
            dos_args.push_back(word);
            continue;
        }
        std::string value;
        bool has_value = false;
        if (const size_t eq = word.find('='); eq != std::string::npos) {
            value = word.substr(eq + 1);
            word = word.substr(0, eq);
            has_value = true;
        }
        const auto take_value = [&]() -> bool {
            if (has_value) return true;
            if (i + 1 >= argc) {
                error = word + " needs a value";
                return false;
            }
            value = argv[++i];
            return true;
        };
        const auto take_int = [&](int32_t low, int32_t high, int32_t& out) -> bool {
            if (!take_value()) return false;
            if (!parse_int(value, low, high, out)) {
                error = word + " takes a whole number from " + std::to_string(low) + " to " +
                        std::to_string(high) + ", not '" + value + "'";
                return false;
            }
            return true;
        };
        const auto flag = [&](bool& out, bool set_to) -> bool {
            if (has_value) {
                error = word + " takes no value";
                return false;
            }
            out = set_to;
            return true;
        };
        bool ok = true;
        if (word == "--help") ok = flag(options.help, true);
        else if (word == "--headless") ok = flag(options.headless, true);
        else if (word == "--no-vga") ok = flag(options.no_vga, true);
        else if (word == "--tick-every-call") ok = flag(options.tick_every_call, true);
        else if (word == "--fullscreen") ok = flag(options.fullscreen, true);
        else if (word == "--no-aspect") ok = flag(options.aspect, false);
        else if (word == "--fail") {
            ok = take_value();
            if (ok && value == "close") options.fail_close = true;
            else if (ok && value == "alloc") options.fail_alloc = true;
            else if (ok) {
                error = "--fail takes close or alloc, not '" + value + "'";
                ok = false;
            }
        }
        else if (word == "--keys") ok = take_value() && ((options.keys = value), true);
        else if (word == "--dump-at-exit") ok = take_value() && ((options.exit_dump = value), true);
        else if (word == "--trace") ok = take_value() && ((options.trace_path = value), true);
        else if (word == "--mem") ok = take_int(0, 655360, options.memory);
        else if (word == "--idle-limit") ok = take_int(0, 86400000, options.idle_limit_ms);
        else if (word == "--pace") ok = take_int(0, 100, options.pace);
        else if (word == "--scale") ok = take_int(1, 16, options.scale);
        else {
            error = "unknown option " + word;
            ok = false;
        }
        if (!ok) return false;
    }
    return true;
}

std::string host_options_help(const char* program_name) {
    std::string n = program_name;
    return "Usage: " + n + " [host options] [program arguments]\n"
           "\n"
           "Host options (program arguments such as /? pass through untouched):\n"
           "  --help              this text\n"
           "  --headless          no window; virtual time, for scripts and tests\n"
           "  --keys \"STEPS\"      headless key script: key names (Enter Esc Up Down Left\n"
           "                      Right PgUp PgDn Home End Space Tab Backspace F1..F12, or one\n"
           "                      printable character), wait:MS, dump:PATH (PATH.png, and\n"
           "                      PATH.txt in text mode), separated by blanks\n"
           "  --dump-at-exit PATH headless: when the program ends, a dump of its last\n"
           "                      screen as with dump:PATH (early exits included)\n"
           "  --idle-limit MS     headless: stop this long after the script ends (default\n"
           "                      60000; exit code 124)\n"
           "  --mem BYTES         free conventional memory at start (default " +
           std::to_string(kDefaultMemory) +
           ")\n"
           "  --no-vga            an adapter that does not take mode 13h\n"
           "  --pace N            animation pacing: retraces per pass, 0 unpaced\n"
           "  --trace FILE        log mode sets, timer vector changes, keys and the exit,\n"
           "                      stamped with the emulated time in milliseconds\n"
           "  --tick-every-call   debug: a timer tick at every service call\n"
           "  --fail close|alloc  debug: every file close, or every allocation, fails\n"
           "                      (run-time errors 100 and 203); may be given twice\n"
           "  --scale N           window: integer scale factor (default: fit the desktop)\n"
           "  --fullscreen        window: start in fullscreen (Alt+Enter toggles)\n"
           "  --no-aspect         window: square pixels instead of 4:3\n";
}

int run_program_with(const HostOptions& options, const std::vector<std::string>& dos_args,
                     const ProgramInfo& info) {
    std::unique_ptr<Host> host;
    if (!options.headless) {
        std::string error;
        host = make_window_host(options, error);
        if (!host) host = make_no_display_host(options, error);
    } else {
        host = make_headless_host(options);
    }
    begin_session(options, dos_args, std::move(host), info.default_pace);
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
    end_session();
    return exit_code;
}

int run_program(int argc, char** argv, const ProgramInfo& info) {
    HostOptions options;
    std::vector<std::string> dos_args;
    std::string error;
    if (!parse_host_options(argc, argv, options, dos_args, error)) {
        std::fprintf(stderr, "%s: %s (see --help)\n", info.name, error.c_str());
        return 2;
    }
    if (!check_key_script(options.keys, error)) {
        std::fprintf(stderr, "%s: --keys: %s\n", info.name, error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(host_options_help(info.name).c_str(), stdout);
        return 0;
    }
    return run_program_with(options, dos_args, info);
}

void boot_machine_for_test(const HostOptions& options, const std::vector<std::string>& dos_args) {
    HostOptions headless = options;
    headless.headless = true;
    headless.terminal = false;
    begin_session(headless, dos_args, make_headless_host(headless), 0);
}

void shut_machine_for_test() {
    end_session();
}
