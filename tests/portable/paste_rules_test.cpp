/*
 * Checks the decisions behind pasting as plain functions, without a real window, clipboard or key
 * press. PlanPaste chooses the way and the preparation, ChoosePasteRoute picks how the target
 * window gets the paste, and HotkeyModifierKeyUps lists the key events that free held modifiers.
 * PasteFilter is the one piece with state, as it remembers the time of the last accepted paste.
 * The remaining tests cover which clipboard formats can be kept and whether simulated input
 * reaches the target at all.
 */
#include "input/paste_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

TEST(PastePlan, ModeChoosesTheWayAndTheTriggerWhatComesBefore) {
    using M = PasteMode;
    struct Case {
        std::uint8_t activate;
        PasteTrigger trigger;
        M mode;
        // The foreground window is remembered only for a hotkey that really pastes, and the
        // modifiers are released first only for the menu. Activate values other than 1 and 2 count
        // as clipboard only.
        bool remember, releaseFirst;
    };
    const std::vector<Case> cases{
        {0, PasteTrigger::Hotkey, M::ClipboardOnly, false, false},
        {1, PasteTrigger::Hotkey, M::ViaClipboard, true, false},
        {2, PasteTrigger::Hotkey, M::Keystrokes, true, false},
        {3, PasteTrigger::Hotkey, M::ClipboardOnly, false, false},
        {255, PasteTrigger::Hotkey, M::ClipboardOnly, false, false},
        {0, PasteTrigger::Menu, M::ClipboardOnly, false, true},
        {1, PasteTrigger::Menu, M::ViaClipboard, false, true},
        {2, PasteTrigger::Menu, M::Keystrokes, false, true},
    };
    for (const Case& c : cases) {
        const PastePlan p = PlanPaste(c.activate, c.trigger);
        // An 8-bit value would be printed as a character, hence the conversion to int.
        EXPECT_EQ(p.mode, c.mode) << int{c.activate};
        EXPECT_EQ(p.rememberForeground, c.remember) << int{c.activate};
        EXPECT_EQ(p.releaseAllModifiersFirst, c.releaseFirst) << int{c.activate};
    }
}

TEST(PasteRoute, PlainEditGetsThePasteMessageOthersCtrlV) {
    using R = PasteRoute;
    struct Case {
        // An answer other than 0 marks a control that understands edit messages, and only then
        // does the class name matter.
        std::int64_t lines;
        std::wstring cls;
        // Uses the hotkey bits 1 for Alt, 2 for Ctrl and 4 for Shift, so 6 is Ctrl with Shift. Alt
        // alone on Windows 95 leads to the message after release; 3 adds Ctrl and goes back to
        // Ctrl+V.
        std::uint32_t mods;
        bool win95;
        R route;
    };
    const std::vector<Case> cases{
        {1, L"Edit", 6, false, R::EditMessage},
        {-1, L"Edit", 6, false, R::EditMessage},       // any answer but 0
        {1, L"Edit", 1, true, R::EditMessage},         // the edit control wins over the Alt rule
        {3, L"RichEdit20W", 6, false, R::CtrlV},
        {3, L"RichEdit20A", 0, false, R::CtrlV},
        {3, L"richedit20w", 0, false, R::EditMessage},  // the class test is case-sensitive
        {0, L"Edit", 0, false, R::CtrlV},
        {0, L"MozillaWindowClass", 1, true, R::MessageAfterRelease},
        {0, L"MozillaWindowClass", 3, true, R::CtrlV},  // Alt with Ctrl
        {0, L"MozillaWindowClass", 1, false, R::CtrlV},
    };
    for (const Case& c : cases) EXPECT_EQ(ChoosePasteRoute(c.lines, c.cls, c.mods, c.win95), c.route);
}

TEST(PasteModifiers, HotkeyModifiersReleasedShiftCtrlAltBothKeysEach) {
    // Each event is key, scan code and flags, where 2 means key up and 3 adds the extended bit.
    // Right Shift has a scan code of its own, while right Ctrl and right Alt differ from the left
    // keys only by that bit.
    const std::vector<KeyEvent> shift{{0x10, 0x2A, 2}, {0x10, 0x36, 3}};
    const std::vector<KeyEvent> ctrl{{0x11, 0x1D, 2}, {0x11, 0x1D, 3}};
    const std::vector<KeyEvent> alt{{0x12, 0x38, 2}, {0x12, 0x38, 3}};
    using Groups = std::vector<std::vector<KeyEvent>>;
    EXPECT_EQ(HotkeyModifierKeyUps(6), (Groups{shift, ctrl}));
    EXPECT_EQ(HotkeyModifierKeyUps(kAllHotkeyModifiers), (Groups{shift, ctrl, alt}));
    EXPECT_EQ(HotkeyModifierKeyUps(1), (Groups{alt}));
    EXPECT_TRUE(HotkeyModifierKeyUps(0).empty());
    // Ctrl+V closes with both keys up, V before Ctrl.
    EXPECT_EQ(kCtrlVEvents.front(), (KeyEvent{0x11, 0x1D, 0}));
    EXPECT_EQ(kCtrlVEvents[2].flags & kKeyEventUp, kKeyEventUp);
    EXPECT_EQ(kCtrlVEvents.back(), (KeyEvent{0x11, 0x1D, 2}));
}

