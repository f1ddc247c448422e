// The preview of a title picture: the reader itself, run headless beside
// this tool on an issue with that picture, its screens caught as it shows
// the logo over the fading-in, cycling picture and then the menu, written as
// an animated GIF (giflib) at the monitor's 4:3 shape.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/png/png_io.h"

// The preview's frames: 320x240, one every kPreviewFrameMs of the reader's
// time; the first kLogoFrames show the logo, the rest the menu.
inline constexpr int kPreviewFrameMs = 110;
inline constexpr int kLogoFrames = 16;
inline constexpr int kMenuFrames = 56;  // one turn of the ramp: 223 steps, 4 a frame
inline constexpr int kPreviewWidth = 320;
inline constexpr int kPreviewHeight = 240;

// Runs the reader on an issue numbered `number` with `title` (64000 colour
// indices) and returns its screens, scaled to 4:3.
bool capture_title_preview(const std::vector<uint8_t>& title, uint16_t number, std::vector<RgbImage>& frames,
                           std::string& error);

// Writes `frames` (each of at most 256 colours) as a looping animated GIF.
bool write_preview_gif(const std::string& path, const std::vector<RgbImage>& frames, std::string& error);
