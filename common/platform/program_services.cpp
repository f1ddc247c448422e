// The services about the program itself: its command line, halt, run-time
// errors, and putting right what a program left. The file and heap services
// end a program through them; they in turn use the video and console
// services to show a run-time error's report.
#include <unistd.h>

#include <string>

#include "common/platform/machine.h"
#include "common/platform/program.h"
#include "common/platform/session.h"

namespace {

const char* run_time_error_name(uint8_t number) {
    switch (number) {
        case kErrorDiskRead:
            return "disk read error";
        case kErrorFileNotOpen:
            return "file not open";
        case kErrorRangeCheck:
            return "range check error";
        case kErrorHeapOverflow:
            return "heap overflow error";
        case kErrorInvalidPointer:
            return "invalid pointer operation";
        default:
            return "run-time error";
    }
}

}  // namespace

void release_program_resources() {
    Machine& m = machine();
    Session& s = session();
    // Any way out puts the BIOS timer handler back first.
    if (m.timer_vector != bios_timer_handler) {
        m.timer_vector = bios_timer_handler;
        trace_event("int08 restored at exit");
    }
    m.interrupt_guard_depth = 0;
    m.in_interrupt = false;
    for (int handle : s.open_handles) close(handle);
    s.open_handles.clear();
    s.heap_blocks.clear();
}

int arg_count() {
    return static_cast<int>(session().dos_args.size());
}

std::string arg_text(int i) {
    if (i < 1 || i > arg_count()) return {};
    return session().dos_args[i - 1];
}

void halt(uint8_t exit_code) {
    trace_event("halt " + std::to_string(exit_code));
    throw ProgramEnd{exit_code};
}

void run_time_error(uint8_t error_number) {
    Machine& m = machine();
    release_program_resources();
    // The report must be readable: leave graphics for text mode first.
    if (m.bios_mode != kModeText) set_video_mode(kModeText);
    text_colour = 0x07;
    if (m.cursor_column != 0) write_newline();
    write_text("Runtime error " + std::to_string(error_number) + ": " + run_time_error_name(error_number));
    write_newline();
    halt(error_number);
}
