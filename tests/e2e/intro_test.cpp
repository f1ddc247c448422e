// The intro as a user meets it: the start-up checks, the show, the credit
// line, and the way it leaves the keyboard and the screen.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "tests/support/machine_fixture.h"

namespace {

struct IntroRun {
    ProcessResult result;
    std::string dir;
    std::vector<std::string> trace;  // event names without their time
};

IntroRun run_intro(const std::string& tag, std::vector<std::string> options) {
    IntroRun run;
    run.dir = make_temp_dir("intro-" + tag);
    std::vector<std::string> argv = {bin_dir() + "/intro", "--headless", "--trace", run.dir + "/trace"};
    argv.insert(argv.end(), options.begin(), options.end());
    run.result = run_process(argv, run.dir);
    std::istringstream lines(read_file(run.dir + "/trace"));
    for (std::string line; std::getline(lines, line);) run.trace.push_back(line.substr(line.find(' ') + 1));
    return run;
}

bool has_event(const IntroRun& run, const std::string& event) {
    for (const auto& e : run.trace)
        if (e == event) return true;
    return false;
}

const std::string kMark = "\xE2\x96\xA0";  // FEh of the PC character set in UTF-8

TEST(IntroEndToEnd, TooLittleMemoryStopsInTextModeWithTheShortfall) {
    const IntroRun run = run_intro("mem", {"--mem", "100000"});
    EXPECT_EQ(run.result.exit_code, 1);
    EXPECT_EQ(run.result.out, "\a" + kMark + " (2K) of additional memory REQUIRED\n");
    EXPECT_FALSE(has_event(run, "mode 13"));  // never left text mode
}

TEST(IntroEndToEnd, ExactlyTheRequiredMemoryIsEnough) {
    const IntroRun run = run_intro("mem-exact", {"--mem", "102400", "--keys", "wait:2500 Esc"});
    EXPECT_EQ(run.result.exit_code, 0);
    EXPECT_TRUE(has_event(run, "mode 13"));
}

TEST(IntroEndToEnd, NoVgaGivesItsLineOnATextScreen) {
    const IntroRun run = run_intro("novga", {"--no-vga"});
    EXPECT_EQ(run.result.exit_code, 1);
    EXPECT_EQ(run.result.out, "\a" + kMark + " VGA REQUIRED\n");
    EXPECT_EQ(run.trace.back(), "exit 1");
    EXPECT_TRUE(has_event(run, "mode 03"));
}

TEST(IntroEndToEnd, AKeyEndsTheShowWithTheCreditLineAndNothingLeftToRead) {
    // Several keys, one of them extended: all are drained before the exit.
    const IntroRun run = run_intro("show", {"--keys", "wait:3000 Up x dump:show wait:2500 dump:credit"});
    EXPECT_EQ(run.result.exit_code, 0);
    EXPECT_EQ(run.result.out, kMark + " Coded and Drawn by Kelvarn [Brenmoor]\n");
    // The keys are read only after the show, in the order they came.
    std::vector<std::string> order;
    for (const auto& e : run.trace)
        if (e.rfind("mode", 0) == 0 || e.rfind("key", 0) == 0 || e.rfind("exit", 0) == 0) order.push_back(e);
    EXPECT_EQ(order, (std::vector<std::string>{"mode 13", "mode 03", "key 0 72", "key 120 45", "exit 0"}));
    // The DAC ends exactly as it was found: the first and last fingerprints match.
    std::vector<std::string> dac;
    for (const auto& e : run.trace)
        if (e.rfind("dac ", 0) == 0) dac.push_back(e);
    ASSERT_EQ(dac.size(), 2u);
    EXPECT_EQ(dac.front(), dac.back());
    // Still in the graphics show when the keys came; a second later the
    // screen is in text mode with the credit line, its palette being restored.
    EXPECT_FALSE(read_file(run.dir + "/show.png").empty());
    EXPECT_NE(read_file(run.dir + "/credit.txt").find(kMark + " Coded and Drawn by Kelvarn [Brenmoor]"),
              std::string::npos);
}

}  // namespace
