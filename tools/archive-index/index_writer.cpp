/*
 * Builds the index in two phases. add appends each issue's section words as records to per-bucket
 * buffers, flushed to scratch files, and writes the issue's text. finish flushes the buffers,
 * rebuilds one bucket's shards at a time from its file, writes the issue pages and meta.json, and
 * removes stale files. Bucket b holds shards b, b plus the bucket count, and so on. Every file
 * goes through put_file, which records it and leaves identical contents untouched.
 */
#include "tools/archive-index/index_writer.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

#include "tools/archive-index/index_format.h"
#include "tools/archive-index/search_terms.h"
#include "tools/files/file_io.h"
#include "tools/files/temp_cleanup.h"

namespace {

constexpr size_t kBucketBuffer = 32 * 1024;
constexpr uint32_t kMaxBuckets = 256;
constexpr uint64_t kTextPerShard = 16 * 1024;
constexpr uint32_t kMaxShards = 4096;
const char* const kSubfolders[] = {"s", "c", "t", "issues"};

bool make_folder(const std::string& path, std::string& error) {
    if (mkdir(path.c_str(), 0777) == 0 || errno == EEXIST) return true;
    error = "cannot create " + path + ": " + std::strerror(errno);
    return false;
}

std::string json_string(const std::string& text) {
    std::string out = "\"";
    for (const char ch : text) {
        if (ch == '"' || ch == '\\') out += '\\';
        if (static_cast<unsigned char>(ch) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", ch);
            out += escaped;
            continue;
        }
        out += ch;
    }
    return out + "\"";
}

// The shard's terms with their postings, from one bucket file.
using Terms = std::map<std::string, std::vector<Posting>>;

// Each term's shard is recomputed from its hash. Returns false if a record runs past the end.
bool parse_bucket(std::string_view bytes, uint32_t shard_count, std::map<uint32_t, Terms>& shards) {
    size_t pos = 0;
    while (pos < bytes.size()) {
        uint64_t length = 0, issue = 0, section = 0, position = 0, line = 0;
        if (!get_varint(bytes, pos, length) || pos + length > bytes.size()) return false;
        std::string term(bytes.substr(pos, length));
        pos += length;
        if (!get_varint(bytes, pos, issue) || !get_varint(bytes, pos, section) || !get_varint(bytes, pos, position) ||
            !get_varint(bytes, pos, line))
            return false;
        const uint32_t shard = term_hash(term) & (shard_count - 1);
        shards[shard][std::move(term)].push_back({static_cast<uint32_t>(issue), static_cast<uint8_t>(section),
                                                  static_cast<uint32_t>(position), static_cast<uint32_t>(line)});
    }
    return true;
}

// Each posting is written against its predecessor, and the first against an empty Posting flagged
// as the start, so every chunk decodes on its own.
std::string encode_postings(const std::vector<Posting>& postings, size_t begin, size_t end) {
    std::string out;
    for (size_t i = begin; i < end; ++i) put_posting(out, postings[i], i > begin ? postings[i - 1] : Posting{}, i == begin);
    return out;
}

}  // namespace

struct IndexWriter::Guard {
    explicit Guard(const std::string& path) : folder(path) {}
    TempFolderGuard folder;
};

// Doubles wanted until 16 KB per shard covers the text. Example: 100,000 bytes gives 8, since 4 ×
// 16,384 = 65,536 falls short. A previous count of 4 or 16 is kept, but 32 is not.
uint32_t choose_shard_count(uint64_t text_bytes, uint32_t previous) {
    uint32_t wanted = 1;
    while (wanted < kMaxShards && uint64_t{wanted} * kTextPerShard < text_bytes) wanted *= 2;
    if (previous != 0 && (previous & (previous - 1)) == 0 && previous <= kMaxShards && previous * 2 >= wanted &&
        previous <= wanted * 2)
        return previous;
    return wanted;
}

// 9 is the length of "shards" with its quotes and colon. A missing file or key gives 0.
uint32_t existing_shard_count(const std::string& folder) {
    std::string meta, error;
    if (!read_whole_file(folder + "/meta.json", meta, error)) return 0;
    const size_t at = meta.find("\"shards\":");
    if (at == std::string::npos) return 0;
    return static_cast<uint32_t>(std::strtoul(meta.c_str() + at + 9, nullptr, 10));
}

IndexWriter::IndexWriter(std::string folder, uint32_t shard_count)
    : folder_(std::move(folder)), shard_count_(shard_count), bucket_count_(std::min(shard_count, kMaxBuckets)) {
    buckets_.resize(bucket_count_);
}

