// Whether the local X server named by DISPLAY answers at all. The X library
// waits for ever on a server that takes the connection and never replies;
// asking first, with a time limit, turns that into "no display".
#pragma once

// False only when a local X server (DISPLAY ":N" or "unix:N") accepts the
// connection but sends nothing back within `limit_ms`; true otherwise,
// including when there is nothing to connect to (SDL then says so itself).
bool local_x_server_answers(const char* display, int limit_ms);
