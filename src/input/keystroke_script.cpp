#include "input/keystroke_script.h"

#include <algorithm>
#include <array>

#include "core/numbers.h"

namespace {

struct FixedKey {
    std::wstring_view name;
    std::uint16_t code;
};

// The program's own key names; the lock keys name the state they set.
constexpr std::array<FixedKey, 28> kFixedKeys{{
    {L"DELAY=100", 0},   {L"SHIFT", kVkShift},     {L"CTRL", kVkControl},     {L"ALT", kVkMenu},
    {L"WINKEY", kVkLWin}, {L"SPACE", kVkSpace},    {L"ENTER", kVkReturn},     {L"ESC", kVkEscape},
    {L"TAB", kVkTab},    {L"TAB+WAIT", kVkTab},    {L"BACK", kVkBack},        {L"LEFT", kVkLeft},
    {L"RIGHT", kVkRight}, {L"UP", kVkUp},          {L"DOWN", kVkDown},        {L"INS", kVkInsert},
    {L"DEL", kVkDelete}, {L"PGDN", kVkNext},       {L"PGUP", kVkPrior},       {L"HOME", kVkHome},
    {L"END", kVkEnd},    {L"BREAK", kVkCancel},    {L"PRTSC", kVkSnapshot},   {L"NUMLOCK+", kVkNumLock},
    {L"NUMLOCK-", kVkNumLock}, {L"CAPSLOCK+", kVkCapital}, {L"CAPSLOCK-", kVkCapital},
    {L"SCROLLLOCK+", kVkScroll},
}};

constexpr std::wstring_view kDelayPrefix = L"DELAY=";

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

std::uint8_t HeldModifierOf(std::uint16_t vk) {
    switch (vk) {
        case kVkShift:
        case kVkLShift:
        case kVkRShift:
            return kHeldShift;
        case kVkControl:
        case kVkLControl:
        case kVkRControl:
            return kHeldCtrl;
        case kVkMenu:
        case kVkLMenu:
        case kVkRMenu:
            return kHeldAlt;
        case kVkLWin:
            return kHeldWin;
        default:
            // Code 0, which CodeOf gives for an unknown name, also ends here, so such a name
            // becomes a plain Key step.
            return 0;
    }
}

std::vector<KeyEvent> HeldModifierKeyUps(std::uint8_t held) {
    std::vector<KeyEvent> ups;
    // Right Alt and right Ctrl share the scan codes 0x38 and 0x1D with their left twins; the
    // extended flag tells them apart.
    const std::uint32_t extUp = kKeyEventExtended | kKeyEventUp;
    if (held & kHeldWin) ups.push_back({kVkLWin, 0, kKeyEventUp});
    if (held & kHeldAlt) {
        ups.push_back({kVkMenu, 0x38, kKeyEventUp});
        ups.push_back({kVkRMenu, 0x38, extUp});
    }
    if (held & kHeldCtrl) {
        ups.push_back({kVkControl, 0x1D, kKeyEventUp});
        ups.push_back({kVkRControl, 0x1D, extUp});
    }
    if (held & kHeldShift) {
        ups.push_back({kVkShift, 0x2A, kKeyEventUp});
        ups.push_back({kVkRShift, 0x36, extUp});
    }
    return ups;
}

std::wstring KeyNameUpper(std::wstring_view name) {
    std::wstring upper(name);
    for (wchar_t& c : upper) {
        // Latin-1 capitals lie 0x20 below their small letters, so 0xE4 becomes 0xC4. 0xF7 is the
        // division sign in the middle of that range and has no capital.
        if ((c >= L'a' && c <= L'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) c = static_cast<wchar_t>(c - 0x20);
    }
    return upper;
}

SpecialKeyTable::SpecialKeyTable() {
    for (const FixedKey& key : kFixedKeys) Add(std::wstring(key.name), key.code);
}

SpecialKeyTable SpecialKeyTable::WithKeyboardNames(const std::function<std::wstring(std::uint8_t vk)>& keyName) {
    SpecialKeyTable table;
    // The counter is an int because an 8-bit one would wrap from 255 to 0 and the loop would not
    // end.
    for (int vk = 13; vk <= 255; ++vk) {
        if (vk >= 33 && vk <= 47) continue;
        std::wstring name = keyName(static_cast<std::uint8_t>(vk));
        if (name.empty() || name.front() == L'(') continue;
        const auto& entries = table.m_entries;
        // Compares with exact case, unlike CodeOf: a keyboard's "Tab" is listed beside "TAB", yet
        // looking up either finds the earlier entry.
        if (std::any_of(entries.begin(), entries.end(), [&](const SpecialKey& k) { return k.name == name; })) continue;
        table.Add(std::move(name), static_cast<std::uint16_t>(vk));
    }
    return table;
}

void SpecialKeyTable::Add(std::wstring name, std::uint16_t code) {
    // Must precede the next line, which moves name away. Both vectors grow together, so one index
    // serves for both.
    m_upper.push_back(KeyNameUpper(name));
    m_entries.push_back({std::move(name), code});
}

std::uint16_t SpecialKeyTable::CodeOf(std::wstring_view name) const {
    const std::wstring upper = KeyNameUpper(name);
    for (std::size_t i = 0; i < m_upper.size(); ++i)
        if (m_upper[i] == upper) return m_entries[i].code;
    return 0;
}

namespace {

// Builds the steps: characters gather into one text step until a brace step, except that the
// one character after a held modifier is a step of its own, so the modifier is up again
// before the rest is typed.
class StepBuilder {
public:
    explicit StepBuilder(std::vector<ScriptStep>& steps) : m_steps(steps) {}

    // Takes one whole character, which may be two UTF-16 units. "{CTRL}cv" gives Hold, Text "c",
    // Release, Text "v": only the first character gets the modifier.
    void Character(std::wstring_view c) {
        if (m_held == 0) {
            m_text.append(c);
            return;
        }
        FlushText();
        m_steps.push_back({.kind = ScriptStep::Kind::Text, .text = std::wstring(c)});
        ReleaseHeld();
    }
    void Step(ScriptStep step) {
        FlushText();
        const bool hold = step.kind == ScriptStep::Kind::Hold;
        // Successive holds add up: "{CTRL}{SHIFT}{ESC}" collects 4 | 8 = 12, and a single Release
        // with 12 follows the ESC step. A delay or lock step ends the hold just as a key does.
        if (hold) m_held |= step.modifiers;
        m_steps.push_back(std::move(step));
        if (!hold) ReleaseHeld();
    }
    void Finish() {
        FlushText();
        ReleaseHeld();  // a script ending on a modifier must not leave it down
    }

private:
    void FlushText() {
        if (m_text.empty()) return;
        m_steps.push_back({.kind = ScriptStep::Kind::Text, .text = std::move(m_text)});
        // A moved-from string has unspecified content, so it is emptied explicitly before new
        // characters gather in it.
        m_text.clear();
    }
    void ReleaseHeld() {
        if (m_held == 0) return;
        m_steps.push_back({.kind = ScriptStep::Kind::Release, .modifiers = m_held});
        m_held = 0;
    }

    std::vector<ScriptStep>& m_steps;
    std::wstring m_text;
    std::uint8_t m_held = 0;
};

ScriptStep BraceStep(std::wstring name, const SpecialKeyTable& keys) {
    if (name.starts_with(kDelayPrefix)) {
        const std::int32_t ms = LeadingInt(std::wstring_view(name).substr(kDelayPrefix.size()));
        // A negative number becomes 0, and 99999 becomes 60000.
        const std::int32_t bounded = Clamp(ms, 0, static_cast<std::int32_t>(kMaxScriptDelayMs));
        return {.kind = ScriptStep::Kind::Delay, .delayMs = static_cast<std::uint32_t>(bounded)};
    }
    const std::uint16_t vk = keys.CodeOf(name);
    // The last character alone decides, whether or not the table knows the name: an unknown "X+"
    // is a Toggle with code 0. The sign is read into a variable first because name is moved into
    // the step.
    if (!name.empty() && (name.back() == L'+' || name.back() == L'-')) {
        const bool on = name.back() == L'+';
        return {.kind = ScriptStep::Kind::Toggle, .text = std::move(name), .vk = vk, .on = on};
    }
    if (const std::uint8_t held = HeldModifierOf(vk))
        return {.kind = ScriptStep::Kind::Hold, .text = std::move(name), .vk = vk, .modifiers = held};
    return {.kind = ScriptStep::Kind::Key, .text = std::move(name), .vk = vk};
}

}  // namespace

KeystrokeScript ParseKeystrokeScript(std::wstring_view input, const SpecialKeyTable& keys, bool keepCarriageReturns) {
    std::wstring text(input);
    if (!keepCarriageReturns) std::erase(text, L'\r');

    KeystrokeScript script;
    script.paced = text.find(L'}') != std::wstring::npos;
    StepBuilder build(script.steps);
    const std::wstring_view s = text;
    std::size_t i = 0;
    // The next "}" after the brace being read, searched again only once the reading has passed
    // it, so that a text of many "{" without "}" is read in one pass.
    std::size_t nextClose = 0;
    bool closeSearched = false;
    std::uint32_t delayLeftMs = kMaxScriptDelaysTotalMs;
    while (i < s.size()) {
        if (s[i] == L'{') {
            if (i + 1 < s.size() && s[i + 1] == L'{') {
                build.Character(L"{");
                i += 2;
                continue;
            }
            if (!closeSearched || (nextClose != std::wstring_view::npos && nextClose <= i)) {
                nextClose = s.find(L'}', i + 1);
                closeSearched = true;
            }
            const std::size_t close = nextClose;
            if (close != std::wstring_view::npos) {
                ScriptStep step = BraceStep(KeyNameUpper(s.substr(i + 1, close - i - 1)), keys);
                if (step.kind == ScriptStep::Kind::Delay) {
                    // Past the script's total the delays are cut; the step stays, with its pause.
                    step.delayMs = std::min(step.delayMs, delayLeftMs);
                    delayLeftMs -= step.delayMs;
                }
                build.Step(std::move(step));
                i = close + 1;
                continue;
            }
            // No "}" follows: not a key name, so the brace and the rest are typed as they are.
        }
        const std::size_t len = IsHighSurrogate(s[i]) && i + 1 < s.size() && IsLowSurrogate(s[i + 1]) ? 2 : 1;
        build.Character(s.substr(i, len));
        i += len;
    }
    build.Finish();
    return script;
}

std::wstring EscapeScriptText(std::wstring_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        out.push_back(c);
        // A "}" needs no doubling, since outside a brace name it is read as an ordinary character.
        if (c == L'{') out.push_back(L'{');
    }
    return out;
}

std::wstring FormatKeystrokeScript(const std::vector<ScriptStep>& steps) {
    std::wstring out;
    for (const ScriptStep& step : steps) {
        switch (step.kind) {
            case ScriptStep::Kind::Text:
                out += EscapeScriptText(step.text);
                break;
            case ScriptStep::Kind::Key:
            case ScriptStep::Kind::Hold:
            case ScriptStep::Kind::Toggle:
                out += L'{';
                out += step.text;
                out += L'}';
                break;
            case ScriptStep::Kind::Delay:
                out += L'{';
                out += kDelayPrefix;
                // Writes the bounded delay, so "{DELAY=99999}" comes back as "{DELAY=60000}",
                // which reads to the same step.
                out += FormatDecimal(step.delayMs);
                out += L'}';
                break;
            case ScriptStep::Kind::Release:
                break;  // follows from the step after a held key
        }
    }
    return out;
}
