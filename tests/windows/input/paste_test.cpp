// Pasting and typing a clipboard item's text into a form of another process.
#include "input_target.h"

#include <chrono>
#include <cstring>

#include "input/hotkey_rules.h"
#include "input/paste.h"
#include "win/clipboard.h"

namespace {

const std::wstring kGreekAndCjk = L"\u0391\u03b8\u03ae\u03bd\u03b1 \u5317\u4eac \u6771\u4eac \U0001F600";

class PasteTest : public testing::Test {
protected:
    void SetUp() override {
        m_owner.reset(
            CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
        m_sender.SetEnvironment({.owner = m_owner.get(), .foreground = &m_foreground});
    }
    // The form in front, with the focus in field n, remembered as the window to paste into.
    void Aim(int n) {
        m_target.focus(n);
        m_foreground.SetLast(m_target.window());
    }

    InputTarget m_target;
    UniqueWindow m_owner;
    ForegroundHistory m_foreground;
    PasteSender m_sender;
};

// Puts the user's clipboard: a text and a format of another program's own.
void PutUserClipboard(UINT custom) {
    ASSERT_TRUE(PutTextToClipboard(nullptr, L"the user's own text"));
    ASSERT_TRUE(OpenClipboard(nullptr));
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 3);
    std::memcpy(GlobalLock(memory), "\x01\x02\x03", 3);
    GlobalUnlock(memory);
    SetClipboardData(custom, memory);
    CloseClipboard();
}

TEST_F(PasteTest, AnEditBoxGetsTheTextExactlyAndTheUsersClipboardComesBack) {
    const UINT custom = RegisterClipboardFormatW(L"Qiko Paste Test Data");
    PutUserClipboard(custom);
    Aim(1);
    m_sender.SetHotkeyModifiers(kModControl | kModShift);
    EXPECT_EQ(m_sender.PasteViaClipboard(kGreekAndCjk), PasteResult::Sent);
    EXPECT_TRUE(Eventually([&] { return m_target.text(1) == kGreekAndCjk; }))
        << "field holds: " << testing::PrintToString(m_target.text(1));
    // The edit box was sent its paste message: no key events, so the modifiers are still to release.
    EXPECT_EQ(m_sender.HotkeyModifiers(), kModControl | kModShift);
    EXPECT_EQ(GetClipboardText(nullptr), L"the user's own text");
    EXPECT_TRUE(IsClipboardFormatAvailable(custom)) << "the other program's format was lost";

    // A second paste right after the first does nothing at all, not even to the clipboard.
    EXPECT_EQ(m_sender.PasteViaClipboard(L"again"), PasteResult::Filtered);
    Pump(200);
    EXPECT_EQ(m_target.text(1), kGreekAndCjk);
    EXPECT_EQ(GetClipboardText(nullptr), L"the user's own text");
}

// Wine's rich edit box does not act on the simulated Ctrl+V (its paste message works), so what
// arrives there is not checked; the keys around it are.
TEST_F(PasteTest, ARichEditBoxGetsKeysAfterTheHotkeysModifiersAreReleased) {
    ASSERT_TRUE(EmptyClipboardNow(nullptr));
    Aim(3);
    m_sender.SetHotkeyModifiers(kModControl | kModShift);
    EXPECT_EQ(m_sender.PasteViaClipboard(kGreekAndCjk), PasteResult::Sent);
    EXPECT_EQ(m_sender.HotkeyModifiers(), 0u);
    // The clipboard was empty before: the pasted text does not stay behind.
    EXPECT_EQ(GetClipboardText(nullptr), std::nullopt);
    // Wine shows injected key changes in the asynchronous state late, later under load.
    EXPECT_TRUE(Eventually([] { return (GetAsyncKeyState(VK_CONTROL) & 0x8000) == 0; }))
        << "Ctrl is still down";
}

TEST_F(PasteTest, AScriptFillsTwoFieldsWithTabEnterDelayBracesAndAHeldShift) {
    Aim(1);
    const auto start = std::chrono::steady_clock::now();
    // Field 1: Greek, a literal brace; Tab; field 2: a closing brace, then after a pause the
    // line is selected with Shift+Home and typed over; Enter makes a second line.
    const PasteResult result =
        m_sender.SendKeystrokes(L"\u03b1\u03b2{{c{TAB}x}y{DELAY=300}{SHIFT}{HOME}\u4e2d{ENTER}w\r\nz");
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(result, PasteResult::Sent);
    EXPECT_TRUE(Eventually([&] { return m_target.text(2) == L"\u4e2d\r\nw\r\nz"; }))
        << "field 2 holds: " << testing::PrintToString(m_target.text(2));
    EXPECT_EQ(m_target.text(1), L"\u03b1\u03b2{c");
    EXPECT_GE(elapsed, std::chrono::milliseconds(300));
    EXPECT_TRUE(Eventually([] { return (GetAsyncKeyState(VK_SHIFT) & 0x8000) == 0; }))
        << "the held Shift must be up again";
}

TEST_F(PasteTest, AMenuItemInClipboardOnlyModeLeavesItsTextOnTheClipboardAndReleasesEverything) {
    Aim(1);
    Item item;
    item.Path = kGreekAndCjk;
    item.Activate = 7;  // not a paste mode: clipboard only
    m_sender.SetHotkeyModifiers(kModAlt);
    EXPECT_EQ(m_sender.RunClipboardItem(item, PasteTrigger::Menu), PasteResult::ClipboardOnly);
    EXPECT_EQ(GetClipboardText(nullptr), kGreekAndCjk);
    EXPECT_EQ(m_sender.HotkeyModifiers(), 0u);
    Pump(100);
    EXPECT_EQ(m_target.text(1), L"");

    item.Path = L"typed";
    item.Activate = 2;
    EXPECT_EQ(m_sender.RunClipboardItem(item, PasteTrigger::Menu), PasteResult::Sent);
    EXPECT_TRUE(Eventually([&] { return m_target.text(1) == L"typed"; }));
}

TEST(PostTextAsChars, TheKeyNamesGoIntoATextBoxOfThisProgram) {
    UniqueWindow edit(
        CreateWindowExW(0, L"EDIT", L"", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr));
    PostTextAsChars(edit.get(), L"{ENTER}\u00c4");
    Pump(100);
    wchar_t buffer[32] = {};
    GetWindowTextW(edit.get(), buffer, 32);
    EXPECT_STREQ(buffer, L"{ENTER}\u00c4");
}

}  // namespace
