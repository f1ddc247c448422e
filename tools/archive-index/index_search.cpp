/*
 * Answers a phrase query against an index folder. meta.json gives the shard count and issue page
 * size. postings_of reads each query word's postings from the shard its hash selects, plus that
 * term's chunk files. search_index keeps the first word's postings where each following word
 * stands at the next position in the same issue and section. Each hit then takes its issue name
 * and number from an issue page and its line's text from the issue's text file.
 */
#include "tools/archive-index/index_search.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string_view>

#include "tools/archive-index/index_format.h"
#include "tools/archive-index/search_terms.h"
#include "tools/files/file_io.h"

namespace {

// Serves a repeated name from files, so two words in one shard or two hits on one issue page cost
// one read and count once in cost.
struct Reader {
    std::string folder;
    SearchCost cost;
    std::map<std::string, std::string> files;

    bool read(const std::string& name, std::string& bytes, std::string& error) {
        if (auto known = files.find(name); known != files.end()) {
            bytes = known->second;
            return true;
        }
        if (!read_whole_file(folder + "/" + name, bytes, error)) return false;
        ++cost.files;
        cost.bytes += bytes.size();
        files[name] = bytes;
        return true;
    }
};

// 0 when the key is absent. The offset skips the opening quote, the key, the closing quote and the
// colon, so for "shards" it lands 9 characters past the match.
uint32_t json_number(const std::string& json, const std::string& key) {
    const size_t at = json.find("\"" + key + "\":");
    return at == std::string::npos ? 0 : static_cast<uint32_t>(std::strtoul(json.c_str() + at + key.size() + 3, nullptr, 10));
}

// p carries the previous posting into get_posting and first marks the list's start, mirroring
// encode_postings in the writer, so a list decodes only from its beginning.
bool decode_list(std::string_view bytes, std::vector<Posting>& out) {
    size_t pos = 0;
    Posting p;
    for (bool first = true; pos < bytes.size(); first = false)
        if (!get_posting(bytes, pos, p, first)) return false;
        else out.push_back(p);
    return true;
}

// Every posting of `term`, from its shard and chunks.
bool postings_of(Reader& reader, uint32_t shards, const std::string& term, std::vector<Posting>& out,
                 std::string& error) {
    // Each shard entry holds the term length and bytes, the posting count and the chunk count.
    // Then comes either one inline list (chunk count 0) or a (last issue, byte size) pair per
    // chunk followed by the first chunk's bytes. Entries that do not match are skipped by their
    // sizes.
    std::string shard;
    const uint32_t hash = term_hash(term);
    // The mask needs a power-of-two shard count; with 1024 shards the low 10 bits of the hash pick
    // the shard.
    const std::string name = shard_name(hash & (shards - 1));
    if (!reader.read(name, shard, error)) return false;
    size_t pos = 0;
    const std::string damaged = reader.folder + "/" + name + ": damaged";
    while (pos < shard.size()) {
        uint64_t length = 0, count = 0, chunks = 0;
        if (!get_varint(shard, pos, length) || pos + length > shard.size()) return error = damaged, false;
        const bool match = std::string_view(shard).substr(pos, length) == term;
        pos += length;
        if (!get_varint(shard, pos, count) || !get_varint(shard, pos, chunks)) return error = damaged, false;
        if (chunks == 0) {
            uint64_t bytes = 0;
            if (!get_varint(shard, pos, bytes) || pos + bytes > shard.size()) return error = damaged, false;
            if (match && !decode_list(std::string_view(shard).substr(pos, bytes), out)) return error = damaged, false;
            pos += bytes;
        } else {
            uint64_t first_bytes = 0;
            for (uint64_t k = 0; k < chunks; ++k) {
                uint64_t last = 0, bytes = 0;
                if (!get_varint(shard, pos, last) || !get_varint(shard, pos, bytes)) return error = damaged, false;
                if (k == 0) first_bytes = bytes;
            }
            if (pos + first_bytes > shard.size()) return error = damaged, false;
            if (match && !decode_list(std::string_view(shard).substr(pos, first_bytes), out))
                return error = damaged, false;
            pos += first_bytes;
            // Later chunks are files named by the term's hash and index k, fetched only for the
            // matching term.
            for (uint64_t k = 1; k < chunks && match; ++k) {
                std::string chunk;
                if (!reader.read(chunk_name(hash, static_cast<uint32_t>(k)), chunk, error)) return false;
                if (!decode_list(chunk, out)) return error = reader.folder + ": a chunk is damaged", false;
            }
        }
        if (match) return true;
    }
    return true;  // not in the archive
}

}  // namespace

