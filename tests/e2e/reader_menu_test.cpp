// The reader's title sequence and main menu as a user meets them: the logo
// while the title fades in, the menu and its highlight, the trips to the
// viewer and back, the closing logo, and the timer hook around all of it.
// Runs are headless, so every time below is virtual and exact.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "host/png/png_io.h"
#include "tests/support/issue_fixture.h"
#include "tests/support/machine_fixture.h"

namespace {

// Rows 1..184 of the title picture are colour 0, which never cycles, so the
// logo and the menu dump the same whenever they are taken; rows 185..200
// carry a ramp of colours 1..223 that shows the fade-in and the cycling.
constexpr int kSteadyRows = 184;

std::string make_issue() {
    std::string picture;
    for (int row = 1; row <= 200; ++row)
        for (int column = 1; column <= 320; ++column)
            picture +=
                static_cast<char>(row <= kSteadyRows ? 0 : kFirstCyclingColour + (column - 1) % kCyclingColourCount);
    return make_issue_file(12, picture, {"Article text\r\n", "Newsletter text\r\n", "Memberlist text\r\n"});
}

struct MenuRun {
    ProcessResult result;
    std::string dir;
    Trace trace;

    RgbImage dump(const std::string& name) const {
        RgbImage image;
        std::string error;
        EXPECT_TRUE(read_png_rgb(dir + "/" + name + ".png", image, error)) << name << ": " << error;
        return image;
    }
    std::string dump_text(const std::string& name) const { return read_file(dir + "/" + name + ".txt"); }

