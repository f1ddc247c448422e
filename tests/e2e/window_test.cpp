// The reader in a real window under Xvfb, driven with xdotool: what the
// window shows must be what the headless run dumps at the same moments, the
// picture must fill windows of any size and stay sharp, and closing the
// window, Ctrl-C and SIGTERM must end it. Skipped where Xvfb or xdotool is
// not installed.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "host/png/png_io.h"
#include "tests/support/issue_fixture.h"
#include "tests/support/machine_fixture.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Only a hang takes this long; how promptly things happen is measured by
// bench/window/measure.sh, not asserted.
constexpr auto kHangLimit = 60s;

std::optional<std::string> find_program(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

// A child process with its output in files, for programs that must run while
// the test drives them.
class Child {
public:
    Child(const std::vector<std::string>& argv, const std::string& directory, const std::string& display) {
        pid_ = fork();
        if (pid_ == 0) {
            if (chdir(directory.c_str()) != 0) _exit(127);
            int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int in = open("/dev/null", O_RDONLY);
            dup2(in, 0);
            dup2(out, 1);
            dup2(err, 2);
            if (display.empty()) {
                unsetenv("DISPLAY");
            } else {
                setenv("DISPLAY", display.c_str(), 1);
            }
            unsetenv("WAYLAND_DISPLAY");
            unsetenv("SDL_VIDEODRIVER");
            setenv("SDL_AUDIODRIVER", "dummy", 1);  // no sound card needed
            std::vector<char*> args;
            for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
    }
    ~Child() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    void signal(int number) { kill(pid_, number); }
    // The exit code, or nullopt when it has not ended within `timeout`.
    std::optional<int> wait_exit(std::chrono::milliseconds timeout) {
        const auto until = Clock::now() + timeout;
        while (Clock::now() < until) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(5ms);
        }
        return std::nullopt;
    }

private:
    pid_t pid_ = -1;
    bool exited_ = false;
};

// Xvfb on a display number it picks itself. It must not reset when its last
// client leaves: a program started then could not connect. `without`: an
// extension it leaves out.
class Xvfb {
public:
    explicit Xvfb(const std::string& program, const std::string& without = "",
                  const std::string& screen = "1280x1024x24") {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            std::string fd = std::to_string(fds[1]);
            std::vector<const char*> argv{program.c_str(), "-displayfd", fd.c_str(), "-screen", "0",
                                          screen.c_str(), "-nolisten",  "tcp",      "-noreset"};
            if (!without.empty()) argv.insert(argv.end(), {"-extension", without.c_str()});
            argv.push_back(nullptr);
            execv(program.c_str(), const_cast<char* const*>(argv.data()));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~Xvfb() { stop(); }
    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// Asks a window to close as a window manager's close button does: the
// WM_DELETE_WINDOW message. Xlib is opened at run time so that the test
// needs no X library to build.
bool request_window_close(const std::string& display, unsigned long window) {
    void* xlib = dlopen("libX11.so.6", RTLD_NOW);
    if (xlib == nullptr) return false;
    using OpenDisplay = void* (*)(const char*);
    using InternAtom = unsigned long (*)(void*, const char*, int);
    using SendEvent = int (*)(void*, unsigned long, int, long, void*);
    using Display = int (*)(void*);
    auto open_display = reinterpret_cast<OpenDisplay>(dlsym(xlib, "XOpenDisplay"));
    auto intern_atom = reinterpret_cast<InternAtom>(dlsym(xlib, "XInternAtom"));
    auto send_event = reinterpret_cast<SendEvent>(dlsym(xlib, "XSendEvent"));
    auto flush = reinterpret_cast<Display>(dlsym(xlib, "XFlush"));
    auto close_display = reinterpret_cast<Display>(dlsym(xlib, "XCloseDisplay"));
    void* connection = open_display(display.c_str());
    if (connection == nullptr) return false;
    // XClientMessageEvent, padded to the size of an XEvent.
    struct {
        int type;
        unsigned long serial;
        int send_event;
        void* display;
        unsigned long window;
        unsigned long message_type;
        int format;
        long data[5];
        long pad[12];
    } message{};
    message.type = 33;  // ClientMessage
    message.window = window;
    message.message_type = intern_atom(connection, "WM_PROTOCOLS", 0);
    message.format = 32;
    message.data[0] = static_cast<long>(intern_atom(connection, "WM_DELETE_WINDOW", 0));
    send_event(connection, window, 0, 0, &message);
    flush(connection);
    close_display(connection);
    return true;
}

// Destroys a window from another client, as a task manager or a script
// may (xdotool has no such command).
bool destroy_window(const std::string& display, unsigned long window) {
    void* xlib = dlopen("libX11.so.6", RTLD_NOW);
    if (xlib == nullptr) return false;
    using OpenDisplay = void* (*)(const char*);
    using DestroyWindow = int (*)(void*, unsigned long);
    using Display = int (*)(void*);
    auto open_display = reinterpret_cast<OpenDisplay>(dlsym(xlib, "XOpenDisplay"));
    auto destroy = reinterpret_cast<DestroyWindow>(dlsym(xlib, "XDestroyWindow"));
    auto close_display = reinterpret_cast<Display>(dlsym(xlib, "XCloseDisplay"));
    void* connection = open_display(display.c_str());
    if (connection == nullptr) return false;
    destroy(connection, window);
    close_display(connection);  // sends the request
    return true;
}

RgbImage load_png(const std::string& path) {
    RgbImage image;
    std::string error;
    EXPECT_TRUE(read_png_rgb(path, image, error)) << path << ": " << error;
    return image;
}

// Every `factor`-th pixel: a capture of a window scaled by a whole factor
// back to the display's own size.
RgbImage downsample(const RgbImage& image, int factor) {
    RgbImage out;
    out.width = image.width / factor;
    out.height = image.height / factor;
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            const uint8_t* p = &image.rgb[(static_cast<size_t>(y) * factor * image.width + x * factor) * 3];
            out.rgb.insert(out.rgb.end(), p, p + 3);
        }
    }
    return out;
}

// The pixels that differ, as text cells (9x16) that hold them.
std::vector<std::pair<int, int>> differing_cells(const RgbImage& a, const RgbImage& b) {
    std::vector<std::pair<int, int>> cells;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            size_t i = (static_cast<size_t>(y) * a.width + x) * 3;
            if (a.rgb[i] == b.rgb[i] && a.rgb[i + 1] == b.rgb[i + 1] && a.rgb[i + 2] == b.rgb[i + 2]) continue;
            std::pair<int, int> cell{x / 9, y / 16};
            if (cells.empty() || cells.back() != cell) cells.push_back(cell);
        }
    }
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    return cells;
}

