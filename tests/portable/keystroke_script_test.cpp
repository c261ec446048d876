#include "input/keystroke_script.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Kind = ScriptStep::Kind;

ScriptStep T(std::wstring text) { return {.kind = Kind::Text, .text = std::move(text)}; }
ScriptStep K(std::wstring name, std::uint16_t vk) { return {.kind = Kind::Key, .text = std::move(name), .vk = vk}; }
ScriptStep H(std::wstring name, std::uint16_t vk, std::uint8_t held) {
    return {.kind = Kind::Hold, .text = std::move(name), .vk = vk, .modifiers = held};
}
ScriptStep R(std::uint8_t held) { return {.kind = Kind::Release, .modifiers = held}; }
ScriptStep L(std::wstring name, std::uint16_t vk, bool on) {
    return {.kind = Kind::Toggle, .text = std::move(name), .vk = vk, .on = on};
}
ScriptStep D(std::uint32_t ms) { return {.kind = Kind::Delay, .delayMs = ms}; }

const SpecialKeyTable kKeys;

struct ParseCase {
    std::wstring script;
    std::vector<ScriptStep> steps;
};

}  // namespace

void PrintTo(const ScriptStep& s, std::ostream* os) {
    *os << "{kind " << static_cast<int>(s.kind) << ", text of " << s.text.size() << " units, vk 0x" << std::hex
        << s.vk << ", on " << s.on << ", mods " << int{s.modifiers} << std::dec << ", delay " << s.delayMs << "}";
}

TEST(KeystrokeScript, EverySyntaxElementReadsIntoItsSteps) {
    const std::vector<ParseCase> cases{
        {L"plain text", {T(L"plain text")}},
        {L"a{{b", {T(L"a{b")}},
        {L"x}y", {T(L"x}y")}},
        {L"{{}", {T(L"{}")}},
        {L"{enter}", {K(L"ENTER", 0x0D)}},
        {L"{Enter}{ENTER}", {K(L"ENTER", 0x0D), K(L"ENTER", 0x0D)}},
        {L"Name{TAB}Street{TAB+WAIT}", {T(L"Name"), K(L"TAB", 9), T(L"Street"), K(L"TAB+WAIT", 9)}},
        {L"{NOSUCHKEY}", {K(L"NOSUCHKEY", 0)}},
        {L"{}", {K(L"", 0)}},
        {L"{NUMLOCK+}{capslock-}", {L(L"NUMLOCK+", 0x90, true), L(L"CAPSLOCK-", 0x14, false)}},
        // Not in the table: handled like any unknown lock name.
        {L"{SCROLLLOCK-}", {L(L"SCROLLLOCK-", 0, false)}},
        {L"{DELAY=250}", {D(250)}},
        {L"{DELAY=}", {D(0)}},
        {L"{delay=100}", {D(100)}},
        {L"{DELAY=2.5}{DELAY=3.5}{DELAY=7.6}", {D(2), D(4), D(8)}},  // halves to even
        {L"{DELAY=-40}", {D(0)}},
        {L"{DELAY=99999999999}", {D(kMaxScriptDelayMs)}},
        {L"{DELAY=12-}", {D(12)}},  // a delay before a lock name
        // A name runs to the next "}", braces inside included.
        {L"a{b{c}d", {T(L"a"), K(L"B{C", 0), T(L"d")}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "script of " << c.script.size() << " units, first "
                                        << static_cast<int>(c.script.empty() ? 0 : c.script[0]));
        EXPECT_EQ(ParseKeystrokeScript(c.script, kKeys).steps, c.steps);
    }
}

