// Linked into every program: makes the window backend available.
#include "host/sdl/window_backend.h"

namespace {
const BackendRegistration registration(window_backend());
}  // namespace