void expect_same_picture(const RgbImage& window, const RgbImage& headless, const std::string& what) {
    ASSERT_EQ(window.width, headless.width) << what;
    ASSERT_EQ(window.height, headless.height) << what;
    EXPECT_TRUE(window.rgb == headless.rgb)
        << what << ": " << differing_cells(window, headless).size() << " cells differ";
}

// A text screen may differ in the blinking cursor's cell alone: the two runs
// catch the blink at different moments.
void expect_same_text_screen(const RgbImage& window, const RgbImage& headless, const std::string& what) {
    ASSERT_EQ(window.width, 720) << what;
    ASSERT_EQ(headless.width, 720) << what;
    EXPECT_LE(differing_cells(window, headless).size(), 1u) << what;
}

class WindowTest : public ::testing::Test {
protected:
    // An extension the X server leaves out.
    virtual std::string server_without() const { return ""; }
    // The X server's screen: width x height x depth.
    virtual std::string server_screen() const { return "1280x1024x24"; }
    void SetUp() override {
        auto xvfb = find_program("Xvfb");
        xdotool_ = find_program("xdotool").value_or("");
        if (!xvfb || xdotool_.empty()) GTEST_SKIP() << "Xvfb and xdotool are needed";
        issue_ = bin_dir() + "/../Vorel.dat";
        if (!std::filesystem::exists(issue_)) GTEST_SKIP() << "no sample issue at " << issue_;
        server_ = std::make_unique<Xvfb>(*xvfb, server_without(), server_screen());
        ASSERT_FALSE(server_->display().empty()) << "Xvfb did not start";
        dir_ = make_temp_dir("window");
        std::filesystem::copy_file(issue_, dir_ + "/Vorel.dat");
    }
    void TearDown() override {
        server_.reset();
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }

