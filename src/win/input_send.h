#pragma once
// Simulated keyboard input and characters posted to a window, and the system's names of keys.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// One key event as the keyboard would send it (flags: KEYEVENTF_EXTENDEDKEY, KEYEVENTF_KEYUP);
// false when the system refused it (another desktop, or blocked input).
bool SendKeyEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags);
// Types the text as Unicode key events to whatever has the keyboard focus: independent of the
// keyboard layout; a surrogate pair is two events. Returns how many characters the system took.
std::size_t SendUnicodeText(std::wstring_view text);
// Posts each UTF-16 unit of text to the window as WM_CHAR (repeat count 1, scan code 1), a
// surrogate pair as its two halves; false when a post was refused (the rest is not posted).
bool PostCharsW(HWND window, std::wstring_view text);

// The window with the keyboard focus in the foreground window's thread; null when none. Asked
// without joining that thread's input, which would hand it this thread's key state (a held
// modifier of simulated input would be lost).
HWND FocusedWindow();

// The key's scan code as this keyboard layout maps it; 0 when it has none.
std::uint32_t KeyScanCode(std::uint8_t vk);
// The system's name of a key given its key-message lParam; empty when it has none.
std::wstring SystemKeyNameText(std::int32_t lParam);
// The user's decimal separator; empty when it cannot be read.
std::wstring UserDecimalSeparator();
// Whether the toggle key (Num Lock, Caps Lock, Scroll Lock) is on for this thread's view of the
// keyboard, and whether it is down.
bool ToggleKeyOn(std::uint8_t vk);

// The integrity level of a process (0x1000 low, 0x2000 medium, 0x3000 high, 0x4000 system);
// nullopt when its token cannot be read.
std::optional<std::uint32_t> ProcessIntegrityLevel(DWORD processId);
std::optional<std::uint32_t> OwnIntegrityLevel();
// The level of the process that owns the window; nullopt for no window or an unreadable token.
std::optional<std::uint32_t> WindowIntegrityLevel(HWND window);
