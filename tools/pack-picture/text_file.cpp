/*
 * Reads a whole file into a string and writes a string out as a whole file. Both use binary mode,
 * so bytes such as CR pass unchanged, and a failure puts the path in the message.
 */
#include "tools/pack-picture/text_file.h"

#include <fstream>
#include <sstream>

bool read_text_file(const std::string& path, std::string& text, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot open";
        return false;
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    text = bytes.str();
    return true;
}

bool write_text_file(const std::string& path, const std::string& text, std::string& error) {
    std::ofstream file(path, std::ios::binary);
    file << text;
    // Checked after writing, so a failure to open and a failed write give the same error.
    if (!file) {
        error = path + ": cannot write";
        return false;
    }
    return true;
}
