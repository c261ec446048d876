#pragma once
// The clipboard, keystroke and hotkey features' own user-visible texts, in both languages.
#include <string_view>

enum class InputTextId {
    UsedBy,             // stands before the owner of a hotkey
    OpenMainMenuOwner,  // stands before the main menu list's name as the owner of its hotkey
    HeldElsewhere,      // the whole conflict text for a hotkey of Windows or another program
    InputBlockedBefore, // around the title of a window that does not take simulated input …
    InputBlockedAfter,  // … ending with where the text went
    Count
};

std::wstring_view InputText(InputTextId id, bool english);
