// PC keyboard facts the programs and every backend share: the scan codes of
// the keys they name (set 1, as the BIOS reports them) and the characters
// that keys without a printable one store.
#pragma once

#include <cstdint>

constexpr uint8_t kScanEsc = 0x01;
constexpr uint8_t kScanBackspace = 0x0E;
constexpr uint8_t kScanTab = 0x0F;
constexpr uint8_t kScanEnter = 0x1C;
constexpr uint8_t kScanSlash = 0x35;
constexpr uint8_t kScanSpace = 0x39;
constexpr uint8_t kScanF1 = 0x3B;
constexpr uint8_t kScanF5 = 0x3F;
constexpr uint8_t kScanF10 = 0x44;
constexpr uint8_t kScanHome = 0x47;
constexpr uint8_t kScanUp = 0x48;
constexpr uint8_t kScanPageUp = 0x49;
constexpr uint8_t kScanLeft = 0x4B;
constexpr uint8_t kScanRight = 0x4D;
constexpr uint8_t kScanEnd = 0x4F;
constexpr uint8_t kScanDown = 0x50;
constexpr uint8_t kScanPageDown = 0x51;
constexpr uint8_t kScanInsert = 0x52;
constexpr uint8_t kScanDelete = 0x53;
constexpr uint8_t kScanF11 = 0x57;
constexpr uint8_t kScanF12 = 0x58;
// The keypad's cursor block: 7/Home .. ./Del.
constexpr uint8_t kScanKeypadFirst = kScanHome;
constexpr uint8_t kScanKeypadLast = kScanDelete;

constexpr uint8_t kCharEnter = 0x0D;
constexpr uint8_t kCharEsc = 0x1B;
// The character the keyboard interrupt stores for a grey key of the enhanced
// keyboard (cursor block, Ins, Del, keypad Enter and slash); the BIOS read
// and test services turn it into 00h.
constexpr uint8_t kCharGreyKey = 0xE0;
