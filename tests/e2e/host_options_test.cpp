// The host options a user meets first: --data to read an issue from
// anywhere, the hint when the data file is missing, --version, and
// --idle-limit meaning what --help says.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "common/version/version.h"
#include "tests/support/issue_fixture.h"
#include "tests/support/machine_fixture.h"

namespace {

// Every byte of the title picture is a cycling colour: (i % 320) is the byte's column, and that
// column modulo kCyclingColourCount is added to kFirstCyclingColour. So i = 0 and i = 320 both
// give kFirstCyclingColour, and each row repeats the same ramp.
std::string small_issue() {
    std::string picture;
    for (int i = 0; i < kTitlePictureBytes; ++i)
        picture += static_cast<char>(kFirstCyclingColour + (i % 320) % kCyclingColourCount);
    return make_issue_file(12, picture, {"Hello\r\n", "News\r\n", "Members\r\n"});
}

// The program's full path goes in as the first argument, and dir is the working directory.
// Relative paths such as "trace.txt" therefore land in dir.
ProcessResult run_in(const std::string& dir, const std::string& program, std::vector<std::string> args) {
    args.insert(args.begin(), bin_dir() + "/" + program);
    return run_process(args, dir);
}

TEST(DataOption, ReadsAnIssueFromAnotherFolderUnderAnyName) {
    const std::string issues = make_temp_dir("issues");
    write_file(issues + "/spring-issue.bin", small_issue());
    // The working folder holds no issue file, so a clean run (exit 0, nothing on stderr) can only
    // have read the file named with --data.
    const std::string elsewhere = make_temp_dir("elsewhere");  // no Vorel.dat here
    const ProcessResult run = run_in(elsewhere, "reader",
                                     {"--headless", "--data", issues + "/spring-issue.bin", "--trace", "trace.txt",
                                      "--keys", "wait:7000 Up wait:100 Enter"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string trace = read_file(elsewhere + "/trace.txt");
    // The trace's "open" line must carry the full given path. "mode 13" shows the reader went on
    // to graphics with it.
    EXPECT_NE(trace.find("open " + issues + "/spring-issue.bin\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("mode 13\n"), std::string::npos);
}

TEST(DataOption, AMissingFileKeepsTheDosScreenAndTheHostSaysWhere) {
    const std::string dir = make_temp_dir("missing");
    // Each case adds its own options and expects its own stderr hint. Without --data the hint
    // names the working folder; with --data it names the given path.
    struct Case {
        std::vector<std::string> args;
        std::string hint;
    } cases[] = {
        {{}, "reader: no Vorel.dat in " + dir + "; name another file with --data PATH\n"},
        {{"--data", dir + "/gone.dat"}, "reader: no file " + dir + "/gone.dat (given with --data)\n"},
    };
    for (const Case& c : cases) {
        // --dump-at-exit writes end.txt, which shows that the error line is still on the text
        // screen when the run ends.
        std::vector<std::string> args = {"--headless", "--dump-at-exit", "end"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProcessResult run = run_in(dir, "reader", args);
        EXPECT_EQ(run.exit_code, 1);
        // Standard output is the same in both cases; only the stderr hint differs.
        EXPECT_EQ(run.out, "\a" + kReaderBanner + "\xE2\x96\xA0 Error Loading Vorel.Dat\n");
        EXPECT_EQ(run.err, c.hint);
        EXPECT_EQ(read_file(dir + "/end.txt").find("Error Loading Vorel.Dat") != std::string::npos, true);
    }
}

TEST(DataOption, TheIntroHasNoDataFile) {
    const ProcessResult run = run_in(make_temp_dir("intro"), "intro", {"--data", "x"});
    // Exit 2 is the code for a refused option here, as for an unknown key in --keys.
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.err.find("unknown option --data"), std::string::npos) << run.err;
}

// A key script's unknown word is refused with the names it takes.
TEST(KeysOption, AnUnknownKeyListsTheKeys) {
    const ProcessResult run = run_in(make_temp_dir("keys"), "reader", {"--headless", "--keys", "PageDown"});
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.err.find("--keys: unknown key 'PageDown'; the keys are Enter, Esc, Up, Down, Left, Right, PgUp, "
                           "PgDn, Home, End, Space, Tab, Backspace, F11, F12, F1..F10 and any single character; "
                           "wait:MS and dump:NAME are steps"),
              std::string::npos)
        << run.err;
}

// --help lists what applies to the program: only the intro paces an animation.
TEST(HelpOption, OnlyTheIntroListsPace) {
    const ProcessResult reader = run_in(make_temp_dir("help"), "reader", {"--help"});
    const ProcessResult intro = run_in(make_temp_dir("help"), "intro", {"--help"});
    EXPECT_EQ(reader.exit_code, 0);
    EXPECT_EQ(intro.exit_code, 0);
    // Joining stdout and stderr checks the listing wherever --help prints it.
    EXPECT_EQ((reader.out + reader.err).find("--pace"), std::string::npos) << reader.out;
    EXPECT_NE((intro.out + intro.err).find("--pace"), std::string::npos) << intro.out;
}

TEST(VersionOption, EveryProgramNamesItsVersion) {
    for (const std::string program : {"reader", "intro"}) {
        const ProcessResult run = run_in(make_temp_dir("version"), program, {"--version"});
        EXPECT_EQ(run.exit_code, 0);
        // The expected line is the program's name, a space, kVorelVersion and a newline.
        EXPECT_EQ(run.out, program + " " + std::string(kVorelVersion) + "\n");
    }
}

TEST(IdleLimit, WithoutAScriptTheRunStopsAfterTheLimit) {
    const std::string dir = make_temp_dir("idle");
    // No --keys script is given, so only --idle-limit can end the run, with exit 124.
    const ProcessResult run = run_in(dir, "intro", {"--headless", "--idle-limit", "500", "--trace", "trace.txt"});
    EXPECT_EQ(run.exit_code, 124);
    const Trace trace = read_trace(dir + "/trace.txt");
    const double end = trace.time_of("exit 124");
    // The exit event's virtual time must lie at 500 ms or later and before 600 ms.
    EXPECT_GE(end, 500.0);
    EXPECT_LT(end, 600.0);
}

}  // namespace

// A trace that cannot be written is said before the program starts (exit 2,
// nothing on the screen); one that fails later is said once, and the
// program goes on.
TEST(TraceOption, AnUnwritableTraceStopsTheStartOrIsSaidOnce) {
    const std::string dir = make_temp_dir("trace");
    write_file(dir + "/Vorel.dat", small_issue());
    // A named pipe that no program opens for reading, and a folder, are two paths a trace cannot
    // be written to.
    ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0600), 0);
    ASSERT_EQ(mkdir((dir + "/folder").c_str(), 0755), 0);
    // The expected messages are built with strerror, so they match the platform's own wording for
    // ENOENT and EISDIR.
    const std::string enoent = std::strerror(ENOENT), eisdir = std::strerror(EISDIR);
    struct Case {
        const char* program;
        std::string path;
        std::string err;
    } cases[] = {
        {"reader", "no/such/folder/trace.txt",
         "reader: cannot write the trace file no/such/folder/trace.txt: " + enoent + "\n"},
        {"intro", "folder", "intro: cannot write the trace file folder: " + eisdir + "\n"},
        {"reader", "pipe", "reader: cannot write the trace file pipe: no program reads the pipe\n"},
    };
    for (const Case& c : cases) {
        // Labels each failure with the case's trace path.
        SCOPED_TRACE(c.path);
        const ProcessResult run = run_in(dir, c.program, {"--headless", "--trace", c.path});
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_EQ(run.err, c.err);
        // An empty stdout shows the program stopped before it put anything on the screen.
        EXPECT_EQ(run.out, "");
    }
    // Writes to /dev/full fail with ENOSPC, so this failure comes only once the run is going. The
    // reader must still exit 0 after saying "tracing stops".
    const ProcessResult full =
        run_in(dir, "reader", {"--headless", "--trace", "/dev/full", "--keys", "wait:7000 Up wait:100 Enter"});
    EXPECT_EQ(full.exit_code, 0);
    EXPECT_EQ(full.err, "reader: cannot write the trace file /dev/full: " + std::string(std::strerror(ENOSPC)) +
                            "; tracing stops\n");
}