    std::unique_ptr<Child> start_reader(std::vector<std::string> args) {
        args.insert(args.begin(), bin_dir() + "/reader");
        return std::make_unique<Child>(args, dir_, server_->display());
    }
    ProcessResult xdotool(std::vector<std::string> args) {
        args.insert(args.begin(), {"/usr/bin/env", "DISPLAY=" + server_->display(), xdotool_});
        return run_process(args, dir_, 10);
    }
    // The reader's window id, once it is up.
    unsigned long wait_for_window() {
        const auto until = Clock::now() + 10s;
        while (Clock::now() < until) {
            ProcessResult found = xdotool({"search", "--name", "Vorel Digest"});
            if (found.exit_code == 0 && !found.out.empty()) return std::stoul(found.out);
            std::this_thread::sleep_for(20ms);
        }
        ADD_FAILURE() << "no window within 10 s; the program said: " << read_file(dir_ + "/stderr.txt");
        return 0;
    }
    void keys(const std::vector<std::string>& names) {
        std::vector<std::string> args{"key", "--delay", "50"};
        args.insert(args.end(), names.begin(), names.end());
        EXPECT_EQ(xdotool(args).exit_code, 0);
    }
    // The window in the screen's corner at `width` x `height` (all of it
    // where import sees it).
    void place_window(unsigned long window, int width, int height) {
        EXPECT_EQ(xdotool({"windowmove", std::to_string(window), "0", "0"}).exit_code, 0);
        EXPECT_EQ(
            xdotool({"windowsize", std::to_string(window), std::to_string(width), std::to_string(height)}).exit_code,
            0);
    }
    // The reader's window focused and taken past the opening to the menu.
    void open_menu(unsigned long window) {
        xdotool({"windowfocus", std::to_string(window)});
        std::this_thread::sleep_for(500ms);
        keys({"space"});
        std::this_thread::sleep_for(1000ms);
    }
    void place_and_open_menu(unsigned long window, int width, int height) {
        place_window(window, width, height);
        open_menu(window);
    }
    // Ctrl+F5 and the screenshot it writes.
    RgbImage screenshot(int number) {
        keys({"ctrl+F5"});
        char name[32];
        std::snprintf(name, sizeof name, "/vorel_%04d.png", number);
        const std::string path = dir_ + name;
        const auto until = Clock::now() + 5s;
        RgbImage image;
        std::string error;
        while (Clock::now() < until) {
            if (std::filesystem::exists(path) && read_png_rgb(path, image, error)) return image;
            std::this_thread::sleep_for(20ms);
        }
        ADD_FAILURE() << "no screenshot " << path;
        return image;
    }
    // What the window shows, captured from the X server (ImageMagick's
    // import); nullopt where import is not installed.
    std::optional<RgbImage> capture(unsigned long window) {
        auto import = find_program("import");
        if (!import) return std::nullopt;
        const std::string path = dir_ + "/capture.png";
        std::filesystem::remove(path);
        ProcessResult grab = run_process(
            {"/usr/bin/env", "DISPLAY=" + server_->display(), *import, "-window", std::to_string(window), path}, dir_,
            20);
        EXPECT_EQ(grab.exit_code, 0) << grab.err;
        return load_png(path);
    }
    // The same moments, headless.
    void headless_dumps(const std::string& keys) {
        const std::string dir = make_temp_dir("window-headless");
        std::filesystem::copy_file(issue_, dir + "/Vorel.dat");
        ProcessResult run =
            run_process({bin_dir() + "/reader", "--headless", "--idle-limit", "100", "--keys", keys, "/-"}, dir);
        ASSERT_NE(run.exit_code, -1) << run.err;
        headless_dir_ = dir;
    }

    std::string xdotool_;
    std::string issue_;
    // A top-level window's id by its title, 0 when there is none (xwininfo
    // reads titles in UTF-8 too, which xdotool's search does not).
    unsigned long window_titled(const std::string& title) {
        auto xwininfo = find_program("xwininfo");
        if (!xwininfo) return 0;
        ProcessResult tree =
            run_process({"/usr/bin/env", "DISPLAY=" + server_->display(), *xwininfo, "-root", "-children"}, dir_, 10);
        for (const std::string& line : lines_of(tree.out)) {
            if (line.find("\"" + title + "\"") == std::string::npos) continue;
            return std::stoul(line.substr(line.find("0x")), nullptr, 16);
        }
        return 0;
    }

    std::unique_ptr<Xvfb> server_;
    std::string dir_;
    std::string headless_dir_;
};

TEST_F(WindowTest, ShowsWhatTheHeadlessRunDumpsAndEndsWhenClosed) {
    headless_dumps("wait:500 Space wait:1000 dump:menu Down Enter wait:2500 dump:viewer PgDn wait:500 dump:page");
    // Square pixels at twice the size: every pixel of mode 13h is 2x2.
    auto reader = start_reader({"--scale", "2", "--no-aspect", "/-"});
    const unsigned long window = wait_for_window();
    ASSERT_NE(window, 0u);
    open_menu(window);
    expect_same_picture(screenshot(1), load_png(headless_dir_ + "/menu.png"), "menu");
    if (std::optional<RgbImage> captured = capture(window)) {
        ASSERT_EQ(captured->width, 640);
        ASSERT_EQ(captured->height, 400);
        expect_same_picture(downsample(*captured, 2), load_png(headless_dir_ + "/menu.png"), "menu in the window");
    }
    keys({"Down", "Return"});
    std::this_thread::sleep_for(2500ms);
    expect_same_text_screen(screenshot(2), load_png(headless_dir_ + "/viewer.png"), "viewer");
    // The text screen at its own size: the window then shows it pixel for
    // pixel, also after a page of lines was redrawn.
    place_window(window, 720, 400);
    std::this_thread::sleep_for(300ms);
    keys({"Next"});
    std::this_thread::sleep_for(500ms);
    expect_same_text_screen(screenshot(3), load_png(headless_dir_ + "/page.png"), "second page");
    if (std::optional<RgbImage> captured = capture(window)) {
        expect_same_text_screen(*captured, load_png(headless_dir_ + "/page.png"), "second page in the window");
    }

    // Closing the window ends the reader, with exit code 0 (how promptly is
    // measured by bench/window/measure.sh).
    ASSERT_TRUE(request_window_close(server_->display(), window));
    std::optional<int> code = reader->wait_exit(kHangLimit);
    ASSERT_TRUE(code.has_value()) << "still running after the window was closed";
    EXPECT_EQ(*code, kExitWindowClosed);
    EXPECT_EQ(read_file(dir_ + "/stderr.txt").find("rror"), std::string::npos) << read_file(dir_ + "/stderr.txt");
}

// An X server that takes no shared memory (a remote one, or one without the
// extension): the window draws through SDL's surface instead.
class WindowWithoutSharedMemory : public WindowTest {
protected:
    std::string server_without() const override { return "MIT-SHM"; }
};

