/*
 * Keeps the registered notice in a file-local pointer. notify_failure calls it only with non-empty
 * text, and only when no standard stream is a terminal.
 */
#include "common/platform/failure_notice.h"

#include <unistd.h>

namespace {

FailureNotice g_notice = nullptr;

}  // namespace

void set_failure_notice(FailureNotice notice) {
    g_notice = notice;
}

bool started_without_terminal() {
    return isatty(STDIN_FILENO) == 0 && isatty(STDOUT_FILENO) == 0 && isatty(STDERR_FILENO) == 0;
}

void notify_failure(const std::string& title, const std::string& text) {
    if (g_notice != nullptr && !text.empty() && started_without_terminal()) g_notice(title, text);
}
