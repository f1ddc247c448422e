// A program's start and end on the emulated PC: the session begun on a host
// with the machine as DOS leaves it, the program's entry run, and everything
// put right and reported when it ends. This is the top of the platform: it
// calls the services and the state below it, and nothing below calls it.
// (launch.cpp starts a program from a process's command line.)
#include "common/platform/program.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>

#include "common/cp437/cp437.h"
#include "common/issue_format/issue_head_check.h"
#include "common/issue_format/issue_size.h"
#include "common/platform/failure_notice.h"
#include "common/platform/machine.h"
#include "common/platform/session.h"

namespace {

FILE* g_opened_trace = nullptr;  // the --trace file, opened before the session

// A short fingerprint of the DAC for the trace (FNV-1a over the 768 values).
std::string dac_fingerprint() {
    uint32_t hash = 2166136261u;
    for (uint8_t v : machine().dac.entries) hash = (hash ^ v) * 16777619u;
    char text[16];
    std::snprintf(text, sizeof text, "%08x", hash);
    return text;
}

void begin_session(const HostOptions& options, const std::vector<std::string>& dos_args, std::unique_ptr<Host> host,
                   const ProgramInfo* info) {
    Session& s = session();
    s.options = options;
    s.dos_args = dos_args;
    s.default_pace = info ? info->default_pace : 0;
    s.data_file = info && info->data_file ? info->data_file : "";
    s.data_file_missing = false;
    s.data_file_too_large = 0;
    s.data_file_path.clear();
    s.host = std::move(host);
    s.heap_blocks.clear();
    s.open_handles.clear();
    s.program_name = info ? info->name : "";
    s.trace = g_opened_trace;
    g_opened_trace = nullptr;
    if (!s.trace && !options.trace_path.empty()) s.trace = std::fopen(options.trace_path.c_str(), "w");
    reset_machine(options);
    text_colour = 0x07;
    s.active = true;
    trace_event("dac " + dac_fingerprint());
}

void end_session() {
    Session& s = session();
    release_program_resources();
    if (s.trace) std::fclose(s.trace);
    s.trace = nullptr;
    s.active = false;
    s.host.reset();
}

// Why the data file could not be read, in a line of the host's own beside
// what the program's DOS screen says: where the program looked for a file
// that was not there (the current folder, then the installed one), a file
// too large to be an issue, or the fault that kept an existing file from
// being read (`read_failed`: the program stopped on it). Empty when there is
// nothing to add.
std::string data_file_explanation(const ProgramInfo& info, bool read_failed) {
    const Session& s = session();
    const std::string program = std::string(info.name) + ": ";
    if (s.data_file_too_large > 0) {
        const std::string name = s.options.data_path.empty() ? s.data_file : s.options.data_path;
        return program + issue_too_large(name, s.data_file_too_large) + "\n";
    }
    if (s.data_file_missing) {
        if (!s.options.data_path.empty()) return program + "no file " + s.options.data_path + " (given with --data)\n";
        char folder[4096];
        if (!getcwd(folder, sizeof folder)) std::snprintf(folder, sizeof folder, ".");
        const std::string& installed = s.options.installed_data_path;
        if (installed.empty()) {
            return program + "no " + s.data_file + " in " + folder + "; name another file with --data PATH\n";
        }
        return program + "no " + s.data_file + " in " + folder + ", nor the installed " + installed +
               "; name another file with --data PATH\n";
    }
    if (!read_failed || s.data_file_path.empty()) return "";
    struct stat status {};
    if (stat(s.data_file_path.c_str(), &status) != 0) return "";
    if (S_ISDIR(status.st_mode)) return program + s.data_file_path + " is a folder, not an issue file\n";
    if (!S_ISREG(status.st_mode)) return program + s.data_file_path + " is a pipe or a device, not an issue file\n";
    // Only the head's faults keep the reader from starting; the rest of a
    // file is its own to judge.
    const int fd = open(s.data_file_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return program + s.data_file_path + ": " + std::strerror(errno) + "\n";
    std::string head(static_cast<size_t>(kDataFileHeadBytes), '\0');
    size_t got = 0;
    while (got < head.size()) {
        const ssize_t n = read(fd, head.data() + got, head.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    head.resize(got);
    const std::string problem = issue_head_problem(head);
    return problem.empty() ? "" : program + s.data_file_path + ": " + problem + "\n";
}

// The last line the program wrote on its DOS screen (its own word on the
// failure), in UTF-8.
std::string last_screen_line() {
    const Machine& m = machine();
    for (int row = kTextRows - 1; row >= 0; --row) {
        std::string line;
        for (int column = 0; column < kTextColumns; ++column) {
            line += static_cast<char>(m.text[(row * kTextColumns + column) * 2]);
        }
        line.erase(line.find_last_not_of(std::string(" \0", 2)) + 1);
        if (!line.empty()) return cp437_to_utf8(line) + "\n";
    }
    return "";
}

// An exit that ends the program on a failure, rather than as the user asked
// (a closed window, Ctrl-C, SIGTERM).
bool failure_exit(int exit_code) {
    return exit_code != 0 && exit_code != kExitInterrupted && exit_code != kExitTerminated;
}

}  // namespace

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
        session().host->program_ended(exit_code);
    } catch (const ProgramEnd&) {}
    const bool failed = failure_exit(exit_code);
    const std::string explanation = data_file_explanation(info, failed);
    if (options.terminal) std::fputs(explanation.c_str(), stderr);
    // Without a terminal, the program's own last word and the explanation
    // go where the user is too.
    if (failed) {
        const std::string said = machine().bios_mode == kModeGraphics ? "" : last_screen_line();
        notify_failure(std::string("Vorel Digest: ") + info.name, said + explanation);
    }
    end_session();
    return exit_code;
}

void boot_machine(std::unique_ptr<Host> host, const HostOptions& options, const std::vector<std::string>& dos_args) {
    begin_session(options, dos_args, std::move(host), nullptr);
}

void shut_machine() {
    end_session();
}
