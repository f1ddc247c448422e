// Texts saved in another encoding than UTF-8: recognised before conversion,
// so that a UTF-16 or a Latin-1 file gives one line saying how to convert it
// instead of an error for every character.
#pragma once

#include <string>

// Takes a UTF-8 byte-order mark off `bytes` (editors on Windows write one;
// it is no character of the text). Returns false, with `problem` saying what
// the text is and how to save it as UTF-8, for UTF-16 or UTF-32, and for
// bytes that are not UTF-8 (the likely encoding named, Windows-1252, Latin-1
// or code page 437, and the iconv command that converts the file at `path`).
bool accept_text_encoding(std::string& bytes, const std::string& path, std::string& problem);
