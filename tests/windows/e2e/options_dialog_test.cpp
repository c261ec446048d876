// The options dialog of the real qiko.exe, opened from the main menu and used with the pointer and
// the keyboard: what OK changes on the bar, in the settings file and in the hotkeys, what Cancel
// leaves alone, the conflict label, the hotkey list on the clipboard and the Startup shortcut.
#include "options_e2e.h"
#include "screen_dpi.h"

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <string>
#include <vector>

#include "app/frm_options_ids.h"
#include "win/clipboard.h"
#include "win/shell_links.h"

namespace e2e {
namespace {

std::string Hex(int value) {
    char text[16];
    wsprintfA(text, "%X", value);
    return text;
}

std::string Button(const std::string& desc, const std::string& program, int hotkey = 0) {
    return "[Button]\r\nDesc=" + desc + "\r\nPath=%QIKO%\\" + program +
           "\r\nWrkDir=%QIKO%\r\nIcon=**2\r\nActivate=0\r\nTitle=\r\nStyle=1\r\nHotkey=" + Hex(hotkey) +
           "\r\n\r\n";
}

// Two buttons around a separator, a main-menu item with a hotkey, and the options.
std::string OptionsSettings(const std::string& options, int itemHotkey = kCtrlShift | VK_F5,
                            int buttonHotkey = 0) {
    return std::string(kSettingsHeader) + "\r\n\r\n" + Button("First", "first.exe", buttonHotkey) +
           "[Button]\r\nDesc=-\r\nPath=\r\nWrkDir=\r\nIcon=\r\nActivate=0\r\nTitle=\r\nStyle=1\r\nHotkey="
           "0\r\n\r\n" +
           Button("Second", "second.exe") +
           "[MenuItem]\r\nDesc=--->&Recorder\r\nPath=%QIKO%\\menu.exe\r\nWrkDir=%QIKO%\r\nIcon=**"
           "2\r\nActivate=0\r\n"
           "Title=\r\nStyle=1\r\nHotkey=" +
           Hex(itemHotkey) + "\r\n\r\n[Settings]\r\n\r\nW4Idle=0\r\nToolTip=0\r\n" + options + "\r\n";
}

constexpr char kPlainLook[] =
    "ForcedLanguage=2\r\nAutoRed=0\r\nButFlat=0\r\nButH_id=0\r\nSepColor=0\r\nMnuHotkey=678\r\n";


TEST_F(QikoOptions, OkRedrawsTheBarSavesTheChoicesAtOnceAndTheNewMenuHotkeyOpensTheMenu) {
    ASSERT_TRUE(StartWithUser(OptionsSettings(kPlainLook)));
    ASSERT_TRUE(HotkeyOpensMenu(VK_F9)) << "set-up: the stored menu hotkey";
    const RECT before = *WindowRect(bar);
    EXPECT_EQ(before.bottom - before.top, 20);
    EXPECT_TRUE(FirstButtonRaised());
    EXPECT_EQ(BlackColumns(), 0);

    ASSERT_TRUE(OpenOptions()) << "no options dialog";
    EXPECT_EQ(FieldHotkey(), kCtrlShift | VK_F9) << "the field shows the stored menu hotkey";
    EXPECT_EQ(ConflictText(), L"") << "the menu's own hotkey is no conflict";
    ChangeLookHidingColourAndHotkey();
    Screenshot(L"changed");

    ASSERT_TRUE(Press(IDOK)) << "OK did not close the dialog";
    const DWORD closed = GetTickCount();
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == user->get(); }, 2000))
        << "the user's program did not get the front back but " << Describe(GetForegroundWindow());

    // The bar at once: one pixel taller, each button a pixel narrower, flat, black separator.
    EXPECT_TRUE(WaitUntil(
        [&] {
            const RECT r = *WindowRect(bar);
            return r.bottom - r.top == 21;
        },
        1000));
    const RECT after = *WindowRect(bar);
    EXPECT_EQ(after.right, before.right) << "the bar keeps its right end";
    EXPECT_EQ((before.right - before.left) - (after.right - after.left), 3)
        << "two buttons and the menu slot";
    EXPECT_FALSE(FirstButtonRaised());
    EXPECT_GT(BlackColumns(), 0) << "the separator is not black";
    Screenshot(L"after-ok");

    std::string saved;
    EXPECT_TRUE(WaitUntil(
        [&] {
            saved = folder->ReadBytes(L"qiko.ini").value_or("");
            return SettingOf(saved, "ButFlat") == "1";
        },
        3000))
        << saved;
    EXPECT_LE(GetTickCount() - closed, 2500u) << "the file was written late";
    EXPECT_EQ(SettingOf(saved, "ButH_id"), "1");
    EXPECT_EQ(SettingOf(saved, "AutoRed"), "2");
    EXPECT_EQ(SettingOf(saved, "SepColor"), "3");
    EXPECT_EQ(SettingOf(saved, "MnuHotkey"), Hex(kCtrlShift | VK_F11));
    EXPECT_EQ(SettingOf(saved, "ShowAItems"), "0");

    // Fading now: away from the bar it fades to the stored transparency.
    BYTE alpha = 255;
    EXPECT_TRUE(WaitUntil(
        [&] {
            DWORD flags = 0;
            return GetLayeredWindowAttributes(bar, nullptr, &alpha, &flags) && alpha < 255;
        },
        4000))
        << "the bar did not fade";

    EXPECT_TRUE(HotkeyOpensMenu(VK_F11)) << "the new menu hotkey does not open the menu";
    EXPECT_FALSE(HotkeyOpensMenu(VK_F9)) << "the old menu hotkey still opens the menu";
}