TEST(KeystrokeScript, ModifierStaysDownForExactlyTheNextStep) {
    const std::vector<ParseCase> cases{
        {L"{SHIFT}{HOME}", {H(L"SHIFT", 0x10, kHeldShift), K(L"HOME", 0x24), R(kHeldShift)}},
        // Only the first character is typed with Ctrl down.
        {L"{CTRL}abc", {H(L"CTRL", 0x11, kHeldCtrl), T(L"a"), R(kHeldCtrl), T(L"bc")}},
        {L"{CTRL}{SHIFT}{END}x",
         {H(L"CTRL", 0x11, kHeldCtrl), H(L"SHIFT", 0x10, kHeldShift), K(L"END", 0x23), R(kHeldCtrl | kHeldShift),
          T(L"x")}},
        {L"{ALT}{DELAY=10}x", {H(L"ALT", 0x12, kHeldAlt), D(10), R(kHeldAlt), T(L"x")}},
        {L"{WINKEY}{NUMLOCK+}", {H(L"WINKEY", 0x5B, kHeldWin), L(L"NUMLOCK+", 0x90, true), R(kHeldWin)}},
        // An escaped brace is a character like any other.
        {L"{SHIFT}{{x", {H(L"SHIFT", 0x10, kHeldShift), T(L"{"), R(kHeldShift), T(L"x")}},
        // A script that ends on a modifier does not leave it down.
        {L"ab{CTRL}", {T(L"ab"), H(L"CTRL", 0x11, kHeldCtrl), R(kHeldCtrl)}},
        // A surrogate pair after a modifier stays one character.
        {L"{SHIFT}\U0001F600z", {H(L"SHIFT", 0x10, kHeldShift), T(L"\U0001F600"), R(kHeldShift), T(L"z")}},
    };
    for (const ParseCase& c : cases) EXPECT_EQ(ParseKeystrokeScript(c.script, kKeys).steps, c.steps);

    // What the release sends: Win, Alt, Ctrl, Shift, each its left and right key.
    const std::vector<KeyEvent> all{{0x5B, 0, 2},    {0x12, 0x38, 2}, {0xA5, 0x38, 3}, {0x11, 0x1D, 2},
                                    {0xA3, 0x1D, 3}, {0x10, 0x2A, 2}, {0xA1, 0x36, 3}};
    EXPECT_EQ(HeldModifierKeyUps(kHeldWin | kHeldAlt | kHeldCtrl | kHeldShift), all);
    EXPECT_EQ(HeldModifierKeyUps(kHeldShift), (std::vector<KeyEvent>{{0x10, 0x2A, 2}, {0xA1, 0x36, 3}}));
    EXPECT_TRUE(HeldModifierKeyUps(0).empty());
    // The left and right variants hold too; the right Windows key does not.
    EXPECT_EQ(HeldModifierOf(0xA1), kHeldShift);
    EXPECT_EQ(HeldModifierOf(0xA4), kHeldAlt);
    EXPECT_EQ(HeldModifierOf(0x5C), 0);
}

