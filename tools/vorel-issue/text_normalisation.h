// Text in its composed Unicode form (NFC): a letter typed as a base letter
// and combining accents ("a" + U+0301, as macOS and many web pages write it)
// becomes the one character code page 437 may hold ("á").
#pragma once

#include <string>
#include <string_view>

std::u32string composed(std::u32string_view text);