TEST_F(QikoOptions, CancelAfterTheSameChangesLeavesFileBarStartupAndHotkeysAsTheyWere) {
    ASSERT_TRUE(StartWithUser(OptionsSettings(kPlainLook)));
    const auto file = folder->ReadBytes(L"qiko.ini");
    ASSERT_TRUE(file);
    const RECT before = *WindowRect(bar);
    const auto startup = GetSpecialFolder(kUserStartupFolder);
    ASSERT_TRUE(startup);

    ASSERT_TRUE(OpenOptions());
    ChangeLookHidingColourAndHotkey();
    ClickControl(IDC_OPT_START_WITH_WINDOWS);
    EXPECT_TRUE(Checked(IDC_OPT_START_WITH_WINDOWS));
    ASSERT_TRUE(Press(IDCANCEL));
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == user->get(); }, 2000))
        << "the user's program did not get the front back but " << Describe(GetForegroundWindow());

    Sleep(kTimerRunsMs);
    EXPECT_EQ(folder->ReadBytes(L"qiko.ini"), file) << "Cancel changed the settings file";
    const RECT after = *WindowRect(bar);
    EXPECT_TRUE(EqualRect(&before, &after) != FALSE);
    EXPECT_TRUE(FirstButtonRaised());
    EXPECT_EQ(BlackColumns(), 0);
    EXPECT_FALSE(FindShortcutTo(folder->ExePath(), kUserStartupFolder, false)) << "Cancel made the shortcut";
    EXPECT_TRUE(HotkeyOpensMenu(VK_F9)) << "the hotkeys are not back after Cancel";
    EXPECT_FALSE(HotkeyOpensMenu(VK_F11));

    // Closing the dialog by its close box is Cancel too.
    ASSERT_TRUE(OpenOptions());
    ClickControl(IDC_OPT_BUT_FLAT);
    PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }, 3000));
    Sleep(kTimerRunsMs);
    EXPECT_EQ(folder->ReadBytes(L"qiko.ini"), file);
    EXPECT_TRUE(HotkeyOpensMenu(VK_F9));
}

