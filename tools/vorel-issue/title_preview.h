// The preview of a title picture: the reader itself, run headless beside
// this tool on an issue with that picture, its screens caught as it shows
// the logo over the fading-in, cycling picture and then the menu, written as
// an animated GIF (giflib) at the monitor's 4:3 shape.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/issue_format/issue_format.h"
#include "host/png/png_io.h"

// The preview's frames: 320x240, one every kPreviewFrameMs of the reader's
// time (two timer ticks: four steps of the colour cycle); the first
// kLogoFrames show the logo, the rest the menu. All of them make one turn of
// the ramp and a step (56 frames, 224 steps), so that the GIF's loop, from
// the last frame back to the first, is a step shorter than any other.
inline constexpr int kPreviewFrameMs = 110;
inline constexpr int kRotationStepsPerFrame = 4;
inline constexpr int kLogoFrames = 16;
inline constexpr int kMenuFrames = 40;
static_assert((kLogoFrames + kMenuFrames) * kRotationStepsPerFrame == kLastCyclingColour - kFirstCyclingColour + 1 + 1);
inline constexpr int kPreviewWidth = 320;
inline constexpr int kPreviewHeight = 240;

// Runs the reader on an issue numbered `number` with `title` (64000 colour
// indices) and returns its screens, scaled to 4:3.
bool capture_title_preview(const std::vector<uint8_t>& title, uint16_t number, std::vector<RgbImage>& frames,
                           std::string& error);

// Writes `frames` (each of at most 256 colours) as a looping animated GIF.
bool write_preview_gif(const std::string& path, const std::vector<RgbImage>& frames, std::string& error);
// The same onto an open stream (`path` names it in errors).
bool write_preview_gif_to(std::FILE* out, const std::string& path, const std::vector<RgbImage>& frames,
                          std::string& write_error);
