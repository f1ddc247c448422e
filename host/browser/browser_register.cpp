// Linked into every program of the web build: makes the browser backend
// available.
#include "host/browser/browser_backend.h"

namespace {
const BackendRegistration registration(browser_backend());
}  // namespace