// Runs only after open succeeded. Removes leftover bucket files, such as those from a failed
// build, and then the scratch folder.
IndexWriter::~IndexWriter() {
    if (guard_) {
        for (uint32_t b = 0; b < bucket_count_; ++b) unlink((scratch_ + "/" + std::to_string(b)).c_str());
        rmdir(scratch_.c_str());
    }
}

bool IndexWriter::flush_bucket(uint32_t bucket, std::string& error) {
    if (buckets_[bucket].empty()) return true;
    const std::string path = scratch_ + "/" + std::to_string(bucket);
    // Opened for appending, so a bucket flushed several times collects all its records in one
    // file. The buffer is cleared only after a full write and close.
    std::FILE* file = std::fopen(path.c_str(), "ab");
    bool ok = file && std::fwrite(buckets_[bucket].data(), 1, buckets_[bucket].size(), file) == buckets_[bucket].size();
    if (file && std::fclose(file) != 0) ok = false;
    if (!ok) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    buckets_[bucket].clear();
    return true;
}

bool IndexWriter::put_file(const std::string& name, const std::string& bytes, std::string& error) {
    // Recorded and counted before the comparison, so an unchanged file still counts in files and
    // bytes and survives the stale sweep. Only a real write counts in written.
    made_.insert(name);
    files_.emplace_back(name, bytes.size());
    ++stats_.files;
    stats_.bytes += bytes.size();
    const std::string path = folder_ + "/" + name;
    std::string old, ignored;
    struct stat status {};
    if (stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        static_cast<size_t>(status.st_size) == bytes.size() && read_whole_file(path, old, ignored) && old == bytes)
        return true;
    ++stats_.written;
    return write_file_atomically(path, bytes, error);
}

bool IndexWriter::open(std::string& error) {
    if (!make_folder(folder_, error)) return false;
    for (const char* sub : kSubfolders)
        if (!make_folder(folder_ + "/" + sub, error)) return false;
    // The scratch folder sits inside the index folder under a dot name; mkdtemp fills in the X's.
    scratch_ = folder_ + "/.building-XXXXXX";
    SignalsHeld held;
    if (!mkdtemp(scratch_.data())) {
        error = "cannot create a folder in " + folder_ + ": " + std::strerror(errno);
        return false;
    }
    guard_ = std::make_unique<Guard>(scratch_);
    return true;
}

bool IndexWriter::add(uint32_t id, const std::string& name, uint16_t number,
                      const std::array<std::vector<LaidOutLine>, kSectionCount>& sections, std::string& error) {
    if (!guard_ && !open(error)) return false;
    // Ids must strictly increase: after id 5 there are 6 entries, so a second 5 is refused.
    if (issue_entries_.size() > id) {
        error = "issue ids must increase";
        return false;
    }
    // Gaps become "null" so that entry n is issue n; adding 8 after 5 inserts nulls for 6 and 7.
    issue_entries_.resize(id, "null");
    issue_entries_.push_back("[" + json_string(name) + "," + std::to_string(number) + "]");
    std::string text;
    for (int s = 0; s < kSectionCount; ++s) {
        if (s > 0) text += "\f\n";
        for (const LaidOutLine& line : sections[s]) text += viewer_line_text(line) + "\n";
        for (const SectionWord& word : section_words(sections[s])) {
            // The bucket is the shard modulo the bucket count. With 1024 shards and 256 buckets,
            // shard 259 shares bucket 3 with shards 3, 515 and 771.
            const uint32_t bucket = (term_hash(word.term) & (shard_count_ - 1)) % bucket_count_;
            std::string& out = buckets_[bucket];
            // parse_bucket reads this record as term length, term, issue id, section counted from
            // 1, position and line.
            put_varint(out, word.term.size());
            out += word.term;
            put_varint(out, id);
            put_varint(out, static_cast<uint64_t>(s + 1));
            put_varint(out, word.position);
            put_varint(out, word.line);
            ++stats_.postings;
            if (out.size() >= kBucketBuffer && !flush_bucket(bucket, error)) return false;
        }
    }
    return put_file(text_name(id), text, error);
}

