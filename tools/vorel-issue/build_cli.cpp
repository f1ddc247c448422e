/*
 * Command-line setup shared by the tool's CLI11 subcommands. add_text_options attaches the options
 * that decide how text becomes an issue's lines, and written_as builds a validator that refuses an
 * output name whose extension names another format.
 */
#include "tools/vorel-issue/build_cli.h"

#include <strings.h>

#include "common/issue_format/issue_format.h"

void add_text_options(CLI::App& command, TextOptions& options) {
    auto* strict = command.add_flag("--strict", options.strict,
                                    "A character code page 437 lacks is an error even where it has a stand-in "
                                    "(curly quotes, dashes, the ellipsis, ...) or a nearest letter (\u0161 as s)");
    // The replace flag cannot be given together with --strict.
    command
        .add_flag(kReplaceUnshowableOption, options.replace_unshowable,
                  "A character with neither (CJK, emoji, most symbols) becomes ? (counted) instead of an error")
        ->excludes(strict);
    // Tab size is limited to 1 through kLineBytes, and the default is shown in help.
    command.add_option("--tab-size", options.tab_size, "Tabs become spaces up to the next multiple of N columns")
        ->check(CLI::Range(1, static_cast<int>(kLineBytes)))
        ->capture_default_str()
        ->type_name("N");
    command.add_flag("--keep-tabs", options.keep_tabs,
                     "Keep tabs as they are: the viewer shows each as a circle (one warning)");
    // --no-wrap has no bound variable: its callback clears options.wrap, so wrap keeps its earlier
    // value when the flag is absent.
    command.add_flag(
        "--no-wrap", [&options](int64_t) { options.wrap = false; },
        "Do not wrap lines wider than 80 columns: the viewer cuts them (one warning)");
}

CLI::Validator written_as(const std::string& extension, const std::string& format) {
    return CLI::Validator(
        [extension, format](std::string& name) -> std::string {
            const size_t slash = name.find_last_of('/');
            const size_t base = slash == std::string::npos ? 0 : slash + 1;
            const size_t dot = name.find_last_of('.');
            // No extension: none, a leading dot (".title"), or a bare dot.
            if (dot == std::string::npos || dot <= base || dot + 1 == name.size()) return {};
            // The comparison starts at the dot and ignores case, so extension is given with its
            // dot: with ".dat", "a/B.DAT" passes and "a/b.txt" gets the message below.
            if (strcasecmp(name.c_str() + dot, extension.c_str()) == 0) return {};
            return name + " names another format; this is written as " + format + ", name it *" + extension;
        },
        "", "written as " + format);
}
