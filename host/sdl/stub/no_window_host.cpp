// Built when the window backend is left out (no SDL2, or VOREL_WINDOW off).
#include "common/platform/host.h"

std::unique_ptr<Host> make_window_host(const HostOptions&, std::string& error) {
    error = "this build has no window backend; run with --headless";
    return nullptr;
}
