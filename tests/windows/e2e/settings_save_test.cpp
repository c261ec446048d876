// Saving the settings of the real qiko.exe when the file cannot or must not be written: a
// read-only settings file is left as it is, and a failing save shows one message however
// long it stays open, then tries again quietly.
#include <string>

#include "e2e_support.h"

namespace e2e {
namespace {

// One button and no cached images, so the first bar build asks for a save a second after
// the start. English is forced for the message texts; the bar stays shown.
const std::string kSettings =
    std::string(kSettingsHeader) +
    "\r\n\r\n[Button]\r\nDesc=Editor\r\nPath=%WINDIR%\\notepad.exe\r\nWrkDir=\r\n"
    "Icon=**2\r\nActivate=0\r\nTitle=\r\nStyle=1\r\nHotkey=0\r\n\r\n\r\n"
    "[Settings]\r\n\r\nW4Idle=0\r\nAutoRed=0\r\nToolTip=0\r\nForcedLanguage=2\r\n\r\n";
// The message names the file in use with its path.
std::wstring ReadOnlyText(const std::wstring& ini) {
    return ini +
           L" is read-only: changes will not be kept. Clear its read-only attribute to let the bar save "
           L"them.";
}
const std::wstring kSaveFailedText = L"Error saving Qiko.INI";
// Several ticks of the one-second position timer, which saves on each while changes wait.
constexpr DWORD kSeveralTimerTicksMs = 4500;
// Longer than the slow position timer (5 s), after which a waiting change is tried again.
constexpr DWORD kRetryPeriodMs = 6500;
// How long a retry that must come may take: a tick delayed by a busy machine still counts.
constexpr DWORD kRetryArrivesMs = 15000;

bool HasAttribute(const std::wstring& path, DWORD attribute) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & attribute);
}

class QikoSettingsSave : public QikoTest {
protected:
    void TearDown() override {
        if (folder) {
            SetFileAttributesW(folder->File(L"qiko.ini").c_str(), FILE_ATTRIBUTE_NORMAL);
            RemoveDirectoryW(folder->File(L"qiko.ini").c_str());
        }
        if (qiko && qiko->Running()) {
            PointerAway();
            EXPECT_TRUE(qiko->CloseBar());
        }
        QikoTest::TearDown();
    }

    // Starts with the pointer away from the bar, where the position timer saves.
    HWND Start() {
        PointerAway();
        qiko = QikoProcess::Start(*folder);
        if (!qiko) return nullptr;
        return qiko->WaitForShownBar();
    }

    // The most message boxes the process had open at once during the given time.
    int MostBoxesDuring(DWORD milliseconds) const {
        int most = 0;
        WaitUntil(
            [&] {
                most = std::max(most, CountMessageBoxes(qiko->Id()));
                return false;
            },
            milliseconds);
        return most;
    }

    // The first message, shown by the position timer's save; kept open for several timer
    // ticks, in which no second box may come, and then answered.
    void ExpectOneMessage(const std::wstring& text) {
        auto box = qiko->WaitForMessageBox();
        ASSERT_TRUE(box) << "no message";
        EXPECT_EQ(box->title, L"Qiko");
        EXPECT_EQ(box->text, text);
        // The box paints a moment after it is shown.
        EXPECT_TRUE(WaitUntil([&] { return MessageBoxShowsIcon(box->window, IDI_WARNING); }, 2000));
        EXPECT_EQ(MostBoxesDuring(kSeveralTimerTicksMs), 1) << "a second message box came up";
        Screenshot(L"message");
        ASSERT_TRUE(PressButton(box->window, IDOK));
        PointerAway();
    }

    std::optional<ProgramFolder> folder;
    std::optional<QikoProcess> qiko;
};

TEST_F(QikoSettingsSave, ReadOnlyFileIsKeptByteForByteAndTheUserIsToldOnce) {
    folder = MakeFolder({true, kSettings});
    ASSERT_TRUE(folder);
    const std::wstring ini = folder->File(L"qiko.ini");
    ASSERT_TRUE(SetFileAttributesW(ini.c_str(), FILE_ATTRIBUTE_READONLY));
    HWND bar = Start();
    ASSERT_NE(bar, nullptr);
    ASSERT_NO_FATAL_FAILURE(ExpectOneMessage(ReadOnlyText(ini)));

    // More saves: the timer tries the waiting change again, and a Ctrl click on the button
    // saves at once. None of them writes or speaks.
    auto rect = WindowRect(bar);
    ASSERT_TRUE(rect);
    ASSERT_TRUE(Click(rect->left + 11, 10, MouseButton::Left, kCtrl));
    PointerAway();
    EXPECT_FALSE(qiko->WaitForMessageBox(kRetryPeriodMs)) << "the read-only file was reported again";

    // The shutdown does not write it either, and ends without a message.
    EXPECT_TRUE(qiko->CloseBar()) << "the bar did not end (a message at the shutdown?)";
    EXPECT_EQ(qiko->ExitCode(), 0u);
    EXPECT_EQ(folder->ReadBytes(L"qiko.ini"), kSettings);
    EXPECT_TRUE(HasAttribute(ini, FILE_ATTRIBUTE_READONLY)) << "the read-only attribute was lost";
    EXPECT_FALSE(folder->Exists(L"qiko-bak.ini"));
    EXPECT_FALSE(folder->Exists(L"qiko.ini.new"));
}

