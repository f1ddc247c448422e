// The BIOS keyboard buffer and its two services.
#include "common/platform/bios_keys.h"
#include "common/platform/machine.h"
#include "common/platform/machine_view.h"
#include "common/platform/session.h"

namespace {

// The buffer is empty only when no words are queued and no scan code is left over from reading an
// extended key.
bool buffer_empty(const KeyboardBuffer& k) {
    return k.count == 0 && !k.scan_code_pending;
}

// head indexes the oldest word in the ring. Callers must check that count > 0 first, since nothing
// here guards an empty buffer.
uint16_t pop_word(KeyboardBuffer& k) {
    const uint16_t word = k.words[k.head];
    k.head = (k.head + 1) % KeyboardBuffer::kCapacity;
    --k.count;
    return word;
}

}  // namespace

// When the buffer is full, the new word is dropped and false is returned. The bell is always
// counted, but the host rings it only in an active session.
bool keyboard_push(uint16_t key_word) {
    Machine& m = machine();
    KeyboardBuffer& k = m.keyboard;
    if (k.count == KeyboardBuffer::kCapacity) {
        ++m.bell_count;
        if (session().active) host().bell();
        return false;
    }
    // The next free slot is count places past head, wrapping around the ring.
    k.words[(k.head + k.count) % KeyboardBuffer::kCapacity] = key_word;
    ++k.count;
    return true;
}

// service_call runs first so that script keys and due ticks arrive before the check. An empty poll
// idles, so a program looping on this sees virtual time pass.
bool key_waiting() {
    service_call();
    if (!buffer_empty(machine().keyboard)) return true;
    host().idle();
    return false;
}

uint8_t read_key() {
    for (;;) {
        service_call();
        KeyboardBuffer& k = machine().keyboard;
        // A scan code left over from the previous call is returned before any queued word.
        if (k.scan_code_pending) {
            k.scan_code_pending = false;
            return k.pending_scan_code;
        }
        if (k.count > 0) {
            // The grey keys read like their keypad twins.
            const uint16_t word = bios_read_form(pop_word(k));
            const uint8_t character = word & 0xFF;
            const uint8_t scan_code = word >> 8;
            // A word with character 0 (an extended key) reads as 0 now and keeps its scan code for
            // the next call.
            if (character == 0) {
                k.scan_code_pending = true;
                k.pending_scan_code = scan_code;
            }
            trace_event("key " + std::to_string(character) + " " + std::to_string(scan_code));
            return character;
        }
        // Idles until a key arrives. The time that passes is what lets scripted keys come in.
        host().idle();
    }
}

// The target time is taken after the first service call. advance_time_to then lets ticks fire
// during the wait.
void delay_ms(uint16_t milliseconds) {
    service_call();
    advance_time_to(host().now_ns() + milliseconds * kNsPerMs);
}
