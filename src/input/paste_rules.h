#pragma once
// The decisions of pasting a clipboard item that need no window: the way the item is pasted,
// the key events around the paste, the filter against a double paste, which of the user's
// clipboard formats are kept across it, and whether simulated input can reach the target.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/virtual_keys.h"

// How a clipboard item's text reaches the program in front (its Activate field).
enum class PasteMode : std::uint8_t { ClipboardOnly = 0, ViaClipboard = 1, Keystrokes = 2 };
// Values other than 1 and 2 only put the text on the clipboard.
PasteMode PasteModeOf(std::uint8_t activate);

enum class PasteTrigger { Hotkey, Menu };

struct PastePlan {
    PasteMode mode = PasteMode::ClipboardOnly;
    // Remember the window in front as the one to paste into (a hotkey leaves it in front).
    bool rememberForeground = false;
    // A menu was used: release every modifier and the right mouse button (the menu may have
    // been opened with it) before anything else.
    bool releaseAllModifiersFirst = false;
};
PastePlan PlanPaste(std::uint8_t activate, PasteTrigger trigger);

// The modifier bits of the last hotkey (the system's: Alt 1, Ctrl 2, Shift 4); a menu sets all.
inline constexpr std::uint32_t kAllHotkeyModifiers = 7;
inline constexpr std::uint32_t kMenuReleasePauseMs = 30;
// The right button's key-up after a menu.
inline constexpr KeyEvent kRightButtonUp{kVkRButton, 0, kKeyEventUp};

// The key-ups that release the modifiers of a hotkey, in groups (Shift, Ctrl, Alt), each group
// the left and the right key; the sender pauses kModifierReleasePauseMs after each group and
// once more at the end.
std::vector<std::vector<KeyEvent>> HotkeyModifierKeyUps(std::uint32_t hotkeyModifiers);
inline constexpr std::uint32_t kModifierReleasePauseMs = 10;

// Ctrl+V as four key events without pauses.
inline constexpr std::array<KeyEvent, 4> kCtrlVEvents{{
    {kVkControl, 0x1D, 0},
    {kVkV, 0x2F, 0},
    {kVkV, 0x2F, kKeyEventExtended | kKeyEventUp},
    {kVkControl, 0x1D, kKeyEventUp},
}};

// How the text on the clipboard is pasted into the focused window.
enum class PasteRoute {
    EditMessage,         // a plain edit control: the paste message, no key events, modifiers untouched
    MessageAfterRelease, // release the modifiers, then the paste message (Alt hotkeys on Windows 95)
    CtrlV,               // release the modifiers, then Ctrl+V
};
// editLineCount: the focus's answer to the edit control's line-count message (0: no edit control).
PasteRoute ChoosePasteRoute(std::int64_t editLineCount, std::wstring_view focusClass, std::uint32_t hotkeyModifiers,
                            bool isWin95);

// A paste this soon after the last accepted one does nothing at all.
inline constexpr std::uint64_t kPasteFilterMs = 100;
// Ticks in milliseconds that never wrap; the very first paste is always accepted.
class PasteFilter {
public:
    bool Accept(std::uint64_t now);
    // The paste accepted last ended now: the filter counts from here.
    void Ended(std::uint64_t now) { m_last = now; }

private:
    std::optional<std::uint64_t> m_last;
};

// Waits of the paste.
inline constexpr int kForegroundWaitTries = 100;
inline constexpr std::uint32_t kForegroundWaitMs = 10;
inline constexpr std::uint32_t kEditPastePauseMs = 10;
// The pasted text waits this long on the clipboard for the target to take it (and the paste
// message for its answer): a program may read it well after the key, from another thread.
inline constexpr std::uint32_t kPasteTakeTimeoutMs = 5000;
// Once taken, the reader lets go of the clipboard; then the user's formats are put back.
inline constexpr std::uint32_t kClipboardReleaseWaitMs = 3400;
inline constexpr std::uint32_t kPastePollMs = 10;
// What a program that owns the user's clipboard is given, once per paste, to render its formats
// while they are saved; the system adds its own wait of up to five seconds for such an owner when
// the clipboard is emptied for the pasted text.
inline constexpr std::uint32_t kClipboardOwnerAnswerMs = 1000;
inline constexpr std::string_view kRichTextFormatName = "Rich Text Format";

// How one of the user's clipboard formats is kept across a paste.
enum class ClipboardKeep {
    Memory,       // a memory block, copied byte by byte
    EnhMetafile,  // an enhanced metafile, copied through its bits
    Lost,         // a handle that cannot be copied (bitmap and palette objects, which the system
                  // makes again from the picture kept as memory; old-style metafiles, made again
                  // from the enhanced one; owner display; private and object formats)
};
ClipboardKeep HowToKeepFormat(std::uint32_t format);

// Windows drops simulated input to a window of higher integrity than the sender's. Integrity
// levels as the system numbers them (low 0x1000, medium 0x2000, high 0x3000, system 0x4000);
// a target whose level cannot be read is taken to accept input.
bool SimulatedInputArrives(std::optional<std::uint32_t> targetIntegrity, std::uint32_t ownIntegrity);
// The message when it does not: names the window; the text is left on the clipboard.
std::wstring InputBlockedMessage(std::wstring_view windowTitle, bool english);
