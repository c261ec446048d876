// Clipboard items pasted and typed into another program's form, and the global hotkeys of items
// and of the main menu, through the real qiko.exe with real key presses.
#include "menu_e2e.h"
#include "target_program.h"

#include <shlobj.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace e2e {
namespace {

// Greek, CJK and a character outside the basic plane, none of them in an ANSI code page.
const std::wstring kGreek = L"\u0391\u03b8\u03ae\u03bd\u03b1 \u03b1\u03b2\u03b3";
const std::wstring kCjk = L"\u5317\u4eac \u6771\u4eac \U0001F600";

// Stored hotkeys: the key in the low byte, Alt 1, Ctrl 2, Shift 4 in the next.
std::string HotkeyValue(WORD vk, unsigned mods) {
    char hex[16];
    wsprintfA(hex, "%X", (mods << 8) | vk);
    return hex;
}
constexpr unsigned kHkCtrlShift = 2 | 4;

std::string ButtonSection(const std::string& desc, const std::string& program, const std::string& hotkey) {
    return "[Button]\r\nDesc=" + desc + "\r\nPath=%QIKO%\\" + program +
           "\r\nWrkDir=%QIKO%\r\nIcon=**2\r\nActivate=0\r\nTitle=\r\nStyle=1\r\nHotkey=" + hotkey + "\r\n\r\n";
}

// A clipboard item: one "Text=" line per line of the text.
std::string ClipSection(const std::string& desc, const std::vector<std::wstring>& lines, int activate,
                        const std::string& hotkey) {
    std::string s = "[ClipboardItem]\r\nDesc=" + desc + "\r\n";
    for (const std::wstring& line : lines) s += "Text=" + Utf8(line) + "\r\n";
    return s + "Activate=" + std::to_string(activate) + "\r\nHotkey=" + hotkey + "\r\n\r\n";
}

// Two buttons running first.exe and second.exe, the given clipboard sections and options, as UTF-8
// with its mark (the texts do not fit an ANSI code page).
std::string Settings(const std::string& clipSections, const std::string& firstHotkey = "0",
                     const std::string& secondHotkey = "0", const std::string& options = "") {
    return "\xEF\xBB\xBF" + std::string(kSettingsHeader) + "\r\n\r\n" +
           ButtonSection("First", "first.exe", firstHotkey) + ButtonSection("Second", "second.exe", secondHotkey) +
           clipSections + "\r\n[Settings]\r\n\r\nW4Idle=0\r\nAutoRed=0\r\nToolTip=0\r\n" + options + "\r\n";
}

// --- The user's clipboard, as other programs leave it ---

struct ClipFormat {
    UINT format;
    std::string bytes;
};

std::string DibBytes() {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = 2;
    header.biHeight = 2;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    const DWORD pixels[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00123456};
    std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
    bytes.append(reinterpret_cast<const char*>(pixels), sizeof pixels);
    return bytes;
}

std::string FileListBytes() {
    DROPFILES drop{};
    drop.pFiles = sizeof drop;
    drop.fWide = TRUE;
    const std::wstring files = std::wstring(L"C:\\windows\\win.ini") + L'\0' + L"C:\\users\\\u03b1.txt" + L'\0' + L'\0';
    std::string bytes(reinterpret_cast<const char*>(&drop), sizeof drop);
    bytes.append(reinterpret_cast<const char*>(files.data()), files.size() * sizeof(wchar_t));
    return bytes;
}

std::string TextBytes(const std::wstring& text) {
    return std::string(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * sizeof(wchar_t));
}

bool PutClipboard(const std::vector<ClipFormat>& formats) {
    if (!OpenClipboard(nullptr)) return false;
    bool all = EmptyClipboard() != 0;
    for (const ClipFormat& f : formats) {
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, f.bytes.size());
        if (!memory) return false;
        std::memcpy(GlobalLock(memory), f.bytes.data(), f.bytes.size());
        GlobalUnlock(memory);
        all = SetClipboardData(f.format, memory) != nullptr && all;
    }
    CloseClipboard();
    return all;
}

