// The tools' command lines: CLI11 with --help, --version from the project's
// one version, and one way of reporting wrong usage.
#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// An application named `name` (the program's name) that answers --version.
void add_version_flag(CLI::App& app);

// Parses the command line. Returns nothing when the tool should go on; after
// --help or --version (printed, exit code 0) or wrong usage (the message, the
// usage line of the command concerned and a pointer to its --help on
// standard error, exit code 2) returns the exit code.
std::optional<int> parse_command_line(CLI::App& app, int argc, char** argv);

// Prints "NAME: message" and the usage line of `command` on standard error,
// for usage errors the tool finds after parsing; returns kExitUsage.
int usage_error(const CLI::App& command, const std::string& message);
