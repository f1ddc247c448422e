/*
 * Checks encode_issue's layout byte for byte against a fixed sample issue. Also checks that a
 * directory with extreme values survives encode_directory followed by decode_directory.
 */
#include "common/issue_format/issue_encoding.h"

#include <gtest/gtest.h>

#include "tests/support/issue_fixture.h"

namespace {

TEST(IssueEncoding, LaysOutHeadPictureAndSections) {
    const IssueContent content = sample_issue_content();
    const std::string file = encode_issue(content);
    // 64050 head bytes plus the sample's sections of 14, 6 and 1 bytes.
    ASSERT_EQ(file.size(), 64050u + 14 + 6 + 1);
    EXPECT_EQ(file.substr(0, 22), std::string("Vorel Digest Dat File\x1A"));
    const std::string expected_directory(
        "\x00\x00"  // unused
        "\xEF\xBE"  // issue number
        "\x0E\x00\x00\x00\x06\x00\x00\x00\x01\x00\x00\x00"  // lengths
        "\x32\xFA\x00\x00\x40\xFA\x00\x00\x46\xFA\x00\x00",  // starts 64050, 64064, 64070
        28);
    EXPECT_EQ(file.substr(22, 28), expected_directory);
    // The picture starts at 50, so byte 51 is its second pixel.
    EXPECT_EQ(static_cast<uint8_t>(file[50 + 1]), 7);
    EXPECT_EQ(file.substr(64050), "first\r\nsectionnews\r\nx");
}

TEST(IssueEncoding, DirectoryRoundTrips) {
    IssueDirectory directory;
    directory.unused = 0x1234;
    directory.issue_number = 65535;
    // A negative value and the largest int32 carry the sign through the unsigned cast both ways.
    directory.section_length = {1, -5, 0x7FFFFFFF};
    directory.section_start = {-1, 64050, 123456789};
    const std::string bytes = encode_directory(directory);
    ASSERT_EQ(bytes.size(), 28u);
    const IssueDirectory back = decode_directory(bytes);
    EXPECT_EQ(back.unused, directory.unused);
    EXPECT_EQ(back.issue_number, directory.issue_number);
    EXPECT_EQ(back.section_length, directory.section_length);
    EXPECT_EQ(back.section_start, directory.section_start);
}

}  // namespace
