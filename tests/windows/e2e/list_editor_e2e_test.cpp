// The list editor of the real qiko.exe, opened from Configure in the main menu and used with the
// pointer and the keys: what it shows, what OK changes on the bar, in the menu and in the settings
// file, what Cancel and the close box leave, the clipboard between lists and its messages.
#include "options_e2e.h"
#include "target_program.h"

#include "core/lists.h"
#include "editor/frm_addb_ids.h"
#include "editor/frm_list_ids.h"
#include "input/frm_add_clp_ids.h"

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

// A clipboard entry of the settings file (its text on one line).
std::string ClipEntry(const std::string& desc, const std::string& text) {
    return "[ClipboardItem]\r\nDesc=" + desc + "\r\nText=" + text + "\r\nActivate=0\r\nHotkey=0\r\n\r\n";
}

// The header, the given sections and the options of ListSettings; UTF-8 with its mark, which
// ASCII sections do not mind.
std::string SettingsOf(const std::string& sections) {
    return "\xEF\xBB\xBF" + std::string(kSettingsHeader) + "\r\n\r\n" + sections +
           "\r\n[Settings]\r\n\r\nW4Idle=0\r\nAutoRed=0\r\nToolTip=0\r\n\r\n";
}

// A Greek and a CJK description, neither of them in an ANSI code page.
const std::wstring kGreekDesc = L"\u0391\u03b8\u03ae\u03bd\u03b1";
const std::wstring kCjkDesc = L"\u5317\u4eac \u6771\u4eac";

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
    // The pixels of a button slot's icon, left to right and top to bottom, on the bar as it
    // started or as it lies now.
    std::vector<COLORREF> SlotPixels(int i) const { return SlotPixelsOn(barRect, i); }
    std::vector<COLORREF> SlotPixelsNow(int i) const {
        return SlotPixelsOn(WindowRect(bar).value_or(RECT{}), i);
    }
    static std::vector<COLORREF> SlotPixelsOn(const RECT& on, int i) {
        std::vector<COLORREF> pixels;
        for (int y = 4; y < 18; y += 3)
            for (int x = 4; x < 18; x += 3)
                pixels.push_back(ScreenPixel(on.left + i * kButWidth + x, on.top + y).value_or(0));
        return pixels;
    }
    // The rows of a menu on the screen whose middle is in the highlight colour, first to last;
    // nullopt when none is.
    static std::optional<std::pair<int, int>> LitRows(const RECT& menu) {
        const COLORREF lit = GetSysColor(COLOR_HIGHLIGHT);
        const int x = (menu.left + menu.right) / 2;
        std::optional<std::pair<int, int>> rows;
        for (int y = menu.top; y < menu.bottom; ++y) {
            if (ScreenPixel(x, y) != lit) continue;
            if (!rows) rows.emplace(y, y);
            rows->second = y;
        }
        return rows;
    }
    // A control of another of the program's dialogs clicked with the pointer.
    static void ClickIn(HWND window, int id) {
        const POINT p = CentreOf(GetDlgItem(window, id));
        MovePointer(p.x, p.y);
        Sleep(100);
        Click(p.x, p.y);
        Sleep(250);
    }
    // The pointer into a field, then its whole text replaced by what is typed.
    static void TypeInto(HWND window, int id, const std::wstring& text) {
        ClickIn(window, id);
        Type(VK_HOME);
        KeyDown(VK_SHIFT);
        Type(VK_END);
        KeyUp(VK_SHIFT);
        TypeText(text);
    }
    // The entry editor the list editor opened, titled so; null when none came.
    HWND WaitForEntryEditor(const std::wstring& title) {
        HWND editor = nullptr;
        if (!WaitUntil([&] { return (editor = FindDialog(qiko->Id(), title)) != nullptr; }, 5000))
            Screenshot(L"no-entry-editor");
        Sleep(300);
        return editor;
    }
    bool ClosedWindow(HWND window) {
        return WaitUntil([&] { return !IsWindow(window) || !IsWindowVisible(window); }, 3000);
    }
    // The file dialog titled so answered as a person does: the path typed into its name field,
    // then Enter. False when no such dialog came or it stayed open.
    bool AnswerFileDialog(const std::wstring& title, const std::wstring& path) {
        HWND box = nullptr;
        if (!WaitUntil([&] { return (box = FindDialog(qiko->Id(), title)) != nullptr; }, 5000)) {
            Screenshot(L"no-file-dialog");
            return false;
        }
        Sleep(500);
        // The explorer dialog's name field: a combo box (cmb13) with its edit, or an edit (edt1).
        HWND name = GetDlgItem(box, 0x47C);
        HWND edit = name ? FindWindowExW(name, nullptr, L"Edit", nullptr) : GetDlgItem(box, 0x480);
        if (!edit) edit = name;
        if (!edit) return false;
        const POINT p = CentreOf(edit);
        MovePointer(p.x, p.y);
        Sleep(100);
        Click(p.x, p.y);
        Sleep(200);
        Type(VK_HOME);
        KeyDown(VK_SHIFT);
        Type(VK_END);
        KeyUp(VK_SHIFT);
        TypeText(path);
        Type(VK_RETURN);
        const bool gone = WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }, 5000);
        if (!gone) Screenshot(L"file-dialog-stayed");
        Sleep(300);
        return gone;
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

