// vorel-issue as a user runs it: build, info and extract on real files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/issue_format/issue_format.h"
#include "host/png/png_io.h"
#include "tests/support/issue_fixture.h"
#include "tests/support/machine_fixture.h"

namespace {

// It holds characters outside ASCII, so the build's character mapping and extract's mapping back
// are both exercised by the round trip.
const std::string kArticle =
    "\u2554\u2550\u2550\u2550\u2557 Vorel Digest\n"
    "\u2551 #12 \u2551 caf\u00E9 \u00AB greets \u00BB \u263A\n"
    "\u255A\u2550\u2550\u2550\u255D \u2591\u2592\u2593\u2588\n";
// It has an empty middle line and no line end after its last line. The round trip must give these
// bytes back unchanged, and info counts them as 3 lines.
const std::string kNewsletter = "news\n\nmore news, no final line end";

// Each line ends in a single LF and is numbered from 1. The 300-line memberlist built from it is
// what info reports as 301 lines.
std::string long_text(int lines) {
    std::string text;
    for (int i = 1; i <= lines; ++i) text += "line " + std::to_string(i) + " \u2500\u2500\n";
    return text;
}

// Pixel i gets index i % 251, so indices 0..250 all appear, the 226..229 the build warning names
// among them. The palette is a red ramp that extract does not give back: the extracted picture
// carries the reader's palette instead.
IndexedImage test_picture(int width = 320, int height = 200) {
    IndexedImage image;
    image.width = width;
    image.height = height;
    for (int i = 0; i < width * height; ++i) image.pixels.push_back(static_cast<uint8_t>(i % 251));
    for (int entry = 0; entry < 256; ++entry) image.palette.push_back({static_cast<uint8_t>(entry), 0, 0});
    return image;
}

class VorelIssue : public ::testing::Test {
protected:
    // Every test starts from a new temporary directory holding the same three texts and the title
    // picture. Tests refer to them by the relative names a.txt, b.txt, c.txt and title.png.
    void SetUp() override {
        dir_ = make_temp_dir("vorel-issue");
        write_file(dir_ + "/a.txt", kArticle);
        write_file(dir_ + "/b.txt", kNewsletter);
        write_file(dir_ + "/c.txt", long_text(300));
        write_picture("title.png", test_picture());
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // ASSERT_TRUE may only be used in a function returning void. When it fails it returns from
    // this helper, not from its caller.
    void write_picture(const std::string& name, const IndexedImage& image) {
        std::string error;
        ASSERT_TRUE(write_png_indexed(dir_ + "/" + name, image, error)) << error;
    }
    // The tool runs with dir_ as its working directory, so every relative file name in args
    // resolves inside the temporary directory.
    ProcessResult tool(std::vector<std::string> args) {
        args.insert(args.begin(), bin_dir() + "/vorel-issue");
        return run_process(args, dir_);
    }
    // Number 12, b.txt and c.txt are fixed. Only the output, the title and the article vary
    // between calls.
    ProcessResult build(const std::string& output = "Vorel.dat", const std::string& title = "title.png",
                        const std::string& article = "a.txt") {
        return tool({"build", "-o", output, "--number", "12", "--title", title, "--article", article, "--newsletter",
                     "b.txt", "--memberlist", "c.txt"});
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(dir_ + "/" + name); }
    // Files the tool may have left behind, e.g. temporaries.
    size_t file_count() const {
        // This counts every entry, directories such as out/ included. Tests compare it before and
        // after a failing run to show nothing was left behind.
        size_t count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_)) ++count;
        return count;
    }

    std::string dir_;
};

