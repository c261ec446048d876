// Ending qiko.exe: closing its bar and starting it a second time both save
// what is pending. The pointer rests on the bar throughout, where the
// position timer never saves, so only the shutdown can have written the file.
#include <string>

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

}  // namespace
}  // namespace e2e