// Add for the clipboard list opens the clipboard item editor; the entry written there with its
// Greek text and the Ctrl+V paste mode lands in front of the current line, in the file and in the
// clipboard menu, whose entry pastes the text into another program.
TEST_F(QikoListEditor, AClipboardEntryAddedThroughItsEditorPastesItsGreekTextFromTheMenu) {
    // Started first, as the paste tests start it: it has long taken its place when it is clicked.
    std::optional<TargetProgram> target;
    if (auto started = TargetProgram::Start()) target.emplace(std::move(*started));
    ASSERT_TRUE(target) << "the target program did not start";
    ASSERT_TRUE(StartWithUser(ListSettings(), L"noa"));
    const std::wstring greek = L"\u0391\u03b8\u03ae\u03bd\u03b1 \u03b1\u03b2\u03b3";
    ASSERT_TRUE(OpenEditor(kClipboardList, L"Clipboard"));
    ClickLine(0);
    ClickControl(IDC_LIST_ADD);
    HWND editor = WaitForEntryEditor(L"Add Item");
    ASSERT_NE(editor, nullptr) << "Add opened no entry editor";
    ASSERT_NE(GetDlgItem(editor, IDC_CLP_TEXT), nullptr) << "Add opened another editor than the clipboard's";
    TypeInto(editor, IDC_CLP_DESC, L"&Hellas");
    TypeInto(editor, IDC_CLP_TEXT, greek);
    ClickIn(editor, IDC_CLP_AUTO_PASTE);
    ClickIn(editor, IDC_CLP_PASTE_CTRLV);
    EXPECT_EQ(SendMessageW(GetDlgItem(editor, IDC_CLP_PASTE_CTRLV), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(TextOf(GetDlgItem(editor, IDC_CLP_TEXT)), greek);
    ClickIn(editor, IDOK);
    ASSERT_TRUE(ClosedWindow(editor)) << "OK left the clipboard item editor open";
    EXPECT_EQ(Lines(), (std::vector<std::wstring>{L"Hellas", L"Greeting", L""}));
    ClickControl(IDOK);
    ASSERT_TRUE(Closed());
    const std::string entry = "[ClipboardItem]\r\nDesc=&Hellas\r\nText=" + Utf8(greek) + "\r\nActivate=1\r\n";
    EXPECT_TRUE(WaitUntil(
        [&] {
            const std::string bytes = SettingsBytes();
            const auto added = bytes.find(entry), old = bytes.find("Desc=Greeting");
            return added != std::string::npos && old != std::string::npos && added < old;
        },
        kTimerRunsMs))
        << SettingsBytes();

    // The form uncovered: the user's program stood over it.
    user.reset();
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(target->Window()) != FALSE; }, 3000));
    ASSERT_TRUE(target->ClickInto(2)) << "set-up: the multi-line field did not get the focus";
    ASSERT_TRUE(OpenMainMenu());
    Type('L');  // "C&lipboard"
    Type('H');  // "&Hellas"
    EXPECT_TRUE(WaitUntil([&] { return target->Text(2) == greek; }, 5000))
        << "field 2 holds: " << ::testing::PrintToString(target->Text(2));
}

