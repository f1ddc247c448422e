// The registry of host backends and the host options' parser.
#include "common/platform/backend.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace {

// A function-local static is built on first use, so BackendRegistration objects in other files can
// register during static initialisation in any order.
std::vector<Backend*>& registry() {
    static std::vector<Backend*> backends;
    return backends;
}

bool parse_int(const std::string& text, int32_t low, int32_t high, int32_t& value) {
    // strtol reads an empty string as 0 with nothing consumed, so "--mem=" would otherwise pass as
    // 0.
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // errno catches values past the range of long, and *end catches trailing text such as 12x.
    // `value` is set only on success, so a failed option leaves its target unchanged.
    if (errno != 0 || *end != '\0' || parsed < low || parsed > high) return false;
    value = static_cast<int32_t>(parsed);
    return true;
}

}  // namespace

BackendRegistration::BackendRegistration(Backend& backend) {
    registry().push_back(&backend);
}

std::vector<Backend*> registered_backends() {
    // A copy, sorted stably: backends of equal preference keep their registration order.
    std::vector<Backend*> backends = registry();
    std::stable_sort(backends.begin(), backends.end(),
                     [](const Backend* a, const Backend* b) { return a->preference() < b->preference(); });
    return backends;
}

void OptionList::flag(std::string name, std::string help, bool& target) {
    // The lambda keeps a reference, so `target` must outlive every parse call. The assignment
    // yields true, so a flag never fails.
    options_.push_back(
        {std::move(name), {}, std::move(help), [&target](const std::string&, std::string&) { return target = true; }});
}

void OptionList::text(std::string name, std::string value_name, std::string help, std::string& target) {
    options_.push_back(
        {std::move(name), std::move(value_name), std::move(help), [&target](const std::string& value, std::string&) {
             target = value;
             return true;
         }});
}

void OptionList::number(std::string name, std::string value_name, int32_t low, int32_t high, std::string help,
                        int32_t& target) {
    // Copied before `name` is moved into the Option, so the error message still has the name.
    const std::string option = name;
    options_.push_back({std::move(name), std::move(value_name), std::move(help),
                        [&target, low, high, option](const std::string& value, std::string& error) {
                            if (parse_int(value, low, high, target)) return true;
                            error = option + " takes a whole number from " + std::to_string(low) + " to " +
                                    std::to_string(high) + ", not '" + value + "'";
                            return false;
                        }});
}

void OptionList::custom(std::string name, std::string value_name, std::string help,
                        std::function<bool(const std::string&, std::string&)> take) {
    options_.push_back({std::move(name), std::move(value_name), std::move(help), std::move(take)});
}

void OptionList::heading(std::string title) {
    // An empty name marks a heading; parse never matches it, because every word it looks up starts
    // with --.
    options_.push_back({{}, {}, std::move(title), {}});
}

bool OptionList::parse(int argc, char** argv, std::vector<std::string>& program_args, std::string& error) const {
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        if (word == "--") {
            // The host's options end here; the rest is the program's, as it is.
            program_args.insert(program_args.end(), argv + i + 1, argv + argc);
            break;
        }
        // Only words starting with -- are host options; -x, slash switches and a lone - go to the
        // program in their place.
        if (word.rfind("--", 0) != 0) {
            program_args.push_back(word);
            continue;
        }
        std::string value;
        bool has_value = false;
        // Split at the first '=': "--keys=a=b" gives the value "a=b".
        if (const size_t eq = word.find('='); eq != std::string::npos) {
            value = word.substr(eq + 1);
            word = word.substr(0, eq);
            has_value = true;
        }
        const auto option =
            std::find_if(options_.begin(), options_.end(), [&](const Option& o) { return o.name == word; });
        if (option == options_.end()) {
            error = "unknown option " + word;
            return false;
        }
        if (option->value_name.empty()) {
            if (has_value) {
                error = word + " takes no value";
                return false;
            }
        } else if (!has_value) {
            // The next word is the value even if it starts with --; a missing one is an error.
            if (i + 1 >= argc) {
                error = word + " needs a value";
                return false;
            }
            value = argv[++i];
        }
        // Stops at the first failing option; program_args may already hold earlier words.
        if (!option->take(value, error)) return false;
    }
    return true;
}

std::string OptionList::help() const {
    std::string out;
    for (const Option& o : options_) {
        // A heading prints a blank line, then its title with a colon.
        if (o.name.empty()) {
            out += "\n" + o.help + ":\n";
            continue;
        }
        std::string left = "  " + o.name + (o.value_name.empty() ? "" : " " + o.value_name);
        // The help column starts at 22; a longer option takes a line of its own.
        if (left.size() >= 22) {
            out += left + "\n";
            left.clear();
        }
        // Pads the option column to 22 characters: "  --keys STEPS" is 14 and gets 8 spaces.
        left.resize(22, ' ');
        size_t start = 0;
        for (;;) {
            const size_t end = o.help.find('\n', start);
            out += left + o.help.substr(start, end == std::string::npos ? end : end - start) + "\n";
            if (end == std::string::npos) break;
            // Each further line of a multi-line help is indented to the same column.
            left.assign(22, ' ');
            start = end + 1;
        }
    }
    return out;
}
