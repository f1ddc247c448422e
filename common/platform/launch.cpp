// Starting a program from a process's command line: the host options of the
// platform and of every registered backend, --help and --version, and the
// choice of the backend.
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/issue_format/archive_layout.h"
#include "common/platform/backend.h"
#include "common/platform/program.h"
#include "common/platform/platform.h"
#include "common/platform/session.h"
#include "common/version/version.h"

namespace {

void declare_platform_options(OptionList& list, HostOptions& options, const ProgramInfo& info) {
    list.flag("--help", "this text", options.help);
    list.flag("--version", "the program's version", options.version);
    if (info.data_file) {
        list.text("--data", "PATH",
                  std::string("the file to read as ") + info.data_file + " (default: " + info.data_file +
                      " in the current folder,\nelse the one installed with the program" +
                      (options.installed_data_path.empty() ? std::string() : ":\n" + options.installed_data_path) + ")",
                  options.data_path);
        list.text("--archive", "DIR",
                  "an archive that vorel-issue site wrote: --data names an\nissue file in it (as vorel-issue search prints them)",
                  options.archive_path);
        // The host reads the place off the screen (the program's screen
        // model, host/place) and says so when the value names no place: a
        // link that no longer fits is ignored, never a reason not to start.
        list.custom("--goto", "SECTION[:LINE]",
                    "open the section (article, newsletter, memberlist) with\n"
                    "LINE at the top of the page, pressing the keys a reader\n"
                    "would press, at the program's pace",
                    [&options](const std::string& value, std::string&) {
                        options.goto_place = value;
                        return true;
                    });
    }
    list.number("--mem", "BYTES", 0, 655360,
                "free conventional memory at start (default " + std::to_string(kDefaultMemory) + ")", options.memory);
    list.flag("--no-vga", "an adapter that does not take mode 13h", options.no_vga);
    // Only a program that paces its animation (the intro) has a default
    // pace; the reader waits on its timer instead, so --pace is not its.
    if (info.default_pace > 0)
        list.number("--pace", "N", 0, 100, "animation pacing: retraces per pass, 0 unpaced", options.pace);
    list.text("--trace", "FILE",
              "log mode sets, timer vector changes, keys and the exit,\n"
              "stamped with the emulated time in milliseconds",
              options.trace_path);
    list.flag("--tick-every-call", "debug: a timer tick at every service call", options.tick_every_call);
    list.custom("--fail", "close|alloc",
                "debug: every file close, or every allocation, fails\n"
                "(run-time errors 100 and 203); may be given twice",
                [&options](const std::string& value, std::string& error) {
                    if (value == "close") return options.fail_close = true;
                    if (value == "alloc") return options.fail_alloc = true;
                    error = "--fail takes close or alloc, not '" + value + "'";
                    return false;
                });
}

// The data file installed with the program, found from where the running
// executable is, whatever the installation's prefix; empty where the program
// is not installed (its folder has no such place, as in a build tree).
std::string installed_data_path(const ProgramInfo& info) {
    if (!info.data_file || !info.installed_data_dir) return {};
    // Plain POSIX calls rather than std::filesystem, which would add tens of
    // kilobytes to the web edition, where there is no installed program.
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return {};
    std::string folder(self, static_cast<size_t>(length));
    folder.erase(folder.find_last_of('/'));
    // Walk the relative place from the program's folder, taking each ".." at
    // once, so that the path reads plainly in messages.
    const std::string relative = info.installed_data_dir;
    for (size_t start = 0; start <= relative.size();) {
        const size_t end = std::min(relative.find('/', start), relative.size());
        const std::string piece = relative.substr(start, end - start);
        if (piece == "..") {
            const size_t slash = folder.find_last_of('/');
            folder.erase(slash == std::string::npos ? 0 : slash);
        } else if (!piece.empty() && piece != ".") {
            folder += "/" + piece;
        }
        start = end + 1;
    }
    struct stat status {};
    if (stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return {};
    return folder + "/" + info.data_file;
}

// The backend to run on: the one asked for, else the first by preference
// that opens, else a stand-in that reports why none could.
std::unique_ptr<Host> open_host(const std::vector<Backend*>& backends, const HostOptions& options) {
    for (Backend* backend : backends) {
        if (!backend->asked_for()) continue;
        std::string error;
        if (auto host = backend->open(options, error)) return host;
        std::fprintf(stderr, "%s\n", error.c_str());
        return nullptr;
    }
    std::string why;
    for (Backend* backend : backends) {
        if (backend->only_when_asked()) continue;
        std::string error;
        if (auto host = backend->open(options, error)) return host;
        if (why.empty()) why = error;
    }
    if (why.empty()) why = "this build has no backend that can show the screen";
    for (Backend* backend : backends) {
        if (auto host = backend->open_stand_in(options, why)) return host;
    }
    std::fprintf(stderr, "%s\n", why.c_str());
    return nullptr;
}

}  // namespace

int run_program(int argc, char** argv, const ProgramInfo& program) {
    // Messages name the program as it was started (an installed reader may
    // be called vorel-reader).
    ProgramInfo info = program;
    const std::string invoked = argc > 0 ? std::string(argv[0]) : std::string();
    const std::string invoked_name = invoked.substr(invoked.find_last_of('/') + 1);
    if (!invoked_name.empty()) info.name = invoked_name.c_str();
    HostOptions options;
    options.installed_data_path = installed_data_path(info);
    options.screen_model = info.screen_model;
    OptionList list;
    declare_platform_options(list, options, info);
    const std::vector<Backend*> backends = registered_backends();
    for (Backend* backend : backends) backend->declare_options(list);
    std::vector<std::string> dos_args;
    std::string error;
    if (!list.parse(argc, argv, dos_args, error)) {
        std::fprintf(stderr, "%s: %s (see --help)\n", info.name, error.c_str());
        return 2;
    }
    // An issue of an archive by its name there.
    if (!options.archive_path.empty() && !options.data_path.empty() && options.data_path.find('/') == std::string::npos)
        options.data_path = options.archive_path + "/" + kArchiveIssueFolder + "/" + options.data_path;
    for (Backend* backend : backends) {
        if (!backend->check_options(error)) {
            std::fprintf(stderr, "%s: %s\n", info.name, error.c_str());
            return 2;
        }
    }
    if (options.version) {
        std::printf("%s %.*s\n", info.name, static_cast<int>(kVorelVersion.size()), kVorelVersion.data());
        return 0;
    }
    if (options.help) {
        std::printf(
            "Usage: %s [host options] [program arguments]\n\n"
            "Host options (program arguments such as /? pass through untouched):\n%s",
            info.name, list.help().c_str());
        return 0;
    }
    if (!options.trace_path.empty() && !open_trace_file(options.trace_path, error)) {
        std::fprintf(stderr, "%s: %s\n", info.name, error.c_str());
        return 2;
    }
    std::unique_ptr<Host> host = open_host(backends, options);
    if (!host) return kExitNoDisplay;
    return run_program_on(std::move(host), options, dos_args, info);
}
