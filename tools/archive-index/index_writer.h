// Builds the archive's search index (its files: index_format.h) while the
// issues stream past: each issue's words go to a few bucket files on disk at
// once, and only one bucket (the terms of a slice of the shards) is held in
// memory when the shards are written, so memory does not grow with the
// number of issues. A file whose contents are already there is left alone,
// and files of an earlier build that this one no longer makes are removed.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/issue_format/issue_format.h"
#include "common/section_layout/section_layout.h"

struct IndexStats {
    uint64_t postings = 0;
    uint64_t terms = 0;
    uint64_t files = 0;  // in the index
    uint64_t written = 0;  // of those, rewritten by this build
    uint64_t removed = 0;  // left by an earlier build, no longer made
    uint64_t bytes = 0;  // all files of the index together
    uint64_t largest_shard = 0;
};

// The shard count for an archive whose sections hold `text_bytes` bytes in
// all: about 16 KB of text per shard, a power of two up to 4096. An earlier
// build's count is kept while it is within a factor of two of that, so that
// adding an issue rewrites only the shards it touches.
uint32_t choose_shard_count(uint64_t text_bytes, uint32_t previous);

// The shard count an index folder was built with, 0 for none.
uint32_t existing_shard_count(const std::string& folder);

class IndexWriter {
public:
    IndexWriter(std::string folder, uint32_t shard_count);
    ~IndexWriter();
    IndexWriter(const IndexWriter&) = delete;
    IndexWriter& operator=(const IndexWriter&) = delete;

    // Issues in increasing id order. `sections` as the viewer lays them out.
    bool add(uint32_t id, const std::string& name, uint16_t number,
             const std::array<std::vector<LaidOutLine>, kSectionCount>& sections, std::string& error);
    // Writes the shards, the issue pages and meta.json; removes stale files.
    bool finish(std::string& error);
    const IndexStats& stats() const { return stats_; }
    // Every file of the index, its name in the index folder and its size.
    const std::vector<std::pair<std::string, uint64_t>>& files() const { return files_; }

private:
    bool open(std::string& error);
    bool flush_bucket(uint32_t bucket, std::string& error);
    bool write_shards_of(uint32_t bucket, std::string& error);
    bool put_file(const std::string& name, const std::string& bytes, std::string& error);

    std::string folder_;
    uint32_t shard_count_;
    uint32_t bucket_count_;
    std::string scratch_;  // the buckets' folder
    struct Guard;
    std::unique_ptr<Guard> guard_;
    std::vector<std::string> buckets_;  // not yet flushed
    std::vector<std::string> issue_entries_;  // JSON per id, "null" for gaps
    std::set<std::string> made_;  // every index file this build made
    std::vector<std::pair<std::string, uint64_t>> files_;
    IndexStats stats_;
};
