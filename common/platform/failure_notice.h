// Failures shown where the user is. A program started from a terminal says
// what went wrong on standard error, and that is all. One started without
// a terminal (by a file manager or a desktop entry, which set none of
// standard input, output and error to a terminal) would say it where nobody
// reads it: a backend that can put a message on the desktop registers here
// to show the same words there too.
#pragma once

#include <string>

// Shows `text` to the user under `title`, and returns when the user has
// seen it.
using FailureNotice = void (*)(const std::string& title, const std::string& text);

// Set by a backend that can show a notice; null takes it away.
void set_failure_notice(FailureNotice notice);

// True when none of standard input, output and error is a terminal.
bool started_without_terminal();

// Without a terminal, shows `text` (lines, each ending in a newline; the
// same words the terminal gets) through the registered notice, and returns
// once the user has seen it. From a terminal, or with no notice registered,
// does nothing.
void notify_failure(const std::string& title, const std::string& text);
