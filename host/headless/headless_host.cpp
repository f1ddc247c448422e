// The headless host: no window, a virtual clock, a key script and dumps.
// Delays and retrace waits advance the clock at once and an idle keyboard poll
// advances it by a small fixed step, so a run is fast and repeatable to the
// byte.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "common/platform/host.h"
#include "common/platform/machine.h"
#include "host/headless/key_script.h"
#include "host/render/render.h"

namespace {

constexpr uint64_t kNsPerMs = 1000000;
constexpr uint64_t kIdleStepNs = 10000;  // 10 us per empty keyboard poll

void write_terminal_screen() {
    const std::string screen = text_screen_for_terminal(machine(), isatty(STDOUT_FILENO) != 0);
    std::fputs(screen.c_str(), stdout);
    std::fflush(stdout);
}

void write_dump(const std::string& path, uint64_t now_ns) {
    RgbImage image;
    render_display(machine(), now_ns, image);
    std::string error;
    if (!write_png_rgb(path + ".png", image, error))
        std::fprintf(stderr, "dump: %s\n", error.c_str());
    if (machine().bios_mode == kModeText) {
        if (FILE* f = std::fopen((path + ".txt").c_str(), "wb")) {
            const std::string text = text_screen_utf8(machine());
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        } else {
            std::fprintf(stderr, "dump: cannot write %s.txt\n", path.c_str());
        }
    }
}

class HeadlessHost : public Host {
public:
    HeadlessHost(const HostOptions& options, std::string no_display_error)
        : options_(options), no_display_error_(std::move(no_display_error)) {
        std::string error;
        parse_key_script(options.keys, steps_, error);  // checked before the run
    }

    uint64_t now_ns() override { return clock_ns_; }

    void wait_until(uint64_t t_ns) override {
        if (t_ns > clock_ns_) clock_ns_ = t_ns;
        run_script();
    }

    void idle() override {
        clock_ns_ += kIdleStepNs;
        run_script();
    }

    void poll() override {
        run_script();
        if (next_step_ == steps_.size() && !steps_.empty() &&
            clock_ns_ >= script_time_ns_ + options_.idle_limit_ms * kNsPerMs) {
            std::fprintf(stderr, "headless: the key script ended %d ms ago; stopping\n",
                         options_.idle_limit_ms);
            throw ProgramEnd{kExitScriptIdle};
        }
        if (steps_.empty() && clock_ns_ >= options_.idle_limit_ms * kNsPerMs * 10) {
            std::fprintf(stderr, "headless: no key script and nothing ended the program; stopping\n");
            throw ProgramEnd{kExitScriptIdle};
        }
    }

    void video_mode_set(uint8_t) override {
        if (!no_display_error_.empty()) {
            std::fprintf(stderr, "%s\n", no_display_error_.c_str());
            throw ProgramEnd{1};
        }
    }

    void bell() override {
        if (!options_.terminal) return;
        std::fputc('\a', stdout);
        std::fflush(stdout);
    }

    void program_ended(int) override {
        if (!options_.exit_dump.empty()) write_dump(options_.exit_dump, clock_ns_);
        if (options_.terminal) write_terminal_screen();
    }

private:
    // Applies every step whose moment has come.
    void run_script() {
        while (next_step_ < steps_.size() && clock_ns_ >= script_time_ns_) {
            const ScriptStep& step = steps_[next_step_++];
            switch (step.kind) {
            case ScriptStep::Kind::key:
                keyboard_push(step.key_word);
                break;
            case ScriptStep::Kind::wait:
                script_time_ns_ += step.wait_ms * kNsPerMs;
                break;
            case ScriptStep::Kind::dump:
                write_dump(step.path, clock_ns_);
                break;
            }
        }
    }

    HostOptions options_;
    std::string no_display_error_;
    std::vector<ScriptStep> steps_;
    size_t next_step_ = 0;
    uint64_t clock_ns_ = 0;
    uint64_t script_time_ns_ = 0;
};

}  // namespace

std::unique_ptr<Host> make_headless_host(const HostOptions& options) {
    return std::make_unique<HeadlessHost>(options, std::string());
}

std::unique_ptr<Host> make_no_display_host(const HostOptions& options, const std::string& error) {
    return std::make_unique<HeadlessHost>(options, error);
}
