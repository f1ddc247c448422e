#include "host/render/display_snapshot.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "common/platform/timing.h"

namespace {

template <typename Array>
bool copy_if_different(Array& held, const Array& current) {
    if (std::memcmp(held.data(), current.data(), sizeof(held)) == 0) return false;
    std::memcpy(held.data(), current.data(), sizeof(held));
    return true;
}

// Adds cells first_column..end_column of `row` to `area`.
void add_cells(ChangedArea& area, int row, int first_column, int end_column) {
    if (area.empty()) {
        area.first_row = row;
        area.end_row = row + 1;
        area.first_column = first_column;
        area.end_column = end_column;
        return;
    }
    area.first_row = std::min(area.first_row, row);
    area.end_row = std::max(area.end_row, row + 1);
    area.first_column = std::min(area.first_column, first_column);
    area.end_column = std::max(area.end_column, end_column);
}

// The cells of `held` (rows of `area.columns` cells of `cell_bytes`) that
// differ from `current`, copied into `held`.
template <typename Array>
void copy_changed_cells(Array& held, const Array& current, int cell_bytes, ChangedArea& area) {
    if (std::memcmp(held.data(), current.data(), sizeof(held)) == 0) return;
    const size_t row_bytes = static_cast<size_t>(area.columns) * cell_bytes;
    for (int row = 0; row < area.rows; ++row) {
        const uint8_t* was = held.data() + row * row_bytes;
        const uint8_t* is = current.data() + row * row_bytes;
        if (std::memcmp(was, is, row_bytes) == 0) continue;
        size_t first = 0;
        while (was[first] == is[first]) ++first;
        size_t last = row_bytes - 1;
        while (was[last] == is[last]) --last;
        add_cells(area, row, static_cast<int>(first / cell_bytes), static_cast<int>(last / cell_bytes) + 1);
        std::memcpy(held.data() + row * row_bytes, is, row_bytes);
    }
}

// Changed pixels in a row fewer than this many columns apart (fewer than
// kRunGap - 1 unchanged ones between them) are one run: a rectangle each
// costs more than a few pixels.
constexpr int kRunGap = 16;
// The most runs a row is told in; the last takes in the rest.
constexpr int kMaxRunsPerRow = 4;

// Adds a run of changed pixels, columns first..end of picture row `row`
// (rows arrive top to bottom): to a rectangle that ended on the row before
// with nearly the same columns, or as a rectangle of its own, or, when
// there are as many as can be told, to the last one.
void add_run(ChangedArea& area, int row, int first, int end) {
    add_cells(area, row, first, end);
    for (int i = area.rect_count - 1; i >= 0; --i) {
        ChangedRect& r = area.rects[i];
        if (r.end_row < row) break;  // rectangles are in order of their last rows
        if (r.end_row == row && std::abs(r.first_column - first) < kRunGap && std::abs(r.end_column - end) < kRunGap) {
            r.end_row = row + 1;
            r.first_column = std::min(r.first_column, first);
            r.end_column = std::max(r.end_column, end);
            // Keep the order of last rows: move it after those that end earlier.
            for (int j = i; j + 1 < area.rect_count && area.rects[j + 1].end_row < r.end_row; ++j) {
                std::swap(area.rects[j], area.rects[j + 1]);
            }
            return;
        }
    }
    if (area.rect_count == kMaxChangedRects) {
        ChangedRect& last = area.rects[kMaxChangedRects - 1];
        last.first_row = std::min(last.first_row, row);
        last.end_row = std::max(last.end_row, row + 1);
        last.first_column = std::min(last.first_column, first);
        last.end_column = std::max(last.end_column, end);
        return;
    }
    area.rects[area.rect_count++] = ChangedRect{row, row + 1, first, end};
}

// A picture row's pixels as bits, pixel x at bit x % 64 of word x / 64, and a
// word past the row's end.
constexpr int kRowWords = kScreenWidth / 64 + 1;
static_assert(kScreenWidth % 64 == 0);
using RowBits = std::array<uint64_t, kRowWords>;

// The bits of eight bytes that are each 0 or 1, the first byte's lowest.
uint64_t pack_eight(const uint8_t* bytes) {
    static_assert(std::endian::native == std::endian::little);
    uint64_t word;
    std::memcpy(&word, bytes, sizeof(word));
    return (word * 0x0102040810204080ull) >> 56;
}

// Keeps the bits of `bits` whose bit `shift` places higher is set too (1..63),
// counting every bit past the end as set.
void and_higher(RowBits& bits, int shift) {
    for (int i = 0; i < kRowWords; ++i) {
        const uint64_t above = i + 1 < kRowWords ? bits[i + 1] : ~0ull;
        bits[i] &= (bits[i] >> shift) | (above << (64 - shift));
    }
}

// The first set bit at or after `from`; kRowWords * 64 when there is none.
int next_bit(const RowBits& bits, int from) {
    int i = from / 64;
    if (i >= kRowWords) return kRowWords * 64;
    uint64_t word = bits[i] & (~0ull << (from % 64));
    while (word == 0) {
        if (++i == kRowWords) return kRowWords * 64;
        word = bits[i];
    }
    return i * 64 + std::countr_zero(word);
}

// The picture's pixels that show another colour than in the snapshot (a new
// colour index, or an index whose colour `moved`), copied into it.
void copy_changed_pixels(DisplaySnapshot& snapshot, const Machine& machine, const std::array<bool, 256>& moved,
                         bool any_moved, ChangedArea& area) {
    if (!any_moved && std::memcmp(snapshot.graphics.data(), machine.graphics.data(), kPictureBytes) == 0) return;
    for (int row = 0; row < kScreenHeight; ++row) {
        uint8_t* was = snapshot.graphics.data() + row * kScreenWidth;
        const uint8_t* is = machine.graphics.data() + row * kScreenWidth;
        if (!any_moved && std::memcmp(was, is, kScreenWidth) == 0) continue;
        // Which pixels changed, without a branch per pixel, as bits.
        alignas(8) uint8_t changed[kScreenWidth];
        if (any_moved) {
            for (int x = 0; x < kScreenWidth; ++x) changed[x] = static_cast<uint8_t>((was[x] != is[x]) | moved[is[x]]);
        } else {
            for (int x = 0; x < kScreenWidth; ++x) changed[x] = static_cast<uint8_t>(was[x] != is[x]);
        }
        RowBits bits{};
        for (int word = 0; word + 1 < kRowWords; ++word) {
            uint64_t sixty_four = 0;
            for (int eight = 0; eight < 8; ++eight)
                sixty_four |= pack_eight(changed + word * 64 + eight * 8) << (eight * 8);
            bits[word] = sixty_four;
        }
        // Where kRunGap - 1 unchanged pixels in a row start (past the end of
        // the row every pixel counts as unchanged): a run of changed pixels
        // from x ends at the first such place after x.
        RowBits gap_starts;
        for (int i = 0; i < kRowWords; ++i) gap_starts[i] = ~bits[i];
        for (int length = 1; length < kRunGap - 1;) {
            const int shift = std::min(length, kRunGap - 1 - length);
            and_higher(gap_starts, shift);
            length += shift;
        }
        int runs[kMaxRunsPerRow][2];
        int count = 0;
        for (int x = next_bit(bits, 0); x < kScreenWidth;) {
            const int end = next_bit(gap_starts, x + 1);
            if (count == kMaxRunsPerRow) {
                runs[count - 1][1] = end;
            } else {
                runs[count][0] = x;
                runs[count][1] = end;
                ++count;
            }
            x = next_bit(bits, end);
        }
        for (int i = 0; i < count; ++i) add_run(area, row, runs[i][0], runs[i][1]);
        if (count > 0) std::memcpy(was, is, kScreenWidth);
    }
}

}  // namespace

