// Ending qiko.exe: closing its bar and starting it a second time both save
// what is pending. The pointer rests on the bar throughout, where the
// position timer never saves, so only the shutdown can have written the file.
#include <chrono>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace e2e {
namespace {

class QikoLifetime : public QikoTest {
protected:
    // A first start without a settings file (so its settings are pending), the pointer on the bar.
    void StartPending(std::optional<ProgramFolder>& folder, std::optional<QikoProcess>& qiko, HWND& bar) {
        folder = MakeFolder();
        ASSERT_TRUE(folder);
        PointerOnBar();
        qiko = QikoProcess::Start(*folder);
        ASSERT_TRUE(qiko);
        bar = qiko->WaitForShownBar();
        ASSERT_NE(bar, nullptr);
        auto rect = WindowRect(bar);
        ASSERT_TRUE(rect && PointerIn(*rect)) << "the bar did not appear under the pointer";
        ASSERT_FALSE(WaitUntil([&] { return folder->Exists(L"qiko.ini"); }, kTimerRunsMs))
            << "the position timer saved while the pointer was on the bar";
    }
};

// A settings file with two buttons and, optionally, one autoclose program.
std::string SettingsWith(const std::string& autoclose = "") {
    std::string s = std::string(kSettingsHeader) + "\r\n\r\n";
    for (const char* desc : {"Alpha", "Beta"})
        s += std::string("[Button]\r\nDesc=") + desc +
             "\r\nPath=%QIKO%\\qiko.exe\r\nWrkDir=%QIKO%\r\nIcon=**2\r\nActivate=0\r\nTitle=\r\n"
             "Style=1\r\nHotkey=0\r\n\r\n";
    if (!autoclose.empty())
        s += "[AutocloseItem]\r\nDesc=Closer\r\nPath=%QIKO%\\" + autoclose +
             "\r\nWrkDir=%QIKO%\r\nIcon=**2\r\nActivate=0\r\nTitle=\r\nStyle=1\r\nHotkey=0\r\n\r\n";
    return s + "\r\n[Settings]\r\n\r\nW4Idle=0\r\nAutoRed=0\r\nACSkip=0\r\n";
}

// The file as the program writes it: its header, both buttons, the options.
void ExpectIntactSettings(const std::optional<std::string>& bytes) {
    ASSERT_TRUE(bytes) << "no settings file";
    EXPECT_TRUE(StartsWith(*bytes, kSettingsHeader)) << *bytes;
    EXPECT_NE(bytes->find("Desc=Alpha\r\n"), std::string::npos) << *bytes;
    EXPECT_NE(bytes->find("Desc=Beta\r\n"), std::string::npos) << *bytes;
    EXPECT_NE(bytes->find("\r\n[Settings]\r\n"), std::string::npos) << *bytes;
}

long long MsSince(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - from)
        .count();
}

TEST_F(QikoLifetime, ClosingTheBarSavesPendingSettings) {
    std::optional<ProgramFolder> folder;
    std::optional<QikoProcess> qiko;
    HWND bar = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartPending(folder, qiko, bar));

    ASSERT_TRUE(qiko->CloseBar());
    EXPECT_EQ(qiko->ExitCode(), 0u);
    auto bytes = folder->ReadBytes(L"qiko.ini");
    ASSERT_TRUE(bytes) << "no settings file after the close";
    EXPECT_TRUE(StartsWith(*bytes, kSettingsHeader)) << *bytes;
    EXPECT_NE(bytes->find("\r\n[Settings]\r\n"), std::string::npos) << *bytes;
}

TEST_F(QikoLifetime, SecondStartClosesTheFirstWhichSavesBeforeTheSecondGoesOn) {
    std::optional<ProgramFolder> folder;
    std::optional<QikoProcess> first;
    HWND firstBar = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartPending(folder, first, firstBar));

    auto second = QikoProcess::Start(*folder);
    ASSERT_TRUE(second);
    HWND secondBar = second->WaitForBar();
    ASSERT_NE(secondBar, nullptr);
    // The close was synchronous: by the time the second bar exists the first one
    // is gone and its settings are on disk.
    EXPECT_FALSE(IsWindow(firstBar)) << "the first bar still exists beside the second";
    const bool savedFirst = folder->Exists(L"qiko.ini");
    EXPECT_TRUE(savedFirst) << "the second instance went on before the first had saved";

    EXPECT_TRUE(first->WaitForExit()) << "the first process did not end";
    EXPECT_EQ(first->ExitCode(), 0u);
    auto bytes = folder->ReadBytes(L"qiko.ini");
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(StartsWith(*bytes, kSettingsHeader)) << *bytes;

    secondBar = second->WaitForShownBar();
    ASSERT_NE(secondBar, nullptr);
    EXPECT_TRUE(WaitForBarDrawn(secondBar));
    Screenshot(L"second");
    EXPECT_EQ(FindBarWindow(second->Id()), secondBar);
    EXPECT_EQ(FindBarWindow(first->Id()), nullptr);
    EXPECT_EQ(AnyBarWindow(), secondBar) << "more than one bar";
    EXPECT_TRUE(second->CloseBar());
}

