// The window backend: the default wherever a display can be opened.
#include "host/sdl/window_backend.h"

#include "host/sdl/window_host.h"

namespace {

// Holds the window options the command line fills, and passes them to open_window_host when the
// platform opens the host.
class WindowBackend final : public Backend {
public:
    const char* name() const override { return "window"; }
    int preference() const override { return 10; }

    void declare_options(OptionList& list) override {
        list.heading("Window");
        // The scale is a number from 1 to 16, stored in options_.scale.
        list.number("--scale", "N", 1, 16, "integer scale factor (default: fit the desktop)", options_.scale);
        list.flag("--fullscreen", "start in fullscreen (Alt+Enter toggles)", options_.fullscreen);
        list.flag("--no-aspect", "square pixels instead of 4:3", options_.square_pixels);
        list.flag("--integer-scale", "whole multiples only (default: fill the window, kept sharp)",
                  options_.integer_scale);
    }

    std::unique_ptr<Host> open(const HostOptions& options, std::string& error) override {
        return open_window_host(options, options_, error);
    }

private:
    WindowOptions options_;
};

}  // namespace

// A function-local static: built on first call and the same object every time, so options parsed
// into it reach open.
Backend& window_backend() {
    static WindowBackend backend;
    return backend;
}
