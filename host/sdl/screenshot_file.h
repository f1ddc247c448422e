// Screenshot names: vorel_0001.png, vorel_0002.png, ... in a directory, never
// one that exists already.
#pragma once

#include <string>

// The first free name from `counter` + 1 on; `counter` becomes its number.
std::string next_screenshot_path(const std::string& directory, int& counter);