// The format's bytes now on the clipboard; nullopt when it holds none.
std::optional<std::string> ClipboardBytes(UINT format) {
    if (!OpenClipboard(nullptr)) return std::nullopt;
    std::optional<std::string> bytes;
    if (HANDLE data = GetClipboardData(format)) {
        if (const void* p = GlobalLock(data)) {
            bytes.emplace(static_cast<const char*>(p), GlobalSize(data));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return bytes;
}

// The clipboard holds every format as it was put (a block may come back rounded up in size).
::testing::AssertionResult ClipboardHolds(const std::vector<ClipFormat>& formats) {
    for (const ClipFormat& f : formats) {
        const auto now = ClipboardBytes(f.format);
        if (!now) return ::testing::AssertionFailure() << "format " << f.format << " is gone";
        if (now->compare(0, f.bytes.size(), f.bytes) != 0)
            return ::testing::AssertionFailure() << "format " << f.format << " came back changed";
    }
    return ::testing::AssertionSuccess();
}

class QikoPaste : public QikoMenus {
protected:
    // The target and a bar with the settings; false (and a failure) when either does not start.
    bool StartBoth(const std::string& settings) {
        if (auto started = TargetProgram::Start()) target.emplace(std::move(*started));
        if (!target) {
            ADD_FAILURE() << "the target program did not start";
            return false;
        }
        if (!StartWith(settings)) {
            ADD_FAILURE() << "the bar did not start";
            return false;
        }
        return true;
    }
    void TearDown() override {
        for (WORD vk : {VK_SHIFT, VK_CONTROL, VK_MENU}) KeyUp(vk);
        QikoMenus::TearDown();
        target.reset();
    }
    // Holds the modifiers, presses the key (presses times, 50 ms apart) and keeps them held until
    // done() (the program acting on the hotkey meanwhile); lets go of them afterwards. done()'s
    // last answer.
    static bool PressHotkeyHeldUntil(std::initializer_list<WORD> mods, WORD vk, const std::function<bool()>& done,
                                     int presses = 1) {
        for (WORD m : mods) KeyDown(m);
        for (int i = 0; i < presses; ++i) {
            if (i > 0) Sleep(50);
            KeyDown(vk);
            KeyUp(vk);
        }
        const bool result = WaitUntil(done, 5000);
        for (WORD m : mods) KeyUp(m);
        Sleep(100);
        return result;
    }

    std::optional<TargetProgram> target;
};

// A paste from the menu, with each kind of content the user may have left on the clipboard: the
// text arrives exactly, and the user's content is back afterwards, nothing of the pasted text
// left behind.
TEST_F(QikoPaste, AClipboardItemFromTheMenuLandsInTheFocusedFieldAndTheUsersClipboardComesBack) {
    ASSERT_TRUE(StartBoth(Settings(ClipSection("&Greek", {kGreek, kCjk}, 1, "0"))));
    const std::wstring pasted = kGreek + L"\r\n" + kCjk;
    const struct {
        const char* what;
        std::vector<ClipFormat> user;
    } cases[] = {
        {"text, picture and file list",
         {{CF_UNICODETEXT, TextBytes(L"the test's own text")}, {CF_DIB, DibBytes()}, {CF_HDROP, FileListBytes()}}},
        {"a picture only", {{CF_DIB, DibBytes()}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        target->Clear();
        ASSERT_TRUE(PutClipboard(c.user));
        ASSERT_TRUE(target->ClickInto(2)) << "set-up: the multi-line field did not get the focus";
        ASSERT_TRUE(OpenMainMenu());
        Type('L');  // "C&lipboard"
        Type('G');  // "&Greek"
        EXPECT_TRUE(WaitUntil([&] { return target->Text(2) == pasted; }, 5000))
            << "field 2 holds: " << ::testing::PrintToString(target->Text(2));
        EXPECT_EQ(target->Text(1), L"");
        EXPECT_TRUE(WaitUntil([&] { return ClipboardHolds(c.user); }, 5000)) << ClipboardHolds(c.user).message();
        if (c.user.front().format != CF_UNICODETEXT) {
            EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT)) << "the pasted text stayed on the clipboard";
        }
        EXPECT_EQ(GetForegroundWindow(), target->Window()) << "the form is in front again";
        Sleep(300);
    }
    Screenshot(L"pasted");
}

// Pressed twice 50 ms apart with Ctrl+Shift held until the text is there: the edit box gets the
// text once and only the text, neither a character more nor its caret moved by the held keys.
TEST_F(QikoPaste, AClipboardItemsHotkeyPastesOnceIntoTheFocusedFieldWithoutItsModifiers) {
    ASSERT_TRUE(StartBoth(Settings(ClipSection("&Greek", {kGreek + kCjk}, 1, HotkeyValue(VK_F9, kHkCtrlShift)))));
    ASSERT_TRUE(PutClipboard({{CF_UNICODETEXT, TextBytes(L"the test's own text")}}));
    ASSERT_TRUE(target->ClickInto(1));
    EXPECT_TRUE(PressHotkeyHeldUntil({VK_CONTROL, VK_SHIFT}, VK_F9, [&] { return !target->Text(1).empty(); }, 2))
        << "the hotkey pasted nothing";
    Sleep(500);
    EXPECT_EQ(target->Text(1), kGreek + kCjk);
    EXPECT_TRUE(WaitUntil([] { return ClipboardHolds({{CF_UNICODETEXT, TextBytes(L"the test's own text")}}); },
                          5000));
    // Typed on: the caret stands after the pasted text, nothing selected.
    Type('X');
    EXPECT_TRUE(WaitUntil([&] { return target->Text(1) == kGreek + kCjk + L"x"; }, 2000))
        << ::testing::PrintToString(target->Text(1));
    EXPECT_EQ(Runs(L"first.exe") + Runs(L"second.exe"), 0);
}

// A keystroke script with a Tab fills two fields, chosen from the menu and pressed as a hotkey
// with Shift held (which, reaching the form, would send the Tab backwards to the third field).
TEST_F(QikoPaste, ATypedItemFillsTwoFieldsFromTheMenuAndFromItsHotkey) {
    const std::wstring first = L"Ab\u03b1 \u4e2d";
    const std::wstring second = L"z{}\U0001F600";
    ASSERT_TRUE(StartBoth(
        Settings(ClipSection("&Typed", {first + L"{TAB}z{{}\U0001F600"}, 2, HotkeyValue(VK_F10, kHkCtrlShift)))));
    const auto filled = [&] { return target->Text(1) == first && target->Text(2) == second; };
    const auto fields = [&] {
        return ::testing::PrintToString(target->Text(1)) + " / " + ::testing::PrintToString(target->Text(2)) +
               " / " + ::testing::PrintToString(target->Text(3));
    };

    ASSERT_TRUE(target->ClickInto(1));
    ASSERT_TRUE(OpenMainMenu());
    Type('L');
    Type('T');
    EXPECT_TRUE(WaitUntil(filled, 6000)) << "from the menu: " << fields();
    EXPECT_EQ(target->Text(3), L"");

    target->Clear();
    ASSERT_TRUE(target->ClickInto(1));
    EXPECT_TRUE(PressHotkeyHeldUntil({VK_CONTROL, VK_SHIFT}, VK_F10, filled)) << "from the hotkey: " << fields();
    EXPECT_EQ(target->Text(3), L"");
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);
}

// A button's hotkey runs its program; the main menu's opens the menu, which Escape closes.
TEST_F(QikoPaste, AButtonsHotkeyRunsItsProgramAndTheMainMenuHotkeyOpensTheMenu) {
    ASSERT_TRUE(StartBoth(Settings("", "0", HotkeyValue(VK_F5, kHkCtrlShift),
                                   "MnuHotkey=" + HotkeyValue(VK_F6, kHkCtrlShift))));
    ASSERT_TRUE(target->ClickInto(1));
    EXPECT_TRUE(PressHotkeyHeldUntil({VK_CONTROL, VK_SHIFT}, VK_F5, [&] { return Runs(L"second.exe") == 1; }))
        << "the button's hotkey did not run it";
    EXPECT_EQ(Runs(L"first.exe"), 0);
    EXPECT_TRUE(OpenMenus().empty());

    ASSERT_TRUE(target->ClickInto(1));
    EXPECT_TRUE(PressHotkeyHeldUntil({VK_CONTROL, VK_SHIFT}, VK_F6, [] { return !OpenMenus().empty(); }))
        << "no main menu opened";
    Sleep(300);
    Screenshot(L"menu-by-hotkey");
    // With the keyboard at the menu: Escape closes it.
    Type(VK_ESCAPE);
    Type(VK_ESCAPE);
    EXPECT_TRUE(WaitUntil([] { return OpenMenus().empty(); }, 3000)) << "the menu stayed open";
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == target->Window(); }, 3000))
        << "the bar kept the front after the menu";
    Sleep(300);
    EXPECT_EQ(Runs(L"first.exe") + Runs(L"second.exe"), 1) << "nothing else ran";
    EXPECT_TRUE(qiko->Running());
}