// Edit on a submenu entry of a clipboard list: the description changed in the clipboard item
// editor, the entry stays at its depth and its place, with its text.
TEST_F(QikoListEditor, AClipboardEntryEditedThroughItsEditorKeepsItsDepthAndPlace) {
    ASSERT_TRUE(StartWithUser(
        SettingsOf(Section("[Button]", "First", "%QIKO%\\first.exe") + ClipEntry("&Group", "g") +
                   ClipEntry("--->&Child", "child text") + ClipEntry("&Last", "l")),
        L"noa"));
    ASSERT_TRUE(OpenEditor(kClipboardList, L"Clipboard"));
    ASSERT_EQ(Lines(), (std::vector<std::wstring>{L"Group", L"--->Child", L"Last", L""}));
    ClickLine(1);
    ClickControl(IDC_LIST_EDIT);
    HWND editor = WaitForEntryEditor(L"Edit Item");
    ASSERT_NE(editor, nullptr) << "Edit opened no entry editor";
    EXPECT_EQ(TextOf(GetDlgItem(editor, IDC_CLP_DESC)), L"&Child") << "the depth shows in the description";
    EXPECT_EQ(TextOf(GetDlgItem(editor, IDC_CLP_TEXT)), L"child text");
    TypeInto(editor, IDC_CLP_DESC, L"&Changed");
    ClickIn(editor, IDOK);
    ASSERT_TRUE(ClosedWindow(editor));
    EXPECT_EQ(Lines(), (std::vector<std::wstring>{L"Group", L"--->Changed", L"Last", L""}));
    ClickControl(IDOK);
    ASSERT_TRUE(Closed());
    EXPECT_TRUE(WaitUntil(
        [&] {
            const std::string bytes = SettingsBytes();
            const auto group = bytes.find("Desc=&Group"), last = bytes.find("Desc=&Last"),
                       changed = bytes.find("Desc=--->&Changed\r\nText=child text\r\n");
            return group != std::string::npos && changed != std::string::npos && last != std::string::npos &&
                   group < changed && changed < last;
        },
        kTimerRunsMs))
        << SettingsBytes();
    EXPECT_EQ(SettingsBytes().find("Child"), std::string::npos);
}

