#include <gtest/gtest.h>
#include <windows.h>

#include "win/clipboard.h"

namespace {

TEST(Clipboard, TextGoesOnWholeAndIsRefusedWhileAnotherWindowHoldsIt) {
    const std::wstring text = L"Dear Sir or Madam,\r\n\u00DCbersicht \u65E5\u672C \U0001F600 end";
    ASSERT_TRUE(PutTextToClipboard(nullptr, text));
    EXPECT_EQ(GetClipboardText(nullptr), text);
    // Another program's view: the standard format holds the same text.
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(GlobalLock(data))), text);
    GlobalUnlock(data);
    CloseClipboard();

    ASSERT_TRUE(PutTextToClipboard(nullptr, L""));
    EXPECT_EQ(GetClipboardText(nullptr), L"");

    // Held by another window: the text is refused and the old one stays. (One test: the
    // clipboard is the whole session's, and test programs run side by side.)
    ASSERT_TRUE(PutTextToClipboard(nullptr, L"before"));
    HWND holder = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(OpenClipboard(holder));
    // Open by this thread's other window: the clipboard answers to one opener at a time.
    EXPECT_FALSE(PutTextToClipboard(nullptr, L"after"));
    CloseClipboard();
    DestroyWindow(holder);
    EXPECT_EQ(GetClipboardText(nullptr), L"before");
}

}  // namespace
