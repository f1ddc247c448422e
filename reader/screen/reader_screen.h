// Where the reader is, told by looking at the machine the way a user looks
// at the monitor: the viewer's title bar and status row in text mode, the
// menu's frames and their highlight colours in mode 13h. It reads video
// memory and the DAC only, never the program's variables, so the hosts may
// use it through the reader's screen model (common/platform/screen_model.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/platform/machine.h"
#include "common/platform/screen_model.h"

// The viewer's place, when the text screen is the viewer's.
std::optional<ViewerPlace> viewer_place(const Machine& machine);

// "newsletter", "newsletter:40" (a section title in lower case, optionally a
// top line from 1): the place, or nullopt for anything else.
std::optional<Place> parse_place(std::string_view text);
// The name parse_place reads: "newsletter:40".
std::string place_name(const Place& place);

// The reader's screen model, for the hosts (kReaderProgram hands it over).
extern const ScreenModel kReaderScreenModel;
