/*
 * Keeps up to eight temporary files or folders in a fixed table that a handler for SIGINT, SIGTERM
 * and SIGHUP reads. The handler ends any watched child, removes each registered path, then
 * restores the default action and raises the signal again. The guards take a slot in their
 * constructors and give it back in their destructors, both with the three signals blocked, so the
 * handler never sees a half-filled slot. The handlers are installed on the first registration. A
 * path of 4096 or more bytes, or a ninth registration, gets slot -1 and is not removed on a
 * signal.
 */
#include "tools/files/temp_cleanup.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstring>

namespace {

constexpr std::array<int, 3> kCleanupSignals = {SIGINT, SIGTERM, SIGHUP};

// What the handler removes. Only plain data and system calls that are safe
// in a signal handler are used there.
struct Slot {
    volatile sig_atomic_t used = 0;
    char path[4096] = {};
    int folder_fd = -1;  // for a folder: its entries are listed through this
    volatile pid_t child = 0;
};

std::array<Slot, 8> g_slots;
bool g_installed = false;

void remove_folder_entries(int folder_fd) {
    alignas(8) char buffer[4096];
    for (;;) {
        // A raw getdents64 system call reads the open folder's records; it returns 0 at the end
        // and a negative value on error, and either ends the loop.
        const long got = syscall(SYS_getdents64, folder_fd, buffer, sizeof buffer);
        if (got <= 0) return;
        for (long at = 0; at < got;) {
            struct Entry {
                ino64_t inode;
                off64_t offset;
                unsigned short length;
                unsigned char type;
                char name[1];
            };
            const auto* entry = reinterpret_cast<const Entry*>(buffer + at);
            const char* name = entry->name;
            // Skips "." and "..". unlinkat with flag 0 removes files only, so a subfolder stays
            // and the rmdir that follows leaves the folder in place.
            if (!(name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))) unlinkat(folder_fd, name, 0);
            at += entry->length;
        }
    }
}

void clean_up_and_die(int signal_number) {
    {
        for (Slot& slot : g_slots) {
            if (!slot.used) continue;
            // The child is ended and reaped first, so that it no longer writes into the folder
            // while it is being emptied.
            if (slot.child > 0) {
                kill(slot.child, SIGTERM);
                waitpid(slot.child, nullptr, 0);
            }
            if (slot.folder_fd >= 0) {
                remove_folder_entries(slot.folder_fd);
                rmdir(slot.path);
            } else {
                unlink(slot.path);
            }
        }
    }
    // The signal stays blocked while its handler runs, so the raised signal is delivered with the
    // default action once the handler returns, and the tool dies of it.
    std::signal(signal_number, SIG_DFL);
    raise(signal_number);
}

void install_handlers_once() {
    if (g_installed) return;
    g_installed = true;
    for (int signal_number : kCleanupSignals) {
        struct sigaction current {};
        sigaction(signal_number, nullptr, &current);
        // A signal the user chose to ignore (nohup) stays ignored.
        if (current.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = clean_up_and_die;
        sigemptyset(&action.sa_mask);
        // All three signals are masked, so no second handler run starts in the middle of a
        // cleanup.
        for (int other : kCleanupSignals) sigaddset(&action.sa_mask, other);
        sigaction(signal_number, &action, nullptr);
    }
}

int take_slot(const std::string& path, int folder_fd) {
    SignalsHeld held;
    install_handlers_once();
    for (size_t i = 0; i < g_slots.size(); ++i) {
        Slot& slot = g_slots[i];
        if (slot.used || path.size() >= sizeof slot.path) continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.folder_fd = folder_fd;
        slot.child = 0;
        slot.used = 1;
        return static_cast<int>(i);
    }
    return -1;
}

void give_back(int slot_index) {
    if (slot_index < 0) return;
    SignalsHeld held;
    Slot& slot = g_slots[slot_index];
    slot.used = 0;
    if (slot.folder_fd >= 0) close(slot.folder_fd);
    slot.folder_fd = -1;
    slot.child = 0;
}

}  // namespace

SignalsHeld::SignalsHeld() {
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int signal_number : kCleanupSignals) sigaddset(&blocked, signal_number);
    // previous_ keeps the old mask, so nested holders restore exactly what they found.
    sigprocmask(SIG_BLOCK, &blocked, &previous_);
}

SignalsHeld::~SignalsHeld() {
    sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

TempFileGuard::TempFileGuard(const std::string& path) : slot_(take_slot(path, -1)) {}

TempFileGuard::~TempFileGuard() {
    give_back(slot_);
}

TempFolderGuard::TempFolderGuard(const std::string& path) : slot_(-1) {
    const int folder_fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_fd < 0) return;
    slot_ = take_slot(path, folder_fd);
    if (slot_ < 0) close(folder_fd);
}

TempFolderGuard::~TempFolderGuard() {
    give_back(slot_);
}

void TempFolderGuard::watch_child(pid_t child) {
    if (slot_ >= 0) g_slots[slot_].child = child;
}

void forget_temp_cleanup_in_child() {
    for (int signal_number : kCleanupSignals) {
        struct sigaction current {};
        sigaction(signal_number, nullptr, &current);
        // Only handlers installed here are reset; the child's copy of the table stays but is no
        // longer read.
        if (current.sa_handler == clean_up_and_die) std::signal(signal_number, SIG_DFL);
    }
}
