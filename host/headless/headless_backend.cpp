// The headless backend: chosen with --headless, and the stand-in that reports
// a missing display when no other backend could open.
#include "host/headless/headless_backend.h"

#include "host/headless/headless_host.h"
#include "host/headless/key_script.h"

namespace {

class HeadlessBackend final : public Backend {
public:
    const char* name() const override { return "headless"; }
    int preference() const override { return 100; }
    bool only_when_asked() const override { return true; }
    bool asked_for() const override { return options_.asked; }

    void declare_options(OptionList& list) override {
        list.heading("Headless");
        // These list entries bind to the fields of options_, so option parsing fills options_
        // before check_options and open read it.
        list.flag("--headless", "no window; virtual time, for scripts and tests", options_.asked);
        list.text("--keys", "\"STEPS\"",
                  "headless key script: key names (Enter Esc Up Down Left\n"
                  "Right PgUp PgDn Home End Space Tab Backspace F1..F12, or one\n"
                  "printable character), wait:MS, dump:PATH (PATH.png, and\n"
                  "PATH.txt in text mode), separated by blanks",
                  options_.keys);
        list.text("--dump-at-exit", "PATH",
                  "headless: when the program ends, a dump of its last\n"
                  "screen as with dump:PATH (early exits included)",
                  options_.exit_dump);
        // The range limits the value to one day: 86400000 ms is 24 × 3600 × 1000.
        list.number("--idle-limit", "MS", 0, 86400000,
                    "headless: stop this long after the script ends, or after\n"
                    "the start without a script (default 60000; exit code 124)",
                    options_.idle_limit_ms);
    }

    // The script is parsed here only to validate it and the steps are thrown away. HeadlessHost
    // parses it again and ignores the error, relying on this check having passed.
    bool check_options(std::string& error) override {
        std::vector<ScriptStep> steps;
        if (parse_key_script(options_.keys, steps, error)) return true;
        error = "--keys: " + error;
        return false;
    }

    // The error argument goes unused because opening a headless host does not fail.
    std::unique_ptr<Host> open(const HostOptions& options, std::string&) override {
        return make_headless_host(options, options_);
    }

    // The error passed here is kept, and the program's first video mode set prints it and exits
    // with kExitNoDisplay.
    std::unique_ptr<Host> open_stand_in(const HostOptions& options, const std::string& error) override {
        return make_headless_host(options, options_, error);
    }

private:
    HeadlessOptions options_;
};

}  // namespace

Backend& headless_backend() {
    // A function-local static gives one backend per program, built on the first call.
    static HeadlessBackend backend;
    return backend;
}
