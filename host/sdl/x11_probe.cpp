/*
 * Asks a local X server for any reply before the X library connects: the DISPLAY name gives a
 * display number, its Unix socket is connected, a setup request is sent, and a reply is waited for
 * up to the limit. Every case the probe cannot judge counts as an answer.
 */
#include "host/sdl/x11_probe.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The display number of ":N", ":N.S", "unix:N"; -1 for any other form.
int local_display_number(const char* display) {
    std::string name = display;
    // Erasing four characters keeps the colon, so "unix:3" becomes ":3".
    if (name.starts_with("unix:")) name.erase(0, 4);
    if (!name.starts_with(":") || name.size() < 2) return -1;
    char* end = nullptr;
    const long number = std::strtol(name.c_str() + 1, &end, 10);
    // ":1.0" stops at the dot and gives 1; ":x" parses nothing and gives -1.
    if (end == name.c_str() + 1 || (*end != '\0' && *end != '.') || number < 0 || number > 65535) return -1;
    return static_cast<int>(number);
}

// Connects to the server's socket: the abstract name first, as the X library does.
int connect_local(int number) {
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    for (bool abstract : {true, false}) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return -1;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // sun_path starts zeroed, so the abstract name's first byte is already NUL; the length
        // below counts that byte and no terminator.
        std::memcpy(address.sun_path + (abstract ? 1 : 0), path.c_str(), path.size());
        const socklen_t length =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + (abstract ? 1 : 0));
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0) return fd;
        close(fd);
    }
    return -1;
}

}  // namespace

bool local_x_server_answers(const char* display, int limit_ms) {
    if (display == nullptr) return true;
    const int number = local_display_number(display);
    if (number < 0) return true;
    const int fd = connect_local(number);
    if (fd < 0) return true;
    // A connection setup without authorisation: every server replies, if
    // only to refuse it.
    const uint8_t setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // MSG_NOSIGNAL makes a closed peer fail the send instead of raising SIGPIPE.
    bool answered = send(fd, setup, sizeof setup, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof setup);
    if (answered) {
        pollfd wait{fd, POLLIN, 0};
        int ready;
        // Each retry after a signal starts the full limit again.
        while ((ready = poll(&wait, 1, limit_ms)) < 0 && errno == EINTR) {}
        answered = ready > 0;
    }
    close(fd);
    return answered;
}
