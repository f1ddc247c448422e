// vorel-issue's commands run in process, for the fuzz targets, through the
// tool's own entry point.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/vorel-issue/vorel_issue_command.h"

inline int run_vorel_issue(std::vector<std::string> args) {
    args.insert(args.begin(), "vorel-issue");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return vorel_issue_main(static_cast<int>(args.size()), argv.data());
}

// The tool's reports would drown libFuzzer's own: stdout goes to /dev/null,
// std::cerr (the tool's messages) into a sink. libFuzzer and the sanitizers
// write to the stderr descriptor, which stays.
inline void silence_vorel_issue() {
    std::fflush(stdout);
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
    static std::ostringstream sink;
    std::cerr.rdbuf(sink.rdbuf());
    std::cout.rdbuf(sink.rdbuf());
}

// What the tool has said since the sink was last emptied.
inline std::string vorel_issue_messages() {
    if (auto* buffer = dynamic_cast<std::stringbuf*>(std::cerr.rdbuf())) return buffer->str();
    return {};
}

// Keeps the sink from growing over millions of runs.
inline void empty_vorel_issue_sink() {
    if (auto* buffer = dynamic_cast<std::stringbuf*>(std::cerr.rdbuf())) buffer->str({});
}

// A fresh directory for one fuzzing process, under TMPDIR (which
// scripts/fuzz.sh points at a folder it removes); the runs work inside it.
inline std::string enter_fuzz_directory(const char* tag) {
    const char* tmpdir = std::getenv("TMPDIR");
    std::string pattern = std::string(tmpdir && *tmpdir ? tmpdir : "/tmp") + "/vorel-fuzz-" + tag + "-XXXXXX";
    if (!mkdtemp(pattern.data()) || chdir(pattern.c_str()) != 0) std::abort();
    return pattern;
}

inline void write_bytes(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}