TEST_F(QikoLifetime, SecondStartWaitsForTheFirstsSaveAndAutoclose) {
    // Written unlike the program writes it, so that a save by the first shows in the bytes.
    const std::string given = SettingsWith("closer.exe") + "; written by hand\r\n";
    auto folder = MakeFolder({true, given});
    ASSERT_TRUE(folder);
    ASSERT_TRUE(
        CopyFileW(WindowsPath(QIKO_RECORDER_EXE).c_str(), folder->File(L"closer.exe").c_str(), FALSE));
    // The autoclose program stays a while, so that it is seen running.
    SetEnvironmentVariableW(L"QIKO_RECORDER_STAY", L"8000");
    PointerOnBar();  // the position timer does not save: only the shutdown can
    auto first = QikoProcess::Start(*folder);
    SetEnvironmentVariableW(L"QIKO_RECORDER_STAY", nullptr);
    ASSERT_TRUE(first);
    ASSERT_NE(first->WaitForShownBar(), nullptr);
    Sleep(kTimerRunsMs);
    ASSERT_EQ(folder->ReadBytes(L"qiko.ini"), given) << "saved while the pointer was on the bar";
    ASSERT_FALSE(ProcessRunning(L"closer.exe"));

    auto second = QikoProcess::Start(*folder);
    ASSERT_TRUE(second);
    ASSERT_NE(second->WaitForBar(), nullptr);
    // By the time the second bar exists, its settings have been read, after the first
    // had saved and started its autoclose program.
    const auto saved = folder->ReadBytes(L"qiko.ini");
    EXPECT_TRUE(ProcessRunning(L"closer.exe")) << "the autoclose program was not started first";
    EXPECT_NE(saved, given) << "the second instance went on before the first had saved";
    ExpectIntactSettings(saved);
    EXPECT_TRUE(first->WaitForExit());
    EXPECT_TRUE(WaitUntil([&] { return folder->Exists(L"closer.exe.rec"); }, 5000));
    EXPECT_TRUE(second->CloseBar());
    for (HWND w = FindWindowW(L"QikoRecorderWindow", nullptr); w;
         w = FindWindowW(L"QikoRecorderWindow", nullptr)) {
        PostMessageW(w, WM_CLOSE, 0, 0);
        if (!WaitUntil([w] { return !IsWindow(w); }, 3000)) break;
    }
}

// The main menu runs a loop of its own: the close request ends the menu, and the old process
// saves, runs its autoclose list and ends as after a close from the idle bar.
TEST_F(QikoLifetime, SecondStartWhileTheMainMenuIsOpenEndsTheMenuAndTheFirstProcess) {
    const std::string given = SettingsWith("closer.exe") + "; written by hand\r\n";
    auto folder = MakeFolder({true, given});
    ASSERT_TRUE(folder);
    ASSERT_TRUE(
        CopyFileW(WindowsPath(QIKO_RECORDER_EXE).c_str(), folder->File(L"closer.exe").c_str(), FALSE));
    PointerOnBar();  // on the main-menu slot, where the position timer does not save
    auto first = QikoProcess::Start(*folder);
    ASSERT_TRUE(first);
    HWND firstBar = first->WaitForShownBar();
    ASSERT_NE(firstBar, nullptr);
    Sleep(kTimerRunsMs);
    ASSERT_EQ(folder->ReadBytes(L"qiko.ini"), given) << "saved while the pointer was on the bar";
    POINT slot{};
    ASSERT_TRUE(GetCursorPos(&slot));
    ASSERT_TRUE(Click(slot.x, slot.y, MouseButton::Right));
    ASSERT_TRUE(WaitUntil([] { return !OpenMenus().empty(); }, 3000)) << "the main menu did not open";

    auto second = QikoProcess::Start(*folder);
    ASSERT_TRUE(second);
    HWND secondBar = second->WaitForBar();
    ASSERT_NE(secondBar, nullptr);
    EXPECT_TRUE(first->WaitForExit(5000)) << "the first process stayed after its bar was asked to close";
    EXPECT_EQ(first->ExitCode(), 0u);
    EXPECT_FALSE(IsWindow(firstBar));
    const auto saved = folder->ReadBytes(L"qiko.ini");
    EXPECT_NE(saved, given) << "the first bar did not save";
    ExpectIntactSettings(saved);
    EXPECT_TRUE(WaitUntil([&] { return folder->Exists(L"closer.exe.rec"); }, 5000)) << "no autoclose";
    EXPECT_TRUE(OpenMenus().empty()) << "the first bar's menu stayed";

    ASSERT_EQ(second->WaitForShownBar(), secondBar);
    EXPECT_EQ(CountBarWindows(), 1);
    EXPECT_TRUE(second->CloseBar());
}

