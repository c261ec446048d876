// Libraries planted beside qiko.exe under the names of system libraries, with Wine told to prefer
// such files to its own: the program starts, runs its autostart and shows a tooltip without
// loading any of them.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace e2e {
namespace {

// The names a loader would look for beside the program unless told otherwise: libraries the
// program uses (common controls, multimedia timer, network user information, the DOS machine's
// task list) and some that system libraries load on its behalf. The build lists them and tells
// Wine to prefer files of these names to its own.
std::vector<std::wstring> Planted() {
    std::vector<std::wstring> names;
    const std::string list = QIKO_PLANTED_DLLS;
    for (std::size_t at = 0; at <= list.size();) {
        std::size_t end = list.find(',', at);
        if (end == std::string::npos) end = list.size();
        if (end > at) names.emplace_back(list.begin() + at, list.begin() + end);
        at = end + 1;
    }
    return names;
}
const std::vector<std::wstring> kPlanted = Planted();

std::string Item(const char* section, const char* desc, const char* path) {
    return std::string(section) + "\r\nDesc=" + desc + "\r\nPath=" + path +
           "\r\nWrkDir=%QIKO%\r\nIcon=**2\r\nActivate=0\r\nTitle=\r\nStyle=1\r\nHotkey=0\r\n\r\n";
}

class QikoPlantedLibraries : public QikoTest {
protected:
    // A program folder with a marker library under every planted name, and the recorder in a
    // folder of its own (where nothing is planted) for the autostart item.
    std::optional<ProgramFolder> Prepare() {
        std::string settings = std::string(kSettingsHeader) + "\r\n\r\n";
        settings += Item("[Button]", "Planted", "%QIKO%\\started\\rec.exe");
        settings += Item("[AutostartItem]", "Planted", "%QIKO%\\started\\rec.exe");
        // The time limit makes the autostart ask the network library for the logon time; the soft
        // hiding slides the bar under the multimedia timer's resolution.
        settings += "\r\n[Settings]\r\n\r\nW4Idle=0\r\nAutoRed=1\r\nSoftRed=1\r\nToolTip=1\r\nASDelay=0\r\n"
                    "ASPause=0\r\nASTimeLimit=1\r\n";
        auto folder = MakeFolder({true, settings});
        if (!folder) return folder;
        const std::wstring marker = WindowsPath(QIKO_PLANTED_MARKER_DLL);
        for (const auto& name : kPlanted)
            if (!CopyFileW(marker.c_str(), folder->File(name + L".dll").c_str(), FALSE)) {
                ADD_FAILURE() << "marker library could not be copied from " << QIKO_PLANTED_MARKER_DLL;
                return std::nullopt;
            }
        if (!CreateDirectoryW(folder->File(L"started").c_str(), nullptr) ||
            !CopyFileW(WindowsPath(QIKO_RECORDER_EXE).c_str(), folder->File(L"started\\rec.exe").c_str(), FALSE)) {
            ADD_FAILURE() << "recorder could not be copied from " << QIKO_RECORDER_EXE;
            return std::nullopt;
        }
        SetEnvironmentVariableW(L"QIKO_RECORDER_OUT", nullptr);
        SetEnvironmentVariableW(L"QIKO_RECORDER_STAY", nullptr);
        return folder;
    }

    static std::vector<std::wstring> LoadedMarkers(const ProgramFolder& folder) {
        std::vector<std::wstring> loaded;
        for (const auto& name : kPlanted)
            if (folder.Exists(name + L".dll.loaded")) loaded.push_back(name);
        return loaded;
    }
};

// Reduced: only the bar's last pixel row is left on the screen.
bool IsReduced(HWND bar) {
    auto r = WindowRect(bar);
    return r && r->bottom == 1 && r->top < 0;
}
bool IsShown(HWND bar) {
    auto r = WindowRect(bar);
    return r && r->top == 0 && r->bottom > 1;
}

std::string Names(const std::vector<std::wstring>& names) {
    std::string text;
    for (const auto& name : names) text += (text.empty() ? "" : ", ") + std::string(name.begin(), name.end());
    return text.empty() ? "none" : text;
}

TEST_F(QikoPlantedLibraries, NoLibraryBesideTheProgramRunsInIt) {
    auto folder = Prepare();
    ASSERT_TRUE(folder);
    // The planted files are found: a program in the same folder that loads the names plainly
    // runs every one of them (this fails when Wine was not told to prefer them).
    ASSERT_TRUE(CopyFileW(WindowsPath(QIKO_PLANTED_PROBE_EXE).c_str(), folder->File(L"probe.exe").c_str(), FALSE));
    std::wstring probeLine = L"\"" + folder->File(L"probe.exe") + L"\"";
    for (const auto& name : kPlanted) probeLine += L" " + name + L".dll";
    STARTUPINFOW si{sizeof si};
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessW(nullptr, probeLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               folder->Path().c_str(), &si, &pi));
    UniqueKernelHandle probe(pi.hProcess), probeThread(pi.hThread);
    ASSERT_EQ(WaitForSingleObject(probe.get(), 15000), WAIT_OBJECT_0);
    EXPECT_EQ(Names(LoadedMarkers(*folder)), Names(kPlanted)) << "the marker libraries are not what the test takes";
    for (const auto& name : kPlanted) DeleteFileW(folder->File(name + L".dll.loaded").c_str());

    PointerAway();
    auto qiko = QikoProcess::Start(*folder);
    ASSERT_TRUE(qiko);
    HWND bar = qiko->WaitForBar();
    ASSERT_NE(bar, nullptr) << "no bar with the libraries planted";
    ASSERT_TRUE(WaitUntil([&] { return folder->Exists(L"started\\rec.exe.rec"); }, 10000))
        << "the autostart item did not run";
    // A bar that reduces itself slides up after the start and back down at the line.
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(bar) && IsReduced(bar); }, 5000)) << "the bar did not hide";
    const auto rect = WindowRect(bar);
    ASSERT_TRUE(rect);
    ASSERT_TRUE(MovePointer(rect->left + 11, 0));
    ASSERT_TRUE(WaitUntil([&] { return IsShown(bar); }, 3000)) << "the line did not bring the bar back";
    EXPECT_TRUE(WaitForBarDrawn(bar));

    // The tooltip, made at this hover, comes from the common controls the program loads itself.
    ASSERT_TRUE(MovePointer(rect->left + 11, 10));
    HWND tip = nullptr;
    // Shown and painted: most of its rectangle on the screen has the tooltip's background colour.
    EXPECT_TRUE(WaitUntil(
        [&] {
            if (!tip) tip = TooltipOf(qiko->Id());
            const auto tipRect = tip ? WindowRect(tip) : std::nullopt;
            if (!IsWindowVisible(tip) || !tipRect) return false;
            const auto pixels = ScreenArea(*tipRect);
            const auto back = std::count(pixels.begin(), pixels.end(), GetSysColor(COLOR_INFOBK));
            return !pixels.empty() && static_cast<std::size_t>(back) * 2 >= pixels.size();
        },
        4000))
        << "the tooltip did not show";
    Screenshot(L"tooltip");

    PointerAway();
    EXPECT_TRUE(WaitUntil([&] { return IsReduced(bar); }, 5000)) << "the bar did not hide again";
    EXPECT_TRUE(qiko->CloseBar());
    EXPECT_EQ(Names(LoadedMarkers(*folder)), "none") << "planted libraries ran inside qiko.exe";
}

}  // namespace
}  // namespace e2e