TEST_F(WindowWithoutSharedMemory, ShowsTheMenuAndTheViewer) {
    headless_dumps("wait:500 Space wait:1000 dump:menu Down Enter wait:2500 dump:viewer");
    auto reader = start_reader({"--scale", "2", "--no-aspect", "/-"});
    const unsigned long window = wait_for_window();
    ASSERT_NE(window, 0u);
    open_menu(window);
    std::optional<RgbImage> menu = capture(window);
    if (!menu) GTEST_SKIP() << "ImageMagick's import is needed";
    expect_same_picture(downsample(*menu, 2), load_png(headless_dir_ + "/menu.png"), "menu in the window");
    keys({"Down", "Return"});
    std::this_thread::sleep_for(2500ms);
    place_window(window, 720, 400);
    std::this_thread::sleep_for(500ms);
    std::optional<RgbImage> viewer = capture(window);
    ASSERT_TRUE(viewer.has_value());
    expect_same_text_screen(*viewer, load_png(headless_dir_ + "/viewer.png"), "viewer in the window");
    reader->signal(SIGTERM);
    EXPECT_TRUE(reader->wait_exit(kHangLimit).has_value());
    EXPECT_EQ(read_file(dir_ + "/stderr.txt").find("rror"), std::string::npos) << read_file(dir_ + "/stderr.txt");
}

// The intro's globe turns without ever waiting for a key, so the window
// reads the desktop's events while the program is busy: a key pressed in
// the window ends the show, and the intro leaves its credit line on the text
// screen.
TEST_F(WindowTest, AKeyEndsTheIntrosTurningGlobe) {
    Child intro({bin_dir() + "/intro"}, dir_, server_->display());
    const unsigned long window = wait_for_window();
    ASSERT_NE(window, 0u);
    xdotool({"windowfocus", std::to_string(window)});
    std::this_thread::sleep_for(3000ms);  // past the fade-in: the globe turns
    keys({"space"});
    std::optional<int> code = intro.wait_exit(kHangLimit);
    ASSERT_TRUE(code.has_value()) << "the intro did not end after a key";
    EXPECT_EQ(*code, 0);
    EXPECT_NE(read_file(dir_ + "/stdout.txt").find("Coded and Drawn by Kelvarn [Brenmoor]"), std::string::npos);
}

TEST_F(WindowTest, CyclingColoursShowOnePhaseEverywhere) {
    // Only the rectangles of the colours that moved are redrawn at each
    // palette rotation: every pixel of the window must still show the same
    // moment of the rotation, one of those the headless run dumps tick after
    // tick over more than a whole turn of the colours.
    if (!find_program("import")) GTEST_SKIP() << "ImageMagick's import is needed";
    std::string script = "wait:500 Space wait:1000";
    constexpr int kMoments = 240;
    for (int i = 0; i < kMoments; ++i) script += " dump:p" + std::to_string(i) + " wait:55";
    const std::string dir = make_temp_dir("window-cycling");
    std::filesystem::copy_file(issue_, dir + "/Vorel.dat");
    ProcessResult run =
        run_process({bin_dir() + "/reader", "--headless", "--idle-limit", "100", "--keys", script}, dir);
    ASSERT_NE(run.exit_code, -1) << run.err;
    std::vector<RgbImage> moments;
    for (int i = 0; i < kMoments; ++i) moments.push_back(load_png(dir + "/p" + std::to_string(i) + ".png"));

    // Square pixels at twice the size: every pixel of mode 13h is 2x2.
    auto reader = start_reader({"--scale", "2", "--no-aspect"});
    const unsigned long window = wait_for_window();
    ASSERT_NE(window, 0u);
    open_menu(window);
    std::this_thread::sleep_for(500ms);
    // Stopped while it draws, a capture may hold half a frame: a few tries.
    bool one_moment = false;
    for (int attempt = 0; attempt < 3 && !one_moment; ++attempt) {
        reader->signal(SIGSTOP);
        std::optional<RgbImage> captured = capture(window);
        reader->signal(SIGCONT);
        ASSERT_TRUE(captured.has_value());
        ASSERT_EQ(captured->width, 640);
        const RgbImage shown = downsample(*captured, 2);
        for (const RgbImage& moment : moments) one_moment |= shown.rgb == moment.rgb;
        std::this_thread::sleep_for(300ms);
    }
    EXPECT_TRUE(one_moment) << "the window shows colours of different moments";
}

// The window's scaling at one window size: where the menu (320x200) must
// appear, and whether the window scales by whole multiples only.
struct ScalingCase {
    const char* name;
    std::vector<std::string> options;
    int window_width, window_height;
    int x, y, width, height;
};

// Named by its case in test listings.
void PrintTo(const ScalingCase& c, std::ostream* os) {
    *os << c.name;
}

const uint8_t* pixel_at(const RgbImage& image, int x, int y) {
    return &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
}

bool is_black(const uint8_t* p) {
    return p[0] == 0 && p[1] == 0 && p[2] == 0;
}

