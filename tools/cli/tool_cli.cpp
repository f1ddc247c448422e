/*
 * Wraps CLI11 parsing so that help, version and usage errors end the tool with an exit code.
 * parse_command_line catches CLI11's exceptions and finds the innermost subcommand given. It then
 * prints that command's help, or its usage through usage_error, which names the full command path.
 */
#include "tools/cli/tool_cli.h"

#include <iostream>

#include "common/version/version.h"

namespace {

const CLI::App& root_of(const CLI::App& app) {
    const CLI::App* root = &app;
    while (root->get_parent() != nullptr) root = root->get_parent();
    return *root;
}

// "vorel-issue build" for a subcommand, "vorel-issue" for the tool.
std::string full_name(const CLI::App& app) {
    if (app.get_parent() == nullptr) return app.get_name();
    return full_name(*app.get_parent()) + " " + app.get_name();
}

// The command the user reached: the innermost subcommand given.
const CLI::App& reached_command(const CLI::App& app) {
    const auto given = app.get_subcommands();
    // Follows the first subcommand given at each level.
    return given.empty() ? app : reached_command(*given.front());
}

}  // namespace

void add_version_flag(CLI::App& app) {
    app.set_version_flag("--version", app.get_name() + " " + std::string(kVorelVersion), "Print the version and exit");
}

int usage_error(const CLI::App& command, const std::string& message) {
    const std::string name = full_name(command);
    std::cerr << root_of(command).get_name() << ": " << message << "\n"
              << CLI::Formatter().make_usage(&command, name) << "Run '" << name << " --help' for more.\n";
    return kExitUsage;
}

std::optional<int> parse_command_line(CLI::App& app, int argc, char** argv) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        const CLI::App& command = reached_command(app);
        const CLI::App* parent = command.get_parent();
        // The parent's full name is passed as the prefix so the help's usage line shows the whole
        // command.
        std::cout << command.help(parent != nullptr ? full_name(*parent) : "");
        return kExitOk;
    } catch (const CLI::CallForVersion& version) {
        std::cout << version.what() << "\n";
        return kExitOk;
    } catch (const CLI::ParseError& error) {
        // A word where a command belongs is named as such.
        const CLI::App& command = reached_command(app);
        // At the root, with subcommands defined and a word left unconsumed, that word stood where
        // a command belongs, so it is named instead of using CLI11's message.
        if (&command == &app && !app.get_subcommands({}).empty() && !app.remaining().empty())
            return usage_error(app, "unknown command '" + app.remaining().front() + "'");
        return usage_error(command, error.what());
    }
    return std::nullopt;
}
