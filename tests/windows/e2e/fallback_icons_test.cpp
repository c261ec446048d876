// Rough edges a new user meets, through the real qiko.exe: buttons the settings give no icon (or
// one that is gone) show their program's icon, also from the cached bar image when the program is
// gone by the next start; and a button removed by mistake comes back with the button menu.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/dib_file.h"
#include "core/dpi_scale.h"
#include "e2e_support.h"
#include "menu_e2e.h"
#include "screen_dpi.h"

namespace e2e {
namespace {

std::string Button(const std::string& desc, const std::string& path, const std::string& icon) {
    return "[Button]\r\nDesc=" + desc + "\r\nPath=" + path + "\r\nWrkDir=\r\nIcon=" + icon +
           "\r\nActivate=0\r\nTitle=\r\nStyle=1\r\nHotkey=0\r\n\r\n";
}

// A button without any icon field value, one whose built-in number is past the strip, and one
// with a built-in icon, the first two on programs copied into the program folder.
std::string FallbackSettings() {
    return std::string(kSettingsHeader) + "\r\n\r\n" + Button("Pad", "%QIKO%\\pad.exe", "") +
           Button("Tool", "%QIKO%\\tool.exe", "**999") + Button("Built", "%QIKO%\\pad.exe", "**57") +
           "\r\n[Settings]\r\n\r\nW4Idle=0\r\nAutoRed=0\r\nToolTip=0\r\n\r\n";
}

// The premultiplied picture over an opaque colour.
COLORREF Over(std::uint32_t p, COLORREF under) {
    const std::uint32_t keep = 255 - (p >> 24);
    const auto channel = [&](int shift, int below) {
        return static_cast<int>(((p >> shift) & 0xFF) + (static_cast<std::uint32_t>(below) * keep + 127) / 255);
    };
    return RGB(channel(16, GetRValue(under)), channel(8, GetGValue(under)), channel(0, GetBValue(under)));
}

bool Near(COLORREF a, COLORREF b) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= 3 && std::abs(GetGValue(a) - GetGValue(b)) <= 3 &&
           std::abs(GetBValue(a) - GetBValue(b)) <= 3;
}

// The shell's icon for the file at size x size as a program started now (at the screen's DPI) is
// given it; empty when it gives none.
ArgbPicture ShellIcon(const ProgramFolder& folder, const std::wstring& file, int size) {
    const std::wstring out = folder.File(L"shell-icon.bmp");
    const std::wstring command = L"\"" + WindowsPath(QIKO_SHELL_ICON_PROBE_EXE) + L"\" \"" + file + L"\" " +
                                 std::to_wstring(size) + L" \"" + out + L"\"";
    STARTUPINFOW startup{sizeof startup};
    PROCESS_INFORMATION info{};
    std::wstring line = command;
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return {};
    UniqueKernelHandle process(info.hProcess), thread(info.hThread);
    DWORD code = 1;
    if (WaitForSingleObject(process.get(), 20000) != WAIT_OBJECT_0 || !GetExitCodeProcess(process.get(), &code) ||
        code != 0)
        return {};
    const auto bytes = folder.ReadBytes(L"shell-icon.bmp");
    DeleteFileW(out.c_str());
    if (!bytes) return {};
    return DecodeArgbDibFile(*bytes, size, size).value_or(ArgbPicture{});
}

class QikoFallbackIcons : public QikoTest, public ::testing::WithParamInterface<int> {
protected:
    int dpi() const { return GetParam(); }
    int S(int px) const { return Scale(px, dpi()); }

