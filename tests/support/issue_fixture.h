// Test fixtures of the reader's data file and the texts it prints.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "common/issue_format/issue_encoding.h"
#include "common/issue_format/issue_format.h"

// A data file as vorel-issue writes it: the signature, the directory (issue
// `number`, the three texts laid one after the other behind the picture),
// the 64000-byte `picture`, then the texts.
std::string make_issue_file(uint16_t number, const std::string& picture,
                            const std::array<std::string, kSectionCount>& texts);

// An issue's content in which a field read from the wrong place shows: a
// number of two different bytes, a picture of 224 colours in a pattern, sections with CR LF line
// ends, one ending in one, and a one-character section.
IssueContent sample_issue_content();

// A 320x200 title picture of the one colour entry `entry` (every entry
// black) as the indexed PNG vorel-issue build takes; false on failure.
bool write_flat_title_png(const std::string& path, uint8_t entry);

// An issue made the way an author makes one: the three texts (article,
// newsletter, memberlist) and a flat title picture written into `dir`, and
// the real vorel-issue build run there. Returns the path of `dir`/Vorel.dat;
// a failed build fails the test.
std::string build_issue_with_tool(const std::string& dir, uint16_t number,
                                  const std::array<std::string, kSectionCount>& texts);

// What the reader prints at start, and its help, as the terminal shows them.
extern const std::string kReaderBanner;
extern const std::string kReaderHelp;