TEST_F(QikoLifetime, StartsAtOneMomentLeaveOneBarAndAnIntactFile) {
    auto folder = MakeFolder({true, SettingsWith()});
    ASSERT_TRUE(folder);
    PointerAway();  // every bar may save on its timer
    auto group = QikoProcess::StartTogether(*folder, 5);
    ASSERT_EQ(group.size(), 5u);

    // Each start closes the one before; a save that collides with another shows a message box.
    auto running = [&] {
        int n = 0;
        for (const auto& q : group) n += q.Running();
        return n;
    };
    bool box = false;
    auto settle = [&] {
        for (const auto& q : group) box = box || FindMessageBox(q.Id()).has_value();
        return box || running() <= 1;
    };
    WaitUntil(settle, 60000);
    ASSERT_FALSE(box) << "a message box came up";
    ASSERT_EQ(running(), 1) << "bars on the screen: " << CountBarWindows();
    const QikoProcess* last = nullptr;
    for (const auto& q : group) {
        if (q.Running()) {
            last = &q;
        } else {
            EXPECT_EQ(q.ExitCode(), 0u);
        }
    }
    HWND bar = last->WaitForShownBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(WaitForBarDrawn(bar));
    // The last one's timer saves as well; then still one bar, no message, the file whole.
    Sleep(kTimerRunsMs);
    Screenshot(L"one");
    EXPECT_EQ(CountBarWindows(), 1);
    for (const auto& q : group) EXPECT_FALSE(FindMessageBox(q.Id())) << "process " << q.Id();
    ExpectIntactSettings(folder->ReadBytes(L"qiko.ini"));
    EXPECT_TRUE(last->CloseBar());
    ExpectIntactSettings(folder->ReadBytes(L"qiko.ini"));
}

TEST_F(QikoLifetime, StoppedOldBarIsGivenUpOnAndClosesWhenItRunsAgain) {
    auto folder = MakeFolder({true, SettingsWith()});
    ASSERT_TRUE(folder);
    PointerAway();
    auto started = std::chrono::steady_clock::now();
    auto first = QikoProcess::Start(*folder);
    ASSERT_TRUE(first);
    ASSERT_NE(first->WaitForBar(), nullptr);
    const long long normalStartMs = MsSince(started);
    ASSERT_NE(first->WaitForShownBar(), nullptr);
    Sleep(kTimerRunsMs);  // its timer has saved: nothing is pending
    ASSERT_GT(SuspendProcess(first->Id()), 0) << "the first process could not be stopped";

    started = std::chrono::steady_clock::now();
    auto second = QikoProcess::Start(*folder);
    ASSERT_TRUE(second);
    // A stopped bar never answers; waiting for it as for a slow shutdown took a minute.
    HWND bar = second->WaitForBar();
    const long long handoverStartMs = MsSince(started);
    RecordProperty("normal_start_ms", static_cast<int>(normalStartMs));
    RecordProperty("start_beside_stopped_bar_ms", static_cast<int>(handoverStartMs));
    ResumeProcess(first->Id());
    ASSERT_NE(bar, nullptr) << "no new bar while the old one is stopped";
    ASSERT_NE(second->WaitForShownBar(), nullptr);

    // Running again, the old bar finds the close request waiting and ends.
    EXPECT_TRUE(first->WaitForExit()) << "the old bar went on beside the new one";
    EXPECT_EQ(first->ExitCode(), 0u);
    EXPECT_EQ(CountBarWindows(), 1);
    EXPECT_FALSE(FindMessageBox(second->Id()));
    ExpectIntactSettings(folder->ReadBytes(L"qiko.ini"));
    EXPECT_TRUE(second->CloseBar());
}

}  // namespace
}  // namespace e2e
