#include "host/render/display_snapshot.h"

#include <algorithm>
#include <cstring>

#include "common/platform/timing.h"

namespace {

template <typename Array>
bool copy_if_different(Array& held, const Array& current) {
    if (std::memcmp(held.data(), current.data(), sizeof(held)) == 0) return false;
    std::memcpy(held.data(), current.data(), sizeof(held));
    return true;
}

void add_row(ChangedRows& rows, int row) {
    if (rows.empty()) {
        rows.first = row;
        rows.end = row + 1;
        return;
    }
    rows.first = std::min(rows.first, row);
    rows.end = std::max(rows.end, row + 1);
}

// The rows of `held` (rows of `row_bytes`) that differ from `current`,
// copied into `held`.
template <typename Array>
void copy_changed_rows(Array& held, const Array& current, int row_bytes, ChangedRows& rows) {
    if (std::memcmp(held.data(), current.data(), sizeof(held)) == 0) return;
    for (int row = 0; row < rows.count; ++row) {
        const size_t at = static_cast<size_t>(row) * row_bytes;
        if (std::memcmp(held.data() + at, current.data() + at, row_bytes) == 0) continue;
        std::memcpy(held.data() + at, current.data() + at, row_bytes);
        add_row(rows, row);
    }
}

}  // namespace

ChangedRows update_snapshot(DisplaySnapshot& snapshot, const Machine& machine, uint64_t now_ns) {
    const bool graphics = machine.bios_mode == kModeGraphics;
    ChangedRows rows;
    rows.count = graphics ? kScreenHeight : kTextRows;
    // A new mode or new colours: everything.
    bool all = !snapshot.valid || snapshot.mode != machine.bios_mode;
    snapshot.valid = true;
    snapshot.mode = machine.bios_mode;
    all |= copy_if_different(snapshot.dac, machine.dac.entries);
    if (!graphics) all |= copy_if_different(snapshot.attribute_palette, machine.attribute_palette);
    if (graphics) {
        if (all) snapshot.graphics = machine.graphics;
        copy_changed_rows(snapshot.graphics, machine.graphics, kScreenWidth, rows);
    } else {
        if (all) snapshot.text = machine.text;
        copy_changed_rows(snapshot.text, machine.text, kTextColumns * 2, rows);
        const uint64_t phase = vga_blink_phase_at(now_ns);
        if (snapshot.cursor_column != machine.cursor_column || snapshot.cursor_row != machine.cursor_row ||
            snapshot.blink_phase != phase) {
            add_row(rows, std::min<int>(snapshot.cursor_row, kTextRows - 1));
            add_row(rows, std::min<int>(machine.cursor_row, kTextRows - 1));
        }
        if (snapshot.blink_phase != phase) {
            // Blinking characters appear or disappear.
            for (int at = 1; at < kTextScreenBytes; at += 2) {
                if (machine.text[at] & kBlinkBit) add_row(rows, at / (kTextColumns * 2));
            }
        }
        snapshot.cursor_column = machine.cursor_column;
        snapshot.cursor_row = machine.cursor_row;
        snapshot.blink_phase = phase;
    }
    if (all) {
        rows.first = 0;
        rows.end = rows.count;
    }
    return rows;
}
