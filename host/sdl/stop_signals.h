// Ctrl-C and SIGTERM while a window runs: the handlers only note the signal;
// the host checks the note at its next service and ends the program cleanly.
#pragma once

// Installs the handlers for SIGINT and SIGTERM. A second signal of either
// kind ends the process at once, in case the clean way is stuck.
void install_stop_signals();

// The exit code the program should end with: kExitInterrupted or
// kExitTerminated after a signal, 0 when none arrived.
int stop_signal_exit_code();