// The label names the item that uses the typed hotkey, and a hotkey held by another program.
// The height choices name 96-DPI pixels: on a screen of 144 DPI the bar is taller, and the
// dialog must still show (and OK keep) the chosen height.
TEST_F(QikoOptions, OnAScreenOfAnotherDpiTheHeightChoiceShowsAndOkKeepsIt) {
    ScreenDpi dpi(144);
    ASSERT_TRUE(dpi.set());
    ASSERT_TRUE(StartWithUser(OptionsSettings(
        "ForcedLanguage=2\r\nAutoRed=0\r\nButFlat=0\r\nButH_id=2\r\nSepColor=0\r\nMnuHotkey=678\r\n")));
    ASSERT_TRUE(OpenOptions());
    EXPECT_TRUE(Checked(IDC_OPT_HEIGHT_19)) << "the bar's chosen height is not shown";
    EXPECT_FALSE(Checked(IDC_OPT_HEIGHT_20));
    ClickControl(IDC_OPT_BUT_FLAT);
    ASSERT_TRUE(Press(IDOK));
    EXPECT_TRUE(WaitUntil([&] { return SettingOf(*folder->ReadBytes(L"qiko.ini"), "ButFlat") == "1"; }, 2500));
    EXPECT_EQ(SettingOf(*folder->ReadBytes(L"qiko.ini"), "ButH_id"), "2") << "OK lost the height choice";
}

TEST_F(QikoOptions, TheConflictLabelNamesAnItemsAndAnotherProgramsHotkey) {
    UniqueWindow holder(CreateWindowExW(0, L"STATIC", L"e2e hotkey holder", WS_POPUP, 0, 0, 1, 1, nullptr,
                                        nullptr, GetModuleHandleW(nullptr), nullptr));
    ASSERT_TRUE(holder);
    ASSERT_TRUE(RegisterHotKey(holder.get(), 1, MOD_CONTROL | MOD_SHIFT, VK_F7));
    ASSERT_TRUE(StartWithUser(OptionsSettings(kPlainLook, kCtrlShift | VK_F5, kCtrlShift | VK_F6)));
    ASSERT_TRUE(OpenOptions());

    // Ctrl+Shift+F7 itself goes to the program that holds it; F7 alone is entered as it.
    const struct {
        WORD vk;
        bool alone;
        const wchar_t* text;
    } cases[] = {
        {VK_F5, false, L"Used by Main Menu Item \"&Recorder\""},
        {VK_F6, false, L"Used by Buttons \"First\""},
        {VK_F7, true, L"Used by Windows or another program"},
        {VK_F9, false, L""},  // the menu's own
        {VK_F8, true, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vk);
        TypeIntoHotkeyField(c.vk, c.alone);
        ASSERT_EQ(FieldHotkey(), kCtrlShift | c.vk);
        EXPECT_TRUE(WaitUntil([&] { return ConflictText() == c.text; }, 1500)) << ConflictText().c_str();
        if (c.vk == VK_F5) Screenshot(L"conflict");
    }
    ASSERT_TRUE(Press(IDCANCEL));
    UnregisterHotKey(holder.get(), 1);
}

// The keyboard: the label's mnemonic puts the focus into the hotkey field inside its placeholder,
// Tab and Shift+Tab lead out of it to the neighbouring controls, Enter is OK.
TEST_F(QikoOptions, TheKeyboardReachesTheHotkeyFieldByItsLabelAndTabLeadsOnFromIt) {
    // German: there "&Hotkey:" is the only H (in English four captions share it).
    ASSERT_TRUE(StartWithUser(OptionsSettings(std::string(kPlainLook) + "ForcedLanguage=1\r\n")));
    ASSERT_TRUE(OpenOptions(L"Optionen", 'S'));
    const DWORD thread = GetWindowThreadProcessId(dialog, nullptr);
    const auto focus = [thread] {
        GUITHREADINFO info{sizeof info};
        return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
    };
    const auto press = [](std::initializer_list<WORD> keys) {
        for (WORD k : keys) KeyDown(k);
        for (auto k = std::rbegin(keys); k != std::rend(keys); ++k) KeyUp(*k);
        Sleep(200);
    };
    // The pointer over the dialog keeps the keyboard with it.
    const POINT title{CentreOf(dialog).x, WindowRect(dialog)->top + 8};
    MovePointer(title.x, title.y);
    Sleep(200);
    press({VK_MENU, 'H'});
    EXPECT_EQ(focus(), HotkeyField()) << Describe(focus());
    press({VK_TAB});
    EXPECT_EQ(focus(), Control(IDC_OPT_LINE_COLOR)) << Describe(focus());
    press({VK_SHIFT, VK_TAB});
    EXPECT_EQ(focus(), HotkeyField()) << Describe(focus());
    press({VK_SHIFT, VK_TAB});
    EXPECT_EQ(focus(), Control(IDC_OPT_MENU_NOT_FLAT)) << Describe(focus());
    press({VK_RETURN});
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }, 3000)) << "Enter did not close the dialog";
    std::string saved;
    EXPECT_TRUE(WaitUntil(
        [&] {
            saved = folder->ReadBytes(L"qiko.ini").value_or("");
            return SettingOf(saved, "MnuHotkey") == Hex(kCtrlShift | VK_F9);
        },
        3000));
}

