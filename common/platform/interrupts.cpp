// Interrupt 08h: the vector, its BIOS handler, and delivery of timer ticks.
//
// There is one thread. A tick that falls due is delivered at the next service
// call made with interrupts enabled, as an emulator delivers an interrupt
// between two instructions. Like the PC's interrupt controller, which latches
// one request, ticks missed while interrupts were off collapse into one.
#include "common/platform/machine.h"
#include "common/platform/session.h"

namespace {

bool interrupts_enabled() {
    const Machine& m = machine();
    return m.interrupt_guard_depth == 0 && !m.in_interrupt;
}

void fire_timer_interrupt() {
    Machine& m = machine();
    m.in_interrupt = true;
    struct Leave {
        ~Leave() { machine().in_interrupt = false; }
    } leave;
    InterruptHandler handler = m.timer_vector ? m.timer_vector : bios_timer_handler;
    handler();
}

void deliver_due_interrupts() {
    if (!interrupts_enabled()) return;
    Machine& m = machine();
    const uint64_t now = host().now_ns();
    if (now >= m.next_tick_ns) {
        m.next_tick_ns = timer_tick_ns(timer_ticks_by(now) + 1);
        fire_timer_interrupt();
    } else if (m.tick_every_call) {
        fire_timer_interrupt();
    }
}

}  // namespace

void service_call() {
    host().poll();
    deliver_due_interrupts();
}

void advance_time_to(uint64_t t_ns) {
    for (;;) {
        const uint64_t now = host().now_ns();
        if (now >= t_ns) break;
        uint64_t next = t_ns;
        if (interrupts_enabled() && machine().next_tick_ns < next) next = machine().next_tick_ns;
        if (next > now) host().wait_until(next);
        service_call();
    }
}

InterruptHandler get_interrupt_vector(uint8_t number) {
    service_call();
    if (number != kTimerInterrupt) return nullptr;
    Machine& m = machine();
    return m.timer_vector ? m.timer_vector : bios_timer_handler;
}

void set_interrupt_vector(uint8_t number, InterruptHandler handler) {
    service_call();
    if (number != kTimerInterrupt) return;
    machine().timer_vector = handler;
    trace_event(handler == bios_timer_handler ? "int08 bios" : "int08 program");
}

void call_interrupt_handler(InterruptHandler handler) {
    if (!handler) return;
    InterruptGuard guard;
    handler();
}

InterruptGuard::InterruptGuard() {
    ++machine().interrupt_guard_depth;
}

InterruptGuard::~InterruptGuard() {
    if (--machine().interrupt_guard_depth == 0 && session().active) {
        try {
            deliver_due_interrupts();
        } catch (...) {
            // A host stop raised here is seen again at the next service call.
        }
    }
}

bool timer_ticks_only_counted() {
    const Machine& m = machine();
    return m.timer_vector == nullptr || m.timer_vector == bios_timer_handler;
}

void count_timer_ticks_due() {
    if (!timer_ticks_only_counted() || !interrupts_enabled()) return;
    Machine& m = machine();
    const uint64_t now = host().now_ns();
    // Each tick at its own time, none collapsed: interrupts were enabled all
    // along, the host only slept.
    while (m.next_tick_ns <= now) {
        bios_timer_handler();
        m.next_tick_ns = timer_tick_ns(timer_ticks_by(m.next_tick_ns) + 1);
    }
}

uint32_t bios_tick_count() {
    service_call();
    return machine().tick_count;
}
