// Code page 437, the PC's text-mode character set, to and from Unicode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The character a byte shows on the text screen (0 shows as a space).
char32_t cp437_to_unicode(uint8_t code);

// The byte that shows `c`, if code page 437 has it. Control characters
// 09h, 0Ah, 0Dh map to themselves; so does every ASCII printable.
std::optional<uint8_t> unicode_to_cp437(char32_t c);

// Appends `c` to `out` as UTF-8.
void append_utf8(std::string& out, char32_t c);

// Converts PC text to UTF-8, each byte as the screen shows it.
std::string cp437_to_utf8(std::string_view pc_text);

// Decodes one UTF-8 sequence at `pos`, advancing it; nullopt (and one byte
// skipped) on a malformed sequence.
std::optional<char32_t> next_utf8(std::string_view text, size_t& pos);
