// A program's start and end on the emulated PC: the session begun on a host
// with the machine as DOS leaves it, the program's entry run, and everything
// put right and reported when it ends. This is the top of the platform: it
// calls the services and the state below it, and nothing below calls it.
// (launch.cpp starts a program from a process's command line.)
#include "common/platform/program.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/issue_format/issue_size.h"
#include "common/platform/machine.h"
#include "common/platform/session.h"

namespace {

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
    Session& s = session();
    release_program_resources();
    if (s.trace) std::fclose(s.trace);
    s.trace = nullptr;
    s.active = false;
    s.host.reset();
}

// A data file that was not there: the DOS screen says what the program says;
// the host adds where it looked.
void explain_missing_data_file(const ProgramInfo& info) {
    const Session& s = session();
    if (s.data_file_too_large > 0) {
        const std::string name = s.options.data_path.empty() ? s.data_file : s.options.data_path;
        std::fprintf(stderr, "%s: %s\n", info.name, issue_too_large(name, s.data_file_too_large).c_str());
        return;
    }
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
        session().host->program_ended(exit_code);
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
