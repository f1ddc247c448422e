/*
 * Tests the archive search index from word cutting to search results. The Index fixture builds an
 * index with IndexWriter in a temporary directory named per process, then queries it with
 * search_index, so each test checks what the writer laid down through what a search returns. Issue
 * id i is added as issue-i.dat with number i + 10. The free tests check section_words,
 * query_words, term_hash, the posting encoding and choose_shard_count on their own.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tools/archive-index/index_format.h"
#include "tools/archive-index/index_search.h"
#include "tools/archive-index/index_writer.h"
#include "tools/archive-index/search_terms.h"

namespace {

using Sections = std::array<std::vector<LaidOutLine>, kSectionCount>;

Sections issue_sections(const std::string& article, const std::string& newsletter = "news",
                        const std::string& memberlist = "members") {
    // Each text is laid out into lines the way the viewer shows them; the defaults give the other
    // two sections one word each.
    return {lay_out_section_lines(article), lay_out_section_lines(newsletter), lay_out_section_lines(memberlist)};
}

TEST(SectionWords, RunOnAcrossLinesAndStopAtEmptyOnes) {
    // "\x82" is é and "\x8E" is Ä in code page 437.
    const auto words = section_words(lay_out_section_lines("Hello, World-wide\r\ncaf\x82 \x8Epfel\r\n\r\nNext 42"));
    struct Expected {
        const char* term;
        uint32_t position, line;
    };
    const Expected expected[] = {{"hello", 0, 1}, {"world", 1, 1}, {"wide", 2, 1}, {"caf\xC3\xA9", 3, 2},
                                 {"\xC3\xA4pfel", 4, 2}, {"next", 6, 4}, {"42", 7, 4}};
    ASSERT_EQ(words.size(), std::size(expected));
    for (size_t i = 0; i < words.size(); ++i) {
        EXPECT_EQ(words[i].term, expected[i].term) << i;
        EXPECT_EQ(words[i].position, expected[i].position) << i;
        EXPECT_EQ(words[i].line, expected[i].line) << i;
    }
}

TEST(SectionWords, QueriesAreCutAlike) {
    // Quotes, spaces and hyphens split a query just as they split a section, and capitals fold to
    // lower case, the UTF-8 one included.
    EXPECT_EQ(query_words("  \"Caf\xC3\x89 au-Lait\" "), (std::vector<std::string>{"caf\xC3\xA9", "au", "lait"}));
    EXPECT_TRUE(query_words("-- ** --").empty());
}

TEST(TermHash, IsFnv1a) {
    EXPECT_EQ(term_hash(""), 0x811c9dc5u);
    EXPECT_EQ(term_hash("a"), 0xe40c292cu);
}

TEST(Postings, ComeBackAsWritten) {
    // Covers every encoding branch: a first posting, steps within one section, a new section, a
    // new issue, positions and lines needing more than one varint byte, and an issue id above
    // 65535.
    const std::vector<Posting> list = {{0, 1, 0, 1}, {0, 1, 5, 2}, {0, 3, 2, 1}, {7, 2, 300, 90}, {7, 2, 301, 90},
                                       {200000, 1, 70000, 2048}};
    std::string bytes;
    // The first posting is written with first set, which stores issue + 1, so a first issue of 0
    // still gives a non-zero step.
    for (size_t i = 0; i < list.size(); ++i) put_posting(bytes, list[i], i ? list[i - 1] : Posting{}, i == 0);
    size_t pos = 0;
    Posting p;
    for (size_t i = 0; i < list.size(); ++i) {
        // p is reused across calls because get_posting adds steps to the fields it already holds;
        // a fresh Posting each time would lose that base.
        ASSERT_TRUE(get_posting(bytes, pos, p, i == 0));
        EXPECT_EQ(p, list[i]) << i;
    }
    // Decoding stops exactly at the end, so no posting wrote more bytes than it reads back.
    EXPECT_EQ(pos, bytes.size());
}

class Index : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps concurrent test runs apart; anything left over from an
        // earlier run is removed first.
        dir_ = std::filesystem::temp_directory_path() / ("vorel_archive_index_" + std::to_string(getpid()));
        std::filesystem::remove_all(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    IndexStats build(const std::vector<Sections>& issues, uint32_t shards = 4) {
        IndexWriter writer(dir_.string(), shards);
        std::string error;
        // Ids run from 0 in vector order, so a test's expected issue is its index; the zebra check
        // below reads id 1's number back as 11.
        for (uint32_t id = 0; id < issues.size(); ++id)
            EXPECT_TRUE(writer.add(id, "issue-" + std::to_string(id) + ".dat", static_cast<uint16_t>(id + 10),
                                   issues[id], error))
                << error;
        EXPECT_TRUE(writer.finish(error)) << error;
        return writer.stats();
    }
    std::vector<SearchHit> search(const std::string& query) {
        std::vector<SearchHit> hits;
        std::string error;
        EXPECT_TRUE(search_index(dir_.string(), query, hits, error)) << error;
        return hits;
    }
    std::filesystem::path dir_;
};

TEST_F(Index, FindsWordsAndPhrasesAtTheirLines) {
    build({issue_sections("alpha\r\nthe quick brown\r\nfox jumps"),
           issue_sections("nothing", "one\r\n\r\nquick\r\n\r\nbrown zebra"),
           issue_sections("x", "y", "Members: quick brown fox")});
    struct Case {
        const char* query;
        std::vector<std::tuple<uint32_t, int, uint32_t>> hits;  // issue, section, line
    } cases[] = {
        {"alpha", {{0, 1, 1}}},
        {"ZEBRA", {{1, 2, 5}}},
        {"brown fox", {{0, 1, 2}, {2, 3, 1}}},  // across the line end in issue 0
        {"quick brown", {{0, 1, 2}, {2, 3, 1}}},  // not across issue 1's empty lines
        {"fox brown", {}},
        {"absent", {}},
    };
    for (const Case& c : cases) {
        const auto hits = search(c.query);
        ASSERT_EQ(hits.size(), c.hits.size()) << c.query;
        for (size_t i = 0; i < hits.size(); ++i) {
            EXPECT_EQ(hits[i].issue, std::get<0>(c.hits[i])) << c.query;
            EXPECT_EQ(hits[i].section, std::get<1>(c.hits[i])) << c.query;
            EXPECT_EQ(hits[i].line, std::get<2>(c.hits[i])) << c.query;
        }
    }
    const auto hit = search("zebra").at(0);
    EXPECT_EQ(hit.issue_name, "issue-1.dat");
    EXPECT_EQ(hit.number, 11);
    EXPECT_EQ(hit.text, "brown zebra");
}

TEST_F(Index, SplitsFrequentTermsIntoChunks) {
    std::string many;
    // Each such issue holds kChunkPostings words, ten to a line, so two of them take "word" past
    // kFirstChunkPostings and give at least chunk 1 a file of its own.
    for (uint32_t i = 0; i < kChunkPostings; ++i) many += i % 10 == 9 ? "word\r\n" : "word ";
    build({issue_sections(many), issue_sections(many), issue_sections("word last")});
    EXPECT_TRUE(std::filesystem::exists(dir_ / chunk_name(term_hash("word"), 1)));
    // Issue 2's postings of "word" come after two full issues, outside the first chunk, so the
    // phrase is found only if the search reads beyond the shard.
    const auto hits = search("word last");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].issue, 2u);
}

TEST_F(Index, RebuildingRewritesOnlyWhatChanged) {
    std::vector<Sections> issues = {issue_sections("first issue text"), issue_sections("second issue text")};
    const IndexStats first = build(issues);
    // On a fresh directory every file the build makes is new, so all of them are written.
    EXPECT_EQ(first.written, first.files);
    // The same input again changes no file, so nothing is rewritten.
    EXPECT_EQ(build(issues).written, 0u);
    issues.push_back(issue_sections("third", "third", "third"));
    const IndexStats added = build(issues);
    // The new issue's text, the shard of its one word, the issue page and
    // meta.json.
    EXPECT_EQ(added.written, 4u);
    EXPECT_EQ(search("third").at(0).issue, 2u);
    // Fewer shards: the files of the old ones go.
    const IndexStats fewer = build(issues, 1);
    EXPECT_EQ(fewer.removed, 3u);
    EXPECT_EQ(search("second").at(0).issue, 1u);
}

TEST(ShardCount, GrowsWithTheTextAndKeepsAnEarlierChoice) {
    // No text gives one shard and 100 KiB gives 8. An earlier choice of 4 is kept, an earlier 2 is
    // replaced by 8, and a TiB of text gives 4096.
    EXPECT_EQ(choose_shard_count(0, 0), 1u);
    EXPECT_EQ(choose_shard_count(100 * 1024, 0), 8u);
    EXPECT_EQ(choose_shard_count(100 * 1024, 4), 4u);
    EXPECT_EQ(choose_shard_count(100 * 1024, 2), 8u);
    EXPECT_EQ(choose_shard_count(uint64_t{1} << 40, 0), 4096u);
}

}  // namespace
