// The window backend as the platform sees it (registered by
// window_register.cpp, which the build links into every program).
#pragma once

#include "common/platform/backend.h"

Backend& window_backend();
