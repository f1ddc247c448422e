/*
 * Runs examine_issue on a sound issue built by encode_issue and on copies of it that are cut short
 * or have directory fields rewritten with put_i32. For each faulty copy it checks that the first
 * problem names the fault.
 */
#include "tools/vorel-issue/issue_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/issue_fixture.h"

namespace {

// File offsets of the directory fields of section s, 1..3.
size_t length_at(int s) {
    // Each section's field lies 4 bytes after the one before, and s counts from 1. So s = 2 is at
    // kDirectoryOffset + kSectionLengthField + 4.
    return kDirectoryOffset + kSectionLengthField + 4 * (s - 1);
}
size_t start_at(int s) {
    return kDirectoryOffset + kSectionStartField + 4 * (s - 1);
}

// Writes little-endian. -3 becomes FD FF FF FF because the shift is arithmetic. at + 3 must lie
// inside file.
void put_i32(std::string& file, size_t at, int32_t value) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

TEST(IssueFile, ASoundFileHasNoProblems) {
    const std::string file = encode_issue(sample_issue_content());
    const IssueReport report = examine_issue(file);
    EXPECT_TRUE(report.signature_ok);
    EXPECT_TRUE(report.has_picture);
    EXPECT_EQ(report.directory.issue_number, 0xBEEF);
    // sample_issue_content's sections must all be laid out without cut lines or pool problems for
    // this to hold.
    EXPECT_TRUE(report.problems.empty());
    EXPECT_EQ(report.sections[0].lines, 2);
    EXPECT_EQ(report.sections[1].lines, 1);  // "news\r\n": one line, as an editor counts
    EXPECT_EQ(report.sections[2].lines, 1);
    EXPECT_EQ(report.sections[2].bytes, "x");
}

// Only problems[0] is checked, so each case depends on the order in which examine_issue records
// its problems.
TEST(IssueFile, FindsWhatTheReaderWouldMeet) {
    const std::string good = encode_issue(sample_issue_content());
    const struct {
        const char* name;
        std::string file;
        const char* mentions;
    } cases[] = {
        {"shorter than the signature", good.substr(0, kSignatureBytes - 1), "signature"},
        {"wrong end of signature",
         [&] {
             std::string f = good;
             // The length is kept and only the signature's last byte changes, so the signature
             // test alone fails.
             f[kSignatureBytes - 1] = 0;
             return f;
         }(),
         "signature"},
        {"other letter case",
         [&] {
             std::string f = good;
             // The signature comparison is case-sensitive.
             f[0] = 'v';
             return f;
         }(),
         "signature"},
        {"ends in the directory", good.substr(0, kTitlePictureOffset - 1), "directory"},
        {"ends in the picture", good.substr(0, kDataFileHeadBytes - 1), "picture"},
        {"section past the end", good.substr(0, good.size() - 1), "section 3"},
        {"length 0",
         [&] {
             std::string f = good;
             // The directory still points at section 2's bytes; only its length becomes 0.
             put_i32(f, length_at(2), 0);
             return f;
         }(),
         "section 2 (Newsletter) has length 0"},
        {"negative length",
         [&] {
             std::string f = good;
             put_i32(f, length_at(1), -3);
             return f;
         }(),
         "section 1 (Article) has length -3"},
        {"negative start",
         [&] {
             std::string f = good;
             // A start of -1 fails the start < 0 test.
             put_i32(f, start_at(3), -1);
             return f;
         }(),
         "section 3"},
        {"start far out",
         [&] {
             std::string f = good;
             // With the largest int32 start, the end exceeds the file only because examine_issue
             // widens it to int64_t.
             put_i32(f, start_at(1), 0x7FFFFFFF);
             return f;
         }(),
         "outside the file"},
    };
    for (const auto& c : cases) {
        const IssueReport report = examine_issue(c.file);
        ASSERT_FALSE(report.problems.empty()) << c.name;
        EXPECT_NE(report.problems[0].find(c.mentions), std::string::npos) << c.name << ": " << report.problems[0];
    }
}

TEST(IssueFile, SectionsInsideTheHeadLoadWithANote) {
    // The file is cut to exactly the head, so all three sections (10 bytes at 0, 100 and 200) lie
    // inside it. They load, and each earns one note.
    std::string file = encode_issue(sample_issue_content()).substr(0, kDataFileHeadBytes);
    for (int s = 0; s < 3; ++s) {
        put_i32(file, length_at(s + 1), 10);
        put_i32(file, start_at(s + 1), 100 * s);
    }
    const IssueReport report = examine_issue(file);
    EXPECT_TRUE(report.problems.empty());
    EXPECT_EQ(report.notes.size(), 3u);
}

}  // namespace
