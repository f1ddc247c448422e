// Test fixtures of the reader's data file and the texts it prints.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "common/issue_format/issue_format.h"

// A data file as vorel-issue writes it: the signature, the directory (issue
// `number`, the three texts laid one after the other behind the picture),
// the 64000-byte `picture`, then the texts.
std::string make_issue_file(uint16_t number, const std::string& picture,
                            const std::array<std::string, kSectionCount>& texts);

// What the reader prints at start, and its help, as the terminal shows them.
extern const std::string kReaderBanner;
extern const std::string kReaderHelp;