bool search_index(const std::string& folder, const std::string& query, std::vector<SearchHit>& hits,
                  std::string& error, SearchCost* cost) {
    Reader reader{folder, {}, {}};
    std::string meta;
    if (!reader.read("meta.json", meta, error)) return false;
    const uint32_t shards = json_number(meta, "shards");
    const uint32_t page_size = json_number(meta, "issuePage");
    // A shard count of 6 is refused because 6 & 5 is 4; a zero page size is refused because it is
    // a divisor below.
    if (json_number(meta, "format") != kIndexFormat || shards == 0 || (shards & (shards - 1)) || page_size == 0) {
        error = folder + "/meta.json: not an index this tool can read";
        return false;
    }
    const std::vector<std::string> words = query_words(query);
    hits.clear();
    if (words.empty()) return true;
    std::vector<std::vector<Posting>> lists(words.size());
    for (size_t i = 0; i < words.size(); ++i)
        if (!postings_of(reader, shards, words[i], lists[i], error)) return false;
    // A place where word i stands i positions after the first word.
    for (const Posting& first : lists[0]) {
        // Binary search relies on each list being sorted, as write_shards_of sorts it. Example:
        // "old town" matches when "old" is at position 7 and "town" is at 8 of the same section.
        bool all = true;
        for (size_t i = 1; i < words.size() && all; ++i) {
            Posting wanted{first.issue, first.section, first.position + static_cast<uint32_t>(i), 0};
            auto at = std::lower_bound(lists[i].begin(), lists[i].end(), wanted);
            all = at != lists[i].end() && at->issue == wanted.issue && at->section == wanted.section &&
                  at->position == wanted.position;
        }
        if (!all) continue;
        // Sorted first-word postings put matches on one line next to each other, so a phrase that
        // appears twice on a line gives one hit.
        if (!hits.empty() && hits.back().issue == first.issue && hits.back().section == first.section &&
            hits.back().line == first.line)
            continue;
        hits.push_back({first.issue, {}, 0, first.section, first.line, {}});
    }
    // Names and lines for the hits.
    for (SearchHit& hit : hits) {
        std::string page, text;
        // With a page size of 100, issue 250 is on page 2, so 50 entry lines are skipped after the
        // opening "[".
        if (!reader.read(issue_page_name(hit.issue / page_size), page, error)) return false;
        size_t at = 1;  // the entries, one a line after "["
        for (uint32_t skip = hit.issue % page_size; skip > 0 && at != std::string::npos; --skip)
            at = page.find('\n', at) + 1;
        // An entry of null (a gap) leaves the name empty and the number 0. The number starts two
        // characters after the name's closing quote.
        if (page.compare(at, 2, "[\"") == 0) {
            const size_t end = page.find('"', at + 2);
            hit.issue_name = page.substr(at + 2, end - at - 2);
            hit.number = static_cast<uint16_t>(std::strtoul(page.c_str() + end + 2, nullptr, 10));
        }
        if (!reader.read(text_name(hit.issue), text, error)) return false;
        size_t pos = 0;
        // Sections are separated by "\f\n" as IndexWriter::add writes them, so section 3 starts
        // after the second separator.
        for (int s = 1; s < hit.section && pos != std::string::npos; ++s) pos = text.find("\f\n", pos) + 2;
        for (uint32_t l = 1; l < hit.line && pos != std::string::npos; ++l) pos = text.find('\n', pos) + 1;
        if (pos != std::string::npos && pos < text.size()) hit.text = text.substr(pos, text.find('\n', pos) - pos);
    }
    if (cost) *cost = reader.cost;
    return true;
}
