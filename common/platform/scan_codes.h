// PC keyboard facts the programs and every backend share: the scan codes of
// the keys (set 1, as the BIOS reports them) and the characters that keys
// without a printable one store.
#pragma once

#include <cstdint>

// The main block, row by row (letters and the keys beside them by their
// place on a US keyboard; the user's layout decides their characters).
constexpr uint8_t kScanEsc = 0x01;
constexpr uint8_t kScan1 = 0x02;
constexpr uint8_t kScan2 = 0x03;
constexpr uint8_t kScan3 = 0x04;
constexpr uint8_t kScan4 = 0x05;
constexpr uint8_t kScan5 = 0x06;
constexpr uint8_t kScan6 = 0x07;
constexpr uint8_t kScan7 = 0x08;
constexpr uint8_t kScan8 = 0x09;
constexpr uint8_t kScan9 = 0x0A;
constexpr uint8_t kScan0 = 0x0B;
constexpr uint8_t kScanMinus = 0x0C;
constexpr uint8_t kScanEquals = 0x0D;
constexpr uint8_t kScanBackspace = 0x0E;
constexpr uint8_t kScanTab = 0x0F;
constexpr uint8_t kScanQ = 0x10;
constexpr uint8_t kScanW = 0x11;
constexpr uint8_t kScanE = 0x12;
constexpr uint8_t kScanR = 0x13;
constexpr uint8_t kScanT = 0x14;
constexpr uint8_t kScanY = 0x15;
constexpr uint8_t kScanU = 0x16;
constexpr uint8_t kScanI = 0x17;
constexpr uint8_t kScanO = 0x18;
constexpr uint8_t kScanP = 0x19;
constexpr uint8_t kScanBracketLeft = 0x1A;
constexpr uint8_t kScanBracketRight = 0x1B;
constexpr uint8_t kScanEnter = 0x1C;
constexpr uint8_t kScanA = 0x1E;
constexpr uint8_t kScanS = 0x1F;
constexpr uint8_t kScanD = 0x20;
constexpr uint8_t kScanF = 0x21;
constexpr uint8_t kScanG = 0x22;
constexpr uint8_t kScanH = 0x23;
constexpr uint8_t kScanJ = 0x24;
constexpr uint8_t kScanK = 0x25;
constexpr uint8_t kScanL = 0x26;
constexpr uint8_t kScanSemicolon = 0x27;
constexpr uint8_t kScanQuote = 0x28;
constexpr uint8_t kScanBackquote = 0x29;
constexpr uint8_t kScanBackslash = 0x2B;  // also the ISO keyboard's # key, at the same place
constexpr uint8_t kScanZ = 0x2C;
constexpr uint8_t kScanX = 0x2D;
constexpr uint8_t kScanC = 0x2E;
constexpr uint8_t kScanV = 0x2F;
constexpr uint8_t kScanB = 0x30;
constexpr uint8_t kScanN = 0x31;
constexpr uint8_t kScanM = 0x32;
constexpr uint8_t kScanComma = 0x33;
constexpr uint8_t kScanPeriod = 0x34;
constexpr uint8_t kScanSlash = 0x35;
constexpr uint8_t kScanSpace = 0x39;
// The ISO keyboard's key between left Shift and Z, and the Japanese and
// Brazilian keyboards' key left of right Shift.
constexpr uint8_t kScanIsoBackslash = 0x56;
constexpr uint8_t kScanRo = 0x73;

// Function keys (F11 and F12 came with the enhanced keyboard).
constexpr uint8_t kScanF1 = 0x3B;
constexpr uint8_t kScanF2 = 0x3C;
constexpr uint8_t kScanF3 = 0x3D;
constexpr uint8_t kScanF4 = 0x3E;
constexpr uint8_t kScanF5 = 0x3F;
constexpr uint8_t kScanF6 = 0x40;
constexpr uint8_t kScanF7 = 0x41;
constexpr uint8_t kScanF8 = 0x42;
constexpr uint8_t kScanF9 = 0x43;
constexpr uint8_t kScanF10 = 0x44;
constexpr uint8_t kScanF11 = 0x57;
constexpr uint8_t kScanF12 = 0x58;

// The keypad. Its digit keys are the cursor keys (7 Home, 8 Up, ... 0 Ins,
// . Del); the enhanced keyboard's grey cursor block sends the same codes
// after an E0h prefix.
constexpr uint8_t kScanKeypadMultiply = 0x37;
constexpr uint8_t kScanHome = 0x47;
constexpr uint8_t kScanUp = 0x48;
constexpr uint8_t kScanPageUp = 0x49;
constexpr uint8_t kScanKeypadMinus = 0x4A;
constexpr uint8_t kScanLeft = 0x4B;
constexpr uint8_t kScanKeypad5 = 0x4C;
constexpr uint8_t kScanRight = 0x4D;
constexpr uint8_t kScanKeypadPlus = 0x4E;
constexpr uint8_t kScanEnd = 0x4F;
constexpr uint8_t kScanDown = 0x50;
constexpr uint8_t kScanPageDown = 0x51;
constexpr uint8_t kScanInsert = 0x52;
constexpr uint8_t kScanDelete = 0x53;
// The keypad's cursor block: 7/Home .. ./Del.
constexpr uint8_t kScanKeypadFirst = kScanHome;
constexpr uint8_t kScanKeypadLast = kScanDelete;

constexpr uint8_t kCharEnter = 0x0D;
constexpr uint8_t kCharEsc = 0x1B;
// The character the keyboard interrupt stores for a grey key of the enhanced
// keyboard (cursor block, Ins, Del, keypad Enter and slash); the BIOS read
// and test services turn it into 00h.
constexpr uint8_t kCharGreyKey = 0xE0;
