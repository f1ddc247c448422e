// write_folder_whole: a new folder written beside the old one and exchanged
// with it in one rename (see file_io.h).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>

#include "tools/files/file_io.h"
#include "tools/files/temp_cleanup.h"

namespace {

std::string name_in_folder(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

// An entry of the old folder that is not one of the outputs and must be
// carried into the new one.
struct CarriedEntry {
    std::string name;
    bool symbolic = false;
};

// What of the old folder the new one must carry; false where the folder
// cannot be exchanged whole and the files are to be written together instead.
bool plan_carry(const std::string& folder, const std::set<std::string>& outputs, std::vector<CarriedEntry>& carried) {
    DIR* listing = opendir(folder.c_str());
    if (!listing) return false;
    bool whole = true;
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat status {};
        if (lstat((folder + "/" + name).c_str(), &status) != 0) {
            whole = false;
            continue;
        }
        if (outputs.contains(name)) {
            // An output that is no plain file of its own is replaced the way
            // write_files_together replaces it (or refused there).
            if (!S_ISREG(status.st_mode) || status.st_nlink > 1) whole = false;
            continue;
        }
        if (S_ISREG(status.st_mode) || S_ISLNK(status.st_mode))
            carried.push_back({name, S_ISLNK(status.st_mode)});
        else
            whole = false;
    }
    closedir(listing);
    return whole;
}

bool carry(const std::string& from, const std::string& to, const CarriedEntry& entry) {
    const std::string old_path = from + "/" + entry.name, new_path = to + "/" + entry.name;
    if (!entry.symbolic) return link(old_path.c_str(), new_path.c_str()) == 0;
    char points_to[PATH_MAX];
    const ssize_t length = readlink(old_path.c_str(), points_to, sizeof points_to - 1);
    if (length < 0) return false;
    points_to[length] = 0;
    return symlink(points_to, new_path.c_str()) == 0;
}

// One new file in the new folder, with the mode (and owner) of the file it
// replaces, or the mode a new file gets.
bool write_new(const std::string& shown_path, const std::string& path, const struct stat* replaced,
               const FileWriter& writer, std::string& error) {
    const mode_t mask = umask(0);
    umask(mask);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot write " + shown_path + ": " + std::strerror(errno);
        return false;
    }
    if (replaced) {
        if (replaced->st_uid != geteuid() || replaced->st_gid != getegid()) {
            if (fchown(fd, replaced->st_uid, replaced->st_gid) != 0) {
                // Not allowed: the file becomes the user's own, as an editor's would.
            }
        }
        fchmod(fd, replaced->st_mode & 07777);
    } else {
        fchmod(fd, 0666 & ~mask);
    }
    std::FILE* out = fdopen(fd, "wb");
    if (!out) {
        error = "cannot write " + shown_path + ": " + std::strerror(errno);
        close(fd);
        return false;
    }
    if (!writer(out, error)) {
        std::fclose(out);
        return false;
    }
    bool ok = std::fflush(out) == 0 && !std::ferror(out);
    int failure = ok ? 0 : errno;
    if (ok && fsync(fileno(out)) != 0 && errno != EINVAL) {
        ok = false;
        failure = errno;
    }
    if (std::fclose(out) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    if (!ok) error = "cannot write " + shown_path + ": " + std::strerror(failure ? failure : EIO);
    return ok;
}

void sync_folder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// Removes a folder of plain entries (files and links) and the folder.
void remove_flat_folder(const std::string& folder) {
    if (DIR* listing = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(listing)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") unlink((folder + "/" + name).c_str());
        }
        closedir(listing);
    }
    rmdir(folder.c_str());
}

bool write_together_in(const std::string& folder, const std::vector<std::pair<std::string, FileWriter>>& files,
                       std::string& error) {
    const bool made = mkdir(folder.c_str(), 0777) == 0;
    if (!made && errno != EEXIST) {
        error = "cannot create " + folder + ": " + std::strerror(errno);
        return false;
    }
    if (write_files_together(files, error)) return true;
    if (made) rmdir(folder.c_str());
    return false;
}

}  // namespace

bool write_folder_whole(const std::string& folder, const std::vector<std::pair<std::string, FileWriter>>& files,
                        std::string& error) {
    std::string target;
    if (!resolve_links(folder, target, error)) return false;
    while (target.size() > 1 && target.ends_with('/')) target.pop_back();
    struct stat existing {};
    const bool exists = stat(target.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT) {
        error = "cannot create " + folder + ": " + std::strerror(errno);
        return false;
    }
    if (exists && !S_ISDIR(existing.st_mode)) {
        error = "cannot create " + folder + ": it is " + file_kind(existing.st_mode);
        return false;
    }
    std::set<std::string> outputs;
    for (const auto& file : files) outputs.insert(name_in_folder(file.first));
    std::vector<CarriedEntry> carried;
    if (exists && !plan_carry(target, outputs, carried)) return write_together_in(folder, files, error);

    // The new folder, removed if the tool is interrupted before it is in place.
    std::string temp = directory_of(target) + "/.vorel-XXXXXX";
    std::unique_ptr<TempFolderGuard> guard;
    {
        SignalsHeld held;
        if (!mkdtemp(temp.data())) {
            const int made_error = errno;
            if (exists) return write_together_in(folder, files, error);
            error = "cannot create " + folder + ": " + std::strerror(made_error);
            return false;
        }
        guard = std::make_unique<TempFolderGuard>(temp);
    }
    auto give_up = [&] {
        SignalsHeld held;
        remove_flat_folder(temp);
        guard.reset();
    };
    for (const CarriedEntry& entry : carried) {
        if (!carry(target, temp, entry)) {
            give_up();
            return write_together_in(folder, files, error);
        }
    }
    for (const auto& [path, writer] : files) {
        const std::string name = name_in_folder(path);
        struct stat replaced {};
        const bool replacing = exists && lstat((target + "/" + name).c_str(), &replaced) == 0;
        if (!write_new(path, temp + "/" + name, replacing ? &replaced : nullptr, writer, error)) {
            give_up();
            return false;
        }
    }
    if (exists) {
        if ((existing.st_uid != geteuid() || existing.st_gid != getegid()) &&
            chown(temp.c_str(), existing.st_uid, existing.st_gid) != 0) {
            // Not allowed: the folder becomes the user's own.
        }
        chmod(temp.c_str(), existing.st_mode & 07777);
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        chmod(temp.c_str(), 0777 & ~mask);
    }
    sync_folder(temp);

    SignalsHeld held;
    if (!exists) {
        if (rename(temp.c_str(), target.c_str()) != 0) {
            error = "cannot create " + folder + ": " + std::strerror(errno);
            remove_flat_folder(temp);
            return false;
        }
        guard.reset();
        sync_folder(directory_of(target));
        return true;
    }
    if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0) {
        // A file system without the exchange: the files go in one by one.
        remove_flat_folder(temp);
        guard.reset();
        return write_together_in(folder, files, error);
    }
    // The old set now lies at the temporary name; the guard must no longer
    // hold the folder it opened, which is the new one.
    guard.reset();
    sync_folder(directory_of(target));
    remove_flat_folder(temp);
    return true;
}
