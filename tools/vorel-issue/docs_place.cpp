/*
 * Finds the docs by resolving /proc/self/exe and using VOREL_INSTALLED_DOC_DIR beside the
 * executable when authoring.md is there, else the relative "docs".
 */
#include "tools/vorel-issue/docs_place.h"

#include <filesystem>

std::string docs_place() {
    std::error_code failed;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (failed) return "docs";
    const std::filesystem::path installed =
        (self.parent_path() / VOREL_INSTALLED_DOC_DIR).lexically_normal();
    if (std::filesystem::exists(installed / "authoring.md", failed)) return installed.string();
    return "docs";
}
