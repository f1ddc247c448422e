/*
 * Counts up from the caller's counter, probing each candidate name until one does not exist yet.
 */
#include "host/sdl/screenshot_file.h"

#include <sys/stat.h>

#include <cstdio>

std::string next_screenshot_path(const std::string& directory, int& counter) {
    for (;;) {
        ++counter;
        char name[32];
        std::snprintf(name, sizeof name, "vorel_%04d.png", counter);
        std::string path = directory.empty() ? name : directory + "/" + name;
        struct stat info {};
        // lstat, not stat, so a dangling link still counts as taken.
        if (lstat(path.c_str(), &info) != 0) return path;
    }
}
