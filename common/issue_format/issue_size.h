// The largest issue file the programs take, and the one sentence that says
// so: `vorel-issue build` refuses to write a larger one, `vorel-issue info`
// calls it a problem, the hosts refuse to hand one to the reader, and the
// web page refuses to open one (it gets both from tools/site-facts).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/issue_format/issue_format.h"

// All a reader can show: the head, then three sections of as many lines as
// the pool can ever hold, each of 80 columns and its CR LF. Any byte beyond
// that is one the reader never shows.
inline constexpr int32_t kMaxIssueFileBytes = kDataFileHeadBytes + kSectionCount * kMaxPoolLines * (kLineBytes + 2);
static_assert(kMaxIssueFileBytes == 567858);

// 1600000 as "1,600,000".
inline std::string grouped_digits(uint64_t n) {
    std::string digits = std::to_string(n);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<size_t>(at), ",");
    return digits;
}

// "NAME: 1,600,000 bytes, larger than an issue file can be (...)". The size
// comes as text so that the page can fill in its own.
inline std::string issue_too_large_text(std::string_view name, std::string_view size) {
    return std::string(name) + ": " + std::string(size) + " bytes, larger than an issue file can be (at most " +
           grouped_digits(kMaxIssueFileBytes) + " bytes: the title picture and three sections of " +
           std::to_string(kMaxPoolLines) + " lines of " + std::to_string(kLineBytes) +
           " columns, all that the reader can show)";
}

inline std::string issue_too_large(std::string_view name, uint64_t size) {
    return issue_too_large_text(name, grouped_digits(size));
}