ChangedArea update_snapshot(DisplaySnapshot& snapshot, const Machine& machine, uint64_t now_ns) {
    const bool graphics = machine.bios_mode == kModeGraphics;
    ChangedArea area;
    area.rows = graphics ? kScreenHeight : kTextRows;
    area.columns = graphics ? kScreenWidth : kTextColumns;
    // A new mode or new colours: everything.
    bool all = !snapshot.valid || snapshot.mode != machine.bios_mode;
    snapshot.valid = true;
    snapshot.mode = machine.bios_mode;
    if (graphics) {
        // The colour entries that moved (a palette rotation, at every tick).
        std::array<bool, 256> moved{};
        bool any_moved = false;
        if (std::memcmp(snapshot.dac.data(), machine.dac.entries.data(), sizeof(snapshot.dac)) != 0) {
            for (int entry = 0; entry < 256; ++entry) {
                moved[entry] = std::memcmp(&snapshot.dac[entry * 3], &machine.dac.entries[entry * 3], 3) != 0;
                any_moved |= moved[entry];
            }
            snapshot.dac = machine.dac.entries;
        }
        if (all) {
            snapshot.graphics = machine.graphics;
            snapshot.moved_area_known = false;
        } else if (!any_moved || std::memcmp(snapshot.graphics.data(), machine.graphics.data(), kPictureBytes) != 0) {
            copy_changed_pixels(snapshot, machine, moved, any_moved, area);
            if (!area.empty()) snapshot.moved_area_known = false;  // a new picture
        } else {
            // Only colours moved over the same picture (a rotation, tick
            // after tick): the pixels of the colours that moved since the
            // picture was last drawn, found again only when another colour
            // joins them.
            bool known = snapshot.moved_area_known;
            for (int entry = 0; entry < 256 && known; ++entry) known = !moved[entry] || snapshot.moved[entry];
            if (!known) {
                for (int entry = 0; entry < 256; ++entry) {
                    moved[entry] = moved[entry] || (snapshot.moved_area_known && snapshot.moved[entry]);
                }
                ChangedArea found = area;
                copy_changed_pixels(snapshot, machine, moved, true, found);
                snapshot.moved = moved;
                snapshot.moved_area = found;
                snapshot.moved_area_known = true;
            }
            const auto [rows, columns] = std::pair{area.rows, area.columns};
            area = snapshot.moved_area;
            area.rows = rows;
            area.columns = columns;
        }
    } else {
        all |= copy_if_different(snapshot.dac, machine.dac.entries);
        all |= copy_if_different(snapshot.attribute_palette, machine.attribute_palette);
        if (all) {
            snapshot.text = machine.text;
        } else {
            copy_changed_cells(snapshot.text, machine.text, 2, area);
        }
        const uint64_t phase = vga_blink_phase_at(now_ns);
        if (snapshot.cursor_column != machine.cursor_column || snapshot.cursor_row != machine.cursor_row ||
            snapshot.blink_phase != phase) {
            // The cursor's old and new cells (a cursor off the screen shows
            // nowhere, so any cell of its row will do).
            for (const auto& [row, column] : {std::pair<int, int>{snapshot.cursor_row, snapshot.cursor_column},
                                              std::pair<int, int>{machine.cursor_row, machine.cursor_column}}) {
                const int shown = std::min(column, kTextColumns - 1);
                add_cells(area, std::min(row, kTextRows - 1), shown, shown + 1);
            }
        }
        if (snapshot.blink_phase != phase) {
            // Blinking characters appear or disappear.
            for (int cell = 0; cell < kTextScreenBytes / 2; ++cell) {
                if ((machine.text[cell * 2 + 1] & kBlinkBit) == 0) continue;
                add_cells(area, cell / kTextColumns, cell % kTextColumns, cell % kTextColumns + 1);
            }
        }
        snapshot.cursor_column = machine.cursor_column;
        snapshot.cursor_row = machine.cursor_row;
        snapshot.blink_phase = phase;
    }
    // Told top to bottom, left to right.
    std::sort(area.rects.begin(), area.rects.begin() + area.rect_count, [](const ChangedRect& a, const ChangedRect& b) {
        return a.first_row != b.first_row ? a.first_row < b.first_row : a.first_column < b.first_column;
    });
    if (all) {
        area.first_row = 0;
        area.end_row = area.rows;
        area.first_column = 0;
        area.end_column = area.columns;
        area.rect_count = 0;
    }
    return area;
}

bool snapshot_current(const DisplaySnapshot& snapshot, const Machine& machine) {
    return snapshot.valid && machine.bios_mode == kModeGraphics && snapshot.mode == kModeGraphics &&
           std::memcmp(snapshot.dac.data(), machine.dac.entries.data(), sizeof(snapshot.dac)) == 0 &&
           std::memcmp(snapshot.graphics.data(), machine.graphics.data(), kPictureBytes) == 0;
}
