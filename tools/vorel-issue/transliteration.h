// Letters code page 437 lacks, as their nearest form: a name in Czech,
// Polish or Hungarian keeps its letters ("Łukasz Dvořák" reads "Lukasz
// Dvorak", "Erdős" reads "Erdös"). ICU's Latin-ASCII transliteration does the
// work; before it, letters with a double acute become the same letter with a
// diaeresis, which code page 437 has and which Hungarian itself writes for
// them where the double acute is missing.
#pragma once

#include <optional>
#include <string>

// The nearest form of `c` in UTF-8, or nothing when transliteration leaves
// it as it is (CJK, emoji, most symbols). The caller checks that the form
// is in code page 437.
std::optional<std::string> nearest_form(char32_t c);
