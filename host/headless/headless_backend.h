// The headless backend as the platform sees it (registered by
// headless_register.cpp, which the build links into every program).
#pragma once

#include "common/platform/backend.h"

Backend& headless_backend();