    // Time of the n-th event (from 1) that is exactly `what`; -1 if none.
    double time_of(const std::string& what, int n = 1) const { return trace.time_of(what, n); }
    // The events that start with one of the prefixes, in order.
    std::vector<std::string> events(const std::vector<std::string>& prefixes) const {
        std::vector<std::string> found;
        for (const TraceEvent& e : trace.events)
            for (const auto& p : prefixes)
                if (e.what.rfind(p, 0) == 0) found.push_back(e.what);
        return found;
    }
};

MenuRun run_reader(const std::vector<std::string>& args, const std::string& script) {
    MenuRun run;
    run.dir = make_temp_dir("reader-menu");
    write_file(run.dir + "/Vorel.dat", make_issue());
    std::vector<std::string> argv = {bin_dir() + "/reader", "--headless", "--trace", "trace.txt", "--keys", script};
    argv.insert(argv.end(), args.begin(), args.end());
    run.result = run_process(argv, run.dir);
    run.trace = read_trace(run.dir + "/trace.txt");
    return run;
}

// The rows that never cycle: logo, menu, highlight.
std::vector<uint8_t> steady_part(const RgbImage& image) {
    return {image.rgb.begin(), image.rgb.begin() + kSteadyRows * 320 * 3};
}

std::vector<uint8_t> ramp_band(const RgbImage& image) {
    if (image.rgb.size() < 200u * 320 * 3) return {};
    return {image.rgb.begin() + kSteadyRows * 320 * 3, image.rgb.end()};
}

long total(const std::vector<uint8_t>& bytes) {
    long sum = 0;
    for (uint8_t b : bytes) sum += b;
    return sum;
}

const std::vector<std::string> kTimerAndModes = {"int08", "mode"};

// Both with the timer hook and without it (/-), every wait takes as long.
class ReaderMenu : public ::testing::TestWithParam<bool> {
protected:
    bool hooked() const { return GetParam(); }
    std::vector<std::string> args() const {
        return hooked() ? std::vector<std::string>{} : std::vector<std::string>{"/-"};
    }
    // Start-up: mode 13h, the timer hook only without /-.
    std::vector<std::string> expected_start() const {
        return hooked() ? std::vector<std::string>{"mode 13", "int08 program"} : std::vector<std::string>{"mode 13"};
    }
    // A trip to the viewer and back: hook out before text mode, in after mode 13h.
    std::vector<std::string> expected_trip() const {
        return hooked() ? std::vector<std::string>{"int08 bios", "mode 03", "mode 13", "int08 program"}
                        : std::vector<std::string>{"mode 03", "mode 13"};
    }
    std::vector<std::string> expected_exit() const {
        return hooked() ? std::vector<std::string>{"int08 bios", "mode 03"} : std::vector<std::string>{"mode 03"};
    }
};

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_P(ReaderMenu, LogoStaysSixHundredStepsWithoutAKey) {
    // Start-up ends within a few retraces, then 600 steps of 10 ms (with the
    // hook, each step that a tick falls in also takes the handler's port time).
    const MenuRun run =
        run_reader(args(), "wait:100 dump:logo wait:5890 dump:still wait:200 dump:menu wait:500 Up Enter");
    ASSERT_EQ(run.result.exit_code, 0) << run.result.err;
    EXPECT_EQ(steady_part(run.dump("still")), steady_part(run.dump("logo")));
    EXPECT_NE(steady_part(run.dump("menu")), steady_part(run.dump("logo")));
    EXPECT_EQ(run.events(kTimerAndModes), expected_start() + expected_exit());
}

TEST_P(ReaderMenu, EnterDuringOpeningOnlyEndsIt) {
    const MenuRun run = run_reader(args(),
                                   "wait:100 dump:logo wait:900 Enter wait:100 dump:menu "
                                   "Down wait:100 Up wait:100 dump:first Up wait:100 Enter");
    ASSERT_EQ(run.result.exit_code, 0) << run.result.err;
    EXPECT_NE(steady_part(run.dump("menu")), steady_part(run.dump("logo")));
    // Entry 1 selected and nothing opened: Up then Enter left the reader.
    EXPECT_EQ(steady_part(run.dump("menu")), steady_part(run.dump("first")));
    EXPECT_EQ(run.events(kTimerAndModes), expected_start() + expected_exit());
}

TEST_P(ReaderMenu, CursorKeyDuringOpeningLeavesTheSelection) {
    // Only the Down key's leading 0 ends the wait; its scan code reaches the
    // menu as a plain character and is ignored.
    const MenuRun run = run_reader(args(),
                                   "wait:1000 Down wait:100 dump:after Down wait:100 dump:second "
                                   "Up wait:100 dump:first Enter wait:1000 dump:view Esc wait:1500 "
                                   "Up Enter");
    ASSERT_EQ(run.result.exit_code, 0) << run.result.err;
    EXPECT_EQ(steady_part(run.dump("after")), steady_part(run.dump("first")));
    EXPECT_NE(steady_part(run.dump("after")), steady_part(run.dump("second")));
    EXPECT_EQ(run.dump_text("view").rfind("Article", 0), 0u) << run.dump_text("view");
}

TEST_P(ReaderMenu, NewsletterAndBackWithEntryTwoStillSelected) {
    const MenuRun run = run_reader(args(),
                                   "wait:500 Enter wait:200 Down wait:100 dump:second Enter "
                                   "wait:1000 dump:view PgDn wait:100 Esc wait:1500 dump:back "
                                   "Up Up wait:100 Enter");
    ASSERT_EQ(run.result.exit_code, 0) << run.result.err;
    EXPECT_EQ(run.dump_text("view").rfind("Newsletter", 0), 0u) << run.dump_text("view");
    EXPECT_EQ(steady_part(run.dump("back")), steady_part(run.dump("second")));
    EXPECT_EQ(run.events(kTimerAndModes), expected_start() + expected_trip() + expected_exit());

    // 101 steps of 5 ms of fade-out between the Enter and text mode, and the
    // time the palette's port writes take.
    const double enter = run.time_of("key 13 28", 2);
    EXPECT_GE(run.time_of("mode 03") - enter, 505.0);
    EXPECT_LT(run.time_of("mode 03") - enter, 507.0);
    // Back in the menu: 101 steps of 5 ms of fade-in (and, with the hook, the
    // two retraces of the palette's blackout) before the frames are redrawn.
    const double escape = run.time_of("key 27 1");
    EXPECT_NEAR(run.time_of("mode 13", 2), escape, 0.1);
}

TEST_P(ReaderMenu, UpFromFirstSelectsExitAndClosingShowsTheLogo) {
    const MenuRun run = run_reader(args(),
                                   "wait:100 dump:logo wait:400 Enter wait:100 Down Down Down "
                                   "wait:100 dump:fourth Down wait:100 Up wait:100 dump:up "
                                   "Enter wait:100 dump:closing");
    ASSERT_EQ(run.result.exit_code, 0) << run.result.err;
    EXPECT_EQ(steady_part(run.dump("up")), steady_part(run.dump("fourth")));
    EXPECT_EQ(steady_part(run.dump("closing")), steady_part(run.dump("logo")));
    // 500 steps of 1 ms of closing logo, then shut_down; each step's key
    // poll finds nothing and lets 10 us pass, and with the hook the ticks'
    // palette rotations take their port time.
    const double enter = run.time_of("key 13 28", 2);
    const double end = run.time_of(hooked() ? "int08 bios" : "mode 03");
    EXPECT_GE(end - enter, 500.0);
    EXPECT_LT(end - enter, 512.0);
    EXPECT_EQ(run.events(kTimerAndModes), expected_start() + expected_exit());
    // The text screen is left cleared: nothing for the terminal.
    EXPECT_EQ(run.result.out, "");
}

TEST_P(ReaderMenu, KeyDuringClosingEndsItAtOnce) {
    const MenuRun run = run_reader(args(), "wait:500 Enter wait:100 Up Enter wait:100 Space");
    ASSERT_EQ(run.result.exit_code, 0) << run.result.err;
    const double enter = run.time_of("key 13 28", 2);
    EXPECT_NEAR(run.time_of("key 32 57") - enter, 100.0, 2.5);
    EXPECT_NEAR(run.time_of("mode 03") - enter, 100.0, 2.5);
}

TEST_P(ReaderMenu, TitleColoursFadeInAndCycleOnlyWithTheHook) {
    const MenuRun run =
        run_reader(args(), "wait:30 dump:early wait:1500 dump:mid wait:500 dump:late wait:100 Enter Up Enter");
    ASSERT_EQ(run.result.exit_code, 0) << run.result.err;
    const auto early = ramp_band(run.dump("early"));
    const auto mid = ramp_band(run.dump("mid"));
    const auto late = ramp_band(run.dump("late"));
    if (hooked()) {
        EXPECT_EQ(total(early), 0) << "black before the first tick";
        EXPECT_GT(total(mid), 0);
        EXPECT_NE(mid, late) << "the colours cycle";
    } else {
        EXPECT_GT(total(early), 0) << "full colours at once";
        EXPECT_EQ(early, mid);
        EXPECT_EQ(mid, late);
    }
}

TEST_P(ReaderMenu, HookRemovedWhenTheScriptStopsTheReaderInTheMenu) {
    // No exit key: the host stops the reader while the menu shows.
    const MenuRun run = run_reader(args(), "wait:500 Enter");
    const auto vector_events = run.events({"int08"});
    if (hooked()) {
        EXPECT_EQ(vector_events, (std::vector<std::string>{"int08 program", "int08 restored at exit"}));
    } else {
        EXPECT_TRUE(vector_events.empty());
    }
}

TEST(ReaderMenuHighlight, StaysWholeWhenTicksComeAtEveryServiceCall) {
    // A tick between any two port writes of the main line: the highlight's
    // writes must still land on entries 226..229.
    const std::string script = "wait:300 Enter wait:50 Down wait:50 dump:second Down wait:50 dump:third Up Up Up Enter";
    const MenuRun plain = run_reader({}, script);
    const MenuRun ticking = run_reader({"--tick-every-call"}, script);
    ASSERT_EQ(plain.result.exit_code, 0) << plain.result.err;
    ASSERT_EQ(ticking.result.exit_code, 0) << ticking.result.err;
    for (const char* name : {"second", "third"})
        EXPECT_EQ(steady_part(ticking.dump(name)), steady_part(plain.dump(name))) << name;
    EXPECT_NE(steady_part(plain.dump("second")), steady_part(plain.dump("third")));
}

INSTANTIATE_TEST_SUITE_P(HookAndNoHook, ReaderMenu, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
    return info.param ? std::string("Hooked") : std::string("NoHook");
});

}  // namespace