// Each delay is bounded, and so are all of one script's together: the one that crosses the total
// is cut to the rest, the later ones to nothing; the steps around them stay.
TEST(KeystrokeScript, TheDelaysOfOneScriptAreBoundedInTotal) {
    constexpr std::uint32_t kTotal = kMaxScriptDelaysTotalMs;
    static_assert(kTotal == 600000 && kTotal % kMaxScriptDelayMs == 0);
    const auto repeated = [](const std::wstring& part, std::size_t n) {
        std::wstring s;
        for (std::size_t i = 0; i < n; ++i) s += part;
        return s;
    };
    const std::size_t full = kTotal / kMaxScriptDelayMs;  // delays of the longest kind that fit
    std::vector<ScriptStep> longest(full, D(kMaxScriptDelayMs));
    const struct {
        const char* what;
        std::wstring script;
        std::vector<ScriptStep> steps;
    } cases[] = {
        {"exactly the total", repeated(L"{DELAY=60000}", full), longest},
        {"two past it", repeated(L"{DELAY=60000}", full + 2),
         [&] {
             auto s = longest;
             s.push_back(D(0));
             s.push_back(D(0));
             return s;
         }()},
        {"crossing it", L"{DELAY=599990}{DELAY=10}" + repeated(L"{DELAY=60000}", full) + L"{DELAY=25}",
         [&] {
             std::vector<ScriptStep> s{D(kMaxScriptDelayMs), D(10)};
             // The first is cut to its own bound; of the ten after the short one, eight fit whole.
             for (std::size_t i = 2; i < full; ++i) s.push_back(D(kMaxScriptDelayMs));
             s.push_back(D(kMaxScriptDelayMs - 10));
             s.push_back(D(0));
             s.push_back(D(0));
             return s;
         }()},
        {"keys and text between the delays go on",
         L"a" + repeated(L"{DELAY=60000}", full) + L"{DELAY=5}{TAB}{SHIFT}{DELAY=9}b",
         [&] {
             std::vector<ScriptStep> s{T(L"a")};
             s.insert(s.end(), longest.begin(), longest.end());
             s.insert(s.end(), {D(0), K(L"TAB", 9), H(L"SHIFT", 0x10, kHeldShift), D(0), R(kHeldShift), T(L"b")});
             return s;
         }()},
        {"many short ones", repeated(L"{DELAY=1}", kTotal + 3),
         [&] {
             std::vector<ScriptStep> s(kTotal, D(1));
             s.insert(s.end(), 3, D(0));
             return s;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto steps = ParseKeystrokeScript(c.script, kKeys).steps;
        EXPECT_EQ(steps, c.steps);
        std::uint64_t sum = 0;
        for (const ScriptStep& s : steps) sum += s.delayMs;
        EXPECT_LE(sum, kTotal);
    }
}

TEST(KeystrokeScript, UnclosedBraceTypesTheRestAsItIs) {
    EXPECT_EQ(ParseKeystrokeScript(L"ab{c", kKeys).steps, (std::vector{T(L"ab{c")}));
    EXPECT_EQ(ParseKeystrokeScript(L"{", kKeys).steps, (std::vector{T(L"{")}));
    EXPECT_EQ(ParseKeystrokeScript(L"x{{", kKeys).steps, (std::vector{T(L"x{")}));
    EXPECT_EQ(ParseKeystrokeScript(L"{TAB}a{TAB", kKeys).steps, (std::vector{K(L"TAB", 9), T(L"a{TAB")}));
    // After a modifier the first character still goes alone.
    EXPECT_EQ(ParseKeystrokeScript(L"{CTRL}{x", kKeys).steps,
              (std::vector{H(L"CTRL", 0x11, kHeldCtrl), T(L"{"), R(kHeldCtrl), T(L"x")}));
}

TEST(KeystrokeScript, PacedExactlyWhenTheTextHoldsAClosingBrace) {
    EXPECT_TRUE(ParseKeystrokeScript(L"x}y", kKeys).paced);
    EXPECT_TRUE(ParseKeystrokeScript(L"{TAB}", kKeys).paced);
    EXPECT_FALSE(ParseKeystrokeScript(L"a{{b", kKeys).paced);
    EXPECT_FALSE(ParseKeystrokeScript(L"open {brace", kKeys).paced);
    EXPECT_FALSE(ParseKeystrokeScript(L"", kKeys).paced);
    EXPECT_TRUE(ParseKeystrokeScript(L"", kKeys).steps.empty());
}

TEST(KeystrokeScript, LineBreaksLoseTheirCarriageReturnUnlessTheTargetTakesThem) {
    EXPECT_EQ(ParseKeystrokeScript(L"a\r\nb", kKeys).steps, (std::vector{T(L"a\nb")}));
    EXPECT_EQ(ParseKeystrokeScript(L"a\r\nb", kKeys, true).steps, (std::vector{T(L"a\r\nb")}));
    // Removed before reading, so a CR inside a name does not spoil it.
    EXPECT_EQ(ParseKeystrokeScript(L"{ENT\rER}", kKeys).steps, (std::vector{K(L"ENTER", 0x0D)}));
}

TEST(KeystrokeScript, TextOutsideTheCodePageStaysWhole) {
    const std::wstring text = L"\u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1 \u4f60\u597d \U00020BB7\U0001F600";
    EXPECT_EQ(ParseKeystrokeScript(text + L"{TAB}" + text, kKeys).steps,
              (std::vector{T(text), K(L"TAB", 9), T(text)}));
    // A lone surrogate is typed as it is.
    EXPECT_EQ(ParseKeystrokeScript(L"\xD800{ENTER}\xDC00", kKeys).steps,
              (std::vector{T(L"\xD800"), K(L"ENTER", 0x0D), T(L"\xDC00")}));
}

TEST(KeystrokeScript, FormattedStepsReadBackToTheSameSteps) {
    const std::vector<std::wstring> scripts{
        L"Name{TAB}{shift}{home}{DELAY=2.5}a{{b}c",
        L"{CTRL}{SHIFT}{END}x{NUMLOCK-}{}{NOSUCH}",
        L"{ALT}\U0001F600\u4f60{unclosed",
        L"{{{{}}}}",
        L"{DELAY=abc}{DELAY=-1}{A{B}",
    };
    for (const std::wstring& s : scripts) {
        const auto steps = ParseKeystrokeScript(s, kKeys).steps;
        const std::wstring again = FormatKeystrokeScript(steps);
        EXPECT_EQ(ParseKeystrokeScript(again, kKeys).steps, steps);
        EXPECT_EQ(FormatKeystrokeScript(ParseKeystrokeScript(again, kKeys).steps), again);
    }
    const std::wstring braces = L"{a}{{b}} {ENTER} {";
    EXPECT_EQ(ParseKeystrokeScript(EscapeScriptText(braces), kKeys).steps, (std::vector{T(braces)}));
}

TEST(KeystrokeScript, LongScriptsReadWhole) {
    std::wstring script;
    for (int i = 0; i < 20000; ++i) script += L"ab{TAB}{{";
    const auto steps = ParseKeystrokeScript(script, kKeys).steps;
    ASSERT_EQ(steps.size(), 40001u);  // "ab", Tab, "{ab", Tab, … "{"
    EXPECT_EQ(steps.back(), T(L"{"));
    std::size_t tabs = 0;
    for (const ScriptStep& s : steps) tabs += s.kind == Kind::Key && s.vk == 9;
    EXPECT_EQ(tabs, 20000u);

    // Many opening braces without a closing one: one text, read in one pass.
    const std::wstring open(300000, L'{');
    const std::wstring lone = L"x" + std::wstring(300000, L'{') + L"y{";
    EXPECT_EQ(ParseKeystrokeScript(open, kKeys).steps, (std::vector{T(std::wstring(150000, L'{'))}));
    std::wstring half = L"x" + std::wstring(150000, L'{') + L"y{";
    EXPECT_EQ(ParseKeystrokeScript(lone, kKeys).steps, (std::vector{T(half)}));

    // Single braces, each followed by text and none closed: typed as they stand.
    std::wstring unclosed;
    for (int i = 0; i < 200000; ++i) unclosed += L"{a";
    EXPECT_EQ(ParseKeystrokeScript(unclosed, kKeys).steps, (std::vector{T(unclosed)}));
    // Closed at the very end: the first brace takes everything up to it as its name, the one
    // "}" closes only that brace.
    const std::wstring closedLate = unclosed + L"}b{c";
    const auto late = ParseKeystrokeScript(closedLate, kKeys).steps;
    ASSERT_EQ(late.size(), 2u);
    EXPECT_EQ(late[0].kind, Kind::Key);
    EXPECT_EQ(late[0].text.size(), unclosed.size() - 1);
    EXPECT_EQ(late[1], T(L"b{c"));
}

TEST(SpecialKeyTable, ProgramNamesComeFirstThenTheKeyboardsOwn) {
    std::vector<int> asked;
    const std::map<int, std::wstring> keyboard{
        {0x0D, L"Eingabe"},   {0x08, L"R\u00fccktaste"}, {0x10, L"Umschalt"}, {0x11, L"CTRL"},
        {0x41, L"A"},         {0x42, L"A"},              {0x5D, L"(unknown)"}, {0x2E, L"Entf"},
        {0xFF, L"Letzte"},    {0x14, L"Shift"},
    };
    const SpecialKeyTable table = SpecialKeyTable::WithKeyboardNames([&](std::uint8_t vk) {
        asked.push_back(vk);
        const auto it = keyboard.find(vk);
        return it == keyboard.end() ? std::wstring() : it->second;
    });
    // Codes 13…255 except 33…47, in order; the keys below 13 are not asked.
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), 13);
    EXPECT_EQ(asked.back(), 255);
    EXPECT_EQ(asked.size(), 243u - 15u);
    for (int vk : asked) EXPECT_FALSE(vk >= 33 && vk <= 47) << vk;

    const auto& e = table.Entries();
    ASSERT_GE(e.size(), 28u);
    EXPECT_EQ(e[0].name, L"DELAY=100");
    EXPECT_EQ(e[27].name, L"SCROLLLOCK+");
    std::vector<std::wstring> added;
    for (std::size_t i = 28; i < e.size(); ++i) added.push_back(e[i].name);
    // "CTRL" is there already (exact), the second "A" too; "(unknown)" and empty names are left out,
    // "Shift" differs from "SHIFT" in case and is kept; Backspace (8) lies below the codes asked.
    EXPECT_EQ(added, (std::vector<std::wstring>{L"Eingabe", L"Umschalt", L"Shift", L"A", L"Letzte"}));

    EXPECT_EQ(table.CodeOf(L"eingabe"), 0x0D);
    EXPECT_EQ(table.CodeOf(L"shift"), 0x10);  // the first entry of the name wins
    EXPECT_EQ(table.CodeOf(L"letzte"), 0xFF);
    EXPECT_EQ(table.CodeOf(L"Entf"), 0);  // in the range the program's names cover
    EXPECT_EQ(ParseKeystrokeScript(L"{eingabe}", table).steps, (std::vector{K(L"EINGABE", 0x0D)}));

    // Names with letters beyond ASCII match regardless of case.
    const SpecialKeyTable german = SpecialKeyTable::WithKeyboardNames(
        [](std::uint8_t vk) { return vk == 0xDE ? std::wstring(L"\u00c4") : std::wstring(); });
    EXPECT_EQ(ParseKeystrokeScript(L"{\u00e4}", german).steps, (std::vector{K(L"\u00c4", 0xDE)}));
}
