// The desktop window host (SDL2).
#pragma once

#include <memory>
#include <string>

#include "common/platform/host_interface.h"
#include "host/sdl/window_view.h"

// Null with `error` when no display can be opened.
std::unique_ptr<Host> open_window_host(const HostOptions& options, const WindowOptions& window, std::string& error);
