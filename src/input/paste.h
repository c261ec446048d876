#pragma once
// Sending a clipboard item's text into the program in front: through the clipboard with a
// simulated Ctrl+V (the user's clipboard kept around it), or typed as a keystroke script.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/item.h"
#include "input/keystroke_script.h"
#include "input/paste_rules.h"
#include "win/foreground.h"

struct PasteEnvironment {
    HWND owner = nullptr;                     // the bar: owns the clipboard and the messages
    ForegroundHistory* foreground = nullptr;  // the window to paste into is its newest
    bool english = true;
    bool isWin95 = false;
};

enum class PasteResult {
    Sent,           // the text went to the target
    Filtered,       // too soon after the last paste: nothing at all happened
    Blocked,        // the target runs with higher rights: the text waits on the clipboard
    ClipboardOnly,  // the item only puts its text on the clipboard
    ClipboardBusy,  // the clipboard could not be had: nothing was sent, the user's clipboard is as it was
    Stopped,        // a typed script was ended before its end, its held keys released
};

class PasteSender {
public:
    PasteSender() = default;
    PasteSender(const PasteSender&) = delete;
    PasteSender& operator=(const PasteSender&) = delete;

    void SetEnvironment(const PasteEnvironment& environment) { m_env = environment; }
    // The special-key table with this keyboard's names; the program's own names until then.
    void InitSpecialKeys(bool english);
    const SpecialKeyTable& Keys() const { return m_keys; }

    // The modifier bits of the last global hotkey (Alt 1, Ctrl 2, Shift 4).
    std::uint32_t HotkeyModifiers() const { return m_hotkeyModifiers; }
    void SetHotkeyModifiers(std::uint32_t mods) { m_hotkeyModifiers = mods & kAllHotkeyModifiers; }
    // Key-ups for the modifiers of the last hotkey, so they do not combine with what follows.
    void ReleaseModifierKeys();

    // Runs a clipboard item (its text is Path, its paste mode Activate); Filtered while a paste
    // waits for its target or a script types, except that the hotkey of the item being typed,
    // pressed again, stops it (Stopped).
    PasteResult RunClipboardItem(const Item& item, PasteTrigger trigger);
    PasteResult PasteViaClipboard(std::wstring_view text);
    // Types a script. Its waits answer this thread's messages, so that the bar's menu, hotkeys
    // and close work meanwhile; Stopped when StopKeystrokes was called from one of them.
    PasteResult SendKeystrokes(std::wstring_view text);
    // Ends the script being typed at its next step, or at once from a wait, with the keys it
    // holds released; nothing when none is typed. For a close of the bar.
    void StopKeystrokes() {
        if (m_typing) m_stopTyping = true;
    }

private:
    // False (after saying so and leaving the text on the clipboard) when input cannot reach the
    // window.
    bool InputCanReach(HWND target, std::wstring_view text);

    PasteEnvironment m_env;
    SpecialKeyTable m_keys;
    PasteFilter m_filter;
    // A paste waits for its target answering messages: an item run meanwhile does nothing.
    bool m_busy = false;
    // A script is typed (the item, when it came from RunClipboardItem), and is to end.
    bool m_typing = false;
    bool m_stopTyping = false;
    std::optional<Item> m_typedItem;
    std::uint32_t m_hotkeyModifiers = 0;
};

// Posts each character to the window as WM_CHAR (for inserting key names into a text box).
void PostTextAsChars(HWND window, std::wstring_view text);
// Lets the window's program finish its input: an answer within 50 ms, then input idle within a
// second (not for this program itself, which would wait for its own queue).
void WaitForTargetIdle(HWND window);
