// DOS file services over host files in the current directory.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "common/issue_format/issue_size.h"
#include "common/platform/machine.h"
#include "common/platform/session.h"

namespace {

// A DOS name is one name in the current directory: no paths, no devices.
bool is_plain_name(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// DOS names match without regard to letter case; an exact match wins.
std::string find_host_name(std::string_view name) {
    const std::string wanted(name);
    if (access(wanted.c_str(), F_OK) == 0) return wanted;
    DIR* dir = opendir(".");
    if (!dir) return {};
    std::string found;
    while (const dirent* entry = readdir(dir)) {
        if (strcasecmp(entry->d_name, wanted.c_str()) == 0) {
            found = entry->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}

void forget_handle(int handle) {
    auto& handles = session().open_handles;
    handles.erase(std::remove(handles.begin(), handles.end(), handle), handles.end());
}

// The program's data file, which the host option --data may place anywhere.
bool is_data_file(std::string_view name) {
    const std::string& data_file = session().data_file;
    return !data_file.empty() && name.size() == data_file.size() &&
           strncasecmp(name.data(), data_file.c_str(), name.size()) == 0;
}

int16_t open_host_file(DosFile& file, std::string_view name, DosAccess access) {
    if (!is_plain_name(name)) return kDosFileNotFound;
    const bool data_file = is_data_file(name);
    const std::string& data_path = session().options.data_path;
    std::string host_name = data_file && !data_path.empty() ? data_path : find_host_name(name);
    if (host_name.empty() && data_file) host_name = session().options.installed_data_path;
    if (host_name.empty()) return kDosFileNotFound;
    if (data_file) session().data_file_path = host_name;
    // Not blocking: a named pipe would hold the open until a writer came.
    const int flags = (access == DosAccess::read_only ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    const int handle = open(host_name.c_str(), flags);
    if (handle < 0) return errno == ENOENT ? kDosFileNotFound : kDosAccessDenied;
    // DOS opens files on a disk only; the host would also open a directory
    // (whose first read fails), a pipe or a device (whose reads may never end).
    struct stat status {};
    if (fstat(handle, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(handle);
        return kDosAccessDenied;
    }
    // No issue is larger than the reader can show; a larger file is not one
    // (and would be read to its end).
    if (data_file && status.st_size > kMaxIssueFileBytes) {
        close(handle);
        session().data_file_too_large = static_cast<uint64_t>(status.st_size);
        return kDosAccessDenied;
    }
    fcntl(handle, F_SETFL, fcntl(handle, F_GETFL) & ~O_NONBLOCK);
    file.handle = handle;
    session().open_handles.push_back(handle);
    trace_event("open " + host_name);
    return 0;
}

}  // namespace

int16_t dos_open(DosFile& file, std::string_view name, DosAccess access) {
    service_call();
    const int16_t result = open_host_file(file, name, access);
    if (result == kDosFileNotFound && is_data_file(name)) session().data_file_missing = true;
    return result;
}

uint16_t dos_read(DosFile& file, void* destination, uint16_t count) {
    service_call();
    if (file.handle < 0) run_time_error(kErrorFileNotOpen);
    auto* out = static_cast<uint8_t*>(destination);
    uint16_t total = 0;
    while (total < count) {
        const ssize_t got = read(file.handle, out + total, count - total);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) run_time_error(kErrorDiskRead);
        if (got == 0) break;
        total = static_cast<uint16_t>(total + got);
    }
    return total;
}

void dos_read_exact(DosFile& file, void* destination, uint16_t count) {
    if (dos_read(file, destination, count) != count) run_time_error(kErrorDiskRead);
}

void dos_seek(DosFile& file, int32_t position) {
    service_call();
    if (file.handle < 0) run_time_error(kErrorFileNotOpen);
    if (position < 0 || lseek(file.handle, position, SEEK_SET) < 0) run_time_error(kErrorDiskRead);
}

void dos_close(DosFile& file) {
    service_call();
    if (file.handle < 0) run_time_error(kErrorFileNotOpen);
    const int handle = file.handle;
    file.handle = -1;
    forget_handle(handle);
    const bool closed = close(handle) == 0;
    if (!closed || session().options.fail_close) run_time_error(kErrorDiskRead);
}
