// A query over the archive's search index (index_format.h), as the command
// line's `vorel-issue search` asks it: the places where the query's words
// stand one after the other (one word, or a phrase that may go on from one
// line to the next within a paragraph).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SearchHit {
    uint32_t issue = 0;  // the index's id
    std::string issue_name;  // the issue file's name in the archive
    uint16_t number = 0;
    int section = 1;  // 1..3
    uint32_t line = 0;  // the viewer's line of the first word
    std::string text;  // that line
};

// Every hit in issue, section and line order, one per line. `files` counts
// the index files read and `bytes` their size (what a browser downloads).
struct SearchCost {
    uint32_t files = 0;
    uint64_t bytes = 0;
};

bool search_index(const std::string& folder, const std::string& query, std::vector<SearchHit>& hits,
                  std::string& error, SearchCost* cost = nullptr);
