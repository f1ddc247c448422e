// The reader on a Wayland compositor (Debian's weston, started by the test
// as the window tests start Xvfb): one without a seat, and one on an Xvfb
// screen (its X11 backend, whose seat takes xdotool's keys). Skipped where
// weston is not installed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/issue_fixture.h"
#include "tests/support/machine_fixture.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Only a hang takes this long.
constexpr auto kHangLimit = 60s;

bool installed(const std::string& path) {
    return access(path.c_str(), X_OK) == 0;
}

// A process started with `environment` (NAME=value; an empty value unsets
// NAME) on top of the test's, its output in files of `directory`.
class Process {
public:
    Process(const std::vector<std::string>& argv, const std::string& directory,
            const std::vector<std::pair<std::string, std::string>>& environment) {
        pid_ = fork();
        if (pid_ == 0) {
            if (chdir(directory.c_str()) != 0) _exit(127);
            const int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int in = open("/dev/null", O_RDONLY);
            dup2(in, 0);
            dup2(out, 1);
            dup2(err, 2);
            for (const auto& [name, value] : environment) {
                if (value.empty()) {
                    unsetenv(name.c_str());
                } else {
                    setenv(name.c_str(), value.c_str(), 1);
                }
            }
            std::vector<char*> args;
            for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
    }
    ~Process() { stop(); }
    void stop() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGTERM);
            if (!wait_exit(10s)) {
                kill(pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
            }
            exited_ = true;
        }
    }
    // The exit code (128 + signal when killed), or nullopt when it has not
    // ended within `timeout`.
    std::optional<int> wait_exit(std::chrono::milliseconds timeout) {
        const auto until = Clock::now() + timeout;
        do {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (timeout.count() > 0) std::this_thread::sleep_for(5ms);
        } while (Clock::now() < until);
        return std::nullopt;
    }

private:
    pid_t pid_ = -1;
    bool exited_ = false;
};

// weston with the headless backend, which has no seat: no keyboard, no
// pointer. Its socket is in a runtime folder of the test's own.
class SeatlessWeston {
public:
    explicit SeatlessWeston(const std::string& runtime_dir) : runtime_dir_(runtime_dir) {
        chmod(runtime_dir.c_str(), 0700);
        process_ = std::make_unique<Process>(
            std::vector<std::string>{"/usr/bin/weston", "--backend=headless-backend.so", "--socket=" + kSocket,
                                     "--idle-time=0", "--no-config"},
            runtime_dir, std::vector<std::pair<std::string, std::string>>{{"XDG_RUNTIME_DIR", runtime_dir}});
        const auto until = Clock::now() + 20s;
        while (Clock::now() < until && !std::filesystem::exists(runtime_dir + "/" + kSocket)) {
            std::this_thread::sleep_for(20ms);
        }
    }
    bool up() const { return std::filesystem::exists(runtime_dir_ + "/" + kSocket); }
    const std::string kSocket = "wayland-vorel";

private:
    std::string runtime_dir_;
    std::unique_ptr<Process> process_;
};

// Xvfb on a display number it picks itself (standard error to the
// directory's files); empty display() when it did not start.
class Xvfb {
public:
    explicit Xvfb(const std::string& directory) {
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        process_ = std::make_unique<Process>(std::vector<std::string>{"/usr/bin/Xvfb", "-displayfd", fd, "-screen", "0",
                                                                      "1280x1024x24", "-nolisten", "tcp", "-noreset"},
                                             directory, std::vector<std::pair<std::string, std::string>>{});
        close(fds[1]);
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    const std::string& display() const { return display_; }

private:
    std::unique_ptr<Process> process_;
    std::string display_;
};

class WaylandTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!installed("/usr/bin/weston")) GTEST_SKIP() << "weston is needed";
        dir_ = make_temp_dir("wayland");
        runtime_ = make_temp_dir("wayland-runtime");
        write_file(dir_ + "/Vorel.dat",
                   make_issue_file(3, std::string(kTitlePictureBytes, '\1'), {"A\r\n", "B\r\n", "C\r\n"}));
    }
    void TearDown() override {
        for (const std::string& d : {dir_, runtime_})
            if (!d.empty()) std::filesystem::remove_all(d);
    }
    std::string dir_;
    std::string runtime_;
};

