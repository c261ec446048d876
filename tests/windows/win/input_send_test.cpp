// Simulated keys and posted characters reaching a real edit box, key names from the system and
// the rights level of a window's process.
#include "window_test_support.h"
#include "win/input_send.h"

namespace {

struct EditWindow {
    TestWindow frame;
    // A child of the frame, so it goes when the frame is destroyed and needs no clean-up of its
    // own.
    HWND edit = nullptr;
};

EditWindow MakeEditWindow() {
    EditWindow w;
    w.frame = MakeWindow({.title = L"Qiko input target"});
    // Without ES_AUTOHSCROLL the box would take only as much text as fits its width.
    w.edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 10, 10, 300, 24,
                             w.frame.get(), nullptr, GetModuleHandleW(nullptr), nullptr);
    return w;
}

std::wstring EditText(HWND edit) {
    wchar_t buffer[256] = {};
    // Returns the length without the NUL, so an empty box gives an empty string. Text beyond 255
    // characters would be cut.
    const int n = GetWindowTextW(edit, buffer, 256);
    return std::wstring(buffer, static_cast<std::size_t>(n));
}

TEST(InputSend, PostedCharactersArriveAsUtf16WhateverTheCodePage) {
    EditWindow w = MakeEditWindow();
    // Greek, CJK and a character outside the basic plane (two halves).
    const std::wstring text = L"A\u03b1\u03b2 \u4e2d\u6587 \U0001F600!";
    ASSERT_TRUE(PostCharsW(w.edit, text));
    // Posted characters only wait in the queue, so the box holds them once the messages have been
    // pumped.
    Pump(100);
    EXPECT_EQ(EditText(w.edit), text);
    EXPECT_FALSE(PostCharsW(nullptr, L"x")) << "a post to no window must be refused";
}

TEST(InputSend, KeyEventsAndUnicodeInputReachTheFocusedEditBox) {
    EditWindow w = MakeEditWindow();
    PutInFront(w.frame.get());
    // Simulated keys go to the window with the keyboard focus, so the frame comes to the front and
    // the box takes the focus before the first key.
    SetFocus(w.edit);
    Pump(50);
    const std::uint8_t scanA = static_cast<std::uint8_t>(KeyScanCode('A'));
    // Without Shift this gives a small a, provided that Caps Lock is off.
    ASSERT_TRUE(SendKeyEvent('A', scanA, 0));
    ASSERT_TRUE(SendKeyEvent('A', scanA, KEYEVENTF_KEYUP));
    // Shift held: the same key gives the capital letter.
    const std::uint8_t scanShift = static_cast<std::uint8_t>(KeyScanCode(VK_SHIFT));
    SendKeyEvent(VK_SHIFT, scanShift, 0);
    SendKeyEvent('A', scanA, 0);
    SendKeyEvent('A', scanA, KEYEVENTF_KEYUP);
    // A simulated key counts as down until its release is sent, also for other programs, so each
    // press here has its release.
    SendKeyEvent(VK_SHIFT, scanShift, KEYEVENTF_KEYUP);
    const std::wstring unicode = L"\u03a9\u65e5";
    // Counted in UTF-16 units, two for this text.
    EXPECT_EQ(SendUnicodeText(unicode), unicode.size());
    Pump(200);
    EXPECT_EQ(EditText(w.edit), L"aA" + unicode);
    // GetKeyState follows the messages this thread has taken from its queue, so it is asked after
    // the pump.
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0) << "Shift must be up again";
}

TEST(InputSend, TheSystemNamesKeysByTheirScanCode) {
    const std::uint32_t scanA = KeyScanCode('A');
    ASSERT_NE(scanA, 0u);
    // The scan code goes into bits 16 to 23, where a key message carries it in its lParam. 0x1E,
    // for example, becomes 0x1E0000.
    EXPECT_EQ(SystemKeyNameText(static_cast<std::int32_t>(scanA << 16)), L"A");
    EXPECT_FALSE(SystemKeyNameText(static_cast<std::int32_t>(KeyScanCode(VK_RETURN) << 16)).empty());
    EXPECT_EQ(SystemKeyNameText(0), L"");
    EXPECT_FALSE(UserDecimalSeparator().empty());
}

TEST(InputSend, AWindowOfAnotherProcessOfTheSameUserHasTheSameRights) {
    const auto own = OwnIntegrityLevel();
    HelperProcess helper(L"Qiko rights " + Token());
    ASSERT_NE(helper.window(), nullptr);
    EXPECT_EQ(WindowIntegrityLevel(helper.window()), own);
    EditWindow w = MakeEditWindow();
    EXPECT_EQ(WindowIntegrityLevel(w.frame.get()), own);
    EXPECT_EQ(WindowIntegrityLevel(nullptr), std::nullopt);
    // The level is optional. Without one the comparisons above only match empty with empty, and
    // there is no number to check.
    if (own) {
        EXPECT_GE(*own, 0x1000u);
        EXPECT_LE(*own, 0x4000u);
    }
}

}  // namespace