TEST_F(VorelIssue, BuildThenExtractGivesTheInputsBack) {
    const ProcessResult built = build();
    ASSERT_EQ(built.exit_code, 0) << built.err;
    // The test picture uses every index, the menu frames' ones included.
    EXPECT_NE(built.err.find("use colours 226..229, the menu's frames"), std::string::npos) << built.err;
    const std::string file = read_file(dir_ + "/Vorel.dat");
    // The head must be present before its bytes and the first article bytes after it are read, so
    // the substr calls stay in range.
    ASSERT_GT(file.size(), static_cast<size_t>(kDataFileHeadBytes));
    EXPECT_EQ(file.substr(0, kSignatureBytes), kDataFileSignature);
    // The article begins with five escaped characters and then " V". Seven bytes therefore means
    // each of those five became a single byte.
    EXPECT_EQ(file.substr(kDataFileHeadBytes, 7), "\xC9\xCD\xCD\xCD\xBB V");  // code page 437

    const ProcessResult extracted = tool({"extract", "Vorel.dat", "out"});
    ASSERT_EQ(extracted.exit_code, 0) << extracted.err;
    EXPECT_EQ(read_file(dir_ + "/out/article.txt"), kArticle);
    EXPECT_EQ(read_file(dir_ + "/out/newsletter.txt"), kNewsletter);
    EXPECT_EQ(read_file(dir_ + "/out/memberlist.txt"), long_text(300));

    // Only the pixel indices come back unchanged; the palette is checked against the reader's.
    IndexedImage picture;
    std::string error;
    ASSERT_TRUE(read_png_indexed(dir_ + "/out/title.png", picture, error)) << error;
    EXPECT_EQ(picture.pixels, test_picture().pixels);
    ASSERT_EQ(picture.palette.size(), 256u);
    // The reader's graphics palette: black, then the blue start of the ramp.
    EXPECT_EQ(picture.palette[0], (std::array<uint8_t, 3>{0, 0, 0}));
    EXPECT_EQ(picture.palette[1], (std::array<uint8_t, 3>{0, 109, 255}));
    EXPECT_EQ(picture.palette[255], (std::array<uint8_t, 3>{255, 255, 255}));
}

TEST_F(VorelIssue, CrLfInputGivesTheSameFile) {
    ASSERT_EQ(build().exit_code, 0);
    std::string crlf;
    // Every LF becomes CR LF and all other bytes, multi-byte UTF-8 included, are copied. Identical
    // output files show that line ends do not reach the data file.
    for (char ch : kArticle) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    write_file(dir_ + "/a-crlf.txt", crlf);
    ASSERT_EQ(build("Vorel2.dat", "title.png", "a-crlf.txt").exit_code, 0);
    EXPECT_EQ(read_file(dir_ + "/Vorel.dat"), read_file(dir_ + "/Vorel2.dat"));
}

TEST_F(VorelIssue, UnmappableCharacterIsAnErrorAndWritesNothing) {
    write_file(dir_ + "/bad.txt", "fine\nprice: 5\u20AC\n");
    const size_t before = file_count();
    const ProcessResult result = build("Vorel.dat", "title.png", "bad.txt");
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find("bad.txt:2:9"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("U+20AC"), std::string::npos) << result.err;
    EXPECT_FALSE(exists("Vorel.dat"));
    // An unchanged count shows the failed build left neither the output nor a temporary file.
    EXPECT_EQ(file_count(), before);
}

TEST_F(VorelIssue, WidePictureIsAnErrorAndKeepsTheOldFile) {
    ASSERT_EQ(build().exit_code, 0);
    const std::string old_file = read_file(dir_ + "/Vorel.dat");
    const size_t before = file_count();
    // The picture is one pixel wider than the 320 the message asks for.
    write_picture("wide.png", test_picture(321, 200));
    const ProcessResult result = build("Vorel.dat", "wide.png");
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find("321x200"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("320x200 indexed"), std::string::npos) << result.err;
    EXPECT_EQ(read_file(dir_ + "/Vorel.dat"), old_file);
    // wide.png was written after the count was taken; any other new file would be a leftover.
    EXPECT_EQ(file_count(), before + 1);  // wide.png only
}

TEST_F(VorelIssue, RgbPictureIsRefusedSayingWhatIsAccepted) {
    RgbImage rgb;
    rgb.width = 320;
    rgb.height = 200;
    // Every byte is 128, a flat grey. The refusal comes from the picture not being indexed, not
    // from its size.
    rgb.rgb.assign(320 * 200 * 3, 128);
    std::string error;
    ASSERT_TRUE(write_png_rgb(dir_ + "/rgb.png", rgb, error)) << error;
    const ProcessResult result = build("Vorel.dat", "rgb.png");
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find("320x200 indexed (palette) PNG"), std::string::npos) << result.err;
    EXPECT_FALSE(exists("Vorel.dat"));
}

// A wide line wraps; with --no-wrap it is kept, and only warned about.
TEST_F(VorelIssue, WideLineWrapsOrIsOnlyAWarning) {
    write_file(dir_ + "/wide.txt", "short\n" + std::string(85, 'x') + "\n");
    const ProcessResult wrapped = build("Vorel.dat", "title.png", "wide.txt");
    EXPECT_EQ(wrapped.exit_code, 0) << wrapped.err;
    EXPECT_EQ(wrapped.err.find("warning: wide.txt"), std::string::npos) << wrapped.err;
    EXPECT_NE(wrapped.err.find("wide.txt: 1 line wider than 80 columns wrapped"), std::string::npos) << wrapped.err;
    const ProcessResult kept = tool({"build", "-o", "Kept.dat", "--number", "12", "--title", "title.png", "--article",
                                     "wide.txt", "--newsletter", "b.txt", "--memberlist", "c.txt", "--no-wrap"});
    EXPECT_EQ(kept.exit_code, 0) << kept.err;
    EXPECT_NE(kept.err.find("warning: wide.txt:2: 1 line wider than 80 columns"), std::string::npos) << kept.err;
}

