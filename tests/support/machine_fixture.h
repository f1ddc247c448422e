// Test support: a fresh emulated machine for each test, and running the real
// programs as processes for end-to-end tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/platform/host_interface.h"
#include "common/platform/machine.h"
#include "common/platform/machine_view.h"
#include "common/platform/platform.h"
#include "common/platform/program.h"
#include "host/headless/headless_host.h"

// Boots a headless machine (mode 03h, DOS palette, empty keyboard) before each
// test and shuts it after. Override options() to change the host options,
// key_script() to type keys as the headless --keys script does, and
// at_service_call() to watch the machine as a backend does, at every service
// call the code under test makes (after the host's own turn).
class MachineTest : public ::testing::Test {
protected:
    virtual HostOptions options() const { return {}; }
    virtual std::vector<std::string> dos_args() const { return {}; }
    virtual std::string key_script() const { return {}; }
    virtual void at_service_call() {}
    void SetUp() override;
    void TearDown() override { shut_machine(); }
};

// Runs `call` and returns the exit code of the ProgramEnd it throws, or -1
// when it returns normally.
template <typename F>
int exit_code_of(F&& call) {
    try {
        call();
    } catch (const ProgramEnd& end) {
        return end.exit_code;
    }
    return -1;
}

// One text row (1..25), trailing blanks kept.
std::string text_row(int row);
// Attribute of text cell (column, row), counted from 1.
uint8_t text_attribute(int column, int row);

struct ProcessResult {
    int exit_code = -1;  // 128 + signal when killed
    std::string out;
    std::string err;
};

// Runs a program with arguments in `directory` and waits for it; standard
// input is empty. Gives up (and kills it) after `timeout_s`.
ProcessResult run_process(const std::vector<std::string>& argv, const std::string& directory, int timeout_s = 60);

// build/bin, where the programs are; from the VOREL_BIN environment variable
// or next to the test executable.
std::string bin_dir();
// A fresh empty directory under the test temp dir.
std::string make_temp_dir(const std::string& tag);
std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);
// The lines of a text, without their line ends (a text dump's 25 rows).
std::vector<std::string> lines_of(const std::string& text);

// A --trace file: events stamped with the emulated time in milliseconds.
struct TraceEvent {
    double ms;
    std::string what;
};
struct Trace {
    std::vector<TraceEvent> events;
    // The time of the n-th event `what` (counted from 1); -1 if there is none.
    double time_of(const std::string& what, int n = 1) const;
    // The time of the last event `what`; -1 if there is none.
    double last_time_of(const std::string& what) const;
};
Trace read_trace(const std::string& path);
