// Whole files for the tools: read in one piece, and written so that a file is
// either untouched or complete.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// Reads a whole file; `error` names the path and the reason.
bool read_whole_file(const std::string& path, std::string& bytes, std::string& error);

// Writes `bytes` to `path` through a temporary file in the same directory that
// is renamed into place, so `path` is either untouched or complete and no
// temporary file stays behind.
bool write_file_atomically(const std::string& path, std::string_view bytes, std::string& error);

// The same for a writer that produces the file at the path it is given.
using FileWriter = std::function<bool(const std::string& path, std::string& error)>;
bool write_atomically_with(const std::string& path, const FileWriter& writer, std::string& error);
