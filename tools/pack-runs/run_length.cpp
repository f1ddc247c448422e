/*
 * Encodes bytes as (value, count) pairs of maximal runs, each cut at 255, and lays such pairs out
 * again for checks.
 */
#include "tools/pack-runs/run_length.h"

constexpr size_t kLongestRun = 255;

std::vector<uint8_t> encode_runs(const uint8_t* bytes, size_t count) {
    std::vector<uint8_t> stream;
    size_t start = 0;
    while (start < count) {
        size_t end = start + 1;
        while (end < count && end - start < kLongestRun && bytes[end] == bytes[start]) ++end;
        stream.push_back(bytes[start]);
        stream.push_back(static_cast<uint8_t>(end - start));
        start = end;
    }
    return stream;
}

std::vector<uint8_t> decode_runs(const std::vector<uint8_t>& stream) {
    std::vector<uint8_t> bytes;
    // A trailing single byte is ignored, and a count of 0 adds nothing.
    for (size_t k = 0; k + 1 < stream.size(); k += 2) bytes.insert(bytes.end(), stream[k + 1], stream[k]);
    return bytes;
}