TEST(PasteFilter, SecondPasteWithin100MsDoesNothing) {
    // The gap counts from the last accepted paste, and exactly 100 ms is enough: 105 passes after
    // 5, and 205 passes after 105 although a dropped one came at 150.
    PasteFilter f;
    EXPECT_TRUE(f.Accept(5));  // the first paste counts, however soon after the start
    EXPECT_FALSE(f.Accept(55));  // 50 ms apart
    EXPECT_FALSE(f.Accept(104));
    EXPECT_TRUE(f.Accept(105));
    EXPECT_FALSE(f.Accept(150));  // a dropped paste does not move the window
    EXPECT_TRUE(f.Accept(205));

    PasteFilter wrap;
    // Lies 30 ms before the 32-bit limit, so the next paste at +50 falls 20 ms behind it and must
    // still count as 50 ms apart.
    const std::uint64_t big = (std::uint64_t{1} << 32) - 30;
    EXPECT_TRUE(wrap.Accept(big));
    EXPECT_FALSE(wrap.Accept(big + 50));  // across the 32-bit boundary
    EXPECT_TRUE(wrap.Accept(big + 100));
}

TEST(PasteClipboard, EveryCopyableFormatIsKept) {
    using C = ClipboardKeep;
    struct Case {
        std::uint32_t format;
        C keep;
    };
    // Formats that are plain memory can be copied byte for byte, and enhanced metafiles need their
    // own way of copying. Bitmaps (2), metafile pictures (3) and palettes (9) are handles to
    // something else and count as lost, as do the private and GDI ranges from 0x200 and 0x300.
    // Registered formats start at 0xC000 and end at 0xFFFF.
    const std::vector<Case> cases{
        {1, C::Memory},       {7, C::Memory},       {13, C::Memory},      {16, C::Memory},  // texts, locale
        {8, C::Memory},       {17, C::Memory},                                            // DIB, DIBV5
        {15, C::Memory},      {0x81, C::Memory},    {0xC0A3, C::Memory},  {0xFFFF, C::Memory},
        {14, C::EnhMetafile}, {0x8E, C::EnhMetafile},
        {2, C::Lost},         {3, C::Lost},         {9, C::Lost},         {0x80, C::Lost},
        {0x82, C::Lost},      {0x83, C::Lost},      {0x200, C::Lost},     {0x2FF, C::Lost},
        {0x300, C::Lost},     {0, C::Lost},         {18, C::Lost},        {0x10000, C::Lost},
    };
    for (const Case& c : cases) EXPECT_EQ(HowToKeepFormat(c.format), c.keep) << std::hex << c.format;
}

TEST(PasteInput, HigherRightsTargetIsToldNotTypedInto) {
    // These are the Windows integrity levels. Input arrives when the target's level, the first
    // argument, is not above the sender's.
    constexpr std::uint32_t low = 0x1000, medium = 0x2000, high = 0x3000, system = 0x4000;
    EXPECT_FALSE(SimulatedInputArrives(high, medium));
    EXPECT_FALSE(SimulatedInputArrives(system, high));
    EXPECT_TRUE(SimulatedInputArrives(medium, medium));
    EXPECT_TRUE(SimulatedInputArrives(low, medium));
    EXPECT_TRUE(SimulatedInputArrives(high, high));
    // An unknown target level counts as reachable, so the paste is still tried.
    EXPECT_TRUE(SimulatedInputArrives(std::nullopt, medium));

    // Only the quoted window title and the mention of the clipboard are fixed, which leaves the
    // rest of the wording free to change.
    const std::wstring en = InputBlockedMessage(L"Registry Editor", true);
    const std::wstring de = InputBlockedMessage(L"Registrierungs-Editor", false);
    EXPECT_NE(en.find(L"\"Registry Editor\""), std::wstring::npos);
    EXPECT_NE(en.find(L"clipboard"), std::wstring::npos);
    EXPECT_NE(de.find(L"\"Registrierungs-Editor\""), std::wstring::npos);
    EXPECT_NE(de.find(L"Zwischenablage"), std::wstring::npos);
}
