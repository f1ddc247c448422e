// Temporary files and folders that go away when the tool is stopped by
// Ctrl-C, SIGTERM or a closed terminal: the signal handler removes what is
// registered, then the tool dies of the signal as it would have.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <string>

// While alive, the file at `path` is removed if the tool is interrupted.
// The path is taken over with signals blocked (see SignalsHeld).
class TempFileGuard {
public:
    explicit TempFileGuard(const std::string& path);
    ~TempFileGuard();
    TempFileGuard(const TempFileGuard&) = delete;
    TempFileGuard& operator=(const TempFileGuard&) = delete;

private:
    int slot_;
};

// While alive, the folder at `path` and the files directly in it are removed
// if the tool is interrupted, and the child process set with
// watch_child is ended first.
class TempFolderGuard {
public:
    explicit TempFolderGuard(const std::string& path);
    ~TempFolderGuard();
    TempFolderGuard(const TempFolderGuard&) = delete;
    TempFolderGuard& operator=(const TempFolderGuard&) = delete;
    void watch_child(pid_t child);

private:
    int slot_;
};

// Holds the cleanup signals back while a temporary name is being made and
// registered, so that none arrives between the two.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t previous_;
};

// For a child just forked (with the signals held): the parent's files are
// not the child's to remove.
void forget_temp_cleanup_in_child();
