#pragma once
// The screens connected now, as the system reports them.
#include <windows.h>

#include <vector>

#include "core/screen_choice.h"

// Every screen in numbering order (NumberedMonitors), each with its rectangles, device name,
// primary flag and DPI. Empty only when the system reports none.
std::vector<MonitorFacts> EnumerateMonitors();
