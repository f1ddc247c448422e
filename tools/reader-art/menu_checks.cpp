/*
 * Checks the finished menu picture against the frame positions in menu_layout. For each of the
 * four entries it counts letter pixels and off-colour pixels inside the frame, and the places
 * where the frame line is not kFrameWidth thick. It prints all the figures, then reports the first
 * entry that fails, in the order of the checks.
 */
#include "tools/reader-art/menu_checks.h"

#include <cstdio>

#include "tools/reader-art/art_palettes.h"
#include "tools/reader-art/menu_layout.h"

namespace {

// How far from each corner a side is straight.
constexpr int kCornerReach = 4;

// The width of the line of `colour` met going from (row, column) in steps of
// (dr, dc) until another colour.
int run_length(const IndexedPicture& menu, int row, int column, int dr, int dc, int colour) {
    int length = 0;
    // The bounds test ends a walk at the picture's edge, so a line that touches the edge is
    // measured without reading outside the picture.
    while (row >= 0 && row < kArtHeight && column >= 0 && column < kArtWidth && menu.at(row, column) == colour) {
        ++length;
        row += dr, column += dc;
    }
    return length;
}

}  // namespace

bool check_menu_overlay(const IndexedPicture& menu, std::string& error) {
    int letter_pixels[4] = {}, foreign[4] = {}, narrow[4] = {}, measured[4] = {};
    for (int i = 0; i < 4; ++i) {
        // Both ends are included. For the first frame, the bottom is 91 + 16 - 1 = 106.
        const int top = kFrameTops[i], bottom = top + kFrameHeight - 1;
        const int colour = kFrameFirst + i;
        // Inside the frame: white paper and the entry's letters, nothing else.
        for (int row = top + kFrameWidth; row <= bottom - kFrameWidth; ++row) {
            for (int column = kFrameLeft + kFrameWidth; column <= kFrameRight - kFrameWidth; ++column) {
                const int v = menu.at(row, column);
                letter_pixels[i] += v == kEntryText;
                foreign[i] += v != kEntryText && v != kWhite;
            }
        }
        // Every straight piece of the four sides, measured across.
        for (int column = kFrameLeft + kCornerReach; column <= kFrameRight - kCornerReach; ++column) {
            narrow[i] += run_length(menu, top, column, 1, 0, colour) != kFrameWidth;
            narrow[i] += run_length(menu, bottom, column, -1, 0, colour) != kFrameWidth;
            measured[i] += 2;
        }
        // The left and right sides are measured inward from the outer column at each row in
        // top+4..bottom-4; for the first frame that is rows 95..102.
        for (int row = top + kCornerReach; row <= bottom - kCornerReach; ++row) {
            narrow[i] += run_length(menu, row, kFrameLeft, 0, 1, colour) != kFrameWidth;
            narrow[i] += run_length(menu, row, kFrameRight, 0, -1, colour) != kFrameWidth;
            measured[i] += 2;
        }
    }
    // Only measured[0] is printed, as the total, because all four frames share one geometry and so
    // have the same count.
    std::printf("menu: entry letter pixels %d %d %d %d in colour %d, other colours among them %d %d %d %d; "
                "frame places not %d px wide %d %d %d %d of %d\n",
                letter_pixels[0], letter_pixels[1], letter_pixels[2], letter_pixels[3], kEntryText, foreign[0],
                foreign[1], foreign[2], foreign[3], kFrameWidth, narrow[0], narrow[1], narrow[2], narrow[3],
                measured[0]);
    for (int i = 0; i < 4; ++i) {
        // The comma expression stores the message and then returns false. Entry 0 is checked in
        // full before entry 1.
        if (letter_pixels[i] == 0) return error = "an entry without letters", false;
        if (foreign[i] != 0) return error = "an entry's letters in a colour other than the entry colour", false;
        if (narrow[i] != 0) return error = "a frame not two pixels wide", false;
    }
    return true;
}
