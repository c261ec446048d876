#pragma once
#include <windows.h>

#include <string>

// Opens the help page of a topic (core/help_topics.h) beside the program through the shell; when
// that fails, says so in a box owned by owner. True when the page was handed to the shell.
bool OpenHelpPage(HWND owner, const std::wstring& appPath, int topic, bool english);