// A start while the bar types a script ends the script at once, the rest of it not typed, and the
// old bar ends; from then on the new bar's hotkeys are the ones that work.
TEST_F(QikoPaste, ASecondStartDuringATypedScriptEndsItAndLeavesABarWhoseHotkeysWork) {
    ASSERT_TRUE(StartBoth(Settings(ClipSection("&Slow", {L"a{DELAY=60000}b"}, 2, HotkeyValue(VK_F9, kHkCtrlShift)),
                                   "0", HotkeyValue(VK_F5, kHkCtrlShift))));
    ASSERT_TRUE(target->ClickInto(1));
    // The script has typed its first letter and waits.
    ASSERT_TRUE(PressHotkeyHeldUntil({VK_CONTROL, VK_SHIFT}, VK_F9, [&] { return target->Text(1) == L"a"; }))
        << "the script did not start: " << ::testing::PrintToString(target->Text(1));

    SetEnvironmentVariableW(L"QIKO_RECORDER_RUNS", L"1");
    auto second = QikoProcess::Start(*folder);
    SetEnvironmentVariableW(L"QIKO_RECORDER_RUNS", nullptr);
    ASSERT_TRUE(second);
    HWND secondBar = second->WaitForShownBar();
    ASSERT_NE(secondBar, nullptr);
    // The script's delay would hold it a minute.
    ASSERT_TRUE(qiko->WaitForExit(20000)) << "the old bar did not end during its script";
    EXPECT_EQ(target->Text(1), L"a") << "the old bar typed the rest of its script";
    EXPECT_EQ(CountBarWindows(), 1);

    ASSERT_TRUE(target->ClickInto(1));
    EXPECT_TRUE(PressHotkeyHeldUntil({VK_CONTROL, VK_SHIFT}, VK_F5, [&] { return Runs(L"second.exe") == 1; }))
        << "the new bar's button hotkey does nothing";
    EXPECT_TRUE(PressHotkeyHeldUntil({VK_CONTROL, VK_SHIFT}, VK_F9, [&] { return target->Text(1) == L"aa"; }))
        << "the new bar's clipboard hotkey does nothing: " << ::testing::PrintToString(target->Text(1));
    // Closed in the new script's delay.
    EXPECT_TRUE(second->CloseBar(20000));
    EXPECT_EQ(target->Text(1), L"aa");
}

