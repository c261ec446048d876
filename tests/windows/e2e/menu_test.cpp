// The main menu and the button context menu of the real qiko.exe, opened and used with the mouse
// and the keyboard as a person would.
#include "e2e_support.h"

#include <string>
#include <vector>

namespace e2e {
namespace {

constexpr int kButWidth = 22;

std::string Section(const std::string& header, const std::string& desc, const std::string& path,
                    const std::string& icon = "**2") {
    return header + "\r\nDesc=" + desc + "\r\nPath=" + path + "\r\nWrkDir=%QIKO%\r\nIcon=" + icon +
           "\r\nActivate=0\r\nTitle=\r\nStyle=1\r\nHotkey=0\r\n\r\n";
}

// Two buttons, a main-menu item running the recorder, and a clipboard text.
std::string MenuSettings(const std::string& extraOptions = "") {
    return std::string(kSettingsHeader) + "\r\n\r\n" + Section("[Button]", "First", "%QIKO%\\first.exe") +
           Section("[Button]", "Second", "%QIKO%\\second.exe") +
           Section("[MenuItem]", "&Recorder", "%QIKO%\\menu.exe") +
           "[ClipboardItem]\r\nDesc=&Greeting\r\nPath=Dear Sir or Madam,\r\nActivate=1\r\nHotkey=0\r\n\r\n" +
           "\r\n[Settings]\r\n\r\nW4Idle=0\r\nAutoRed=0\r\nToolTip=0\r\n" + extraOptions + "\r\n";
}

// The visible popup menus (class "#32768") on the desktop.
std::vector<HWND> OpenMenus() {
    std::vector<HWND> menus;
    EnumWindows(
        [](HWND wnd, LPARAM lp) noexcept -> BOOL {
            wchar_t cls[16]{};
            GetClassNameW(wnd, cls, 16);
            if (IsWindowVisible(wnd) && std::wstring(cls) == L"#32768")
                reinterpret_cast<std::vector<HWND>*>(lp)->push_back(wnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&menus));
    return menus;
}

void Type(WORD vk) {
    KeyDown(vk);
    KeyUp(vk);
    Sleep(150);
}

class QikoMenus : public QikoTest {
protected:
    HWND StartWith(const std::string& settings, const std::wstring& arguments = L"") {
        folder = MakeFolder({true, settings});
        if (!folder) return nullptr;
        const std::wstring recorder = WindowsPath(QIKO_RECORDER_EXE);
        for (const wchar_t* program : {L"first.exe", L"second.exe", L"menu.exe"})
            if (!CopyFileW(recorder.c_str(), folder->File(program).c_str(), FALSE)) {
                ADD_FAILURE() << "recorder could not be copied";
                return nullptr;
            }
        SetEnvironmentVariableW(L"QIKO_RECORDER_RUNS", L"1");
        PointerAway();
        qiko = QikoProcess::Start(*folder, arguments);
        SetEnvironmentVariableW(L"QIKO_RECORDER_RUNS", nullptr);
        if (!qiko) return nullptr;
        HWND bar = qiko->WaitForShownBar();
        if (bar) WaitForBarDrawn(bar);
        Sleep(300);
        if (bar) barRect = *WindowRect(bar);
        return bar;
    }
    void TearDown() override {
        for (int i = 0; i < 3 && !OpenMenus().empty(); ++i) Type(VK_ESCAPE);
        if (qiko && qiko->Running()) {
            PointerAway();
            EXPECT_TRUE(qiko->CloseBar());
        }
        QikoTest::TearDown();
    }
    // The centre of the main-menu slot, right of the two buttons.
    POINT MenuSlot() const { return {barRect.left + 2 * kButWidth + kButWidth / 2, barRect.top + 10}; }
    POINT ButtonSlot(int i) const { return {barRect.left + i * kButWidth + kButWidth / 2, barRect.top + 10}; }
    bool OpenMainMenu() {
        const POINT p = MenuSlot();
        MovePointer(p.x, p.y);
        Sleep(200);
        Click(p.x, p.y);
        return WaitUntil([] { return !OpenMenus().empty(); }, 3000);
    }
    int Runs(const wchar_t* program) const {
        const auto bytes = folder->ReadBytes(std::wstring(program) + L".rec.runs");
        return bytes ? static_cast<int>(std::count(bytes->begin(), bytes->end(), '\n')) : 0;
    }

    std::optional<ProgramFolder> folder;
    std::optional<QikoProcess> qiko;
    RECT barRect{};
};

TEST_F(QikoMenus, TheMenuSlotOpensTheMainMenuBelowTheBarAndEscapeClosesIt) {
    HWND bar = StartWith(MenuSettings());
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(OpenMainMenu()) << "no menu opened";
    const auto menus = OpenMenus();
    ASSERT_EQ(menus.size(), 1u);
    const RECT menu = *WindowRect(menus[0]);
    // Right-aligned to a point right of the slot, its top at the bar's lower edge.
    EXPECT_GE(menu.top, barRect.bottom - 1);
    EXPECT_LE(menu.top, barRect.bottom + 2);
    EXPECT_GT(menu.bottom - menu.top, 10 * 15) << "the fixed entries alone are more than ten";
    Screenshot(L"main-menu");
    Type(VK_ESCAPE);
    EXPECT_TRUE(WaitUntil([] { return OpenMenus().empty(); }, 2000));
    EXPECT_TRUE(qiko->Running());
}

TEST_F(QikoMenus, AMenuItemRunsItsProgramAndAClipboardEntryPutsItsText) {
    HWND bar = StartWith(MenuSettings());
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(OpenMainMenu());
    Type('R');  // "&Recorder"
    EXPECT_TRUE(WaitUntil([&] { return Runs(L"menu.exe") == 1; }, 5000)) << "the item did not run";
    EXPECT_TRUE(WaitUntil([] { return OpenMenus().empty(); }, 2000));

    ASSERT_TRUE(OpenMainMenu());
    Type('L');  // "C&lipboard"
    Type('G');  // "&Greeting"
    EXPECT_TRUE(WaitUntil(
        [] {
            if (!OpenClipboard(nullptr)) return false;
            HANDLE data = GetClipboardData(CF_UNICODETEXT);
            const bool same = data && std::wstring(static_cast<const wchar_t*>(GlobalLock(data))) ==
                                          L"Dear Sir or Madam,";
            if (data) GlobalUnlock(data);
            CloseClipboard();
            return same;
        },
        3000));
    EXPECT_EQ(Runs(L"first.exe") + Runs(L"second.exe"), 0) << "no button ran";
}

TEST_F(QikoMenus, ExitEndsTheProgramAndKeepsTheSettings) {
    HWND bar = StartWith(MenuSettings());
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(OpenMainMenu());
    Type('X');  // "E&xit"
    EXPECT_TRUE(qiko->WaitForExit(5000)) << "the program did not end";
    const auto saved = folder->ReadBytes(L"qiko.ini");
    ASSERT_TRUE(saved);
    EXPECT_NE(saved->find("Desc=&Recorder"), std::string::npos);
    EXPECT_NE(saved->find("Desc=Second"), std::string::npos);
}

TEST_F(QikoMenus, WithoutConfigurationOptionsAreRestrictedButExitWorks) {
    HWND bar = StartWith(MenuSettings(), L"/noconfig");
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(OpenMainMenu());
    Type('C');  // "&Configure"
    Type('O');  // "&Options"
    const auto box = qiko->WaitForMessageBox();
    ASSERT_TRUE(box) << "no restriction box";
    EXPECT_EQ(box->text, L"The access to this function is restricted");
    EXPECT_TRUE(MessageBoxShowsIcon(box->window, IDI_EXCLAMATION));
    EXPECT_TRUE(PressButton(box->window));
    ASSERT_TRUE(OpenMainMenu());
    Type('X');
    EXPECT_TRUE(qiko->WaitForExit(5000));
}

TEST_F(QikoMenus, TheButtonMenuRemovesTheButtonAndTheSettingsLoseIt) {
    HWND bar = StartWith(MenuSettings());
    ASSERT_NE(bar, nullptr);
    const POINT first = ButtonSlot(0);
    MovePointer(first.x, first.y);
    Sleep(200);
    Click(first.x, first.y, MouseButton::Right, kCtrl);
    ASSERT_TRUE(WaitUntil([] { return !OpenMenus().empty(); }, 3000)) << "no button menu";
    Screenshot(L"button-menu");
    Type(VK_UP);  // from the end: "Remove Button"
    Type(VK_RETURN);
    EXPECT_TRUE(WaitUntil(
        [&] {
            const auto saved = folder->ReadBytes(L"qiko.ini");
            return saved && saved->find("Desc=First") == std::string::npos &&
                   saved->find("Desc=Second") != std::string::npos;
        },
        6000))
        << "the settings still hold the removed button";
    EXPECT_EQ(Runs(L"first.exe"), 0);
    const RECT after = *WindowRect(bar);
    EXPECT_EQ(after.right - after.left, barRect.right - barRect.left - kButWidth) << "the bar did not shrink";
}

}  // namespace
}  // namespace e2e
