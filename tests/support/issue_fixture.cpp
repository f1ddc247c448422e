/*
 * Builds the reader's data files and their inputs for tests. make_issue_file and
 * sample_issue_content fill an IssueContent, and make_issue_file passes it to encode_issue.
 * build_issue_with_tool instead writes the three texts and a flat title PNG into a directory and
 * runs the real vorel-issue build there, so both paths lead to a Vorel.dat the reader can open.
 */
#include "tests/support/issue_fixture.h"

#include <gtest/gtest.h>

#include "common/issue_format/issue_encoding.h"
#include "host/png/png_io.h"
#include "tests/support/machine_fixture.h"

const std::string kReaderBanner = "■ Vorel Digest v1.0 by Kelvarn  (/? for help)\n";
const std::string kReaderHelp =
    "■ Help --\n"
    "  Parameters:\n"
    "     /-  Turns off use of interrupts\n"
    "     /?  Displays this Screen\n";

std::string make_issue_file(uint16_t number, const std::string& picture,
                            const std::array<std::string, kSectionCount>& texts) {
    IssueContent content;
    content.issue_number = number;
    content.title_picture.assign(picture.begin(), picture.end());
    content.sections = texts;
    return encode_issue(content);
}

IssueContent sample_issue_content() {
    IssueContent content;
    content.issue_number = 0xBEEF;
    content.title_picture.resize(kTitlePictureBytes);
    // i * 7 mod 224 keeps every byte in 0..223 and shifts it from one byte to the next: bytes 0, 1
    // and 2 hold 0, 7 and 14, and byte 32 wraps back to 0. A picture read from a wrong offset
    // therefore compares unequal.
    for (int i = 0; i < kTitlePictureBytes; ++i) content.title_picture[i] = (i * 7) % 224;
    content.sections = {"first\r\nsection", "news\r\n", "x"};
    return content;
}

bool write_flat_title_png(const std::string& path, uint8_t entry) {
    IndexedImage title;
    title.width = 320;
    title.height = 200;
    title.pixels.assign(320 * 200, entry);
    title.palette.assign(256, {0, 0, 0});
    std::string error;
    const bool written = write_png_indexed(path, title, error);
    // EXPECT rather than ASSERT: a failed write fails the test but still returns false, leaving
    // the caller to decide whether to go on.
    EXPECT_TRUE(written) << error;
    return written;
}

std::string build_issue_with_tool(const std::string& dir, uint16_t number,
                                  const std::array<std::string, kSectionCount>& texts) {
    write_file(dir + "/article.txt", texts[0]);
    write_file(dir + "/newsletter.txt", texts[1]);
    write_file(dir + "/memberlist.txt", texts[2]);
    // The build is run with dir as its working directory, so the relative file names passed to it
    // resolve to the files written here.
    write_flat_title_png(dir + "/title.png", 1);
    const ProcessResult issue = run_process(
        {bin_dir() + "/vorel-issue", "build", "-o", "Vorel.dat", "--number", std::to_string(number), "--title",
         "title.png", "--article", "article.txt", "--newsletter", "newsletter.txt", "--memberlist", "memberlist.txt"},
        dir);
    // The path is returned even after a failed build, so a later read of it fails as well.
    EXPECT_EQ(issue.exit_code, 0) << issue.err;
    return dir + "/Vorel.dat";
}
