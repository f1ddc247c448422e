// The headless host: no window, a virtual clock, a key script and dumps.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/platform/host_interface.h"

struct HeadlessOptions {
    bool asked = false;  // --headless
    std::string keys;  // --keys script
    std::string exit_dump;  // --dump-at-exit PATH: the last screen
    int32_t idle_limit_ms = 60000;  // virtual time allowed after the script ends
};

// A headless host. With `stand_in_error` set it stands in for a display that
// could not be opened: the program's first video mode set ends it with that
// message and kExitNoDisplay.
std::unique_ptr<Host> make_headless_host(const HostOptions& options, const HeadlessOptions& headless,
                                         std::string stand_in_error = {});

// Boots the emulated PC on a quiet headless host (no terminal output) without
// a program, for tests, benchmarks and fuzzers of single services; shut it
// with shut_machine() (program.h).
void boot_headless_machine(const HostOptions& options = {}, const std::vector<std::string>& program_args = {},
                           const std::string& key_script = {});
