// The autostart and autoclose lists of the real qiko.exe: recorder copies in the program folder
// write down when they were started.
#include <cstdint>
#include <optional>
#include <string>

#include "e2e_support.h"
#include "../test_support.h"

namespace e2e {
namespace {

std::optional<std::uint64_t> StartedAt(const ProgramFolder& folder, const std::wstring& program) {
    auto bytes = folder.ReadBytes(program + L".rec");
    if (!bytes) return std::nullopt;
    const auto at = bytes->find("time=");
    if (at == std::string::npos) return std::nullopt;
    return std::stoull(bytes->substr(at + 5));
}

std::string ItemText(const char* section, const char* program) {
    return std::string(section) + "\r\nDesc=" + program + "\r\nPath=%QIKO%\\" + program +
           "\r\nWrkDir=%QIKO%\r\nIcon=\r\nActivate=0\r\nTitle=\r\nStyle=1\r\nHotkey=0\r\n\r\n";
}

class QikoListRuns : public QikoTest {
protected:
    std::optional<ProgramFolder> Prepare(const std::string& options) {
        std::string settings = std::string(kSettingsHeader) + "\r\n\r\n";
        for (const char* program : {"first.exe", "second.exe", "third.exe"})
            settings += ItemText("[AutostartItem]", program);
        settings += ItemText("[AutocloseItem]", "closer.exe");
        settings += "\r\n[Settings]\r\n\r\nAutoRed=0\r\nW4Idle=0\r\n" + options + "\r\n";
        FolderOptions folderOptions;
        folderOptions.settings = settings;
        auto folder = MakeFolder(folderOptions);
        if (!folder) return folder;
        const std::wstring recorder = WindowsPath(QIKO_RECORDER_EXE);
        for (const wchar_t* program : {L"first.exe", L"second.exe", L"third.exe", L"closer.exe"})
            if (!CopyFileW(recorder.c_str(), folder->File(program).c_str(), FALSE)) {
                ADD_FAILURE() << "recorder could not be copied from " << QIKO_RECORDER_EXE;
                return std::nullopt;
            }
        // The recorders write beside themselves, not where a test environment points.
        SetEnvironmentVariableW(L"QIKO_RECORDER_OUT", nullptr);
        SetEnvironmentVariableW(L"QIKO_RECORDER_STAY", nullptr);
        return folder;
    }
};

TEST_F(QikoListRuns, AutostartItemsStartAfterTheDelayWithPausesBetween) {
    auto folder = Prepare("ASDelay=2\r\nASPause=1\r\nACSkip=0");
    ASSERT_TRUE(folder);
    const std::uint64_t startedAt = NowMs();
    auto qiko = QikoProcess::Start(*folder);
    ASSERT_TRUE(qiko);
    ASSERT_NE(qiko->WaitForBar(), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return StartedAt(*folder, L"third.exe").has_value(); }, 15000))
        << "not all autostart items ran";
    const std::uint64_t t1 = *StartedAt(*folder, L"first.exe");
    const std::uint64_t t2 = *StartedAt(*folder, L"second.exe");
    const std::uint64_t t3 = *StartedAt(*folder, L"third.exe");
    // Each recorder notes when it came up, which is its launch plus a start-up time that
    // grows under load; bounds from the test's own start only ever see that time added.
    EXPECT_GE(t1, startedAt + 1900) << "the delay before the first item was not kept";
    EXPECT_GE(t2, startedAt + 2900) << "no pause before the second item";
    EXPECT_GE(t3, startedAt + 3900) << "no pause before the third item";
    // Two pauses lie between the first and the third launch; a slow first start eats into one.
    EXPECT_GE(t3, t1 + 900);
    EXPECT_LT(t3, t1 + 4000);
    EXPECT_FALSE(StartedAt(*folder, L"closer.exe").has_value());

    // Ending the Windows session is no manual close: the autoclose list runs.
    ASSERT_TRUE(qiko->CloseBar());
    EXPECT_TRUE(WaitUntil([&] { return StartedAt(*folder, L"closer.exe").has_value(); }, 5000))
        << "the autoclose item did not run at shutdown";
}

TEST_F(QikoListRuns, NoaOnTheCommandLineSkipsTheAutostartList) {
    auto folder = Prepare("ASDelay=0\r\nASPause=0");
    ASSERT_TRUE(folder);
    auto qiko = QikoProcess::Start(*folder, L"noa");
    ASSERT_TRUE(qiko);
    ASSERT_NE(qiko->WaitForBar(), nullptr);
    EXPECT_FALSE(WaitUntil([&] { return StartedAt(*folder, L"first.exe").has_value(); }, 2500));
    ASSERT_TRUE(qiko->CloseBar());
}

TEST_F(QikoListRuns, ZeroPauseIsSavedAsATenth) {
    auto folder = Prepare("ASDelay=0\r\nASPause=0");
    ASSERT_TRUE(folder);
    auto qiko = QikoProcess::Start(*folder);
    ASSERT_TRUE(qiko);
    ASSERT_NE(qiko->WaitForBar(), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return StartedAt(*folder, L"third.exe").has_value(); }, 8000));
    ASSERT_TRUE(qiko->CloseBar());
    auto bytes = folder->ReadBytes(L"qiko.ini");
    ASSERT_TRUE(bytes);
    EXPECT_NE(bytes->find("\r\nASPause=.1\r\n"), std::string::npos) << *bytes;
}

}  // namespace
}  // namespace e2e
