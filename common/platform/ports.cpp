// The VGA's DAC ports and input status register.
#include "common/platform/machine.h"
#include "common/platform/session.h"

namespace {

// 449 lines of 31469 Hz make a 70.086 Hz frame; the vertical retrace runs
// for lines 412 and 413.
constexpr uint64_t kLineHz = 31469;
constexpr uint64_t kLinesPerFrame = 449;
constexpr uint64_t kRetraceFirstLine = 412;
constexpr uint64_t kRetraceLines = 2;

uint64_t line_number(uint64_t t_ns) {
    return static_cast<uint64_t>(static_cast<unsigned __int128>(t_ns) * kLineHz / 1000000000u);
}

uint64_t line_start_ns(uint64_t line) {
    // The first nanosecond at which `line` has begun.
    return static_cast<uint64_t>(
        (static_cast<unsigned __int128>(line) * 1000000000u + kLineHz - 1) / kLineHz);
}

bool in_retrace(uint64_t t_ns) {
    const uint64_t in_frame = line_number(t_ns) % kLinesPerFrame;
    return in_frame >= kRetraceFirstLine && in_frame < kRetraceFirstLine + kRetraceLines;
}

uint64_t next_retrace_start_ns(uint64_t t_ns) {
    const uint64_t line = line_number(t_ns);
    const uint64_t frame = line / kLinesPerFrame;
    uint64_t start = frame * kLinesPerFrame + kRetraceFirstLine;
    if (start <= line) start += kLinesPerFrame;
    return line_start_ns(start);
}

uint8_t dac_data_read(DacState& dac) {
    const uint8_t value = dac.entries[dac.read_index * 3 + dac.read_component];
    if (++dac.read_component == 3) {
        dac.read_component = 0;
        ++dac.read_index;  // wraps from 255 to 0
    }
    return value;
}

void dac_data_write(DacState& dac, uint8_t value) {
    dac.entries[dac.write_index * 3 + dac.write_component] = value & 0x3F;
    if (++dac.write_component == 3) {
        dac.write_component = 0;
        ++dac.write_index;
    }
}

}  // namespace

uint64_t platform_next_retrace_ns(uint64_t t_ns) {
    return next_retrace_start_ns(t_ns);
}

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
}

uint8_t port_in(uint16_t port) {
    service_call();
    switch (port) {
    case kDacData:
        return dac_data_read(machine().dac);
    case kDacWriteIndex:
        return machine().dac.write_index;
    case kInputStatus: {
        // A program polling this port lets a little time pass with each read.
        const uint64_t now = host().now_ns();
        host().wait_until(now + 1000);
        return in_retrace(now) ? kRetraceBit : 0;
    }
    default:
        return 0xFF;
    }
}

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
    if (in_retrace(now)) return;
    advance_time_to(next_retrace_start_ns(now));
}

void pace_frame() {
    service_call();
    const Session& s = session();
    const int32_t retraces = s.options.pace >= 0 ? s.options.pace : s.default_pace;
    for (int32_t i = 0; i < retraces; ++i) {
        // A fresh retrace each time: wait for the next start, not the current one.
        advance_time_to(next_retrace_start_ns(host().now_ns()));
    }
}
