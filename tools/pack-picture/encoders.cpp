/*
 * Encodes a byte area as a packed item in one of four methods and checks that it decodes back.
 * Every item is a method byte and a 16-bit little-endian count, whose meaning depends on the
 * method, followed by the payload. pack_area trims the area to what the method carries, calls the
 * matching encoder, then decodes the item with unpack_picture and compares. Each encoder returns
 * false with a message in `error` when the data does not fit its method.
 */
#include "tools/pack-picture/encoders.h"

#include <algorithm>
#include <array>
#include <limits>

#include "reader/graphics/unpack_picture.h"

namespace {

// Counts fill the header's two bytes, so none may exceed 65535.
constexpr size_t kMaxCount = 0xFFFF;
constexpr int kMaxRun = 255;
constexpr uint8_t kPreferredEscape = 1;

void put_header(std::vector<uint8_t>& item, PackMethod method, size_t count) {
    // Clearing first means a reused item is rebuilt from scratch.
    item.clear();
    item.push_back(static_cast<uint8_t>(method));
    item.push_back(static_cast<uint8_t>(count & 0xFF));
    item.push_back(static_cast<uint8_t>((count >> 8) & 0xFF));
}

// Length of the run of equal bytes starting at `i`, at most kMaxRun.
size_t run_length_at(std::span<const uint8_t> data, size_t i) {
    // Needs i < data.size(); the result is at least 1, so callers always advance.
    size_t end = i + 1;
    while (end < data.size() && end - i < kMaxRun && data[end] == data[i]) ++end;
    return end - i;
}

}  // namespace

bool pack_stored(std::span<const uint8_t> data, std::vector<uint8_t>& item, std::string& error) {
    if (data.size() > kMaxCount) {
        error = "stored item holds at most 65535 bytes";
        return false;
    }
    put_header(item, PackMethod::stored, data.size());
    item.insert(item.end(), data.begin(), data.end());
    return true;
}

bool pack_run_pairs(std::span<const uint8_t> data, std::vector<uint8_t>& item, std::string& error) {
    std::vector<uint8_t> pairs;
    for (size_t i = 0; i < data.size();) {
        // Example: 5,5,5,7 gives pairs (5,3),(7,1), count 2; 300 equal bytes split into runs of
        // 255 and 45.
        const size_t run = run_length_at(data, i);
        pairs.push_back(data[i]);
        pairs.push_back(static_cast<uint8_t>(run));
        i += run;
    }
    if (pairs.size() / 2 > kMaxCount) {
        error = "run-pair item holds at most 65535 pairs";
        return false;
    }
    put_header(item, PackMethod::run_pairs, pairs.size() / 2);
    item.insert(item.end(), pairs.begin(), pairs.end());
    return true;
}

bool pack_colour_table(std::span<const uint8_t> data, std::vector<uint8_t>& item, std::string& error) {
    std::array<int, 256> code_of;
    code_of.fill(-1);
    std::array<uint8_t, 16> table{};
    int used = 0;
    // Codes are handed out in order of first appearance; a 17th distinct value fails.
    for (uint8_t value : data) {
        if (code_of[value] >= 0) continue;
        if (used == 16) {
            error = "colour-table item takes at most 16 distinct values";
            return false;
        }
        table[used] = value;
        code_of[value] = used++;
    }
    // Two 4-bit codes per byte, rounded up.
    const size_t packed_count = (data.size() + 1) / 2;
    if (packed_count > kMaxCount) {
        error = "colour-table item holds at most 65535 packed bytes";
        return false;
    }
    put_header(item, PackMethod::colour_table, packed_count);
    item.insert(item.end(), table.begin(), table.end());
    for (size_t i = 0; i < data.size(); i += 2) {
        const int high = code_of[data[i]];
        // The first code goes in the high nibble; an odd last byte repeats its code. Example:
        // 9,9,3 gives table 9,3 and bytes 0x00, 0x11.
        const int low = i + 1 < data.size() ? code_of[data[i + 1]] : high;
        item.push_back(static_cast<uint8_t>((high << 4) | low));
    }
    return true;
}

int choose_escape_byte(std::span<const uint8_t> data) {
    std::array<bool, 256> used{};
    for (uint8_t value : data) used[value] = true;
    // Otherwise the lowest absent value; -1 only when all 256 values occur.
    if (!used[kPreferredEscape]) return kPreferredEscape;
    for (int value = 0; value < 256; ++value) {
        if (!used[value]) return value;
    }
    return -1;
}

