#pragma once

// The ordered shutdown when the bar is closed; runs once.
void RunShutdown();
