/* Loaded with LD_PRELOAD into a tool under test: every write, fsync, link
 * and rename takes VOREL_SLOW_IO_US microseconds longer, and a write puts at
 * most 4096 bytes at a time, so that a signal sent at a chosen moment lands
 * in the middle of the tool's output. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

static void pause_a_while(void) {
    const char* wait = getenv("VOREL_SLOW_IO_US");
    if (wait) usleep((useconds_t)atoi(wait));
}

ssize_t write(int fd, const void* buffer, size_t count) {
    static ssize_t (*real)(int, const void*, size_t);
    if (!real) real = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    if (fd > 2) pause_a_while();
    return real(fd, buffer, count > 4096 && fd > 2 ? 4096 : count);
}

int fsync(int fd) {
    static int (*real)(int);
    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    pause_a_while();
    return real(fd);
}

int link(const char* from, const char* to) {
    static int (*real)(const char*, const char*);
    if (!real) real = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "link");
    pause_a_while();
    return real(from, to);
}

int rename(const char* from, const char* to) {
    static int (*real)(const char*, const char*);
    if (!real) real = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    pause_a_while();
    return real(from, to);
}