// Add in the buttons list opens the item editor; its new button goes in front of the current
// line, in the file and on the bar.
TEST_F(QikoListEditor, AButtonAddedThroughTheItemEditorGoesOnTheBarAtTheCurrentLinesPlace) {
    ASSERT_TRUE(StartWithUser(SettingsOf(Section("[Button]", "First", "%QIKO%\\first.exe", "**2") +
                                         Section("[Button]", "Second", "%QIKO%\\second.exe", "**50") +
                                         Section("[Button]", "Third", "%QIKO%\\menu.exe", "**3")),
                              L"noa"));
    const std::vector<COLORREF> first = SlotPixels(0), second = SlotPixels(1), third = SlotPixels(2);
    ASSERT_NE(first, second);
    ASSERT_NE(second, third);
    const int width = barRect.right - barRect.left;
    ASSERT_TRUE(OpenEditor(kButtonList, L"Buttons"));
    ClickLine(1);
    ClickControl(IDC_LIST_ADD);
    HWND editor = WaitForEntryEditor(L"Add Item");
    ASSERT_NE(editor, nullptr) << "Add opened no item editor";
    ASSERT_NE(GetDlgItem(editor, IDC_ADDB_STRIP), nullptr)
        << "Add opened another editor than the item editor";
    TypeInto(editor, IDC_ADDB_DESC, L"Fourth");
    TypeInto(editor, IDC_ADDB_PATH, L"%QIKO%\\fourth.exe");
    // Built-in icon 3, the third's: the strip's third cell, the strip at its start.
    const RECT strip = *WindowRect(GetDlgItem(editor, IDC_ADDB_STRIP));
    MovePointer(strip.left + 1 + 2 * 22 + 11, strip.top + 1 + 12);
    Sleep(100);
    Click(strip.left + 1 + 2 * 22 + 11, strip.top + 1 + 12);
    Sleep(200);
    ClickIn(editor, IDOK);
    ASSERT_TRUE(ClosedWindow(editor)) << "OK left the item editor open";
    EXPECT_EQ(Lines(), (std::vector<std::wstring>{L"First", L"Fourth", L"Second", L"Third", L""}));
    ClickControl(IDOK);
    ASSERT_TRUE(Closed());
    EXPECT_TRUE(WaitUntil(
        [&] {
            const std::string bytes = SettingsBytes();
            const auto at = [&](const char* what) { return bytes.find(what); };
            const auto added = at("[Button]\r\nDesc=Fourth\r\nPath=%QIKO%\\fourth.exe\r\n");
            return added != std::string::npos && at("Desc=First") < added && added < at("Desc=Second") &&
                   at("Desc=Second") < at("Desc=Third");
        },
        kTimerRunsMs))
        << SettingsBytes();
    const std::string bytes = SettingsBytes();
    EXPECT_EQ(SettingOf(bytes.substr(bytes.find("Desc=Fourth") - 2), "Icon"), "**03") << bytes;
    PointerAway();
    EXPECT_TRUE(
        WaitUntil([&] { return WindowRect(bar)->right - WindowRect(bar)->left == width + kButWidth; }, 2000))
        << "the bar did not grow by a slot";
    Sleep(300);
    EXPECT_EQ(SlotPixelsNow(0), first);
    EXPECT_EQ(SlotPixelsNow(1), third) << "the new button with the third's icon is not second";
    EXPECT_EQ(SlotPixelsNow(2), second);
    EXPECT_EQ(SlotPixelsNow(3), third);
}