// Help asks the shell for the options page in the interface language; without the pages beside
// the program the box names the page, over the dialog, which stays open.
TEST_F(QikoOptions, HelpAsksForTheOptionsPageAndABoxNamesItWhenItIsMissing) {
    ASSERT_TRUE(StartWithUser(OptionsSettings(kPlainLook)));
    ASSERT_TRUE(OpenOptions());
    ClickControl(IDC_OPT_HELP);
    const auto box = qiko->WaitForMessageBox();
    ASSERT_TRUE(box) << "no box";
    EXPECT_EQ(box->text, L"The help could not be opened: " + folder->Path() + L"\\help\\en\\options.html");
    EXPECT_EQ(GetWindow(box->window, GW_OWNER), dialog);
    EXPECT_TRUE(PressButton(box->window));
    EXPECT_TRUE(IsWindowVisible(dialog));
    ASSERT_TRUE(Press(IDCANCEL));
}

// Both orders of the hotkey list land on the clipboard as Unicode text, the hotkey another
// program holds among them; the item's hotkey sorts after it only by hotkey.
TEST_F(QikoOptions, TheHotkeyListInBothOrdersIsOnTheClipboardWithAnotherProgramsHotkey) {
    UniqueWindow holder(CreateWindowExW(0, L"STATIC", L"e2e hotkey holder", WS_POPUP, 0, 0, 1, 1, nullptr,
                                        nullptr, GetModuleHandleW(nullptr), nullptr));
    ASSERT_TRUE(holder);
    ASSERT_TRUE(RegisterHotKey(holder.get(), 1, MOD_CONTROL | MOD_SHIFT, VK_F7));
    ASSERT_TRUE(StartWithUser(OptionsSettings(kPlainLook, kCtrlShift | VK_F8)));
    ASSERT_TRUE(OpenOptions());

    const struct {
        int button;
        bool itemFirst;
    } orders[] = {{IDC_OPT_HKLIST_TYPE, true}, {IDC_OPT_HKLIST_HOTKEY, false}};
    for (const auto& order : orders) {
        SCOPED_TRACE(order.button);
        ASSERT_TRUE(EmptyClipboardNow(nullptr));
        ClickControl(order.button);
        std::wstring text;
        ASSERT_TRUE(WaitUntil(
            [&] {
                text = GetClipboardText(nullptr).value_or(L"");
                return !text.empty();
            },
            20000))
            << "nothing on the clipboard";
        const auto item = text.find(L"Main Menu -> &Recorder");
        // The system's key names: "Control" under Wine, "Ctrl" on Windows.
        const auto foreign = text.find(L"Shift+F7");
        const auto menu = text.find(L"Shift+F9");
        ASSERT_NE(item, std::wstring::npos) << text.c_str();
        ASSERT_NE(foreign, std::wstring::npos) << "the other program's hotkey is missing: " << text.c_str();
        EXPECT_NE(menu, std::wstring::npos) << "the menu's hotkey is missing";
        EXPECT_NE(text.find(L"Windows and other Programs"), std::wstring::npos);
        EXPECT_EQ(item < foreign, order.itemFirst) << text.c_str();
        // The program's own hotkeys, withdrawn while the dialog is open, are not taken for foreign ones.
        for (const wchar_t* own : {L"Shift+F8", L"Shift+F9"}) {
            const auto first = text.find(own);
            EXPECT_EQ(text.find(own, first + 1), std::wstring::npos) << "twice: " << text.c_str();
        }
    }
    ASSERT_TRUE(Press(IDCANCEL));
    UnregisterHotKey(holder.get(), 1);
}

