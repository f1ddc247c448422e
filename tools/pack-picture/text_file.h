// Whole text files in and out, with errors that name the file.
#pragma once

#include <string>

bool read_text_file(const std::string& path, std::string& text, std::string& error);
bool write_text_file(const std::string& path, const std::string& text, std::string& error);
