#pragma once
#include <windows.h>

#include <string>
#include <string_view>

// A message box with the program's title; returns the button pressed.
int ShowMessage(HWND owner, std::wstring_view text, UINT flags);
// The system's text for an error code.
std::wstring SystemErrorText(unsigned long error);