// "Start with Windows" makes the Startup shortcut to the program with this start's arguments;
// unchecked, it removes every shortcut to the program there, also one of another name.
TEST_F(QikoOptions, StartWithWindowsCreatesAndRemovesTheStartupShortcut) {
    ASSERT_TRUE(StartWithUser(OptionsSettings(kPlainLook), L"noa"));
    const auto startup = GetSpecialFolder(kUserStartupFolder);
    ASSERT_TRUE(startup);
    const std::wstring link = *startup + L"\\Zelvorant.lnk";
    const std::wstring other = *startup + L"\\My bar.lnk";
    DeleteFileW(link.c_str());
    DeleteFileW(other.c_str());

    ASSERT_TRUE(OpenOptions());
    EXPECT_FALSE(Checked(IDC_OPT_START_WITH_WINDOWS));
    ClickControl(IDC_OPT_START_WITH_WINDOWS);
    ASSERT_TRUE(Press(IDOK));
    ASSERT_TRUE(WaitUntil([&] { return GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES; }, 3000))
        << "no shortcut in the Startup folder";
    const auto fields = ReadShortcut(link);
    ASSERT_TRUE(fields);
    EXPECT_EQ(lstrcmpiW(fields->target.c_str(), folder->ExePath().c_str()), 0) << fields->target.c_str();
    EXPECT_EQ(fields->arguments, L"noa");
    EXPECT_EQ(fields->showCommand, SW_SHOWNORMAL);

    // Another shortcut to the program, as the user may have made one.
    ShortcutFields mine;
    mine.target = folder->ExePath();
    ASSERT_TRUE(CreateShortcut(L"mine", other, mine));
    ASSERT_TRUE(OpenOptions());
    EXPECT_TRUE(Checked(IDC_OPT_START_WITH_WINDOWS)) << "the dialog does not see the shortcut";
    ClickControl(IDC_OPT_START_WITH_WINDOWS);
    ASSERT_TRUE(Press(IDOK));
    EXPECT_TRUE(WaitUntil(
        [&] {
            return GetFileAttributesW(link.c_str()) == INVALID_FILE_ATTRIBUTES &&
                   GetFileAttributesW(other.c_str()) == INVALID_FILE_ATTRIBUTES;
        },
        3000))
        << "a shortcut to the program stayed";
    DeleteFileW(link.c_str());
    DeleteFileW(other.c_str());
}