TEST_F(QikoSettingsSave, ClearingTheReadOnlyAttributeLetsTheWaitingChangeBeSaved) {
    folder = MakeFolder({true, kSettings});
    ASSERT_TRUE(folder);
    const std::wstring ini = folder->File(L"qiko.ini");
    ASSERT_TRUE(SetFileAttributesW(ini.c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_NE(Start(), nullptr);
    ASSERT_NO_FATAL_FAILURE(ExpectOneMessage(ReadOnlyText(ini)));

    ASSERT_TRUE(SetFileAttributesW(ini.c_str(), FILE_ATTRIBUTE_NORMAL));
    std::optional<std::string> bytes;
    EXPECT_TRUE(WaitUntil([&] { return (bytes = folder->ReadBytes(L"qiko.ini")) && *bytes != kSettings; },
                          kRetryArrivesMs))
        << "the waiting change was not written once the file was writable";
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(StartsWith(*bytes, kSettingsHeader)) << *bytes;
    // The screen's colours recorded by the first bar build are the change.
    EXPECT_NE(bytes->find("\r\nLastColor3DFace="), std::string::npos) << *bytes;
    EXPECT_EQ(folder->ReadBytes(L"qiko-bak.ini"), kSettings);
    EXPECT_FALSE(FindMessageBox(qiko->Id()));
    EXPECT_TRUE(qiko->CloseBar());
    EXPECT_EQ(qiko->ExitCode(), 0u);
}

TEST_F(QikoSettingsSave, FailingSaveShowsOneMessageThenTriesAgainQuietly) {
    // A folder named like the settings file: the first start's save cannot write it.
    folder = MakeFolder();
    ASSERT_TRUE(folder);
    ASSERT_TRUE(CreateDirectoryW(folder->File(L"qiko.ini").c_str(), nullptr));
    ASSERT_NE(Start(), nullptr);
    ASSERT_NO_FATAL_FAILURE(ExpectOneMessage(kSaveFailedText));
    EXPECT_FALSE(qiko->WaitForMessageBox(kRetryPeriodMs)) << "the retry spoke again";

    // Once the obstacle is gone, the next try writes the change that has been waiting.
    ASSERT_TRUE(RemoveDirectoryW(folder->File(L"qiko.ini").c_str()));
    std::optional<std::string> bytes;
    EXPECT_TRUE(WaitUntil([&] { return (bytes = folder->ReadBytes(L"qiko.ini")) && !bytes->empty(); },
                          kRetryArrivesMs))
        << "the failed save was not tried again";
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(StartsWith(*bytes, kSettingsHeader)) << *bytes;
    EXPECT_FALSE(FindMessageBox(qiko->Id()));
    EXPECT_TRUE(qiko->CloseBar());
    EXPECT_EQ(qiko->ExitCode(), 0u);
}

TEST_F(QikoSettingsSave, ClosingTheBarWhileTheSaveMessageIsOpenSavesNotAgain) {
    folder = MakeFolder();
    ASSERT_TRUE(folder);
    ASSERT_TRUE(CreateDirectoryW(folder->File(L"qiko.ini").c_str(), nullptr));
    ASSERT_NE(Start(), nullptr);
    auto box = qiko->WaitForMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, kSaveFailedText);

    // The shutdown's own save would open a box inside the first one's.
    HWND bar = FindBarWindow(qiko->Id());
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(PostMessageW(bar, WM_CLOSE, 0, 0));
    EXPECT_LE(MostBoxesDuring(2000), 1) << "the shutdown opened a second message";
    // The shutdown closes the program's other windows, the message among them.
    EXPECT_TRUE(qiko->WaitForExit()) << "the program did not end";
    EXPECT_EQ(qiko->ExitCode(), 0u);
}

}  // namespace
}  // namespace e2e