// The smallest rectangle that holds every pixel that is not black.
struct Box {
    int x = 0, y = 0, width = 0, height = 0;
};
Box lit_box(const RgbImage& image) {
    int left = image.width, right = -1, top = image.height, bottom = -1;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (is_black(pixel_at(image, x, y))) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? Box{} : Box{left, top, right - left + 1, bottom - top + 1};
}

// Checks a captured window against the display (`shown`, 320x200) placed at
// `c`: the centre of every display pixel's block shows that pixel exactly,
// and a window pixel that differs from the display pixel under it lies within
// one window pixel of a block's edge (blending at the edges, no smear).
void expect_sharp_picture(const RgbImage& window, const RgbImage& shown, const ScalingCase& c) {
    const double sx = static_cast<double>(c.width) / shown.width;
    const double sy = static_cast<double>(c.height) / shown.height;
    int wrong_centres = 0;
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            const int wx = c.x + static_cast<int>((x + 0.5) * sx);
            const int wy = c.y + static_cast<int>((y + 0.5) * sy);
            if (std::memcmp(pixel_at(window, wx, wy), pixel_at(shown, x, y), 3) != 0) ++wrong_centres;
        }
    }
    EXPECT_EQ(wrong_centres, 0) << c.name;
    int smeared = 0;
    int blended = 0;
    for (int wy = c.y; wy < c.y + c.height; ++wy) {
        for (int wx = c.x; wx < c.x + c.width; ++wx) {
            const double u = (wx - c.x + 0.5) / sx;
            const double v = (wy - c.y + 0.5) / sy;
            const int x = std::min(static_cast<int>(u), shown.width - 1);
            const int y = std::min(static_cast<int>(v), shown.height - 1);
            if (std::memcmp(pixel_at(window, wx, wy), pixel_at(shown, x, y), 3) == 0) continue;
            ++blended;
            const double edge_x = std::min(u - x, x + 1 - u) * sx;
            const double edge_y = std::min(v - y, y + 1 - v) * sy;
            if (edge_x > 1.0 && edge_y > 1.0) ++smeared;
        }
    }
    EXPECT_EQ(smeared, 0) << c.name << ": " << blended << " pixels differ from the display pixel under them";
    // Whole multiples show the display's pixels alone; between multiples
    // the edges are blended.
    const bool whole = c.width % shown.width == 0 && c.height % shown.height == 0;
    const bool integer_scale = std::find(c.options.begin(), c.options.end(), "--integer-scale") != c.options.end();
    if (whole) {
        EXPECT_EQ(blended, 0) << c.name;
    } else if (!integer_scale) {
        EXPECT_GT(blended, 0) << c.name;
    }
}

class WindowScaling : public WindowTest, public ::testing::WithParamInterface<ScalingCase> {};

