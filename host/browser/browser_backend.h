// The browser backend as the platform sees it (registered by
// browser_register.cpp, which the web build links into every program).
#pragma once

#include "common/platform/backend.h"

Backend& browser_backend();
