#include "tools/files/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <cstdlib>
#include <memory>

#include "tools/files/temp_cleanup.h"

namespace {

std::string system_error(const std::string& what, const std::string& path, int error_number = errno) {
    return what + " " + path + ": " + std::strerror(error_number);
}

}  // namespace

std::string directory_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool resolve_links(const std::string& path, std::string& target, std::string& error) {
    target = path;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat status {};
        if (lstat(target.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return true;
        char link[PATH_MAX];
        const ssize_t length = readlink(target.c_str(), link, sizeof link - 1);
        if (length < 0) {
            error = system_error("cannot read the link", target);
            return false;
        }
        const std::string points_to(link, static_cast<size_t>(length));
        target = points_to.starts_with('/') ? points_to : directory_of(target) + "/" + points_to;
    }
    error = system_error("cannot write", path, ELOOP);
    return false;
}

namespace {

// Why no temporary file could be made in `folder`, for a writer of `path`.
std::string temp_failure(const std::string& path, const std::string& folder, int error_number) {
    struct stat status {};
    if (stat(folder.c_str(), &status) != 0)
        return "cannot write " + path + ": the folder " + folder + " does not exist";
    if (!S_ISDIR(status.st_mode)) return "cannot write " + path + ": " + folder + " is not a folder";
    if (error_number == EACCES || error_number == EPERM || error_number == EROFS)
        return "cannot write " + path + ": the folder " + folder + " is not writable (" + std::strerror(error_number) +
               ")";
    return "cannot write " + path + ": cannot create a file in " + folder + ": " + std::strerror(error_number);
}

// Flushes, syncs and closes the stream; false, with the reason, if any step fails.
bool finish_stream(std::FILE* out, const std::string& path, bool sync, std::string& error) {
    bool ok = std::fflush(out) == 0 && !std::ferror(out);
    int failure = ok ? 0 : errno;
    if (ok && sync && fsync(fileno(out)) != 0 && errno != EINVAL) {
        ok = false;
        failure = errno;
    }
    if (std::fclose(out) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    if (!ok) error = system_error("cannot write", path, failure ? failure : EIO);
    return ok;
}

// A device or a named pipe: written as it is, never replaced.
bool write_special(const std::string& path, const std::string& target, std::string_view bytes, std::string& error) {
    // Without a reader a pipe would block the open for ever; refuse it instead.
    const int fd = open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = errno == ENXIO ? "cannot write " + path + ": no program reads the pipe"
                               : system_error("cannot write", path);
        return false;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    bool ok = true;
    for (size_t done = 0; ok && done < bytes.size();) {
        const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        ok = put > 0;
        if (ok) done += static_cast<size_t>(put);
    }
    if (!ok) error = system_error("cannot write", path);
    close(fd);
    return ok;
}

// Copies the finished temporary file over `target` in place, for a file
// with several hard links that must all keep seeing it.
bool copy_in_place(const std::string& path, const std::string& temp, const std::string& target, std::string& error) {
    const int from = open(temp.c_str(), O_RDONLY | O_CLOEXEC);
    const int to = open(target.c_str(), O_WRONLY | O_CLOEXEC);
    struct stat status {};
    bool ok = from >= 0 && to >= 0 && fstat(from, &status) == 0;
    // Reserve the space first: running out of it half way would leave the
    // file neither old nor new.
    if (ok && status.st_size > 0) {
        const int reserved = posix_fallocate(to, 0, status.st_size);
        if (reserved != 0 && reserved != EOPNOTSUPP && reserved != EINVAL) {
            errno = reserved;
            ok = false;
        }
    }
    char buffer[65536];
    while (ok) {
        const ssize_t got = read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        for (ssize_t done = 0; ok && done < got;) {
            const ssize_t put = write(to, buffer + done, static_cast<size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            ok = put > 0;
            if (ok) done += put;
        }
    }
    ok = ok && ftruncate(to, status.st_size) == 0 && fsync(to) == 0;
    const int failure = errno;
    if (from >= 0) close(from);
    if (to >= 0 && close(to) != 0) ok = false;
    if (!ok) error = system_error("cannot write", path, failure);
    return ok;
}

// One output on its way: written completely (beside its target, or in
// memory for a device or a pipe) before anything of the old file changes.
struct StagedFile {
    std::string path;  // as the user named it
    std::string target;  // the file the links lead to
    bool exists = false;
    struct stat existing {};
    bool special = false;  // a device or a pipe, written directly
    std::string bytes;  // a special file's contents
    std::string temp;  // a regular file's finished copy
    std::unique_ptr<TempFileGuard> guard;
};

void discard(StagedFile& staged) {
    if (!staged.temp.empty()) unlink(staged.temp.c_str());
    staged.temp.clear();
    staged.guard.reset();
}

bool stage_in_memory(StagedFile& staged, const FileWriter& writer, std::string& error) {
    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    if (!out) {
        error = system_error("cannot write", staged.path);
        return false;
    }
    const bool written = writer(out, error);
    std::fclose(out);
    if (written) staged.bytes.assign(buffer, size);
    std::free(buffer);
    return written;
}

bool stage(const std::string& path, const FileWriter& writer, StagedFile& staged, std::string& error) {
    staged.path = path;
    // A device or a pipe is opened by the name given: /dev/stdout leads
    // through /proc to a name like "pipe:[1234]" that is no path.
    struct stat followed {};
    if (stat(path.c_str(), &followed) == 0 && (S_ISCHR(followed.st_mode) || S_ISFIFO(followed.st_mode))) {
        staged.target = path;
        staged.exists = true;
        staged.existing = followed;
        staged.special = true;
        return stage_in_memory(staged, writer, error);
    }
    if (!resolve_links(path, staged.target, error)) return false;
    if (stat(staged.target.c_str(), &staged.existing) == 0) {
        staged.exists = true;
        staged.special = S_ISCHR(staged.existing.st_mode) || S_ISFIFO(staged.existing.st_mode);
        if (staged.special) return stage_in_memory(staged, writer, error);
        if (!S_ISREG(staged.existing.st_mode)) {
            error = "cannot write " + path + ": it is " + file_kind(staged.existing.st_mode);
            return false;
        }
    } else if (errno != ENOENT && errno != ENOTDIR) {
        error = system_error("cannot write", path);
        return false;
    }
    const std::string folder = directory_of(staged.target);
    std::string temp = folder + "/.vorel-XXXXXX";
    int fd, made_error;
    {
        // No signal between making the name and registering it for removal.
        SignalsHeld held;
        fd = mkostemp(temp.data(), O_CLOEXEC);
        made_error = errno;
        if (fd >= 0) {
            staged.temp = temp;
            staged.guard = std::make_unique<TempFileGuard>(temp);
        }
    }
    if (fd < 0) {
        error = temp_failure(path, folder, made_error);
        return false;
    }
    if (staged.exists) {
        // The replaced file's owner (where allowed) and mode, in that order:
        // a change of owner clears the set-id bits.
        const struct stat& old = staged.existing;
        if ((old.st_uid != geteuid() || old.st_gid != getegid()) && fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Not allowed: the file becomes the user's own, as an editor's would.
        }
        fchmod(fd, old.st_mode & 07777);
    } else {
        // mkstemp makes the file private; give it the mode a new file would get.
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
    std::FILE* out = fdopen(fd, "wb");
    if (!out) {
        error = system_error("cannot write", path);
        close(fd);
        discard(staged);
        return false;
    }
    if (!writer(out, error)) {
        std::fclose(out);
        discard(staged);
        return false;
    }
    if (!finish_stream(out, path, true, error)) {
        discard(staged);
        return false;
    }
    return true;
}

bool commit(StagedFile& staged, std::string& error) {
    if (staged.special) return write_special(staged.path, staged.target, staged.bytes, error);
    if (staged.exists && staged.existing.st_nlink > 1) {
        // Ctrl-C, SIGTERM or a closed terminal wait until the copy is whole
        // (and its temporary file gone); only SIGKILL can cut it.
        SignalsHeld held;
        if (!copy_in_place(staged.path, staged.temp, staged.target, error)) {
            // The old contents may be gone; the new ones are kept whole.
            error += "; the complete new file is " + staged.temp;
            staged.temp.clear();
            staged.guard.reset();
            return false;
        }
        discard(staged);
        return true;
    }
    if (std::rename(staged.temp.c_str(), staged.target.c_str()) != 0) {
        error = system_error("cannot replace", staged.path);
        discard(staged);
        return false;
    }
    staged.temp.clear();
    staged.guard.reset();
    return true;
}

}  // namespace

std::string file_kind(mode_t mode) {
    if (S_ISREG(mode)) return "a file";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "not a file";
}

bool read_descriptor(int fd, const std::string& path, std::string& bytes, std::string& error, ReadCall read_call) {
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read_call(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = system_error("cannot read", path);
            return false;
        }
        if (got == 0) break;
        content.append(buffer, static_cast<size_t>(got));
    }
    bytes = std::move(content);
    return true;
}

bool read_whole_file(const std::string& path, std::string& bytes, std::string& error) {
    // Without O_NONBLOCK, opening a named pipe would wait for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = system_error("cannot open", path);
        return false;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        error = system_error("cannot read", path);
        close(fd);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        error = path + " is " + file_kind(status.st_mode) + ", not a file";
        close(fd);
        return false;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const bool ok = read_descriptor(fd, path, bytes, error, ::read);
    close(fd);
    return ok;
}

bool write_atomically_with(const std::string& path, const FileWriter& writer, std::string& error) {
    StagedFile staged;
    return stage(path, writer, staged, error) && commit(staged, error);
}

bool write_files_together(const std::vector<std::pair<std::string, FileWriter>>& files, std::string& error) {
    std::vector<StagedFile> staged(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        if (!stage(files[i].first, files[i].second, staged[i], error)) {
            for (StagedFile& done : staged) discard(done);
            return false;
        }
    }
    // Put in place as one step for Ctrl-C, SIGTERM and a closed terminal:
    // they wait until every file is in place.
    SignalsHeld held;
    for (StagedFile& file : staged) {
        if (!commit(file, error)) {
            for (StagedFile& rest : staged) discard(rest);
            return false;
        }
    }
    return true;
}

bool write_file_atomically(const std::string& path, std::string_view bytes, std::string& error) {
    return write_atomically_with(
        path,
        [&](std::FILE* out, std::string&) {
            std::fwrite(bytes.data(), 1, bytes.size(), out);
            return true;  // a failure shows when the stream is finished
        },
        error);
}

bool check_output_is_no_input(const std::string& output, const std::vector<std::string>& inputs, std::string& error) {
    struct stat out {};
    const bool output_exists = stat(output.c_str(), &out) == 0;
    std::error_code ignored;
    const std::filesystem::path output_place = std::filesystem::weakly_canonical(output, ignored);
    for (const std::string& input : inputs) {
        if (input.empty()) continue;
        struct stat in {};
        const bool input_exists = stat(input.c_str(), &in) == 0;
        // Two names of one file; or, for outputs still to be made, one place.
        const bool same = output_exists ? input_exists && in.st_dev == out.st_dev && in.st_ino == out.st_ino
                                        : std::filesystem::weakly_canonical(input, ignored) == output_place;
        if (same) {
            error = output == input ? output + " is both an input and the output; give another output"
                                    : output + " is the same file as the input " + input + "; give another output";
            return false;
        }
    }
    return true;
}