// SDL 2.26 crashes in SDL_Init on a compositor without a seat; the programs
// ask first and say there is no display, with exit code 1, whether SDL would
// pick Wayland by itself (no X server named) or was told to.
TEST_F(WaylandTest, ACompositorWithoutAKeyboardIsNoDisplay) {
    SeatlessWeston weston(runtime_);
    ASSERT_TRUE(weston.up()) << "weston did not start";
    for (const char* driver : {"", "wayland"}) {
        for (const char* program : {"reader", "intro"}) {
            SCOPED_TRACE(std::string(program) + " SDL_VIDEODRIVER=" + driver);
            Process child({bin_dir() + "/" + program}, dir_,
                          {{"XDG_RUNTIME_DIR", runtime_},
                           {"WAYLAND_DISPLAY", weston.kSocket},
                           {"DISPLAY", ""},
                           {"SDL_VIDEODRIVER", driver},
                           {"SDL_AUDIODRIVER", "dummy"}});
            const std::optional<int> code = child.wait_exit(kHangLimit);
            ASSERT_TRUE(code.has_value()) << "hangs";
            EXPECT_EQ(*code, 1);
            const std::string err = read_file(dir_ + "/stderr.txt");
            EXPECT_EQ(err,
                      "no display found (the Wayland compositor wayland-vorel offers no keyboard); run with "
                      "--headless to use no window\n");
            EXPECT_EQ(read_file(dir_ + "/stdout.txt"), "");
        }
    }
}

// With an X server there too, the window opens on it instead.
TEST_F(WaylandTest, ACompositorWithoutAKeyboardIsPassedOverForX11) {
    if (!installed("/usr/bin/Xvfb") || !installed("/usr/bin/xdotool")) GTEST_SKIP() << "Xvfb and xdotool are needed";
    SeatlessWeston weston(runtime_);
    ASSERT_TRUE(weston.up()) << "weston did not start";
    Xvfb xvfb(runtime_);
    ASSERT_FALSE(xvfb.display().empty()) << "Xvfb did not start";
    const std::string display = xvfb.display();
    Process reader({bin_dir() + "/reader"}, dir_,
                   {{"XDG_RUNTIME_DIR", runtime_},
                    {"WAYLAND_DISPLAY", weston.kSocket},
                    {"DISPLAY", display},
                    {"SDL_VIDEODRIVER", "wayland"},
                    {"SDL_AUDIODRIVER", "dummy"}});
    bool shown = false;
    const auto until = Clock::now() + kHangLimit;
    while (!shown && Clock::now() < until) {
        ProcessResult found =
            run_process({"/usr/bin/env", "DISPLAY=" + display, "/usr/bin/xdotool", "search", "--name", "Vorel Digest"},
                        dir_, 10);
        shown = found.exit_code == 0 && !found.out.empty();
        if (!shown) std::this_thread::sleep_for(50ms);
        ASSERT_FALSE(reader.wait_exit(0ms).has_value()) << read_file(dir_ + "/stderr.txt");
    }
    EXPECT_TRUE(shown) << read_file(dir_ + "/stderr.txt");
}

