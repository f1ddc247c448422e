/*
 * Handlers for SIGINT and SIGTERM store an exit code in a sig_atomic_t flag that
 * stop_signal_exit_code reads back; the handler does nothing else on the first signal.
 */
#include "host/sdl/stop_signals.h"

#include <csignal>
#include <unistd.h>

#include "common/platform/host_interface.h"

namespace {

volatile std::sig_atomic_t g_stop_code = 0;

void on_stop_signal(int signal_number) {
    int code = signal_number == SIGINT ? kExitInterrupted : kExitTerminated;
    // A nonzero code means a signal already arrived, so this one is a repeat.
    if (g_stop_code != 0) _exit(code);
    g_stop_code = code;
}

}  // namespace

void install_stop_signals() {
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a sleep ends at once
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int stop_signal_exit_code() {
    return g_stop_code;
}
