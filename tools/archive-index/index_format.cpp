/*
 * Encodes the index's binary pieces and names its files. Values are varints of seven bits a byte,
 * postings are stored as steps from the posting before them, and the helpers at the end give the
 * relative paths of shard, chunk, text and issue-page files. put_posting and get_posting must walk
 * a list in the same order with the same first flag, since each posting is coded against the one
 * before it.
 */
#include "tools/archive-index/index_format.h"

#include <cstdio>

void put_varint(std::string& out, uint64_t value) {
    // The low seven bits go first, and every byte but the last has its high bit set: 300 becomes
    // 0xAC 0x02.
    while (value >= 0x80) {
        out += static_cast<char>((value & 0x7F) | 0x80);
        value >>= 7;
    }
    out += static_cast<char>(value);
}

bool get_varint(std::string_view in, size_t& pos, uint64_t& value) {
    value = 0;
    // At most ten bytes are read. A value still continuing after that, or input ending mid-value,
    // returns false with pos left past the bytes consumed.
    for (int shift = 0; shift < 64; shift += 7) {
        if (pos >= in.size()) return false;
        const uint8_t b = static_cast<uint8_t>(in[pos++]);
        value |= static_cast<uint64_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) return true;
    }
    return false;
}

void put_posting(std::string& out, const Posting& p, const Posting& previous, bool first) {
    // The first posting stores issue + 1, so even issue 0 gives a non-zero step; the 64-bit sum
    // keeps issue 0xFFFFFFFF from wrapping to 0.
    const uint64_t issue_step = first ? uint64_t{p.issue} + 1 : p.issue - previous.issue;
    put_varint(out, issue_step);
    if (issue_step > 0) {
        put_varint(out, p.section);
    } else {
        const uint32_t section_step = p.section - previous.section;
        put_varint(out, section_step);
        // Position and line are written as steps only when issue and section both repeat:
        // (7,2,300,90) then (7,2,301,90) writes 0, 0, 1, 0.
        if (section_step == 0) {
            put_varint(out, p.position - previous.position);
            put_varint(out, p.line - previous.line);
            return;
        }
    }
    put_varint(out, p.position);
    put_varint(out, p.line);
}

bool get_posting(std::string_view in, size_t& pos, Posting& p, bool first) {
    uint64_t issue_step = 0, value = 0;
    if (!get_varint(in, pos, issue_step)) return false;
    // A first posting is always written with a non-zero step, so a 0 here is rejected.
    if (first && issue_step == 0) return false;
    if (issue_step > 0) {
        p.issue = static_cast<uint32_t>(first ? issue_step - 1 : p.issue + issue_step);
        if (!get_varint(in, pos, value)) return false;
        p.section = static_cast<uint8_t>(value);
    } else {
        if (!get_varint(in, pos, value)) return false;
        if (value == 0) {
            uint64_t line_step = 0;
            if (!get_varint(in, pos, value) || !get_varint(in, pos, line_step)) return false;
            p.position += static_cast<uint32_t>(value);
            p.line += static_cast<uint32_t>(line_step);
            return true;
        }
        // The section step adds to the previous section; position and line are then read whole, as
        // put_posting wrote them after a new section.
        p.section = static_cast<uint8_t>(p.section + value);
    }
    uint64_t line = 0;
    if (!get_varint(in, pos, value) || !get_varint(in, pos, line)) return false;
    p.position = static_cast<uint32_t>(value);
    p.line = static_cast<uint32_t>(line);
    return true;
}

std::string shard_name(uint32_t shard) {
    char name[32];
    std::snprintf(name, sizeof name, "s/%03x.bin", shard);
    return name;
}

std::string chunk_name(uint32_t hash, uint32_t k) {
    char name[40];
    std::snprintf(name, sizeof name, "c/%08x-%u.bin", hash, k);
    return name;
}

std::string text_name(uint32_t issue) { return "t/" + std::to_string(issue) + ".txt"; }

std::string issue_page_name(uint32_t page) { return "issues/" + std::to_string(page) + ".json"; }