bool IndexWriter::write_shards_of(uint32_t bucket, std::string& error) {
    std::string bytes;
    const std::string path = scratch_ + "/" + std::to_string(bucket);
    // A bucket that never received a record has no file and parses as empty.
    if (access(path.c_str(), F_OK) == 0 && !read_whole_file(path, bytes, error)) return false;
    std::map<uint32_t, Terms> shards;
    if (!parse_bucket(bytes, shard_count_, shards)) {
        error = path + ": damaged while building";
        return false;
    }
    bytes.clear();
    bytes.shrink_to_fit();
    unlink(path.c_str());
    for (uint32_t shard = bucket; shard < shard_count_; shard += bucket_count_) {
        std::string out;
        // shards[shard] creates an empty entry for a shard without terms, so it still gets a file
        // for postings_of to read.
        for (auto& [term, postings] : shards[shard]) {
            std::sort(postings.begin(), postings.end());
            ++stats_.terms;
            put_varint(out, term.size());
            out += term;
            put_varint(out, postings.size());
            if (postings.size() <= kFirstChunkPostings) {
                put_varint(out, 0);
                const std::string list = encode_postings(postings, 0, postings.size());
                put_varint(out, list.size());
                out += list;
                continue;
            }
            // Chunks end at an issue's end, so that a query knows every
            // posting of the issues up to a chunk's last one.
            std::vector<std::pair<uint32_t, std::string>> chunks;
            size_t begin = 0;
            for (size_t i = 1; i <= postings.size(); ++i) {
                const size_t size = chunks.empty() ? kFirstChunkPostings : kChunkPostings;
                // Cuts a chunk once it has enough postings and the next posting starts a new
                // issue. With a first size of 3 and issues 1,1,2,2,2,3, the first chunk takes five
                // postings and ends at issue 2.
                if (i < postings.size() && (i - begin < size || postings[i].issue == postings[i - 1].issue)) continue;
                chunks.emplace_back(postings[i - 1].issue, encode_postings(postings, begin, i));
                begin = i;
            }
            // The first chunk lies in the shard itself: a query's first
            // results need no second download.
            put_varint(out, chunks.size());
            const uint32_t hash = term_hash(term);
            for (uint32_t k = 0; k < chunks.size(); ++k) {
                // The shard stores each chunk's last issue and size; chunks from 1 on become files
                // named by hash and index.
                put_varint(out, chunks[k].first);
                put_varint(out, chunks[k].second.size());
                if (k > 0 && !put_file(chunk_name(hash, k), chunks[k].second, error)) return false;
            }
            out += chunks[0].second;
        }
        stats_.largest_shard = std::max<uint64_t>(stats_.largest_shard, out.size());
        if (!put_file(shard_name(shard), out, error)) return false;
        shards.erase(shard);
    }
    return true;
}

bool IndexWriter::finish(std::string& error) {
    if (!guard_ && !open(error)) return false;
    for (uint32_t b = 0; b < bucket_count_; ++b)
        if (!flush_bucket(b, error)) return false;
    for (uint32_t b = 0; b < bucket_count_; ++b)
        if (!write_shards_of(b, error)) return false;
    // Each page holds kIssuePage consecutive ids, one entry per line, which search_index counts
    // through by newlines.
    for (uint32_t page = 0; page * kIssuePage < issue_entries_.size(); ++page) {
        std::string json = "[";
        for (uint32_t id = page * kIssuePage; id < std::min<size_t>(issue_entries_.size(), (page + 1) * kIssuePage); ++id)
            json += (id > page * kIssuePage ? ",\n" : "") + issue_entries_[id];
        if (!put_file(issue_page_name(page), json + "]\n", error)) return false;
    }
    const std::string meta = "{\"format\":" + std::to_string(kIndexFormat) + ",\"shards\":" +
                             std::to_string(shard_count_) + ",\"chunk\":" + std::to_string(kChunkPostings) +
                             ",\"issues\":" + std::to_string(issue_entries_.size()) +
                             ",\"issuePage\":" + std::to_string(kIssuePage) + "}\n";
    if (!put_file("meta.json", meta, error)) return false;
    // What an earlier build made and this one did not.
    for (const char* sub : kSubfolders) {
        DIR* dir = opendir((folder_ + "/" + sub).c_str());
        if (!dir) continue;
        std::vector<std::string> stale;
        // Dot names are skipped, covering . and .. and write_file_atomically's temporaries. Only
        // successful unlinks are counted.
        while (const dirent* entry = readdir(dir)) {
            const std::string name = std::string(sub) + "/" + entry->d_name;
            if (entry->d_name[0] != '.' && !made_.contains(name)) stale.push_back(name);
        }
        closedir(dir);
        for (const std::string& name : stale)
            if (unlink((folder_ + "/" + name).c_str()) == 0) ++stats_.removed;
    }
    return true;
}
