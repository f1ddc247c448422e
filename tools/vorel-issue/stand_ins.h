// Characters authors type that code page 437 lacks (or holds only at a byte
// the reader acts on) but that have a plain stand-in it does hold: curly
// quotes, dashes, the ellipsis, Unicode spaces, the bullet and the like.
// `build` replaces them, `info --stand-ins` lists them, docs/authoring.md
// shows them; this table is the one list.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

struct StandIn {
    char32_t character;
    std::string_view replacement;  // UTF-8; every character in code page 437; may be empty
    std::string_view name;  // what the character is, for the list
};

std::span<const StandIn> stand_in_table();

// The stand-in for `c`, if the table has one.
std::optional<std::string_view> stand_in_for(char32_t c);

// How a character or a replacement is written in messages and lists: the
// character itself in quotes, or its code point when it shows nothing
// (spaces, invisible characters); an empty replacement is "nothing".
std::string shown_character(char32_t c);
std::string shown_replacement(std::string_view replacement);