// Every control's caption fits its control and no two controls overlap, measured with the
// dialog's font at this screen's resolution; the dialog fits on the screen.
void ExpectLaidOutCleanly(HWND dialog) {
    RECT client{};
    GetClientRect(dialog, &client);
    const RECT outer = *WindowRect(dialog);
    EXPECT_LE(outer.right - outer.left, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_LE(outer.bottom - outer.top, GetSystemMetrics(SM_CYSCREEN));
    WindowDc screen(nullptr);
    LOGFONTW look{};
    look.lfHeight = -MulDiv(8, GetDeviceCaps(screen.get(), LOGPIXELSY), 72);
    lstrcpyW(look.lfFaceName, L"MS Shell Dlg 2");
    UniqueFont font(CreateFontIndirectW(&look));
    SelectGuard keep(screen.get(), font.get());
    struct Control {
        HWND wnd;
        RECT rect;
        std::wstring cls, text;
        LONG style;
    };
    std::vector<Control> controls;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!IsWindowVisible(c)) continue;
        Control k{c, *WindowRect(c), {}, TextOf(c), static_cast<LONG>(GetWindowLongW(c, GWL_STYLE))};
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&k.rect), 2);
        wchar_t cls[32]{};
        GetClassNameW(c, cls, 32);
        k.cls = cls;
        controls.push_back(k);
    }
    ASSERT_GT(controls.size(), 40u);
    const int check = GetSystemMetrics(SM_CXMENUCHECK) + 4;
    for (const Control& c : controls) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        RECT inside{};
        EXPECT_TRUE(IntersectRect(&inside, &c.rect, &client) && EqualRect(&inside, &c.rect))
            << "outside the dialog";
        const bool group = c.cls == L"Button" && (c.style & BS_TYPEMASK) == BS_GROUPBOX;
        if (!c.text.empty() && (c.cls == L"Button" || c.cls == L"Static")) {
            const auto kind = c.style & BS_TYPEMASK;
            const bool box = c.cls == L"Button" && (kind == BS_AUTOCHECKBOX || kind == BS_AUTORADIOBUTTON ||
                                                    kind == BS_CHECKBOX || kind == BS_RADIOBUTTON);
            const int room = (c.rect.right - c.rect.left) - (box                  ? check
                                                             : group              ? 16
                                                             : c.cls == L"Button" ? 6
                                                                                  : 0);
            // A control of several lines breaks its caption at its width; the others keep one line.
            const bool lines = c.cls == L"Button" && (c.style & BS_MULTILINE);
            RECT need{0, 0, lines ? room : 0, 0};
            DrawTextW(screen.get(), c.text.c_str(), -1, &need,
                      DT_CALCRECT | (lines ? DT_WORDBREAK : DT_SINGLELINE));
            EXPECT_LE(need.right, room) << "the caption is cut";
            EXPECT_LE(need.bottom, c.rect.bottom - c.rect.top) << "the caption is cut below";
        }
        if (group) continue;
        for (const Control& o : controls) {
            if (&o == &c || (o.cls == L"Button" && (o.style & BS_TYPEMASK) == BS_GROUPBOX)) continue;
            RECT overlap{};
            EXPECT_FALSE(IntersectRect(&overlap, &c.rect, &o.rect))
                << "overlaps " << testing::PrintToString(o.text);
        }
    }
}

TEST_F(QikoOptions, TheDialogInBothLanguagesShowsEveryCaptionWholeAndNothingOverlaps) {
    const struct {
        const char* language;
        const wchar_t* title;
        const wchar_t* fade;
        const wchar_t* alpha;
        WORD configureKey;
    } cases[] = {
        {"ForcedLanguage=2", L"Options", L"A&utomatic Fade Out     (Windows 2000/XP only)",
         L"50% transparent", 'C'},
        {"ForcedLanguage=1", L"Optionen", L"&automatisch ausblenden (nur Windows 2000/XP)",
         L"50% transparent", 'S'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        if (qiko) {
            PointerAway();
            ASSERT_TRUE(qiko->CloseBar());
            qiko.reset();
        }
        ASSERT_TRUE(
            StartWithUser(OptionsSettings(std::string(c.language) + "\r\nAutoRed=2\r\nMnuHotkey=678\r\n")));
        ASSERT_TRUE(OpenOptions(c.title, c.configureKey)) << "no dialog titled so";
        EXPECT_EQ(TextOf(Control(IDC_OPT_AUTO_FADE)), c.fade);
        EXPECT_EQ(TextOf(Control(IDC_OPT_ALPHA)), c.alpha);
        EXPECT_EQ(SendMessageW(Control(IDC_OPT_LINE_COLOR), CB_GETCOUNT, 0, 0), 5);
        EXPECT_EQ(SendMessageW(Control(IDC_OPT_DELAY), CB_GETCOUNT, 0, 0), 16);
        EXPECT_EQ(SendMessageW(Control(IDC_OPT_PAUSE), CB_GETCOUNT, 0, 0), 11);
        ExpectLaidOutCleanly(dialog);
        Screenshot(std::wstring(c.title));
        ASSERT_TRUE(Press(IDCANCEL));
        dialog = nullptr;
    }
}

}  // namespace
}  // namespace e2e
