// `vorel-issue build`'s options for the texts, and output names checked
// against the format a command writes.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

#include "tools/vorel-issue/issue_text.h"

// --strict, --tab-size N, --keep-tabs, --no-wrap.
void add_text_options(CLI::App& command, TextOptions& options);

// Refuses a file name whose extension names another format than `extension`
// (".png": "t.jpg" is refused, "t.png", "T.PNG" and "title" are taken).
CLI::Validator written_as(const std::string& extension, const std::string& format);