    HWND Start() {
        PointerAway();
        qiko = QikoProcess::Start(*folder);
        if (!qiko) return nullptr;
        HWND bar = qiko->WaitForShownBar();
        if (bar) WaitForBarDrawn(bar);
        Sleep(300);
        return bar;
    }
    void TearDown() override {
        if (qiko && qiko->Running()) {
            PointerAway();
            EXPECT_TRUE(qiko->CloseBar());
        }
        screenDpi.reset();
        QikoTest::TearDown();
    }
    // Pixels of slot i's icon square that differ from `icon` drawn over the button face.
    int Unlike(const RECT& bar, int slot, const ArgbPicture& icon) const {
        const int size = S(16), x0 = bar.left + slot * S(22) + S(2), y0 = bar.top + S(2);
        const auto shown = ScreenArea(RECT{x0, y0, x0 + size, y0 + size});
        if (shown.size() != icon.pixels.size()) return size * size;
        int unlike = 0;
        for (std::size_t k = 0; k < shown.size(); ++k)
            unlike += Near(shown[k], Over(icon.pixels[k], GetSysColor(COLOR_BTNFACE))) ? 0 : 1;
        return unlike;
    }

    std::optional<ScreenDpi> screenDpi;
    std::optional<ProgramFolder> folder;
    std::optional<QikoProcess> qiko;
};

TEST_P(QikoFallbackIcons, ButtonsWithoutAnIconShowTheirProgramsIconAlsoFromTheCacheOnceItIsGone) {
    screenDpi.emplace(static_cast<DWORD>(dpi()));
    ASSERT_TRUE(screenDpi->set());
    folder = MakeFolder({true, FallbackSettings()});
    ASSERT_TRUE(folder);
    wchar_t windows[MAX_PATH] = {};
    ASSERT_GT(GetWindowsDirectoryW(windows, MAX_PATH), 0u);
    const std::wstring program = std::wstring(windows) + L"\\notepad.exe";
    for (const wchar_t* copy : {L"pad.exe", L"tool.exe"})
        ASSERT_TRUE(CopyFileW(program.c_str(), folder->File(copy).c_str(), FALSE));
    const int size = S(16);
    const ArgbPicture padIcon = ShellIcon(*folder, folder->File(L"pad.exe"), size);
    const ArgbPicture toolIcon = ShellIcon(*folder, folder->File(L"tool.exe"), size);
    ASSERT_EQ(padIcon.width, size) << "the shell gives no icon for the program";
    ASSERT_EQ(toolIcon.width, size);

    HWND bar = Start();
    ASSERT_NE(bar, nullptr);
    const RECT r = *WindowRect(bar);
    ASSERT_EQ(r.right - r.left, 4 * S(22));
    Screenshot(L"fallback-" + std::to_wstring(dpi()));
    EXPECT_EQ(Unlike(r, 0, padIcon), 0) << "the button without an icon";
    EXPECT_EQ(Unlike(r, 1, toolIcon), 0) << "the button with **999";
    EXPECT_GT(Unlike(r, 2, padIcon), size * size / 10) << "the built-in icon goes first";
    const auto drawn = ScreenArea(RECT{r.left, r.top, r.right, r.top + S(20)});
    ASSERT_TRUE(WaitUntil([&] { return folder->Exists(L"qiko.bmp"); }, 5000)) << "no cached bar image";
    Sleep(300);
    const auto settings = folder->ReadBytes(L"qiko.ini");
    ASSERT_TRUE(settings);
    EXPECT_NE(settings->find("Desc=Pad\r\nPath=%QIKO%\\pad.exe\r\nWrkDir=\r\nIcon=\r\n"), std::string::npos)
        << "the icon field was changed";
    EXPECT_NE(settings->find("Icon=**999\r\n"), std::string::npos);
    ASSERT_TRUE(qiko->CloseBar());
    qiko.reset();

    // The programs are gone: a start from the cache still shows their icons, read from no program.
    for (const wchar_t* copy : {L"pad.exe", L"tool.exe"}) ASSERT_TRUE(DeleteFileW(folder->File(copy).c_str()));
    bar = Start();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(ScreenArea(RECT{r.left, r.top, r.right, r.top + S(20)}), drawn) << "not the cached bar";
    EXPECT_EQ(Unlike(r, 0, padIcon), 0);
    EXPECT_EQ(Unlike(r, 1, toolIcon), 0);
    ASSERT_TRUE(qiko->CloseBar());
    qiko.reset();

    // Without the cache the gone programs' buttons are blank faces: what showed came from it.
    ASSERT_TRUE(DeleteFileW(folder->File(L"qiko.bmp").c_str()));
    bar = Start();
    ASSERT_NE(bar, nullptr);
    const ArgbPicture clear{size, size, std::vector<std::uint32_t>(static_cast<std::size_t>(size * size), 0)};
    EXPECT_EQ(Unlike(r, 0, clear), 0) << "a gone program without the cache";
    EXPECT_EQ(Unlike(r, 1, clear), 0);
}

INSTANTIATE_TEST_SUITE_P(Dpi, QikoFallbackIcons, ::testing::Values(96, 144),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "At" + std::to_string(info.param);
                         });

