// The browser backend: the only one in the web build, so it is always the
// one opened. It has no options of its own; the page passes the platform's
// (--data for the reader's issue file).
#include "host/browser/browser_backend.h"

#include "host/browser/browser_host.h"

namespace {

class BrowserBackend final : public Backend {
public:
    const char* name() const override { return "browser"; }
    int preference() const override { return 0; }

    std::unique_ptr<Host> open(const HostOptions& options, std::string&) override { return open_browser_host(options); }
};

}  // namespace

Backend& browser_backend() {
    static BrowserBackend backend;
    return backend;
}
