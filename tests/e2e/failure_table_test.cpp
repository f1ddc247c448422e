// Every way the two programs end in failure, one row each: the last text
// screen, all 25 rows of it (--dump-at-exit); what the terminal shows (that
// screen as the DOS prompt shows it, with the bells where they sound); the
// exit code; and from the trace whether graphics were ever shown and the
// timer vector was given back. The platform's run-time errors
// that a real machine seldom shows on demand come from the debug option
// --fail (a failed close, heap exhaustion).
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/issue_fixture.h"
#include "tests/support/machine_fixture.h"

namespace {

// A sound issue: number 7, a striped title picture, three one-line texts.
std::string sound_issue() {
    std::string picture;
    for (int i = 0; i < kTitlePictureBytes; ++i) picture += static_cast<char>(1 + i % 200);
    return make_issue_file(7, picture, {"One\r\n", "Two\r\n", "Three\r\n"});
}

std::string with_byte(std::string file, size_t at, char value) {
    file[at] = value;
    return file;
}

// How Vorel.dat is put into the run's directory.
enum class DataFile { none, file, directory, link_loop, pipe };

// Leaves the menu through its last entry once the title sequence is over.
const char* const kLeaveReader = "wait:7000 Up wait:100 Enter";

const std::string& kBanner = kReaderBanner;
const std::string& kHelp = kReaderHelp;
const std::string kDataError = "■ Error Loading Vorel.Dat\n";
const std::string kShortRead = "Runtime error 100: disk read error\n";
const std::string kHeapFull = "Runtime error 203: heap overflow error\n";

struct Row {
    const char* what;
    const char* program;
    std::vector<std::string> args;
    DataFile data_kind;
    std::string data;
    std::string terminal;  // standard output, bells included
    int exit_code;
    bool graphics_shown;  // mode 13h was taken at some point
};

std::vector<Row> failure_rows() {
    const std::string issue = sound_issue();
    return {
        // The reader's start-up and shutdown.
        {"reader /?", "reader", {"/?"}, DataFile::file, issue, kBanner + kHelp, 0, false},
        {"reader, too little memory",
         "reader",
         {"--mem", "199999"},
         DataFile::file,
         issue,
         "\a" + kBanner + "■ (0K) of additional memory REQUIRED\n",
         1,
         false},
        {"reader, 48K short",
         "reader",
         {"--mem", "150000"},
         DataFile::file,
         issue,
         "\a" + kBanner + "■ (48K) of additional memory REQUIRED\n",
         1,
         false},
        {"data file missing", "reader", {}, DataFile::none, "", "\a" + kBanner + kDataError, 1, false},
        {"data file missing, no VGA either",
         "reader",
         {"--no-vga"},
         DataFile::none,
         "",
         "\a" + kBanner + kDataError,
         1,
         false},
        {"data file unopenable (a link to itself)",
         "reader",
         {},
         DataFile::link_loop,
         "",
         "\a" + kBanner + kDataError,
         1,
         false},
        {"data file is a directory", "reader", {}, DataFile::directory, "", "\a" + kBanner + kDataError, 1, false},
        // Neither a pipe nor a device may hold the reader up for ever.
        {"data file is a named pipe", "reader", {}, DataFile::pipe, "", "\a" + kBanner + kDataError, 1, false},
        {"data file is a device",
         "reader",
         {"--data", "/dev/zero"},
         DataFile::file,
         issue,
         "\a" + kBanner + kDataError,
         1,
         false},
        {"wrong signature (end-of-file mark)",
         "reader",
         {},
         DataFile::file,
         with_byte(issue, 21, 0x1B),
         "\a" + kBanner + kDataError,
         1,
         false},
        {"wrong signature (letter case)",
         "reader",
         {},
         DataFile::file,
         with_byte(issue, 0, 'v'),
         "\a" + kBanner + kDataError,
         1,
         false},
        {"empty data file", "reader", {}, DataFile::file, "", kBanner + kShortRead, 100, false},
        {"too short for the signature",
         "reader",
         {},
         DataFile::file,
         std::string(kDataFileSignature.substr(0, 21)),
         kBanner + kShortRead,
         100,
         false},
        {"too short for the directory",
         "reader",
         {},
         DataFile::file,
         issue.substr(0, 49),
         kBanner + kShortRead,
         100,
         false},
        {"too short for the title picture",
         "reader",
         {},
         DataFile::file,
         issue.substr(0, kDataFileHeadBytes - 1),
         kBanner + kShortRead,
         100,
         false},
        {"no VGA", "reader", {"--no-vga"}, DataFile::file, issue, "\a■ VGA REQUIRED\n", 1, false},
        {"heap exhausted", "reader", {"--fail", "alloc"}, DataFile::file, issue, kBanner + kHeapFull, 203, false},
        {"failed close of the data file",
         "reader",
         {"--fail", "close", "--keys", kLeaveReader},
         DataFile::file,
         issue,
         kShortRead,
         100,
         true},
        {"failed close of the data file, /-",
         "reader",
         {"/-", "--fail", "close", "--keys", kLeaveReader},
         DataFile::file,
         issue,
         kShortRead,
         100,
         true},
        // The intro.
        {"intro, too little memory",
         "intro",
         {"--mem", "102399"},
         DataFile::none,
         "",
         "\a■ (0K) of additional memory REQUIRED\n",
         1,
         false},
        {"intro, 2K short",
         "intro",
         {"--mem", "100352"},
         DataFile::none,
         "",
         "\a■ (2K) of additional memory REQUIRED\n",
         1,
         false},
        {"intro, no VGA", "intro", {"--no-vga"}, DataFile::none, "", "\a■ VGA REQUIRED\n", 1, false},
        // The allocations come after the VGA check, in mode 13h.
        {"intro, heap exhausted", "intro", {"--fail", "alloc"}, DataFile::none, "", kHeapFull, 203, true},
    };
}

// The host's line about a data file that is there but no issue, by row.
std::string host_line(const std::string& what) {
    const std::string too_short = " (the reader stops with run-time error 100)\n";
    const std::string signature =
        "reader: Vorel.dat: the signature is not \"Vorel Digest Dat File\" and byte 1Ah (the reader says \"Error "
        "Loading Vorel.Dat\")\n";
    const std::vector<std::pair<std::string, std::string>> lines{
        {"data file is a directory", "reader: Vorel.dat is a folder, not an issue file\n"},
        {"data file is a named pipe", "reader: Vorel.dat is a pipe or a device, not an issue file\n"},
        {"data file is a device", "reader: /dev/zero is a pipe or a device, not an issue file\n"},
        {"wrong signature (end-of-file mark)", signature},
        {"wrong signature (letter case)", signature},
        {"empty data file", "reader: Vorel.dat: the file is 0 bytes, shorter than the 22-byte signature" + too_short},
        {"too short for the signature",
         "reader: Vorel.dat: the file is 21 bytes, shorter than the 22-byte signature" + too_short},
        {"too short for the directory", "reader: Vorel.dat: the file ends inside the 28-byte directory" + too_short},
        {"too short for the title picture",
         "reader: Vorel.dat: the file ends inside the 64000-byte title picture" + too_short},
    };
    for (const auto& [row, line] : lines)
        if (row == what) return line;
    return "";
}

struct RowRun {
    std::string dir;
    ProcessResult result;
    std::string trace;
    std::string screen;  // the dump of the last screen, 25 rows of 80 columns
};

RowRun run_row(const Row& row) {
    const std::string dir = make_temp_dir("failure");
    const std::string data_path = dir + "/Vorel.dat";
    switch (row.data_kind) {
        case DataFile::none:
            break;
        case DataFile::file:
            write_file(data_path, row.data);
            break;
        case DataFile::directory:
            mkdir(data_path.c_str(), 0755);
            break;
        case DataFile::pipe:
            EXPECT_EQ(mkfifo(data_path.c_str(), 0644), 0);
            break;
        case DataFile::link_loop:
            EXPECT_EQ(symlink("Vorel.dat", data_path.c_str()), 0);
            break;
    }
    std::vector<std::string> argv = {
        bin_dir() + "/" + row.program, "--headless", "--trace", dir + "/trace.txt", "--dump-at-exit", dir + "/end"};
    argv.insert(argv.end(), row.args.begin(), row.args.end());
    RowRun run;
    run.dir = dir;
    run.result = run_process(argv, dir);
    run.trace = read_file(dir + "/trace.txt");
    run.screen = read_file(dir + "/end.txt");
    return run;
}

// The whole screen that shows `lines` (each ending in a newline) from the top
// row, the other rows blank.
std::string screen_of(const std::string& lines) {
    std::string screen;
    int rows = 0;
    size_t begin = 0;
    for (size_t end; (end = lines.find('\n', begin)) != std::string::npos; begin = end + 1) {
        const std::string row = lines.substr(begin, end - begin);
        size_t columns = 0;  // in characters, not bytes: the status mark takes three
        for (unsigned char c : row) columns += (c & 0xC0) != 0x80;
        screen += row + std::string(80 - columns, ' ') + "\n";
        ++rows;
    }
    for (; rows < 25; ++rows) screen += std::string(80, ' ') + "\n";
    return screen;
}

std::string without_bells(std::string text) {
    std::erase(text, '\a');
    return text;
}

// The DAC fingerprints the trace holds at the start and at the exit.
std::pair<std::string, std::string> dac_at_start_and_exit(const std::string& trace) {
    const auto line_at = [&](size_t at) {
        return at == std::string::npos ? std::string() : trace.substr(at, trace.find('\n', at) - at);
    };
    return {line_at(trace.find("dac ")), line_at(trace.rfind("dac "))};
}

// The last timer-vector event of a trace: "" when the vector never changed.
std::string last_timer_event(const std::string& trace) {
    const size_t at = trace.rfind("int08");
    if (at == std::string::npos) return {};
    return trace.substr(at, trace.find('\n', at) - at);
}

TEST(FailureTable, EveryRowShowsItsTextAndEndsWithItsCode) {
    for (const Row& row : failure_rows()) {
        SCOPED_TRACE(row.what);
        const RowRun run = run_row(row);
        EXPECT_EQ(run.screen, screen_of(without_bells(row.terminal)));
        EXPECT_EQ(run.result.out, row.terminal);
        EXPECT_EQ(run.result.exit_code, row.exit_code);
        // A data file missing or no issue: the DOS screen as it is, and one
        // line from the host saying where it looked, or what keeps the file
        // from being an issue (in the words of `vorel-issue info`).
        const bool missing = row.data_kind == DataFile::none && std::string(row.program) == "reader";
        EXPECT_EQ(run.result.err, missing ? "reader: no Vorel.dat in " + run.dir + "; name another file with --data PATH\n"
                                          : host_line(row.what));
        EXPECT_EQ(run.trace.find("mode 13\n") != std::string::npos, row.graphics_shown);
        EXPECT_NE(run.trace.find("exit " + std::to_string(row.exit_code)), std::string::npos);
        // Without graphics, the colours are those the program found.
        if (!row.graphics_shown) {
            const auto [start, exit] = dac_at_start_and_exit(run.trace);
            EXPECT_FALSE(start.empty());
            EXPECT_EQ(start, exit);
        }
        // Any way out leaves the BIOS timer handler in place.
        const std::string timer = last_timer_event(run.trace);
        EXPECT_TRUE(timer.empty() || timer == "int08 bios" || timer == "int08 restored at exit") << timer;
    }
}

// The failed close happens while the timer hook is installed: the run-time
// error gives the vector back before the program ends.
TEST(FailureTable, FailedCloseRemovesTheTimerHook) {
    const Row row{"failed close",
                  "reader",
                  {"--fail", "close", "--keys", kLeaveReader},
                  DataFile::file,
                  sound_issue(),
                  kShortRead,
                  100,
                  true};
    const RowRun run = run_row(row);
    const size_t hooked = run.trace.rfind("int08 program");
    const size_t restored = run.trace.rfind("int08 restored at exit");
    ASSERT_NE(hooked, std::string::npos);
    ASSERT_NE(restored, std::string::npos);
    EXPECT_LT(hooked, restored);
    EXPECT_LT(restored, run.trace.find("exit 100"));
}

TEST(FailureTable, FailOptionTakesCloseOrAlloc) {
    const ProcessResult result =
        run_process({bin_dir() + "/reader", "--headless", "--fail", "disk"}, make_temp_dir("failure"));
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_NE(result.err.find("--fail takes close or alloc, not 'disk'"), std::string::npos) << result.err;
}

}  // namespace