// Two selected main-menu entries with a Greek and a CJK description saved to a file named in the
// save dialog, then read into the buttons list from the open dialog: the same entries, as buttons.
TEST_F(QikoListEditor, SelectedEntriesSavedToAFileAndReadBackKeepTheirUnicodeDescriptions) {
    ASSERT_TRUE(StartWithUser(SettingsOf(Section("[Button]", "First", "%QIKO%\\first.exe") +
                                         Section("[MenuItem]", "&Recorder", "%QIKO%\\menu.exe") +
                                         Section("[MenuItem]", Utf8(kGreekDesc), "greek.exe") +
                                         Section("[MenuItem]", Utf8(kCjkDesc), "cjk.exe") +
                                         Section("[MenuItem]", "Other", "x.exe")),
                              L"noa"));
    ASSERT_TRUE(OpenEditor(kMainMenuList, L"Main Menu"));
    ASSERT_EQ(Lines(), (std::vector<std::wstring>{L"Recorder", kGreekDesc, kCjkDesc, L"Other", L""}));
    ClickLine(1);
    {
        HWND lst = Control(IDC_LIST_LST);
        const int height = static_cast<int>(SendMessageW(lst, LB_GETITEMHEIGHT, 0, 0));
        POINT p{20, 2 * height + height / 2};
        ClientToScreen(lst, &p);
        Click(p.x, p.y, MouseButton::Left, kShift);  // lines 1 and 2
        Sleep(250);
    }
    CtrlKey('S');
    const std::wstring chosen = folder->Path() + L"\\picked";  // the dialog adds ".ini"
    ASSERT_TRUE(AnswerFileDialog(L"Save File", chosen)) << "no save dialog to answer";
    ASSERT_TRUE(WaitUntil([&] { return folder->Exists(L"picked.ini"); }, 3000)) << "nothing was saved";
    const std::string saved = folder->ReadBytes(L"picked.ini").value_or("");
    EXPECT_NE(saved.find("[MenuItem]\r\nDesc=" + Utf8(kGreekDesc) + "\r\nPath=greek.exe\r\n"),
              std::string::npos)
        << saved;
    EXPECT_NE(saved.find("[MenuItem]\r\nDesc=" + Utf8(kCjkDesc) + "\r\nPath=cjk.exe\r\n"), std::string::npos)
        << saved;
    EXPECT_EQ(saved.find("Recorder"), std::string::npos) << "an entry not selected was saved";
    EXPECT_EQ(saved.find("Other"), std::string::npos) << "an entry not selected was saved";
    ClickControl(IDCANCEL);
    ASSERT_TRUE(Closed());

    ASSERT_TRUE(OpenEditor(kButtonList, L"Buttons"));
    ClickLine(1);  // the empty last line: appended
    ClickControl(IDC_LIST_READ);
    ASSERT_TRUE(AnswerFileDialog(L"Open", chosen + L".ini")) << "no open dialog to answer";
    EXPECT_EQ(Lines(), (std::vector<std::wstring>{L"First", kGreekDesc, kCjkDesc, L""}));
    ClickControl(IDOK);
    ASSERT_TRUE(Closed());
    EXPECT_TRUE(WaitUntil(
        [&] {
            const std::string bytes = SettingsBytes();
            return bytes.find("[Button]\r\nDesc=" + Utf8(kGreekDesc) + "\r\nPath=greek.exe\r\n") !=
                       std::string::npos &&
                   bytes.find("[Button]\r\nDesc=" + Utf8(kCjkDesc) + "\r\nPath=cjk.exe\r\n") !=
                       std::string::npos;
        },
        kTimerRunsMs))
        << SettingsBytes();
}

// A whole settings file read into the main menu: its buttons, menu, autostart and autoclose
// entries all come in at the current line; one that holds a clipboard entry too is refused.
TEST_F(QikoListEditor, AWholeSettingsFileReadIntoTheMainMenuInsertsAllItsOrdinaryEntries) {
    ASSERT_TRUE(StartWithUser(ListSettings(), L"noa"));
    ASSERT_TRUE(folder->WriteBytes(
        L"whole.ini",
        SettingsOf(Section("[Button]", "B1", "b1.exe") + Section("[Button]", "B2", "b2.exe") +
                   Section("[MenuItem]", "M1", "m1.exe") + Section("[AutostartItem]", "A1", "a1.exe") +
                   Section("[AutocloseItem]", "C1", "c1.exe"))));
    ASSERT_TRUE(OpenEditor(kMainMenuList, L"Main Menu"));
    ClickLine(1);
    CtrlKey('O');
    ASSERT_TRUE(AnswerFileDialog(L"Open", folder->File(L"whole.ini"))) << "no open dialog to answer";
    EXPECT_EQ(Lines(),
              (std::vector<std::wstring>{L"Recorder", L"B1", L"B2", L"M1", L"A1", L"C1", L"Other", L""}));

    // The program's own file holds a clipboard entry.
    CtrlKey('O');
    ASSERT_TRUE(AnswerFileDialog(L"Open", folder->File(L"qiko.ini")));
    // The box in front, not under the editor that the closing file dialog gave the activation back.
    const auto box = qiko->WaitForMessageBox();
    ASSERT_TRUE(box.has_value()) << "no message box in front";
    EXPECT_EQ(box->text, L"Invalid data");
    PostMessageW(box->window, WM_COMMAND, IDOK, 0);
    Sleep(300);
    EXPECT_EQ(Lines().size(), 8u);
    ClickControl(IDCANCEL);
    ASSERT_TRUE(Closed());
}

