#pragma once
#include <windows.h>

#include <string_view>

// A message box with the program's title; returns the button pressed.
int ShowMessage(HWND owner, std::wstring_view text, UINT flags);