TEST_F(VorelIssue, InfoSaysTheReaderWillShowAGoodFile) {
    // A title picture that leaves the menu's frame colours to the menu.
    ASSERT_TRUE(write_flat_title_png(dir_ + "/good.png", 7));
    ASSERT_EQ(build("Vorel.dat", "good.png").exit_code, 0);
    const ProcessResult info = tool({"info", "Vorel.dat"});
    EXPECT_EQ(info.exit_code, 0) << info.out;
    EXPECT_NE(info.out.find("signature   ok"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("issue       #12"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Memberlist  start"), std::string::npos) << info.out;
    // c.txt has 300 lines.
    EXPECT_NE(info.out.find("lines    301"), std::string::npos) << info.out;  // 300 CR LF
    // b.txt's three lines, the last without a line end.
    EXPECT_NE(info.out.find("lines      3"), std::string::npos) << info.out;  // no final LF
    EXPECT_EQ(info.out.find("problem"), std::string::npos) << info.out;
    EXPECT_TRUE(info.out.ends_with("\nthe reader will show this file as intended\n")) << info.out;
}

// A tab kept with --keep-tabs is worth a warning; after extract it is the
// circle the reader shows, and building the extracted text again warns of
// nothing. Without --keep-tabs it becomes spaces.
TEST_F(VorelIssue, ExtractedTabBuildsAgainWithoutAWarning) {
    // The tab follows the 4 characters of "name", hence column 5 in the --keep-tabs warning.
    // Without that option the tab comes back as four spaces.
    write_file(dir_ + "/tab.txt", "name\tscore\n");
    const ProcessResult spaces = build("Spaces.dat", "title.png", "tab.txt");
    ASSERT_EQ(spaces.exit_code, 0) << spaces.err;
    ASSERT_EQ(tool({"extract", "Spaces.dat", "spaces"}).exit_code, 0);
    EXPECT_EQ(read_file(dir_ + "/spaces/article.txt"), "name    score\n");
    const ProcessResult first = tool({"build", "-o", "Vorel.dat", "--number", "12", "--title", "title.png", "--article",
                                      "tab.txt", "--newsletter", "b.txt", "--memberlist", "c.txt", "--keep-tabs"});
    ASSERT_EQ(first.exit_code, 0) << first.err;
    EXPECT_NE(first.err.find("warning: tab.txt:1:5: 1 tab kept"), std::string::npos) << first.err;
    ASSERT_EQ(tool({"extract", "Vorel.dat", "out"}).exit_code, 0);
    EXPECT_EQ(read_file(dir_ + "/out/article.txt"), "name\u25CBscore\n");
    // Rebuilding from the extracted circle gives the same bytes as the kept tab. The circle maps
    // back to the tab's byte, and no tab is found to warn about.
    const ProcessResult again = build("Vorel2.dat", "title.png", "out/article.txt");
    ASSERT_EQ(again.exit_code, 0) << again.err;
    EXPECT_EQ(again.err.find("tab"), std::string::npos) << again.err;
    EXPECT_EQ(read_file(dir_ + "/Vorel.dat"), read_file(dir_ + "/Vorel2.dat"));
}

// Writes value little-endian over four bytes already in file. The caller must keep at + 4 within
// its size, since operator[] checks nothing.
void put_i32(std::string& file, size_t at, int32_t value) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

TEST_F(VorelIssue, InfoFindsWhatTheReaderWouldMeet) {
    ASSERT_EQ(build().exit_code, 0);
    const std::string good = read_file(dir_ + "/Vorel.dat");
    std::string length_zero = good;
    // Four bytes past the first section's length field; the test treats it as section 2's length,
    // per its comment.
    put_i32(length_zero, kDirectoryOffset + kSectionLengthField + 4, 0);  // section 2
    std::string outside = good;
    // The first section's start is set to the file size, so it begins exactly at the end of the
    // file.
    put_i32(outside, kDirectoryOffset + kSectionStartField, static_cast<int32_t>(good.size()));
    // The cases test in order: too short for the signature, a large file with the wrong signature,
    // an end inside the 64000-byte picture, and each directory fault.
    const struct {
        const char* name;
        std::string file;
        const char* mentions;
    } cases[] = {
        {"empty", "", "shorter than the 22-byte signature"},
        {"truncated signature", good.substr(0, 10), "shorter than the 22-byte signature"},
        {"foreign", std::string(70000, 'x'), "signature"},
        {"truncated picture", good.substr(0, 30000), "ends inside the 64000-byte title picture"},
        {"truncated section", good.substr(0, good.size() - 5), "section 3 (Memberlist) lies outside"},
        {"section outside", outside, "section 1 (Article) lies outside the file"},
        {"length 0", length_zero, "section 2 (Newsletter) has length 0"},
    };
    // Each case overwrites the same broken.dat. A failure message names the case.
    for (const auto& c : cases) {
        write_file(dir_ + "/broken.dat", c.file);
        const ProcessResult info = tool({"info", "broken.dat"});
        EXPECT_EQ(info.exit_code, 1) << c.name << "\n" << info.out;
        EXPECT_NE(info.out.find("problem: "), std::string::npos) << c.name << "\n" << info.out;
        EXPECT_NE(info.out.find(c.mentions), std::string::npos) << c.name << "\n" << info.out;
    }
    // A file that does not exist is a run failure with exit code 1, not a usage error with exit
    // code 2.
    EXPECT_EQ(tool({"info", "missing.dat"}).exit_code, 1);
}

TEST_F(VorelIssue, UsageErrorsExitWith2) {
    // The cases cover no command, an unknown command, missing or extra operands, an unknown
    // option, and an option value that is bad or absent. The number must parse as an integer in
    // 0..65535, so 70000, -1 and "twelve" fail.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"info"},
        {"info", "a", "b"},
        {"info", "--stand-ins", "a"},
        {"extract", "Vorel.dat"},
        {"build", "-o", "x.dat"},
        {"build", "-o", "x.dat", "--number", "12", "--title", "title.png", "--article", "a.txt", "--newsletter",
         "b.txt", "--memberlist", "c.txt", "--colour", "red"},
        {"build", "-o", "x.dat", "--number", "70000", "--title", "title.png", "--article", "a.txt", "--newsletter",
         "b.txt", "--memberlist", "c.txt"},
        {"build", "-o", "x.dat", "--number", "-1", "--title", "title.png", "--article", "a.txt", "--newsletter",
         "b.txt", "--memberlist", "c.txt"},
        {"build", "-o", "x.dat", "--number", "twelve", "--title", "title.png", "--article", "a.txt", "--newsletter",
         "b.txt", "--memberlist", "c.txt"},
        {"build", "-o", "x.dat", "--number"},
    };
    for (const auto& args : cases) {
        const ProcessResult result = tool(args);
        EXPECT_EQ(result.exit_code, 2) << testing::PrintToString(args) << "\n" << result.err;
        EXPECT_NE(result.err.find("Usage: vorel-issue"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("--help' for more"), std::string::npos) << result.err;
    }
    // No usage error got as far as writing the output.
    EXPECT_FALSE(exists("x.dat"));
}

// Help is printed to standard output and exits with 0, unlike the usage errors.
TEST_F(VorelIssue, EveryCommandHasItsHelp) {
    const struct {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--help"}, "COMMAND --help"},        {{"build", "--help"}, "Usage: vorel-issue build"},
        {{"build", "--help"}, "--memberlist"}, {{"info", "--help"}, "Usage: vorel-issue info [OPTIONS] [FILE]"},
        {{"info", "--help"}, "--stand-ins"},   {{"extract", "--help"}, "Usage: vorel-issue extract [OPTIONS] FILE DIR"},
    };
    for (const auto& c : cases) {
        const ProcessResult help = tool(c.args);
        EXPECT_EQ(help.exit_code, 0) << help.err;
        EXPECT_NE(help.out.find(c.mentions), std::string::npos) << help.out;
    }
}

TEST_F(VorelIssue, TheNumberLimits) {
    // Both ends of the accepted range build, and info shows the number as given.
    for (const char* number : {"0", "65535"}) {
        const ProcessResult result = tool({"build", "-o", "n.dat", "--number", number, "--title", "title.png",
                                           "--article", "a.txt", "--newsletter", "b.txt", "--memberlist", "c.txt"});
        EXPECT_EQ(result.exit_code, 0) << result.err;
        EXPECT_NE(tool({"info", "n.dat"}).out.find(std::string("#") + number), std::string::npos);
    }
}

}  // namespace
