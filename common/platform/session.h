// The running program's session: its host, options, arguments and the
// resources the platform hands out. Internal to the platform. The state and
// its accessors live at the platform's bottom (machine_state.cpp), the
// services above it, the program's start and end (program.cpp) on top.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/platform/host_interface.h"
#include "common/platform/timing.h"

struct HeapBlock {
    std::unique_ptr<uint8_t[]> bytes;
    uint16_t size;
};

struct Session {
    std::unique_ptr<Host> host;
    HostOptions options;
    std::vector<std::string> dos_args;
    int32_t default_pace = 0;
    std::string data_file;  // the DOS name that options.data_path stands behind
    bool data_file_missing = false;  // an open of that name found no file
    uint64_t data_file_too_large = 0;  // the size of a data file refused as too large
    std::string data_file_path;  // the host file last opened (or refused) as the data file
    std::map<uint8_t*, HeapBlock> heap_blocks;
    std::vector<int> open_handles;
    FILE* trace = nullptr;
    std::string program_name;  // for the host's own messages
    bool active = false;
};

Session& session();
Host& host();

// Every service call starts here: the host's turn, then any interrupt that
// has fallen due.
void service_call();

// Lets emulated time pass until `t_ns`, delivering timer ticks at their
// moments along the way (when interrupts are enabled).
void advance_time_to(uint64_t t_ns);

// Writes one line to the --trace file, stamped with the emulated time.
void trace_event(const std::string& what);

// Boots the machine as DOS leaves it: mode 03h, its palette, a blank screen.
void reset_machine(const HostOptions& options);

// What a BIOS mode set leaves for `mode` (03h or 13h): its frame blank, its
// default DAC contents, the cursor at the top left.
struct Machine;
void load_mode_memory(Machine& m, uint8_t mode);

// Puts right what a program left: timer vector, files, heap.
void release_program_resources();
