// Where the menu picture's entry frames stand, for the drawing and its checks
// (rows and columns counted from 0, both ends included).
#pragma once

constexpr int kFrameLeft = 91;
constexpr int kFrameRight = 225;
constexpr int kFrameTops[4] = {91, 107, 123, 139};
constexpr int kFrameHeight = 16;
constexpr int kFrameCut = 2;  // corners cut off diagonally, this many pixels in
constexpr int kFrameWidth = 2;  // the line's width