TEST_P(WindowScaling, FillsTheWindowSharply) {
    const ScalingCase& c = GetParam();
    if (!find_program("import")) GTEST_SKIP() << "ImageMagick's import is needed";
    headless_dumps("wait:500 Space wait:1000 dump:menu");
    const RgbImage menu = load_png(headless_dir_ + "/menu.png");
    std::vector<std::string> args{"--scale", "1"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back("/-");
    auto reader = start_reader(args);
    const unsigned long window = wait_for_window();
    ASSERT_NE(window, 0u);
    place_and_open_menu(window, c.window_width, c.window_height);
    std::optional<RgbImage> captured = capture(window);
    ASSERT_TRUE(captured.has_value());
    ASSERT_EQ(captured->width, c.window_width);
    ASSERT_EQ(captured->height, c.window_height);
    const Box box = lit_box(*captured);
    EXPECT_EQ(box.x, c.x) << c.name;
    EXPECT_EQ(box.y, c.y) << c.name;
    EXPECT_EQ(box.width, c.width) << c.name;
    EXPECT_EQ(box.height, c.height) << c.name;
    expect_sharp_picture(*captured, menu, c);
    // Screenshots stay at the display's own size, whatever the window's.
    expect_same_picture(screenshot(1), menu, c.name);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowScaling,
                         ::testing::Values(
                             // Twice across, 2.4 times down.
                             ScalingCase{"Small", {}, 640, 480, 0, 0, 640, 480},
                             // Wider than 4:3: black columns either side.
                             ScalingCase{"Wide", {}, 1100, 720, 70, 0, 960, 720},
                             // Taller than 4:3, 3.125 times across: black rows above and below.
                             ScalingCase{"Tall", {}, 1000, 800, 0, 25, 1000, 750},
                             // Square pixels four times both ways: no blending at all.
                             ScalingCase{"WholeMultiple", {"--no-aspect"}, 1280, 800, 0, 0, 1280, 800},
                             // Whole multiples of the width only: three times, centred.
                             ScalingCase{"Integer", {"--integer-scale"}, 1000, 800, 20, 40, 960, 720}),
                         [](const ::testing::TestParamInfo<ScalingCase>& info) {
                             return std::string(info.param.name);
                         });

// Text sharpness at one window size: grey edge pixels (luminance 40..215)
// per white text pixel (above 215) in the middle of the first Newsletter
// page, at most `most`. A full-screen case runs on a screen of that size
// with --fullscreen and no window manager.
struct SharpTextCase {
    const char* name;
    int window_width, window_height;
    bool fullscreen;
    double most;
};

void PrintTo(const SharpTextCase& c, std::ostream* os) {
    *os << c.name;
}

double grey_edges_per_white_pixel(const RgbImage& image) {
    int grey = 0;
    int white = 0;
    for (int y = image.height / 4; y < image.height * 3 / 4; ++y) {
        for (int x = image.width / 4; x < image.width * 3 / 4; ++x) {
            const uint8_t* p = pixel_at(image, x, y);
            const double luminance = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
            if (luminance > 215) {
                ++white;
            } else if (luminance >= 40) {
                ++grey;
            }
        }
    }
    return white == 0 ? 1e9 : static_cast<double>(grey) / white;
}

class WindowText : public WindowTest, public ::testing::WithParamInterface<SharpTextCase> {
protected:
    std::string server_screen() const override {
        const SharpTextCase& c = GetParam();
        if (!c.fullscreen) return WindowTest::server_screen();
        return std::to_string(c.window_width) + "x" + std::to_string(c.window_height) + "x24";
    }
};

TEST_P(WindowText, HasNoGreyStrokes) {
    const SharpTextCase& c = GetParam();
    if (!find_program("import")) GTEST_SKIP() << "ImageMagick's import is needed";
    auto reader = start_reader(c.fullscreen ? std::vector<std::string>{"--fullscreen", "/-"}
                                            : std::vector<std::string>{"--scale", "1", "/-"});
    const unsigned long window = wait_for_window();
    ASSERT_NE(window, 0u);
    if (c.fullscreen) {
        open_menu(window);
    } else {
        place_and_open_menu(window, c.window_width, c.window_height);
    }
    keys({"Down", "Return"});
    std::this_thread::sleep_for(2500ms);
    std::optional<RgbImage> captured = capture(window);
    ASSERT_TRUE(captured.has_value());
    // Full screen without a window manager: the window is the whole screen.
    ASSERT_EQ(captured->width, c.window_width);
    ASSERT_EQ(captured->height, c.window_height);
    const double ratio = grey_edges_per_white_pixel(*captured);
    RecordProperty("grey_edges_per_white_pixel", std::to_string(ratio));
    std::printf("%s: %.3f grey edge pixels per white text pixel\n", c.name, ratio);
    EXPECT_LE(ratio, c.most) << c.name;
}

// The bound: what the page's own colours give unscaled (0.00 at 720x400,
// where no pixel is scaled), with room for a capture's rounding; a grey
// stroke edge from scaling costs a grey pixel per edge, 0.2 and more.
INSTANTIATE_TEST_SUITE_P(Sizes, WindowText,
                         ::testing::Values(SharpTextCase{"Default", 960, 720, false, 0.02},
                                           SharpTextCase{"Larger", 1280, 960, false, 0.02},
                                           SharpTextCase{"Smaller", 640, 480, false, 0.02},
                                           SharpTextCase{"FullHd", 1920, 1080, true, 0.02},
                                           SharpTextCase{"Uhd", 3840, 2160, true, 0.02}),
                         [](const ::testing::TestParamInfo<SharpTextCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(WindowTest, ScaleLargerThanTheDesktopIsCutWithAWarning) {
    // The screen is 1280x1024: the 320x240 picture fits four times.
    auto reader = start_reader({"--scale", "16", "/-"});
    const unsigned long window = wait_for_window();
    ASSERT_NE(window, 0u);
    ProcessResult geometry = xdotool({"getwindowgeometry", "--shell", std::to_string(window)});
    EXPECT_NE(geometry.out.find("WIDTH=1280"), std::string::npos) << geometry.out;
    EXPECT_NE(geometry.out.find("HEIGHT=960"), std::string::npos) << geometry.out;
    const std::string err = read_file(dir_ + "/stderr.txt");
    EXPECT_NE(err.find("--scale 16 does not fit"), std::string::npos) << err;
}

TEST_F(WindowTest, CtrlCAndSigtermEndTheReader) {
    for (auto [signal_number, expected] : {std::pair{SIGINT, kExitInterrupted}, std::pair{SIGTERM, kExitTerminated}}) {
        auto reader = start_reader({});
        ASSERT_NE(wait_for_window(), 0u);
        std::this_thread::sleep_for(300ms);
        reader->signal(signal_number);
        std::optional<int> code = reader->wait_exit(kHangLimit);
        ASSERT_TRUE(code.has_value()) << "signal " << signal_number << " did not end the reader";
        EXPECT_EQ(*code, expected);
        // The window is gone.
        std::this_thread::sleep_for(100ms);
        EXPECT_TRUE(xdotool({"search", "--name", "Vorel Digest"}).out.empty());
    }
}

// Ctrl+C copies the text screen as the headless run dumps it (trailing
// blanks cut), in UTF-8; the reader is opened at the page with --goto.
TEST_F(WindowTest, CtrlCCopiesTheTextScreen) {
    auto xclip = find_program("xclip");
    if (!xclip) GTEST_SKIP() << "xclip is needed";
    headless_dir_ = make_temp_dir("window-copy");
    std::filesystem::copy_file(issue_, headless_dir_ + "/Vorel.dat");
    const ProcessResult dump = run_process({bin_dir() + "/reader", "--headless", "--goto", "newsletter:40", "--keys",
                                            "dump:" + headless_dir_ + "/page Esc wait:2000 Up Up Enter"},
                                           headless_dir_);
    ASSERT_EQ(dump.exit_code, 0) << dump.err;
    std::string expected;
    for (std::string line : lines_of(read_file(headless_dir_ + "/page.txt"))) {
        line.erase(line.find_last_not_of(' ') + 1);
        expected += line + "\n";
    }
    ASSERT_NE(expected.find("Line: 40/"), std::string::npos) << expected;

    auto reader = start_reader({"--goto", "newsletter:40", "/-"});
    const unsigned long window = wait_for_window();
    ASSERT_NE(window, 0u);
    std::string copied;
    const auto until = Clock::now() + kHangLimit;
    while (copied != expected && Clock::now() < until) {
        keys({"ctrl+c"});
        copied = run_process({"/usr/bin/env", "DISPLAY=" + server_->display(), *xclip, "-o", "-selection", "clipboard"},
                             dir_, 10)
                     .out;
        if (copied != expected) std::this_thread::sleep_for(200ms);
    }
    EXPECT_EQ(copied, expected);
    // The key never reached the program: it is still in the viewer, and
    // Esc, Up, Up, Enter leave as always.
    keys({"Escape"});
    std::this_thread::sleep_for(1500ms);
    keys({"Up", "Up", "Return"});
    const std::optional<int> code = reader->wait_exit(kHangLimit);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
}

TEST_F(WindowTest, EndsWhenTheDisplayGoesAway) {
    // As any X client: the display server's end ends the program (Xlib says
    // so on standard error), rather than leaving it waiting on a connection
    // that is gone.
    auto reader = start_reader({});
    ASSERT_NE(wait_for_window(), 0u);
    keys({"space"});
    std::this_thread::sleep_for(500ms);
    server_->stop();
    std::optional<int> code = reader->wait_exit(kHangLimit);
    ASSERT_TRUE(code.has_value()) << "the reader did not end when its display went away";
    EXPECT_NE(*code, 0);
}

// A window destroyed by another client ends the program as a closed one:
// exit code 0 and no X error, in the menu (always drawing) and in the viewer
// (drawing nothing while nothing changes).
TEST_F(WindowTest, EndsAsClosedWhenTheWindowIsDestroyedFromOutside) {
    for (const bool in_viewer : {false, true}) {
        SCOPED_TRACE(in_viewer ? "viewer" : "menu");
        auto reader = start_reader({"/-"});
        const unsigned long window = wait_for_window();
        ASSERT_NE(window, 0u);
        open_menu(window);
        if (in_viewer) {
            keys({"Down", "Return"});
            std::this_thread::sleep_for(2500ms);
        }
        ASSERT_TRUE(destroy_window(server_->display(), window));
        std::optional<int> code = reader->wait_exit(kHangLimit);
        ASSERT_TRUE(code.has_value()) << "still running after its window was destroyed";
        EXPECT_EQ(*code, kExitWindowClosed) << read_file(dir_ + "/stderr.txt");
        EXPECT_EQ(read_file(dir_ + "/stderr.txt").find("rror"), std::string::npos) << read_file(dir_ + "/stderr.txt");
    }
}

// Started without a terminal (the test gives it none, as a file manager
// does), a reader that stops on a damaged issue also says why in a message
// box on the desktop, in the words the terminal gets, and exits with the code
// it has from a terminal once the box is closed.
TEST_F(WindowTest, WithoutATerminalAFailureIsShownInAMessageBox) {
    // Cut inside the title picture.
    std::filesystem::resize_file(dir_ + "/Vorel.dat", 30000);
    auto reader = start_reader({});
    unsigned long box = 0;
    const auto until = Clock::now() + 20s;
    while (box == 0 && Clock::now() < until) {
        box = window_titled("Vorel Digest: reader");
        if (box == 0) std::this_thread::sleep_for(50ms);
    }
    ASSERT_NE(box, 0u) << "no message box; the program said: " << read_file(dir_ + "/stderr.txt");
    // It waits for the box to be closed.
    EXPECT_FALSE(reader->wait_exit(300ms).has_value());
    ASSERT_TRUE(request_window_close(server_->display(), box));
    std::optional<int> code = reader->wait_exit(kHangLimit);
    ASSERT_TRUE(code.has_value()) << "still running after the box was closed";
    EXPECT_EQ(*code, 100);
    EXPECT_NE(read_file(dir_ + "/stdout.txt").find("Runtime error 100"), std::string::npos)
        << read_file(dir_ + "/stdout.txt");
    EXPECT_EQ(read_file(dir_ + "/stderr.txt"),
              "reader: Vorel.dat: the file ends inside the 64000-byte title picture (the reader stops with run-time "
              "error 100)\n");
}

// The timed waits of the reader after a key, in milliseconds: into a section
// (the fade-out before text mode) and the closing logo.
struct TripDurations {
    double into_section, closing;
};

TripDurations durations_of(const Trace& trace) {
    return {trace.time_of("mode 03") - trace.time_of("key 13 28", 1),
            trace.last_time_of("mode 03") - trace.time_of("key 13 28", 2)};
}

TEST_F(WindowTest, WaitsLastAsLongAsHeadless) {
    const std::string dir = make_temp_dir("window-timing");
    std::filesystem::copy_file(issue_, dir + "/Vorel.dat");
    ProcessResult headless = run_process({bin_dir() + "/reader", "--headless", "--trace", "trace.txt", "--keys",
                                          "wait:500 Space wait:1500 Down Enter wait:2500 Esc wait:2000 Up Up Enter"},
                                         dir);
    ASSERT_EQ(headless.exit_code, 0) << headless.err;
    const TripDurations expected = durations_of(read_trace(dir + "/trace.txt"));

    auto reader = start_reader({"--trace", "trace.txt"});
    const unsigned long window = wait_for_window();
    ASSERT_NE(window, 0u);
    open_menu(window);
    std::this_thread::sleep_for(500ms);
    keys({"Down", "Return"});
    std::this_thread::sleep_for(2500ms);
    keys({"Escape"});
    std::this_thread::sleep_for(2000ms);
    keys({"Up", "Up", "Return"});
    std::optional<int> code = reader->wait_exit(kHangLimit);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
    const TripDurations measured = durations_of(read_trace(dir_ + "/trace.txt"));

    // Never shorter; longer only by what a busy machine's sleeps oversleep,
    // far less than the 1 ms per step that an idle key poll once added.
    const auto expect_close = [](double window_ms, double headless_ms, const char* what) {
        ASSERT_GT(headless_ms, 400.0) << what;
        EXPECT_GE(window_ms, headless_ms - 1.0) << what;
        EXPECT_LE(window_ms, headless_ms * 1.05 + 25.0) << what;
    };
    expect_close(measured.into_section, expected.into_section, "into a section");
    expect_close(measured.closing, expected.closing, "closing logo");
}

TEST_F(WindowTest, WithoutADisplayItSaysSoInOneLine) {
    Child reader({bin_dir() + "/reader"}, dir_, "");
    std::optional<int> code = reader.wait_exit(kHangLimit);
    ASSERT_TRUE(code.has_value()) << "hangs without a display";
    EXPECT_NE(*code, 0);
    const std::string err = read_file(dir_ + "/stderr.txt");
    EXPECT_NE(err.find("--headless"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

}  // namespace

// A display that takes the connection and never answers would hold the X
// library for ever; one that is not there makes SDL fall back to a driver
// that draws nowhere, and a program that nobody sees would never end. It must say there is no display instead, with exit code 1.
TEST(WindowWithoutDisplay, ADisplayThatNeverAnswersIsNoDisplay) {
    const std::string dir = make_temp_dir("silent-display");
    write_file(dir + "/Vorel.dat",
               make_issue_file(3, std::string(kTitlePictureBytes, '\1'), {"A\r\n", "B\r\n", "C\r\n"}));
    // A display number of its own: the first free one from a place that
    // depends on the process, skipping any with a server's lock file or
    // socket. Binding never replaces a socket, so a live server's is never
    // touched, and only the socket made here is removed afterwards.
    mkdir("/tmp/.X11-unix", 01777);
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    std::string number;
    std::string socket_path;
    for (int tries = 0; tries < 1000 && number.empty(); ++tries) {
        const std::string candidate = std::to_string(1000 + (getpid() + tries) % 9000);
        struct stat existing {};
        if (stat(("/tmp/.X" + candidate + "-lock").c_str(), &existing) == 0) continue;
        const std::string path = "/tmp/.X11-unix/X" + candidate;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        if (bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) continue;
        number = candidate;
        socket_path = path;
    }
    ASSERT_FALSE(number.empty()) << "no free display number";
    ASSERT_EQ(listen(listener, 8), 0);
    for (const char* program : {"reader", "intro"}) {
        SCOPED_TRACE(program);
        Child child({bin_dir() + "/" + program}, dir, ":" + number);
        const std::optional<int> code = child.wait_exit(kHangLimit);
        ASSERT_TRUE(code.has_value()) << "runs unseen";
        EXPECT_EQ(*code, 1);
        const std::string err = read_file(dir + "/stderr.txt");
        EXPECT_NE(err.find("no display found (DISPLAY=:" + number +
                           " does not answer); run with --headless to use no window\n"),
                  std::string::npos)
            << err;
        EXPECT_EQ(read_file(dir + "/stdout.txt"), "");
    }
    close(listener);
    unlink(socket_path.c_str());
    // No server there at all: SDL's fallback must not count either.
    Child child({bin_dir() + "/intro"}, dir, ":" + number);
    const std::optional<int> code = child.wait_exit(kHangLimit);
    ASSERT_TRUE(code.has_value()) << "runs unseen";
    EXPECT_EQ(*code, 1);
    const std::string err = read_file(dir + "/stderr.txt");
    EXPECT_NE(err.find("no display found (DISPLAY=:" + number + " does not answer)"), std::string::npos) << err;
}
