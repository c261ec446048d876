#pragma once
// The keystroke script of a clipboard item: key names in braces among the text to type. This
// is the window-free half: the special-key table, the script read into steps, and the key
// events and pacing the sender applies to them.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "input/virtual_keys.h"

// Pacing of the sender, in milliseconds.
inline constexpr std::uint32_t kPauseAfterBraceStepMs = 10;   // before the step after a key, lock or delay
inline constexpr std::uint32_t kPauseBeforeBraceStepMs = 10;  // after characters that a brace step follows
inline constexpr std::uint32_t kKeySettleMs = 1;              // after a key press and after each step
inline constexpr std::uint32_t kTabFocusPollMs = 10;          // after a Tab, until the focus has moved …
inline constexpr int kTabFocusPolls = 11;                     // … at most this many times
inline constexpr std::uint32_t kTargetResponseMs = 50;        // a hung target is not waited for longer
inline constexpr std::uint32_t kTargetIdleMs = 1000;          // longest wait for the target's input idle
// The sender's waits answer the program's messages (its menu, hotkeys and close work while a script
// types): a wait this long or longer in slices of this, each ended early by a message; a shorter
// one (the pacing's) as a plain sleep, after the messages waiting when they were last answered at
// least kScriptAnswerEveryMs before.
inline constexpr std::uint32_t kScriptWaitSliceMs = 50;
inline constexpr std::uint32_t kScriptAnswerEveryMs = 10;
// A delay longer than this is cut to it, so that a mistyped number cannot freeze the bar for days.
inline constexpr std::uint32_t kMaxScriptDelayMs = 60000;
// All delays of one script together: the delays past it are cut (the one that crosses it to the
// rest, the later ones to 0), without a word, so that many long delays cannot hold the typing for
// hours either.
inline constexpr std::uint32_t kMaxScriptDelaysTotalMs = 10 * 60000;

// Flags of the modifiers a script holds down, in the order of their release.
inline constexpr std::uint8_t kHeldWin = 1;
inline constexpr std::uint8_t kHeldAlt = 2;
inline constexpr std::uint8_t kHeldCtrl = 4;
inline constexpr std::uint8_t kHeldShift = 8;

// The held flag a key sets when it is named in braces (it then stays down for the next step);
// 0 for every key that is pressed and released at once.
std::uint8_t HeldModifierOf(std::uint16_t vk);
// The key-ups that release the held modifiers, in order: Win, Alt, Ctrl, Shift, each modifier's
// left and right key.
std::vector<KeyEvent> HeldModifierKeyUps(std::uint8_t held);

// Upper case as the script compares key names: ASCII and Latin-1 letters (the letters of the
// English and German key names); every other character stays as it is.
std::wstring KeyNameUpper(std::wstring_view name);

struct SpecialKey {
    std::wstring name;
    std::uint16_t code = 0;
};

// Key names and their virtual-key codes. Entry 0, "DELAY=100", exists for the clipboard editor's
// list of keys; the lock keys carry their "+" or "-".
class SpecialKeyTable {
public:
    // The program's own names only.
    SpecialKeyTable();
    // The program's own names, then for every key code 13…255 outside 33…47 the keyboard's name
    // for it (keyName: the system's display name of a key; the names already covered, empty
    // names and names beginning with "(" are left out).
    static SpecialKeyTable WithKeyboardNames(const std::function<std::wstring(std::uint8_t vk)>& keyName);

    // The code of the first entry of that name, regardless of case; 0 when none has it.
    std::uint16_t CodeOf(std::wstring_view name) const;
    const std::vector<SpecialKey>& Entries() const { return m_entries; }

private:
    void Add(std::wstring name, std::uint16_t code);

    std::vector<SpecialKey> m_entries;
    std::vector<std::wstring> m_upper;  // m_entries' names in KeyNameUpper
};

struct ScriptStep {
    enum class Kind : std::uint8_t {
        Text,     // type text: characters as they are (UTF-16, surrogate pairs whole)
        Key,      // press and release vk
        Hold,     // press vk and keep it down; the step after it ends with a Release
        Release,  // release the held modifiers in modifiers
        Toggle,   // set the lock key vk on or off
        Delay,    // pause delayMs
    };
    Kind kind = Kind::Text;
    std::wstring text;  // Text: the characters; Key, Hold, Toggle: the name as read, upper case
    std::uint16_t vk = 0;
    bool on = false;             // Toggle
    std::uint8_t modifiers = 0;  // Hold: the flag it sets; Release: the flags it clears
    std::uint32_t delayMs = 0;   // Delay

    bool operator==(const ScriptStep&) const = default;
};

struct KeystrokeScript {
    std::vector<ScriptStep> steps;
    // The text holds a "}": the sender waits for the target before every character and runs the
    // target at high priority meanwhile.
    bool paced = false;
};

// Reads a script. "{{" types "{"; "{NAME}" is a key, a lock key (NAME ends with "+" or "-") or
// a pause ("DELAY=" and milliseconds, each at most kMaxScriptDelayMs and all together at most
// kMaxScriptDelaysTotalMs); a name not in the table has code 0. A "{" with no "}" after it starts
// plain text to the end. CRs are dropped unless the target takes them.
KeystrokeScript ParseKeystrokeScript(std::wstring_view text, const SpecialKeyTable& keys,
                                     bool keepCarriageReturns = false);
// A script that reads back to the same steps.
std::wstring FormatKeystrokeScript(const std::vector<ScriptStep>& steps);
// Text as a script that types exactly it ("{" doubled).
std::wstring EscapeScriptText(std::wstring_view text);
