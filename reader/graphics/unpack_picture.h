// The packed format of the reader's built-in pictures and palettes: a method
// byte, a 16-bit count, then a body that depends on the method (0 stored,
// 1 run pairs, 2 colour table, 3 escaped runs).
#pragma once

#include <cstdint>

// Decodes one packed item of `item_length` bytes into `destination`, which
// takes `capacity` bytes. Never reads past the item, never writes past
// `capacity`; bytes it does not reach keep their contents.
void unpack_picture(const uint8_t* item, uint32_t item_length, uint8_t* destination, uint16_t capacity);
