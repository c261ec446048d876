#pragma once

#include "launch/execute.h"

class frmButtons;

// The ordered shutdown when the bar is closed; runs once. The autoclose list's failures belong
// to owner.
void RunShutdown(frmButtons& bar, const LaunchOwner& owner);
