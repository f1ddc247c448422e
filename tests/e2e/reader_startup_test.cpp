// The reader's start-up and shutdown as a user meets them: switches, the
// memory and VGA checks, the data file, and a clean exit.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/support/issue_fixture.h"
#include "tests/support/machine_fixture.h"

namespace {

// A small sound issue: number 12, a striped title picture, three short texts.
std::string make_issue() {
    // Each byte's colour depends only on its place in a 320-byte row, so the picture is columns
    // cycling through kCyclingColourCount colours from kFirstCyclingColour.
    std::string picture;
    for (int i = 0; i < kTitlePictureBytes; ++i)
        picture += static_cast<char>(kFirstCyclingColour + (i % 320) % kCyclingColourCount);
    // Issue 12 with three CRLF-ended texts, rebuilt fresh for every run that needs a good data
    // file.
    return make_issue_file(12, picture, {"Hello\r\nWorld\r\n", "News\r\n", "Members\r\n"});
}

struct ReaderRun {
    ProcessResult result;
    std::string dir;
    std::string trace;
};

// Each call gets its own temporary folder, so no data file, trace or dump carries over between
// runs; the reader runs there, headless, and finds the data file by its bare name.
ReaderRun run_reader(const std::vector<std::string>& args, const std::string& data_file_name, const std::string& data) {
    ReaderRun run;
    run.dir = make_temp_dir("reader");
    // An empty name writes no data file, which the missing-file cases rely on.
    if (!data_file_name.empty()) write_file(run.dir + "/" + data_file_name, data);
    std::vector<std::string> argv = {bin_dir() + "/reader", "--headless", "--trace", run.dir + "/trace.txt"};
    argv.insert(argv.end(), args.begin(), args.end());
    run.result = run_process(argv, run.dir);
    run.trace = read_file(run.dir + "/trace.txt");
    return run;
}

const std::string& kBanner = kReaderBanner;
const std::string& kHelp = kReaderHelp;

// /? prints banner and help and exits 0 whether /- comes before or after it; no "mode" in the
// trace shows it never set a video mode.
TEST(ReaderStartup, HelpPrintsBannerAndFourLinesWithoutAModeSet) {
    for (const auto& args : std::vector<std::vector<std::string>>{{"/?"}, {"/-", "/?"}, {"/?", "/-"}}) {
        const ReaderRun run = run_reader(args, "", "");
        EXPECT_EQ(run.result.exit_code, 0);
        EXPECT_EQ(run.result.out, kBanner + kHelp);
        EXPECT_EQ(run.trace.find("mode"), std::string::npos) << "no video mode set";
    }
}

// Unknown switches, near-misses of /? among them, do not stop start-up: the trace still reaches
// mode 13, and the key script ends the run with exit 0.
TEST(ReaderStartup, OtherArgumentsAreIgnored) {
    const ReaderRun run =
        run_reader({"/h", "-?", "/?x", "--keys", "wait:7000 Up wait:100 Enter"}, "Vorel.dat", make_issue());
    EXPECT_EQ(run.result.exit_code, 0) << run.result.err;
    EXPECT_NE(run.trace.find("mode 13"), std::string::npos);
}

// Every case is under 200000 and fails with exit 1 before any mode is set; the figure matches the
// shortfall divided by 1024 and rounded down: 200000 − 150000 = 50000 and 50000 / 1024 = 48, while
// 198976 is the first value a full 1024 short.
TEST(ReaderStartup, MemoryShortfallLine) {
    struct Case {
        int32_t memory;
        int exit_code;
        const char* line;
    } cases[] = {
        {199999, 1, "■ (0K) of additional memory REQUIRED\n"},
        {198977, 1, "■ (0K) of additional memory REQUIRED\n"},
        {198976, 1, "■ (1K) of additional memory REQUIRED\n"},
        {150000, 1, "■ (48K) of additional memory REQUIRED\n"},
    };
    for (const Case& c : cases) {
        const ReaderRun run = run_reader({"--mem", std::to_string(c.memory)}, "Vorel.dat", make_issue());
        EXPECT_EQ(run.result.exit_code, c.exit_code) << c.memory;
        EXPECT_EQ(run.result.out, "\a" + kBanner + c.line) << c.memory;
        EXPECT_EQ(run.trace.find("mode"), std::string::npos) << "stays in text mode";
    }
    // Exactly 200000 is enough, so the bound is inclusive.
    const ReaderRun exact =
        run_reader({"--mem", "200000", "--keys", "wait:7000 Up wait:100 Enter"}, "Vorel.dat", make_issue());
    EXPECT_EQ(exact.result.exit_code, 0) << exact.result.out << exact.result.err;
}

// Unlike the other start-up errors, the VGA line follows the bell with no banner.
TEST(ReaderStartup, NoVgaAloneAtTheTopOfAClearedScreen) {
    const ReaderRun run = run_reader({"--no-vga"}, "Vorel.dat", make_issue());
    EXPECT_EQ(run.result.exit_code, 1);
    EXPECT_EQ(run.result.out, "\a■ VGA REQUIRED\n");
}

// With both checks failing, only the data file error appears, so that check runs before the VGA
// one.
TEST(ReaderStartup, MissingDataFileIsReportedBeforeTheVgaCheck) {
    const ReaderRun run = run_reader({"--no-vga"}, "", "");
    EXPECT_EQ(run.result.exit_code, 1);
    EXPECT_EQ(run.result.out, "\a" + kBanner + "■ Error Loading Vorel.Dat\n");
}

// A missing file, a changed byte 21 or an upper-case signature exits 1 with the bell and "Error
// Loading"; a file that ends inside the signature, directory or title picture exits 100 with a
// runtime error report and no bell.
TEST(ReaderStartup, DataFileProblems) {
    std::string wrong_marker = make_issue();
    wrong_marker[21] = 0x1B;
    std::string other_case = make_issue();
    other_case.replace(0, 5, "VOREL");
    const std::string error_line = "\a" + kBanner + "■ Error Loading Vorel.Dat\n";
    const std::string report = kBanner + "Runtime error 100: disk read error\n";
    struct Case {
        const char* what;
        std::string name;
        std::string data;
        int exit_code;
        std::string out;
    } cases[] = {
        {"no data file", "", "", 1, error_line},
        {"end-of-file marker changed", "Vorel.dat", wrong_marker, 1, error_line},
        {"signature in other letter case", "Vorel.dat", other_case, 1, error_line},
        {"shorter than the signature", "Vorel.dat", std::string(kDataFileSignature.substr(0, 21)), 100, report},
        {"no directory", "Vorel.dat", std::string(kDataFileSignature) + "1234", 100, report},
        {"title picture cut short", "Vorel.dat", make_issue().substr(0, kDataFileHeadBytes - 1), 100, report},
    };
    for (const Case& c : cases) {
        const ReaderRun run = run_reader({}, c.name, c.data);
        EXPECT_EQ(run.result.exit_code, c.exit_code) << c.what;
        EXPECT_EQ(run.result.out, c.out) << c.what;
        EXPECT_EQ(run.trace.find("mode 13"), std::string::npos) << c.what;
    }
}

// Mode 0444 and each spelling of the name must load; with no trace, success shows only as exit 0
// and nothing left on the terminal.
TEST(ReaderStartup, ReadOnlyAndUpperCaseDataFilesLoad) {
    for (const char* name : {"Vorel.dat", "VOREL.DAT", "vorel.dat"}) {
        const std::string dir = make_temp_dir("reader");
        const std::string path = dir + "/" + name;
        write_file(path, make_issue());
        chmod(path.c_str(), 0444);
        const ProcessResult result =
            run_process({bin_dir() + "/reader", "--headless", "--keys", "wait:7000 Up wait:100 Enter"}, dir);
        EXPECT_EQ(result.exit_code, 0) << name << result.out;
        EXPECT_EQ(result.out, "") << "a cleared screen leaves nothing on the terminal";
    }
}

// a, b and c follow the Enter that ends the reader: dump:end never runs, the last mode switch is
// back to mode 03, and keys 98 and 99, ASCII b and c, show the shutdown drain read them.
TEST(ReaderStartup, NormalExitLeavesAClearedTextScreenAndNoKey) {
    const ReaderRun run =
        run_reader({"--keys", "wait:7000 Up wait:100 Enter a b c wait:2000 dump:end"}, "Vorel.dat", make_issue());
    EXPECT_EQ(run.result.exit_code, 0);
    EXPECT_EQ(run.result.out, "");
    // The closing wait ends at the first key; shutdown drains the other two.
    const std::string text = read_file(run.dir + "/end.txt");
    EXPECT_TRUE(text.empty()) << "the program ended before the dump";
    const size_t last_mode = run.trace.rfind("mode ");
    ASSERT_NE(last_mode, std::string::npos);
    EXPECT_EQ(run.trace.substr(last_mode, 7), "mode 03");
    EXPECT_NE(run.trace.find("key 98"), std::string::npos) << "b was read by the drain";
    EXPECT_NE(run.trace.find("key 99"), std::string::npos) << "c was read by the drain";
    EXPECT_NE(run.trace.find("halt 0"), std::string::npos);
}

// Two runs of one script must give identical bytes in every dump, so anything that differs between
// runs would show here.
TEST(ReaderStartup, SameScriptGivesByteIdenticalDumps) {
    const std::string script = "wait:1500 dump:a wait:6000 dump:b Down Enter wait:2000 dump:c";
    const ReaderRun first = run_reader({"--keys", script}, "Vorel.dat", make_issue());
    const ReaderRun second = run_reader({"--keys", script}, "Vorel.dat", make_issue());
    for (const char* name : {"/a.png", "/b.png", "/c.png", "/c.txt"}) {
        const std::string one = read_file(first.dir + name);
        EXPECT_FALSE(one.empty()) << name;
        EXPECT_EQ(one, read_file(second.dir + name)) << name;
    }
}

}  // namespace
