// The list editor of the real qiko.exe, opened from Configure in the main menu and used with the
// pointer and the keys: what it shows, what OK changes on the bar, in the menu and in the settings
// file, what Cancel and the close box leave, the clipboard between lists and its messages.
#include "options_e2e.h"

#include "core/lists.h"
#include "editor/frm_list_ids.h"

namespace e2e {
namespace {

// The buttons differ in their icons, so that their order shows in the bar's pixels.
std::string ListSettings(const std::string& extraOptions = "") {
    return std::string(kSettingsHeader) + "\r\n\r\n" +
           Section("[Button]", "First", "%QIKO%\\first.exe", "**2") +
           Section("[Button]", "Second", "%QIKO%\\second.exe", "**50") +
           Section("[MenuItem]", "&Recorder", "%QIKO%\\menu.exe") + Section("[MenuItem]", "Other", "x.exe") +
           Section("[AutostartItem]", "Started", "x.exe") +
           "[ClipboardItem]\r\nDesc=Greeting\r\nText=Dear Sir\r\nActivate=0\r\nHotkey=0\r\n\r\n"
           "\r\n[Settings]\r\n\r\nW4Idle=0\r\nAutoRed=0\r\nToolTip=0\r\n" +
           extraOptions + "\r\n";
}

class QikoListEditor : public QikoOptions {
protected:
    // Configure -> the list's entry, the submenu's first entries in list order; the editor titled
    // so, or null. The entries are reached with the arrow keys: some underlined letters repeat.
    HWND OpenEditor(int list, const std::wstring& title, WORD configureKey = 'C') {
        const RECT r = *WindowRect(bar);
        const POINT slot{r.right - 10, r.top + 10};
        MovePointer(slot.x, slot.y);
        Sleep(200);
        Click(slot.x, slot.y, MouseButton::Right);
        if (!WaitUntil([] { return !OpenMenus().empty(); }, 3000)) {
            Screenshot(L"no-menu");
            return nullptr;
        }
        Sleep(200);
        Type(configureKey);
        for (int i = 0; i < list; ++i) Type(VK_DOWN);
        Type(VK_RETURN);
        if (!WaitUntil([&] { return (dialog = FindDialog(qiko->Id(), title)) != nullptr; }, 5000))
            Screenshot(L"no-editor");
        Sleep(300);
        return dialog;
    }
    std::vector<std::wstring> Lines() const {
        HWND lst = Control(IDC_LIST_LST);
        std::vector<std::wstring> lines;
        const auto count = SendMessageW(lst, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            std::wstring text(static_cast<std::size_t>(SendMessageW(lst, LB_GETTEXTLEN, i, 0)), L'\0');
            SendMessageW(lst, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
            lines.push_back(text);
        }
        return lines;
    }
    // A line of the list clicked with the pointer (the list is scrolled to its top).
    void ClickLine(int line) {
        HWND lst = Control(IDC_LIST_LST);
        const int height = static_cast<int>(SendMessageW(lst, LB_GETITEMHEIGHT, 0, 0));
        POINT p{20, line * height + height / 2};
        ClientToScreen(lst, &p);
        MovePointer(p.x, p.y);
        Sleep(100);
        Click(p.x, p.y);
        Sleep(250);
    }
    // Ctrl and a letter, as the user presses them into the editor.
    void CtrlKey(WORD vk) {
        KeyDown(VK_CONTROL);
        KeyDown(vk);
        KeyUp(vk);
        KeyUp(VK_CONTROL);
        Sleep(300);
    }
    std::string SettingsBytes() const { return folder->ReadBytes(L"qiko.ini").value_or(""); }
    bool Closed() {
        return WaitUntil([&] { return !IsWindow(dialog); }, 3000);
    }
    // The pixels of a button slot's icon, left to right and top to bottom.
    std::vector<COLORREF> SlotPixels(int i) const {
        std::vector<COLORREF> pixels;
        for (int y = 4; y < 18; y += 3)
            for (int x = 4; x < 18; x += 3)
                pixels.push_back(ScreenPixel(barRect.left + i * kButWidth + x, barRect.top + y).value_or(0));
        return pixels;
    }
};

TEST_F(QikoListEditor, TheButtonsListMovesAnEntryUpAndOkChangesTheBarAndTheFile) {
    ASSERT_TRUE(StartWithUser(ListSettings(), L"noa"));
    const std::vector<COLORREF> first = SlotPixels(0), second = SlotPixels(1);
    ASSERT_NE(first, second);
    ASSERT_TRUE(OpenEditor(kButtonList, L"Buttons")) << "Configure -> Zelvorant did not open the editor";
    EXPECT_EQ(Lines(), (std::vector<std::wstring>{L"First", L"Second", L""}));
    ClickLine(1);
    ClickControl(IDC_LIST_UP);
    EXPECT_EQ(Lines(), (std::vector<std::wstring>{L"Second", L"First", L""}));
    ClickControl(IDOK);
    ASSERT_TRUE(Closed());
    EXPECT_TRUE(WaitUntil(
        [&] {
            const std::string bytes = SettingsBytes();
            const auto second = bytes.find("Desc=Second"), first = bytes.find("Desc=First");
            return second != std::string::npos && first != std::string::npos && second < first;
        },
        kTimerRunsMs))
        << SettingsBytes();
    PointerAway();
    Sleep(300);
    EXPECT_EQ(SlotPixels(0), second);
    EXPECT_EQ(SlotPixels(1), first);
}

TEST_F(QikoListEditor, CancelAndTheCloseBoxLeaveTheSettingsFileAsItWas) {
    ASSERT_TRUE(StartWithUser(ListSettings(), L"noa"));
    const std::string before = SettingsBytes();
    ASSERT_FALSE(before.empty());
    for (bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Cancel");
        ASSERT_TRUE(OpenEditor(kMainMenuList, L"Main Menu"));
        ClickLine(1);
        ClickControl(IDC_LIST_UP);
        ClickControl(IDC_LIST_ADDSEP);
        ClickLine(0);
        ClickControl(IDC_LIST_DELETE);
        EXPECT_EQ(Lines().size(), 3u);
        if (closeBox)
            PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        else
            ClickControl(IDCANCEL);
        ASSERT_TRUE(Closed());
        PointerAway();
        Sleep(kTimerRunsMs);
        EXPECT_EQ(SettingsBytes(), before);
    }
}

TEST_F(QikoListEditor, OkWithTheFirstMenuEntryDeeperSaysSoAndStaysOpen) {
    ASSERT_TRUE(StartWithUser(ListSettings(), L"noa"));
    ASSERT_TRUE(OpenEditor(kMainMenuList, L"Main Menu"));
    EXPECT_TRUE(IsWindowVisible(Control(IDC_LIST_RIGHT)));
    ClickLine(1);
    ClickControl(IDC_LIST_RIGHT);  // "Other" one level deeper, into "Recorder"'s submenu
    EXPECT_EQ(Lines()[1], L"--->Other");
    ClickControl(IDC_LIST_UP);  // and on top
    ClickControl(IDOK);
    const auto box = qiko->WaitForMessageBox();
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->text, L"The first item must be at level 0!");
    PostMessageW(box->window, WM_COMMAND, IDOK, 0);
    Sleep(300);
    EXPECT_TRUE(IsWindowVisible(dialog));
    // Put right again, OK shows "Other" as a submenu entry below "Recorder".
    ClickLine(1);
    ClickControl(IDC_LIST_UP);
    EXPECT_EQ(Lines(), (std::vector<std::wstring>{L"Recorder", L"--->Other", L""}));
    ClickControl(IDOK);
    ASSERT_TRUE(Closed());
    EXPECT_TRUE(
        WaitUntil([&] { return SettingsBytes().find("Desc=--->Other") != std::string::npos; }, kTimerRunsMs));
}

TEST_F(QikoListEditor, EntriesCopiedFromTheMainMenuPasteIntoTheButtonsButNotIntoAClipboardList) {
    ASSERT_TRUE(StartWithUser(ListSettings(), L"noa"));
    ASSERT_TRUE(OpenEditor(kMainMenuList, L"Main Menu"));
    ClickLine(0);
    CtrlKey('C');
    ClickControl(IDCANCEL);
    ASSERT_TRUE(Closed());

    ASSERT_TRUE(OpenEditor(kButtonList, L"Buttons"));
    ClickLine(2);  // the empty last line: appended
    CtrlKey('V');
    EXPECT_EQ(Lines(), (std::vector<std::wstring>{L"First", L"Second", L"Recorder", L""}));
    ClickControl(IDOK);
    ASSERT_TRUE(Closed());
    EXPECT_TRUE(
        WaitUntil([&] { return SettingsBytes().find("[Button]\r\nDesc=&Recorder") != std::string::npos; },
                  kTimerRunsMs))
        << SettingsBytes();

    ASSERT_TRUE(OpenEditor(kClipboardList, L"Clipboard"));
    ClickLine(0);
    CtrlKey('V');
    const auto box = qiko->WaitForMessageBox();
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->text, L"Invalid data");
    PostMessageW(box->window, WM_COMMAND, IDOK, 0);
    Sleep(300);
    EXPECT_EQ(Lines(), (std::vector<std::wstring>{L"Greeting", L""}));
    ClickControl(IDCANCEL);
    ASSERT_TRUE(Closed());
}

class QikoListEditorLanguage : public QikoListEditor, public testing::WithParamInterface<bool> {};

TEST_P(QikoListEditorLanguage, TheAutostartListHasNoDepthButtonsAndTheMainMenuHas) {
    const bool german = GetParam();
    ASSERT_TRUE(
        StartWithUser(ListSettings(german ? "ForcedLanguage=1\r\n" : "ForcedLanguage=2\r\n"), L"noa"));
    const WORD configure = german ? 'S' : 'C';  // "Anpa&ssen", "&Configure"
    ASSERT_TRUE(OpenEditor(kAutostartList, L"Autostart", configure));
    EXPECT_EQ(Lines(), (std::vector<std::wstring>{L"Started", L""}));
    EXPECT_FALSE(IsWindowVisible(Control(IDC_LIST_LEFT)));
    EXPECT_FALSE(IsWindowVisible(Control(IDC_LIST_RIGHT)));
    EXPECT_EQ(TextOf(Control(IDC_LIST_ADD)), german ? L"&Hinzuf\u00FCgen..." : L"&Add");
    const RECT shorter = *WindowRect(dialog);
    Screenshot(L"autostart");
    ClickControl(IDCANCEL);
    ASSERT_TRUE(Closed());
    ASSERT_TRUE(OpenEditor(kMainMenuList, german ? L"Hauptmen\u00FC" : L"Main Menu", configure));
    EXPECT_TRUE(IsWindowVisible(Control(IDC_LIST_LEFT)));
    EXPECT_TRUE(IsWindowVisible(Control(IDC_LIST_RIGHT)));
    const RECT taller = *WindowRect(dialog);
    EXPECT_GT(taller.bottom - taller.top, shorter.bottom - shorter.top);
    Screenshot(L"main-menu");
    ClickControl(IDCANCEL);
    ASSERT_TRUE(Closed());
}

INSTANTIATE_TEST_SUITE_P(Languages, QikoListEditorLanguage, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "German" : "English";
                         });

}  // namespace
}  // namespace e2e
