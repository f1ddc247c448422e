// The search index's files, as the index writer makes them and both the
// command line's search and the page's (site/archive-search.js) read them.
// All under the archive's search/ folder:
//
//   meta.json        {"format":1,"shards":S,"chunk":K,"issues":N,"issuePage":P}
//   issues/<k>.json  issue ids k*P .. k*P+P-1: [name, number] each, null for
//                    an id no longer in the archive
//   s/<h>.bin        shard h (hex, S of them): the terms whose hash's low bits
//                    are h, in byte order, each: varint length, the term,
//                    varint postings, varint chunks; no chunks: varint bytes
//                    and the postings themselves; else per chunk: varint last
//                    issue id in it, varint bytes, then chunk 0's postings
//                    (chunk k > 0 is c/<hash>-<k>.bin)
//   c/<hash>-<k>.bin the k-th chunk of a frequent term's postings (<hash>: the
//                    term's 32-bit hash in 8 hex digits)
//   t/<id>.txt       the issue's lines as the viewer shows them, UTF-8, one a
//                    line, its sections separated by a line holding only a
//                    form feed (for the results' snippets)
//
// Postings are sorted by issue id, section and position; each is varint
// issue-id step (from -1); when it is 0, varint section step; when that is
// 0 too, varint position step and varint line step; after a non-zero step
// the fields below it are given whole (section 1..3, position, line).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int kIndexFormat = 1;
// A term with more postings than kFirstChunkPostings is cut into chunks,
// each ending at an issue's end: the first of about that many postings,
// kept in the shard (a query's first results come with the shard), the
// others of about kChunkPostings, in files of their own, loaded one at a
// time as a query needs them.
inline constexpr uint32_t kFirstChunkPostings = 1024;
inline constexpr uint32_t kChunkPostings = 4096;
// Issue ids per issues/<k>.json.
inline constexpr uint32_t kIssuePage = 256;

struct Posting {
    uint32_t issue = 0;
    uint8_t section = 1;
    uint32_t position = 0;
    uint32_t line = 0;
    auto operator<=>(const Posting&) const = default;
};

void put_varint(std::string& out, uint64_t value);
// Reads a varint at `pos`, advancing it; false past the end.
bool get_varint(std::string_view in, size_t& pos, uint64_t& value);

// Appends `p` to a posting list whose last posting was `previous` (a
// default Posting with issue -1 for the first: pass first = true).
void put_posting(std::string& out, const Posting& p, const Posting& previous, bool first);
bool get_posting(std::string_view in, size_t& pos, Posting& p, bool first);

std::string shard_name(uint32_t shard);  // "s/01f.bin"
std::string chunk_name(uint32_t hash, uint32_t k);  // "c/0a1b2c3d-0.bin"
std::string text_name(uint32_t issue);  // "t/17.txt"
std::string issue_page_name(uint32_t page);  // "issues/0.json"
