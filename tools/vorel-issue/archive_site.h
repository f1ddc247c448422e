// `vorel-issue site`: a folder of issues as a static archive that any web
// host serves as it is (layout in docs/archive.md): the shelf page, one
// shared copy of the browser edition with every issue file beside it, each
// issue's HTML edition and cover, and the search index. Adding issues to an
// archive keeps those already in it; every file whose contents are already
// there is left alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SiteCommand {
    std::string output;  // the archive's folder
    std::vector<std::string> inputs;  // issue files, or folders of them
    std::string web;  // the built browser edition (scripts/build-web.sh's site)
};

struct SiteReport {
    uint32_t issues = 0;  // in the archive after the build
    uint32_t added = 0;  // new to it
    uint32_t skipped = 0;  // inputs that are no issue files
    uint64_t files = 0;  // the archive's files
    uint64_t written = 0;  // of those, written by this build
    uint64_t index_files = 0;
};

// Prints a line per skipped input to standard error. Exit code 0, or 1 when
// an input was skipped or the archive could not be written.
int build_site(const SiteCommand& command, SiteReport& report);
