// Starting and ending a program on the emulated PC.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/platform/host_interface.h"

struct ProgramInfo {
    const char* name;  // "reader", "intro"
    void (*entry)();  // the program's main sequence
    int32_t default_pace = 0;  // retraces per animation pass (see pace_frame)
    const char* data_file = nullptr;  // the DOS name that --data maps; null: none
    // The folder where the data file is installed, relative to the folder
    // of the program's executable (so that any prefix works); null: none.
    const char* installed_data_dir = nullptr;
    // What hosts may read of the program's screens (screen_model.h); null:
    // nothing, and no place to go to.
    const ScreenModel* screen_model = nullptr;
};

// Runs a program from a process's command line: takes out the host options
// (the platform's and every registered backend's), opens the backend, boots
// the machine as DOS leaves it, runs `info.entry` and returns the exit code.
// Everything the program left (timer vector, heap blocks, open files) is put
// right before it returns.
int run_program(int argc, char** argv, const ProgramInfo& info);

// Opens the --trace file ahead of the run, so that a path that cannot be
// written stops the program before it starts; false with `error` saying why.
bool open_trace_file(const std::string& path, std::string& error);

// Runs a program on a host already opened, with the options and program
// arguments already split; for in-process runs (fuzzers).
int run_program_on(std::unique_ptr<Host> host, const HostOptions& options, const std::vector<std::string>& program_args,
                   const ProgramInfo& info);

// Boots the machine on `host` without a program, for tests and benchmarks of
// single services: mode 03h, its palette, the program arguments given.
void boot_machine(std::unique_ptr<Host> host, const HostOptions& options,
                  const std::vector<std::string>& program_args = {});
// Ends such a session: frees what is left, as at the end of a program.
void shut_machine();
