// How a host backend plugs into the platform. Each backend (host/<name>/)
// defines one Backend and registers it with a static BackendRegistration in a
// source file of its own that the build links into every program; the
// platform never names a backend. At start the platform parses the command
// line with the options of every registered backend, then opens the one that
// was asked for, or else the first by preference that can open.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/platform/host_interface.h"

// The host options a command line may carry ("--name" or "--name=value").
class OptionList {
public:
    // --name sets `target` to true.
    void flag(std::string name, std::string help, bool& target);
    // --name VALUE stores the text.
    void text(std::string name, std::string value_name, std::string help, std::string& target);
    // --name N, a whole number in [low, high].
    void number(std::string name, std::string value_name, int32_t low, int32_t high, std::string help, int32_t& target);
    // --name VALUE handed to `take`, which returns false with `error` set.
    void custom(std::string name, std::string value_name, std::string help,
                std::function<bool(const std::string& value, std::string& error)> take);
    // A heading for the options declared after it in --help.
    void heading(std::string title);

    // Takes the host options out of argv; the rest (DOS switches such as /?)
    // go to `program_args` untouched, and so does every word after a lone
    // "--", which ends the host options. False with `error` on a bad option.
    bool parse(int argc, char** argv, std::vector<std::string>& program_args, std::string& error) const;
    // The options' help, one or more lines each.
    std::string help() const;

private:
    struct Option {
        std::string name;  // "--keys"; empty for a heading
        std::string value_name;  // empty for a flag
        std::string help;
        std::function<bool(const std::string& value, std::string& error)> take;
    };
    std::vector<Option> options_;
};

class Backend {
public:
    virtual ~Backend() = default;

    // A short name for messages ("headless", "window").
    virtual const char* name() const = 0;
    // When no backend is asked for, lower values are tried first.
    virtual int preference() const = 0;
    // Declares the backend's own options; their values are the backend's.
    virtual void declare_options(OptionList&) {}
    // After parsing: its own options ask for this backend (--headless).
    virtual bool asked_for() const { return false; }
    // Opened only when asked for (a virtual clock is never a surprise).
    virtual bool only_when_asked() const { return false; }
    // After parsing: checks the backend's own option values.
    virtual bool check_options(std::string& /*error*/) { return true; }
    // Opens the host; null with `error` when it cannot (no display).
    virtual std::unique_ptr<Host> open(const HostOptions& options, std::string& error) = 0;
    // A host that stands in when no backend could open: it runs the program
    // as far as its first video mode set, which ends it with `error` and exit
    // code kExitNoDisplay (so `reader /?` still works without a display).
    // Null when this backend cannot stand in.
    virtual std::unique_ptr<Host> open_stand_in(const HostOptions&, const std::string& /*error*/) { return nullptr; }
};

struct BackendRegistration {
    explicit BackendRegistration(Backend& backend);
};

// The registered backends, by preference.
std::vector<Backend*> registered_backends();
