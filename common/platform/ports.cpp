// The VGA's DAC ports and input status register, and waits for its retrace.
#include "common/platform/machine.h"
#include "common/platform/session.h"

namespace {

// Reads the component at read_index * 3 + read_component, then steps to the next one; after blue
// it moves on to the next entry.
uint8_t dac_data_read(DacState& dac) {
    const uint8_t value = dac.entries[dac.read_index * 3 + dac.read_component];
    if (++dac.read_component == 3) {
        dac.read_component = 0;
        ++dac.read_index;  // wraps from 255 to 0
    }
    return value;
}

// Only the low six bits are stored, so 0xC5 becomes 0x05; write_index is a uint8_t, so it wraps
// from 255 to 0 like the read index.
void dac_data_write(DacState& dac, uint8_t value) {
    dac.entries[dac.write_index * 3 + dac.write_component] = value & 0x3F;
    if (++dac.write_component == 3) {
        dac.write_component = 0;
        ++dac.write_index;
    }
}

}  // namespace

// The access itself takes time on the bus.
void port_access_time() {
    host().wait_until(host().now_ns() + kPortAccessNs);
}

// service_call comes first so that a due timer tick is delivered before the port changes. Writing
// either index resets its component to red, which drops any unfinished triple; other ports are
// ignored but still cost access time.
void port_out(uint16_t port, uint8_t value) {
    service_call();
    DacState& dac = machine().dac;
    switch (port) {
        case kDacWriteIndex:
            dac.write_index = value;
            dac.write_component = 0;
            break;
        case kDacReadIndex:
            dac.read_index = value;
            dac.read_component = 0;
            break;
        case kDacData:
            dac_data_write(dac, value);
            break;
        default:
            break;
    }
    port_access_time();
}

// Ports not handled here read 0xFF, and that includes the read index 3C7h; the status register
// reports only the retrace bit.
uint8_t port_in(uint16_t port) {
    service_call();
    uint8_t value = 0xFF;
    switch (port) {
        case kDacData:
            value = dac_data_read(machine().dac);
            break;
        case kDacWriteIndex:
            value = machine().dac.write_index;
            break;
        case kInputStatus:
            value = vga_in_retrace(host().now_ns()) ? kRetraceBit : 0;
            break;
        default:
            break;
    }
    port_access_time();
    return value;
}

// Each byte is a separate port_out, so each one is a service call that costs bus time, and a timer
// tick can fall between two bytes.
void dac_write(uint8_t first_entry, const uint8_t* rgb, uint16_t entries) {
    port_out(kDacWriteIndex, first_entry);
    for (uint32_t i = 0; i < entries * 3u; ++i) port_out(kDacData, rgb[i]);
}

void dac_read(uint8_t first_entry, uint8_t* rgb, uint16_t entries) {
    port_out(kDacReadIndex, first_entry);
    for (uint32_t i = 0; i < entries * 3u; ++i) rgb[i] = port_in(kDacData);
}

void wait_retrace() {
    service_call();
    const uint64_t now = host().now_ns();
    if (vga_in_retrace(now)) return;
    advance_time_to(vga_next_retrace_ns(now));
}

// A --pace of 0 or more overrides the program's default; a negative value uses default_pace. For
// example, a pace of 2 waits for two retrace starts in turn, even if a retrace is already running.
void pace_frame() {
    service_call();
    const Session& s = session();
    const int32_t retraces = s.options.pace >= 0 ? s.options.pace : s.default_pace;
    for (int32_t i = 0; i < retraces; ++i) {
        // A fresh retrace each time: wait for the next start, not the current one.
        advance_time_to(vga_next_retrace_ns(host().now_ns()));
    }
}
