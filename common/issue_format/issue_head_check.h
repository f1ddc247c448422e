// What keeps a file from being read as an issue at all: too short for its
// signature, directory or title picture, or not an issue file. The one
// wording of these faults: `vorel-issue info` lists them among a file's
// problems, and the programs say them when the reader stopped on such a file.
#pragma once

#include <string>
#include <string_view>

#include "common/issue_format/issue_format.h"

// The fault in `file`'s head (its signature, directory and title picture),
// or "" when the head is whole.
inline std::string issue_head_problem(std::string_view file) {
    const auto ends_inside = [](int bytes, const char* part) {
        return "the file ends inside the " + std::to_string(bytes) + "-byte " + part +
               " (the reader stops with run-time error 100)";
    };
    if (file.size() < static_cast<size_t>(kSignatureBytes)) {
        return "the file is " + std::to_string(file.size()) + " bytes, shorter than the " +
               std::to_string(kSignatureBytes) + "-byte signature (the reader stops with run-time error 100)";
    }
    if (file.substr(0, kSignatureBytes) != kDataFileSignature) {
        return "the signature is not \"Vorel Digest Dat File\" and byte 1Ah (the reader says \"Error Loading "
               "Vorel.Dat\")";
    }
    if (file.size() < static_cast<size_t>(kTitlePictureOffset)) return ends_inside(kDirectoryBytes, "directory");
    if (file.size() < static_cast<size_t>(kDataFileHeadBytes)) return ends_inside(kTitlePictureBytes, "title picture");
    return "";
}
