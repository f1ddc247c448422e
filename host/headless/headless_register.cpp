// Linked into every program: makes the headless backend available.
#include "host/headless/headless_backend.h"

namespace {
const BackendRegistration registration(headless_backend());
}  // namespace
