// The issue file's bytes from its parts and its directory's fields from
// bytes: the one encoder, used by vorel-issue and by the tests that make
// issue files of their own.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/issue_format/issue_format.h"

struct IssueDirectory {
    uint16_t unused = 0;  // the reader never reads it
    uint16_t issue_number = 0;
    std::array<int32_t, kSectionCount> section_length{};
    std::array<int32_t, kSectionCount> section_start{};
};

struct IssueContent {
    uint16_t issue_number = 0;
    std::vector<uint8_t> title_picture;  // 64000 colour indices
    std::array<std::string, kSectionCount> sections;  // bytes as the reader takes them
};

// The whole file: head, then the sections in order right behind the picture.
// A shorter title picture is padded with colour 0.
std::string encode_issue(const IssueContent& content);

std::string encode_directory(const IssueDirectory& directory);
// `bytes` holds at least the 28 directory bytes.
IssueDirectory decode_directory(std::string_view bytes);
