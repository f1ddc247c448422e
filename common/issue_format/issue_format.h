// The issue file Vorel.dat, as the reader reads it and vorel-issue writes it:
// the one home of its layout. All numbers are little-endian.
//
//   offset  bytes  content
//        0     22  the signature
//       22     28  the DataDirectory (field offsets below)
//       50  64000  the title picture, row after row, one colour index a pixel
//      ...    ...  the texts of sections 1..3, where the directory puts them
#pragma once

#include <cstdint>
#include <string_view>

#include "common/platform/types.h"

inline constexpr std::string_view kDataFileName = "Vorel.dat";

// "Vorel Digest Dat File" and the byte 1Ah.
inline constexpr std::string_view kDataFileSignature{"Vorel Digest Dat File\x1A", 22};
inline constexpr uint16_t kSignatureBytes = 22;
static_assert(kDataFileSignature.size() == kSignatureBytes);

inline constexpr int kSectionCount = 3;

// The DataDirectory: two bytes the reader never reads, the 16-bit issue
// number, then the 32-bit signed length and start of sections 1..3.
inline constexpr int32_t kDirectoryOffset = kSignatureBytes;
inline constexpr uint16_t kDirectoryBytes = 28;
inline constexpr int32_t kIssueNumberField = 2;  // offsets within the directory
inline constexpr int32_t kSectionLengthField = 4;  // section s at 4 + 4 * (s - 1)
inline constexpr int32_t kSectionStartField = 16;  // section s at 16 + 4 * (s - 1)
static_assert(kSectionStartField + 4 * kSectionCount == kDirectoryBytes);

inline constexpr int32_t kTitlePictureOffset = kDirectoryOffset + kDirectoryBytes;  // 50
inline constexpr int32_t kTitlePictureBytes = kPictureBytes;  // one Picture
// Signature, directory and picture: what the reader reads at start.
inline constexpr int32_t kDataFileHeadBytes = kTitlePictureOffset + kTitlePictureBytes;  // 64050

// The title picture's colours: 0 black; 1..223 fade in and cycle; 224..255
// keep the fixed colours the overlays use.
inline constexpr int kFirstCyclingColour = 1;
inline constexpr int kLastCyclingColour = 223;
inline constexpr int kCyclingColourCount = kLastCyclingColour - kFirstCyclingColour + 1;
inline constexpr int kFirstFixedColour = 224;
inline constexpr int kLastFixedColour = 255;

// How the reader lays a section out: lines of 80 columns, at most 2048 of
// them (its line pool); the rest of a longer line or section is not shown.
inline constexpr uint16_t kLineBytes = 80;
inline constexpr uint16_t kMaxPoolLines = 2048;