// weston on an Xvfb screen, with the X11 backend's seat: keys typed into
// its X window (xdotool) reach the focused Wayland window.
TEST_F(WaylandTest, TheReaderOpensTakesKeysCopiesAndEnds) {
    for (const char* program : {"/usr/bin/Xvfb", "/usr/bin/xdotool", "/usr/bin/wl-paste"})
        if (!installed(program)) GTEST_SKIP() << program << " is needed";
    // The screen as the headless run dumps it, trailing blanks cut.
    const std::string headless = make_temp_dir("wayland-headless");
    std::filesystem::copy_file(bin_dir() + "/../Vorel.dat", headless + "/Vorel.dat");
    const ProcessResult dump = run_process({bin_dir() + "/reader", "--headless", "--goto", "newsletter:40", "--keys",
                                            "dump:" + headless + "/page Esc wait:2000 Up Up Enter"},
                                           headless);
    ASSERT_EQ(dump.exit_code, 0) << dump.err;
    std::string expected;
    for (std::string line : lines_of(read_file(headless + "/page.txt"))) {
        line.erase(line.find_last_not_of(' ') + 1);
        expected += line + "\n";
    }
    std::filesystem::remove_all(headless);
    ASSERT_NE(expected.find("Line: 40/"), std::string::npos) << expected;

    Xvfb xvfb(runtime_);
    ASSERT_FALSE(xvfb.display().empty()) << "Xvfb did not start";
    const std::string display = xvfb.display();
    const std::string socket = "wayland-vorel";
    Process weston({"/usr/bin/weston", "--backend=x11-backend.so", "--use-pixman", "--socket=" + socket,
                    "--width=1000", "--height=800", "--idle-time=0", "--no-config"},
                   runtime_, {{"XDG_RUNTIME_DIR", runtime_}, {"DISPLAY", display}});
    const auto started = Clock::now() + 20s;
    while (Clock::now() < started && !std::filesystem::exists(runtime_ + "/" + socket))
        std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(std::filesystem::exists(runtime_ + "/" + socket)) << "weston did not start";
    std::filesystem::copy_file(bin_dir() + "/../Vorel.dat", dir_ + "/Vorel.dat",
                               std::filesystem::copy_options::overwrite_existing);
    // Under AddressSanitizer: the Wayland stack's own allocations (fontconfig,
    // libwayland, the decoration plugin, unloaded before the leak check can
    // name it) are kept until exit and are not ours to free.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string asan_options = (asan != nullptr ? std::string(asan) + ":" : std::string()) + "detect_leaks=0";
    const std::vector<std::pair<std::string, std::string>> on_wayland{{"XDG_RUNTIME_DIR", runtime_},
                                                                      {"WAYLAND_DISPLAY", socket},
                                                                      {"DISPLAY", ""},
                                                                      {"SDL_VIDEODRIVER", ""},
                                                                      {"ASAN_OPTIONS", asan_options}};
    auto with = [](std::vector<std::pair<std::string, std::string>> e, std::pair<std::string, std::string> more) {
        e.push_back(std::move(more));
        return e;
    };
    Process reader({bin_dir() + "/reader", "--goto", "newsletter:40", "/-"}, dir_,
                   with(on_wayland, {"SDL_AUDIODRIVER", "dummy"}));
    const auto xdotool = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"/usr/bin/env", "DISPLAY=" + display, "/usr/bin/xdotool"});
        return run_process(args, runtime_, 10);
    };
    // A click in the middle of weston's screen, where the window opens,
    // gives it the keyboard (wl-paste takes it for a moment).
    const auto focus = [&] { xdotool({"mousemove", "500", "400", "click", "1"}); };
    std::string copied;
    const auto until = Clock::now() + kHangLimit;
    while (copied != expected && Clock::now() < until) {
        ASSERT_FALSE(reader.wait_exit(0ms).has_value()) << read_file(dir_ + "/stderr.txt");
        focus();
        xdotool({"key", "ctrl+c"});
        copied = run_process({"/usr/bin/env", "XDG_RUNTIME_DIR=" + runtime_, "WAYLAND_DISPLAY=" + socket,
                              "/usr/bin/wl-paste", "--no-newline"},
                             runtime_, 10)
                     .out;
        if (copied != expected) std::this_thread::sleep_for(300ms);
    }
    EXPECT_EQ(copied, expected);
    // Esc, Up, Up, Enter leave the viewer and the reader, as always.
    focus();
    xdotool({"key", "Escape"});
    std::this_thread::sleep_for(2000ms);
    xdotool({"key", "--delay", "100", "Up", "Up", "Return"});
    const std::optional<int> code = reader.wait_exit(kHangLimit);
    ASSERT_TRUE(code.has_value()) << "still running";
    EXPECT_EQ(*code, 0) << read_file(dir_ + "/stderr.txt");
}

}  // namespace