bool pack_escaped_runs(std::span<const uint8_t> data, std::vector<uint8_t>& item, std::string& error) {
    const int escape = choose_escape_byte(data);
    if (escape < 0) {
        error = "escaped-run item needs a byte value the data does not use";
        return false;
    }
    // cost[i][mode]: fewest stream bytes for data[i..] when the decoder is in
    // `mode` (0 literal, 1 run) at byte i. A switch costs one escape byte, a
    // literal one byte, a run two bytes and always takes the longest run.
    const size_t n = data.size();
    constexpr int kLiteral = 0;
    constexpr int kRun = 1;
    std::vector<std::array<size_t, 2>> cost(n + 1);
    cost[n] = {0, 0};
    for (size_t i = n; i-- > 0;) {
        const size_t as_literal = 1 + cost[i + 1][kLiteral];
        const size_t as_run = 2 + cost[i + run_length_at(data, i)][kRun];
        // Switching modes adds one escape byte. Example: six 7s cost 6 as literals but 3 as
        // escape, 7, 6, so cost[0][literal] is 3.
        cost[i][kLiteral] = std::min(as_literal, 1 + as_run);
        cost[i][kRun] = std::min(as_run, 1 + as_literal);
    }
    std::vector<uint8_t> stream;
    // The stream starts in literal mode, matching the cost[0][literal] the table was built for.
    int mode = kLiteral;
    for (size_t i = 0; i < n;) {
        const size_t as_literal = 1 + cost[i + 1][kLiteral];
        const size_t run = run_length_at(data, i);
        const size_t as_run = 2 + cost[i + run][kRun];
        // Repeats the table's choice going forward; on a tie the current mode is kept and no
        // escape is spent.
        const int best = (mode == kLiteral ? as_literal <= 1 + as_run : 1 + as_literal < as_run) ? kLiteral : kRun;
        if (best != mode) {
            stream.push_back(static_cast<uint8_t>(escape));
            mode = best;
        }
        stream.push_back(data[i]);
        if (mode == kRun) {
            stream.push_back(static_cast<uint8_t>(run));
            i += run;
        } else {
            i += 1;
        }
    }
    if (stream.size() > kMaxCount) {
        error = "escaped-run stream is longer than 65535 bytes";
        return false;
    }
    put_header(item, PackMethod::escaped_runs, stream.size());
    // The escape value sits between header and stream; the count covers only the stream.
    item.push_back(static_cast<uint8_t>(escape));
    item.insert(item.end(), stream.begin(), stream.end());
    return true;
}

size_t carried_bytes(PackMethod method, size_t capacity) {
    // Zero capacity gives 0, which also keeps capacity - 1 from wrapping.
    if (capacity == 0) return 0;
    switch (method) {
        case PackMethod::stored:
            return capacity;
        case PackMethod::colour_table:
            // Colour-table items carry an even number of bytes, e.g. 6 of 7; the run methods leave
            // the last byte out.
            return capacity - capacity % 2;
        case PackMethod::run_pairs:
        case PackMethod::escaped_runs:
            return capacity - 1;
    }
    return 0;
}

bool pack_area(PackMethod method, std::span<const uint8_t> area, std::vector<uint8_t>& item, std::string& error) {
    // Keeps area.size() within the uint16_t passed to unpack_picture.
    if (area.size() > std::numeric_limits<uint16_t>::max()) {
        error = "an area holds at most 65535 bytes";
        return false;
    }
    const auto carried = area.first(carried_bytes(method, area.size()));
    bool packed = false;
    switch (method) {
        case PackMethod::stored:
            packed = pack_stored(carried, item, error);
            break;
        case PackMethod::run_pairs:
            packed = pack_run_pairs(carried, item, error);
            break;
        case PackMethod::colour_table:
            packed = pack_colour_table(carried, item, error);
            break;
        case PackMethod::escaped_runs:
            packed = pack_escaped_runs(carried, item, error);
            break;
    }
    if (!packed) return false;

    // Decode once more: the decoder's own limits (the stream-length stop of
    // method 3 among them) must not cut what we meant to carry.
    std::vector<uint8_t> check(area.size(), 0);
    // The last byte starts as the complement of the area's last byte, which always differs from
    // it. The comparison then shows whether the decoder wrote that byte: it must when the method
    // carries it, and must not otherwise.
    if (!carried.empty()) check.back() = static_cast<uint8_t>(~area.back());
    std::vector<uint8_t> expected = check;
    // Expected result: the carried prefix, and the rest unchanged from before decoding.
    std::copy(carried.begin(), carried.end(), expected.begin());
    unpack_picture(item.data(), static_cast<uint32_t>(item.size()), check.data(), static_cast<uint16_t>(area.size()));
    if (check != expected) {
        error = "packed item does not decode back to its source";
        return false;
    }
    return true;
}
