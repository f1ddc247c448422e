// The bottom of the platform: the one machine and session of this process,
// their accessors, the trace, and the machine as DOS leaves it at boot. It
// calls nothing above it; every service and the program's start and end are
// built on it.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/platform/default_palettes.h"
#include "common/platform/machine.h"
#include "common/platform/machine_view.h"
#include "common/platform/platform.h"
#include "common/platform/session.h"

namespace {

Machine g_machine;
Session g_session;

}  // namespace

Machine& machine() {
    return g_machine;
}

Session& session() {
    return g_session;
}

Host& host() {
    return *g_session.host;
}

const Machine& emulated_pc() {
    return g_machine;
}

uint64_t platform_now_ns() {
    return g_session.host ? g_session.host->now_ns() : 0;
}

uint64_t next_timer_tick_ns() {
    return g_machine.next_tick_ns;
}

bool timer_handler_running() {
    return g_machine.in_interrupt;
}

void trace_event(const std::string& what) {
    Session& s = g_session;
    if (!s.trace || !s.host) return;
    const uint64_t now = s.host->now_ns();
    const bool written = std::fprintf(s.trace, "%llu.%06llu %s\n", static_cast<unsigned long long>(now / kNsPerMs),
                                      static_cast<unsigned long long>(now % kNsPerMs), what.c_str()) >= 0 &&
                         std::fflush(s.trace) == 0;
    if (!written) {
        // A full disk: said once, and the program goes on without its trace.
        std::fprintf(stderr, "%s: cannot write the trace file %s: %s; tracing stops\n", s.program_name.c_str(),
                     s.options.trace_path.c_str(), std::strerror(errno));
        std::fclose(s.trace);
        s.trace = nullptr;
    }
}

void bios_timer_handler() {
    ++g_machine.tick_count;
}

void load_mode_memory(Machine& m, uint8_t mode) {
    if (mode == kModeText) {
        for (int cell = 0; cell < kTextColumns * kTextRows; ++cell) {
            m.text[cell * 2] = ' ';
            m.text[cell * 2 + 1] = 0x07;
        }
        std::memcpy(m.dac.entries.data(), kDefaultPaletteMode03h.data(), kDefaultPaletteMode03h.size());
        m.attribute_palette = kDefaultAttributePalette;
    } else {
        m.graphics.fill(0);
        m.dac.entries = kDefaultPaletteMode13h;
    }
    m.cursor_column = 0;
    m.cursor_row = 0;
}

void reset_machine(const HostOptions& options) {
    Machine& m = g_machine;
    m = Machine{};
    m.vga_present = !options.no_vga;
    m.tick_every_call = options.tick_every_call;
    m.heap_free = options.memory >= 0 ? options.memory : kDefaultMemory;
    m.timer_vector = bios_timer_handler;
    m.next_tick_ns = timer_tick_ns(1);
    // Power-on DAC is black; DOS left the machine in mode 03h with its palette.
    m.bios_mode = kModeText;
    load_mode_memory(m, kModeText);
}