// An entry made one level deeper is, after OK, the first entry of its parent's submenu in the real
// main menu: the parent's mnemonic opens a submenu beside the parent's row, and the entry's
// mnemonic there runs it.
TEST_F(QikoListEditor, AnEntryMadeDeeperShowsInTheMainMenuAsItsParentsSubmenuEntry) {
    ASSERT_TRUE(StartWithUser(SettingsOf(Section("[Button]", "First", "%QIKO%\\first.exe") +
                                         Section("[MenuItem]", "&Recorder", "%QIKO%\\menu.exe") +
                                         Section("[MenuItem]", "&Other", "%QIKO%\\second.exe")),
                              L"noa"));
    ASSERT_TRUE(OpenMainMenu());
    const RECT before = *WindowRect(OpenMenus().front());
    Type(VK_ESCAPE);
    ASSERT_TRUE(WaitUntil([] { return OpenMenus().empty(); }, 2000));
    ClickIntoUser();

    ASSERT_TRUE(OpenEditor(kMainMenuList, L"Main Menu"));
    ClickLine(1);
    ClickControl(IDC_LIST_RIGHT);
    EXPECT_EQ(Lines(), (std::vector<std::wstring>{L"Recorder", L"--->Other", L""}));
    ClickControl(IDOK);
    ASSERT_TRUE(Closed());
    ASSERT_TRUE(WaitUntil([&] { return SettingsBytes().find("Desc=--->&Other") != std::string::npos; },
                          kTimerRunsMs));
    ClickIntoUser();

    ASSERT_TRUE(OpenMainMenu());
    const HWND rootMenu = OpenMenus().front();
    const RECT root = *WindowRect(rootMenu);
    EXPECT_LT(root.bottom - root.top, before.bottom - before.top) << "the entry is still in the top menu";
    Type('R');  // "&Recorder" opens its submenu now, where before it ran
    ASSERT_TRUE(WaitUntil([] { return OpenMenus().size() == 2; }, 3000)) << "Recorder opens no submenu";
    Sleep(300);
    Screenshot(L"submenu");
    std::optional<RECT> submenu;
    for (HWND menu : OpenMenus())
        if (menu != rootMenu) submenu = WindowRect(menu);
    ASSERT_TRUE(submenu);
    EXPECT_TRUE(submenu->right <= root.left + 8 || submenu->left >= root.right - 8)
        << "the submenu does not open beside the main menu";
    // The lit rows: Recorder's in the main menu, and the submenu's first, lit as the keyboard
    // opened it, lie side by side.
    const auto parentRow = LitRows(root), childRow = LitRows(*submenu);
    ASSERT_TRUE(parentRow) << "no entry of the main menu is lit";
    ASSERT_TRUE(childRow) << "no entry of the submenu is lit";
    EXPECT_LE(std::abs(parentRow->first - childRow->first), 1) << "the submenu is not beside Recorder's row";
    EXPECT_LE(std::abs(parentRow->second - childRow->second), 1);
    EXPECT_LE(childRow->first - submenu->top, 4) << "the lit entry is not the submenu's first";
    EXPECT_LT(submenu->bottom - submenu->top, 2 * (childRow->second - childRow->first + 1))
        << "the submenu holds more than one entry";
    Type('O');
    EXPECT_TRUE(WaitUntil([&] { return Runs(L"second.exe") == 1; }, 5000))
        << "Other did not run from the submenu";
    EXPECT_TRUE(WaitUntil([] { return OpenMenus().empty(); }, 2000));
    EXPECT_EQ(Runs(L"menu.exe"), 0) << "Recorder ran instead of opening its submenu";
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
