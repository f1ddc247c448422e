// Starting and ending a program on the emulated PC.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/platform/host.h"

struct ProgramInfo {
    const char* name;          // "reader", "intro"
    void (*entry)();           // the program's main sequence
    int32_t default_pace = 0;  // retraces per animation pass (see pace_frame)
};

// Runs a program from a process's command line: takes out the host options,
// picks the backend, boots the machine as DOS leaves it, runs `info.entry`
// and returns the exit code. Everything the program left (timer vector,
// heap blocks, open files) is put right before it returns.
int run_program(int argc, char** argv, const ProgramInfo& info);

// The same with options and DOS arguments already split; for tests and
// fuzzers that run a program in process. `host` may be null (headless).
int run_program_with(const HostOptions& options, const std::vector<std::string>& dos_args,
                     const ProgramInfo& info);

// Boots the machine for tests of single services, without a program: a
// headless host with these options, mode 03h, the DOS arguments given.
void boot_machine_for_test(const HostOptions& options = {},
                           const std::vector<std::string>& dos_args = {});
// Ends such a session: frees what is left, as at the end of a program.
void shut_machine_for_test();

// Splits host options (starting with "--") from DOS arguments. Returns false
// with `error` set on a malformed option.
bool parse_host_options(int argc, char** argv, HostOptions& options,
                        std::vector<std::string>& dos_args, std::string& error);

// The help text for the host options.
std::string host_options_help(const char* program_name);

// The emulated clock, for traces and tests (nanoseconds since start).
uint64_t platform_now_ns();
