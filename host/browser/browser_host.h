// The host a program gets in the browser (browser_host.cpp).
#pragma once

#include <memory>

#include "common/platform/host_interface.h"

std::unique_ptr<Host> open_browser_host(const HostOptions& options);