// While a script waits in a long delay, the bar's menu opens and its Exit ends the program at
// once, the rest of the script not typed.
TEST_F(QikoPaste, ExitFromTheMainMenuDuringATypedScriptEndsTheProgram) {
    ASSERT_TRUE(StartBoth(Settings(ClipSection("&Slow", {L"a{DELAY=60000}b"}, 2, HotkeyValue(VK_F9, kHkCtrlShift)))));
    ASSERT_TRUE(target->ClickInto(1));
    ASSERT_TRUE(PressHotkeyHeldUntil({VK_CONTROL, VK_SHIFT}, VK_F9, [&] { return target->Text(1) == L"a"; }))
        << "the script did not start: " << ::testing::PrintToString(target->Text(1));
    ASSERT_TRUE(OpenMainMenu()) << "the main menu did not open during the script";
    Type('X');  // "E&xit"
    // A bound, not a speed: generous for a loaded machine; the delay would hold it a minute.
    EXPECT_TRUE(qiko->WaitForExit(3000)) << "the program did not end within 3 s of Exit";
    EXPECT_TRUE(qiko->WaitForExit()) << "the program did not end at all";
    EXPECT_EQ(target->Text(1), L"a") << "the rest of the script was typed";
}

// A second press of a typed item's hotkey stops it: the rest is not typed, and the bar types
// another item's text right after.
TEST_F(QikoPaste, ASecondPressOfATypedItemsHotkeyStopsIt) {
    ASSERT_TRUE(StartBoth(Settings(ClipSection("&Slow", {L"a{DELAY=60000}b"}, 2, HotkeyValue(VK_F9, kHkCtrlShift)) +
                                   ClipSection("&Zed", {L"Z"}, 2, HotkeyValue(VK_F10, kHkCtrlShift)))));
    ASSERT_TRUE(target->ClickInto(1));
    ASSERT_TRUE(PressHotkeyHeldUntil({VK_CONTROL, VK_SHIFT}, VK_F9, [&] { return target->Text(1) == L"a"; }))
        << "the script did not start: " << ::testing::PrintToString(target->Text(1));
    PressHotkeyHeldUntil({VK_CONTROL, VK_SHIFT}, VK_F9, [] { return true; });
    // While the first script ran, another item's hotkey would do nothing.
    EXPECT_TRUE(PressHotkeyHeldUntil({VK_CONTROL, VK_SHIFT}, VK_F10, [&] { return target->Text(1) == L"aZ"; }))
        << "the first script still runs: " << ::testing::PrintToString(target->Text(1));
    Sleep(300);
    EXPECT_EQ(target->Text(1), L"aZ");
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);
    EXPECT_TRUE(qiko->Running());
}

