// The headless host: no window, a virtual clock, a key script and dumps.
// Delays and retrace waits advance the clock at once and an idle keyboard poll
// advances it by a small fixed step, so a run is fast and repeatable to the
// byte.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/platform/machine_view.h"
#include "common/platform/program.h"
#include "common/platform/timing.h"
#include "host/headless/headless_host.h"
#include "host/headless/key_script.h"
#include "host/place/place_seeker.h"
#include "host/render/render.h"

namespace {

void write_terminal_screen() {
    const std::string screen = text_screen_for_terminal(emulated_pc(), isatty(STDOUT_FILENO) != 0);
    std::fputs(screen.c_str(), stdout);
    std::fflush(stdout);
}

void write_dump(const std::string& path, uint64_t now_ns) {
    RgbImage image;
    render_display(emulated_pc(), now_ns, image);
    std::string error;
    if (!write_png_rgb(path + ".png", image, error)) std::fprintf(stderr, "dump: %s\n", error.c_str());
    if (emulated_pc().bios_mode == kModeText) {
        FILE* f = std::fopen((path + ".txt").c_str(), "wb");
        const std::string text = text_screen_utf8(emulated_pc());
        const bool written = f != nullptr && std::fwrite(text.data(), 1, text.size(), f) == text.size();
        if ((f != nullptr && std::fclose(f) != 0) || !written)
            std::fprintf(stderr, "dump: cannot write %s.txt: %s\n", path.c_str(), std::strerror(errno));
    }
}

class HeadlessHost : public Host {
public:
    HeadlessHost(const HostOptions& options, const HeadlessOptions& headless, std::string no_display_error)
        : options_(options), headless_(headless), no_display_error_(std::move(no_display_error)) {
        std::string error;
        parse_key_script(headless.keys, steps_, error);  // checked before the run
        seeker_.aim_from_option(options.goto_place);
    }

    uint64_t now_ns() override { return clock_ns_; }

    void wait_until(uint64_t t_ns) override {
        if (t_ns > clock_ns_) clock_ns_ = t_ns;
        if (!seeker_.seeking()) run_script();
    }

    void idle() override {
        clock_ns_ += kIdleStepNs;
        // A seek under way presses its keys while the program waits for
        // one; the key script starts once it has ended.
        if (seeker_.seeking()) {
            if (const uint16_t key = seeker_.next_key(emulated_pc())) keyboard_push(key);
            if (!seeker_.seeking()) script_time_ns_ = clock_ns_;
            return;
        }
        run_script();
    }

    void poll() override {
        if (!seeker_.seeking()) run_script();
        // The idle limit bounds a seek too: one that has not arrived by then
        // never will.
        if (seeker_.seeking() && clock_ns_ >= static_cast<uint64_t>(headless_.idle_limit_ms) * kNsPerMs) {
            std::fprintf(stderr, "headless: the --goto place was not reached in %d ms; stopping\n",
                         headless_.idle_limit_ms);
            throw ProgramEnd{kExitScriptIdle};
        }
        // Without a script, the script ended at the start.
        if (next_step_ == steps_.size() && clock_ns_ >= script_time_ns_ + headless_.idle_limit_ms * kNsPerMs) {
            if (steps_.empty()) {
                std::fprintf(stderr, "headless: no key script, and %d ms passed; stopping\n", headless_.idle_limit_ms);
            } else {
                std::fprintf(stderr, "headless: the key script ended %d ms ago; stopping\n", headless_.idle_limit_ms);
            }
            throw ProgramEnd{kExitScriptIdle};
        }
    }

    void video_mode_set(uint8_t) override {
        if (!no_display_error_.empty()) {
            std::fprintf(stderr, "%s\n", no_display_error_.c_str());
            throw ProgramEnd{kExitNoDisplay};
        }
    }

    void bell() override {
        if (!options_.terminal) return;
        std::fputc('\a', stdout);
        std::fflush(stdout);
    }

    void program_ended(int) override {
        if (!headless_.exit_dump.empty()) write_dump(headless_.exit_dump, clock_ns_);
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
    HeadlessOptions headless_;
    std::string no_display_error_;
    std::vector<ScriptStep> steps_;
    size_t next_step_ = 0;
    uint64_t clock_ns_ = 0;
    uint64_t script_time_ns_ = 0;
    PlaceSeeker seeker_{options_.screen_model};
};

}  // namespace

std::unique_ptr<Host> make_headless_host(const HostOptions& options, const HeadlessOptions& headless,
                                         std::string stand_in_error) {
    return std::make_unique<HeadlessHost>(options, headless, std::move(stand_in_error));
}

void boot_headless_machine(const HostOptions& options, const std::vector<std::string>& program_args,
                           const std::string& key_script) {
    HostOptions quiet = options;
    quiet.terminal = false;
    HeadlessOptions headless;
    headless.keys = key_script;
    boot_machine(make_headless_host(quiet, headless), quiet, program_args);
}
