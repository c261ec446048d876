#pragma once
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

// Puts the text on the clipboard as Unicode text, owned by owner; false when the clipboard could
// not be opened or the memory not be had (the clipboard is then left as it was).
bool PutTextToClipboard(HWND owner, std::wstring_view text);
// The clipboard's Unicode text; nullopt when it holds none or cannot be opened.
std::optional<std::wstring> GetClipboardText(HWND owner);