// The hotkey window of this test: it holds a hotkey before the bar starts.
UniqueWindow MakeHotkeyHolder() {
    return UniqueWindow(CreateWindowExW(0, L"STATIC", L"e2e hotkey holder", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                        GetModuleHandleW(nullptr), nullptr));
}

// The hotkey stays with the program that held it first; the bar starts all the same, registers
// its other hotkeys, and the button still runs with a click.
TEST_F(QikoPaste, AHotkeyHeldByAnotherProgramStaysThereAndTheRestWorks) {
    UniqueWindow holder = MakeHotkeyHolder();
    ASSERT_TRUE(holder);
    ASSERT_TRUE(RegisterHotKey(holder.get(), 1, MOD_CONTROL | MOD_SHIFT, VK_F7));
    ASSERT_TRUE(StartBoth(Settings(ClipSection("&Greek", {kGreek}, 1, HotkeyValue(VK_F7, kHkCtrlShift)),
                                   HotkeyValue(VK_F7, kHkCtrlShift), HotkeyValue(VK_F8, kHkCtrlShift))));
    ASSERT_TRUE(target->ClickInto(1));
    bool holderHeard = false;
    PressHotkeyHeldUntil({VK_CONTROL, VK_SHIFT}, VK_F7, [&] {
        MSG msg;
        while (PeekMessageW(&msg, holder.get(), WM_HOTKEY, WM_HOTKEY, PM_REMOVE)) holderHeard = true;
        return holderHeard;
    });
    EXPECT_TRUE(holderHeard) << "the hotkey did not reach the program that holds it";
    Sleep(1000);
    EXPECT_EQ(Runs(L"first.exe"), 0) << "the bar took the hotkey of another program";
    EXPECT_EQ(target->Text(1), L"") << "the bar took the hotkey of another program";
    ASSERT_TRUE(qiko->Running());

    // The hotkey after the refused one is the bar's.
    EXPECT_TRUE(PressHotkeyHeldUntil({VK_CONTROL, VK_SHIFT}, VK_F8, [&] { return Runs(L"second.exe") == 1; }))
        << "the bar's next hotkey was not registered";

    // The button with the refused hotkey still runs by a click.
    const POINT first = ButtonSlot(0);
    MovePointer(first.x, first.y);
    Sleep(200);
    HeldClick(first.x, first.y);
    EXPECT_TRUE(WaitUntil([&] { return Runs(L"first.exe") == 1; }, 5000)) << "the button did not run";
    UnregisterHotKey(holder.get(), 1);
}

}  // namespace
}  // namespace e2e