// Remove Button and then Restore: the settings file byte for byte and the bar as before.
TEST_F(QikoMenus, RestoreInTheButtonMenuBringsTheRemovedButtonBackToItsPlace) {
    HWND bar = StartWith(SettingsWith(Section("[Button]", "Third", "%QIKO%\\first.exe", "**9")));
    ASSERT_NE(bar, nullptr);
    // The first start saves the settings with the cached bar image.
    ASSERT_TRUE(WaitUntil([&] { return folder->Exists(L"qiko.bmp"); }, 5000));
    Sleep(kTimerRunsMs);
    const auto before = folder->ReadBytes(L"qiko.ini");
    ASSERT_TRUE(before);
    const auto row = ScreenArea(barRect);

    const auto openButtonMenu = [&](int slot) {
        const POINT p = ButtonSlot(slot);
        MovePointer(p.x, p.y);
        Sleep(200);
        Click(p.x, p.y, MouseButton::Right, kCtrl);
        if (!WaitUntil([] { return !OpenMenus().empty(); }, 3000)) {
            Screenshot(L"no-menu-" + std::to_wstring(slot));
            return std::optional<RECT>();
        }
        Sleep(200);
        return WindowRect(OpenMenus().front());
    };
    const auto clickLastEntry = [](const RECT& menu) {
        MovePointer(menu.left + 40, menu.bottom - 10);
        Sleep(200);
        Click(menu.left + 40, menu.bottom - 10);
    };
    // "Remove Button", the last of three entries, on the second button.
    const auto three = openButtonMenu(1);
    ASSERT_TRUE(three) << "no button menu";
    clickLastEntry(*three);
    ASSERT_TRUE(WaitUntil(
        [&] {
            const auto saved = folder->ReadBytes(L"qiko.ini");
            return saved && saved->find("Desc=Second") == std::string::npos;
        },
        6000))
        << "the button was not removed";

    // The row ends where it did, so it starts a slot further right now.
    const RECT full = barRect;
    ASSERT_TRUE(WaitUntil([&] { return WindowRect(bar)->left == full.left + kButWidth; }, 3000));
    barRect = *WindowRect(bar);
    // The menu has grown by "Restore Second", its last entry.
    const auto four = openButtonMenu(0);
    ASSERT_TRUE(four) << "no button menu";
    EXPECT_GT(four->bottom - four->top, three->bottom - three->top) << "no restore entry";
    Screenshot(L"restore-menu");
    clickLastEntry(*four);
    EXPECT_TRUE(WaitUntil([&] { return folder->ReadBytes(L"qiko.ini") == before; }, 6000))
        << "the settings are not as before the removal";
    PointerAway();
    barRect = full;
    EXPECT_TRUE(WaitUntil(
        [&] {
            const auto now = WindowRect(bar);
            return now && EqualRect(&*now, &full);
        },
        3000))
        << "the bar is not as wide as before";
    EXPECT_TRUE(WaitUntil([&] { return ScreenArea(full) == row; }, 3000)) << "the bar is not as before";
    Screenshot(L"restored");

    // Used once, the entry is gone again.
    const auto again = openButtonMenu(0);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->bottom - again->top, three->bottom - three->top);
    EXPECT_EQ(Runs(L"first.exe") + Runs(L"second.exe"), 0) << "no button ran";
}

}  // namespace
}  // namespace e2e
