#include "tools/files/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

std::string system_error(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

std::string directory_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

bool read_whole_file(const std::string& path, std::string& bytes, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = system_error("cannot open", path);
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        error = system_error("cannot read", path);
        return false;
    }
    bytes = std::move(buffer).str();
    return true;
}

bool write_atomically_with(const std::string& path, const FileWriter& writer, std::string& error) {
    std::string temp = directory_of(path) + "/.vorel-XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        error = system_error("cannot create a temporary file beside", path);
        return false;
    }
    // mkstemp makes the file private; give it the mode a new file would get.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    close(fd);

    if (!writer(temp, error)) {
        unlink(temp.c_str());
        return false;
    }
    const int sync_fd = open(temp.c_str(), O_RDONLY);
    if (sync_fd >= 0) {
        fsync(sync_fd);
        close(sync_fd);
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        error = system_error("cannot rename the temporary file to", path);
        unlink(temp.c_str());
        return false;
    }
    return true;
}

bool write_file_atomically(const std::string& path, std::string_view bytes, std::string& error) {
    return write_atomically_with(
        path,
        [&](const std::string& temp, std::string& write_error) {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            out.close();
            if (!out) {
                write_error = system_error("cannot write", path);
                return false;
            }
            return true;
        },
        error);
}
