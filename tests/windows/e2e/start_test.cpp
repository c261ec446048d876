// Starting qiko.exe as a person would: where the bar appears, which settings
// file a command line chooses, and what a broken start shows.
#include <optional>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace e2e {
namespace {

class QikoStart : public QikoTest {};

bool SystemIsGerman() {
    switch (GetUserDefaultLangID()) {
        case 1031:
        case 2055:
        case 3079:
        case 4103:
        case 5127:
            return true;
        default:
            return false;
    }
}

TEST_F(QikoStart, ShowsBarAlongTopEdgeWithoutTakingFocus) {
    auto folder = MakeFolder();
    ASSERT_TRUE(folder);
    // The user's program, in front before the bar starts.
    UniqueWindow user = MakeUserWindow(300, 300, 400, 200);
    ASSERT_TRUE(user) << "error " << GetLastError();
    SetForegroundWindow(user.get());
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == user.get(); }, 3000));
    PointerAway();

    auto qiko = QikoProcess::Start(*folder);
    ASSERT_TRUE(qiko);
    HWND bar = qiko->WaitForShownBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(WaitForBarDrawn(bar)) << "the bar's face does not show on the screen";
    Screenshot(L"shown");

    // Along the top edge, 20 pixels high, ending left of the caption buttons' room.
    auto rect = WindowRect(bar);
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->bottom, 20);
    EXPECT_EQ(rect->right, ScreenWidth() - BarRightGap());
    EXPECT_GE(rect->left, 0);
    EXPECT_LT(rect->left, rect->right);
    EXPECT_EQ(GetForegroundWindow(), user.get());
    // With the library beside it, a start shows no message.
    Sleep(1000);
    EXPECT_FALSE(FindMessageBox(qiko->Id()));

    EXPECT_TRUE(qiko->CloseBar());
    EXPECT_EQ(qiko->ExitCode(), 0u);
}

struct IniSwitchCase {
    const char* what;
    std::wstring arguments;      // "%F" stands for the program folder
    const wchar_t* createdFile;  // relative to the program folder; null: the default qiko.ini
};

std::wstring Expand(std::wstring text, const std::wstring& folder) {
    for (std::size_t at; (at = text.find(L"%F")) != std::wstring::npos;) text.replace(at, 2, folder);
    return text;
}

TEST_F(QikoStart, IniSwitchChoosesTheSettingsFile) {
    const std::vector<IniSwitchCase> cases = {
        {"no switch: qiko.ini beside the program", L"", nullptr},
        {"relative name", L"/ini=my.ini", L"my.ini"},
        {"any case, ends at the next switch", L"/INI=Other.ini /noconfig", L"Other.ini"},
        {"absolute path", L"/ini=%F\\cfg\\abs.ini", L"cfg\\abs.ini"},
        {"blank in the name, the whole argument quoted", L"\"/ini=my cfg.ini\" /noconfig", L"my cfg.ini"},
        {"blank in the name, the value quoted", L"/ini=\"cfg\\the cfg.ini\"", L"cfg\\the cfg.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto folder = MakeFolder();
        ASSERT_TRUE(folder);
        ASSERT_TRUE(CreateDirectoryW(folder->File(L"cfg").c_str(), nullptr));
        PointerAway();
        auto qiko = QikoProcess::Start(*folder, Expand(c.arguments, folder->Path()));
        ASSERT_TRUE(qiko);
        ASSERT_NE(qiko->WaitForShownBar(), nullptr);
        if (c.createdFile) {
            // Made by the start itself, empty, before the first timer tick can write it.
            auto made = folder->ReadBytes(c.createdFile);
            ASSERT_TRUE(made) << "the named file was not created";
            EXPECT_EQ(*made, "");
        }

        // The first bar build records the screen's colours, so a settings file is
        // written within about two seconds: the named one, else qiko.ini.
        const bool defaultWritten = WaitUntil([&] { return folder->Exists(L"qiko.ini"); }, kTimerRunsMs);
        const std::wstring used = c.createdFile ? c.createdFile : L"qiko.ini";
        std::optional<std::string> bytes;
        ASSERT_TRUE(
            WaitUntil([&] { return (bytes = folder->ReadBytes(used)) && !bytes->empty(); }, kTimerRunsMs))
            << "the settings were not written to the file in use";
        EXPECT_TRUE(StartsWith(*bytes, kSettingsHeader)) << *bytes;
        EXPECT_EQ(defaultWritten, c.createdFile == nullptr)
            << "qiko.ini written or missing against the command line";
        EXPECT_TRUE(qiko->CloseBar());
        if (c.createdFile) {
            EXPECT_FALSE(folder->Exists(L"qiko.ini"));
        }
    }
}

TEST_F(QikoStart, InvalidIniValueIsReportedAndEndsTheProgram) {
    const std::vector<std::wstring> values = {
        L"missing\\my.ini",                      // relative, in a folder that does not exist
        L"C:\\qiko-e2e-no-such-folder\\my.ini",  // absolute, likewise
    };
    for (const auto& value : values) {
        SCOPED_TRACE(std::string(value.begin(), value.end()));
        auto folder = MakeFolder();
        ASSERT_TRUE(folder);
        PointerAway();
        auto qiko = QikoProcess::Start(*folder, L"/ini=" + value);
        ASSERT_TRUE(qiko);

        auto box = qiko->WaitForMessageBox();
        ASSERT_TRUE(box) << "no message box";
        Screenshot(L"invalid");
        EXPECT_EQ(box->title, L"Qiko");
        EXPECT_EQ(box->text, L"'" + value + (SystemIsGerman() ? L"' ist ung\u00FCltig" : L"' is invalid"));
        EXPECT_TRUE(MessageBoxShowsIcon(box->window, IDI_ERROR));
        EXPECT_FALSE(MessageBoxShowsIcon(box->window, IDI_WARNING));
        // Nothing else has happened yet: no bar.
        EXPECT_EQ(FindBarWindow(qiko->Id()), nullptr);

        ASSERT_TRUE(PressButton(box->window, IDOK));
        EXPECT_TRUE(qiko->WaitForExit());
        EXPECT_EQ(FindBarWindow(qiko->Id()), nullptr);
        EXPECT_FALSE(folder->Exists(L"qiko.ini"));
    }
}

TEST_F(QikoStart, MissingLibraryIsReportedAndTheBarGoesOn) {
    auto folder = MakeFolder({.withDll = false});
    ASSERT_TRUE(folder);
    PointerAway();
    auto qiko = QikoProcess::Start(*folder);
    ASSERT_TRUE(qiko);

    auto box = qiko->WaitForMessageBox();
    ASSERT_TRUE(box) << "no message box";
    Screenshot(L"message");
    EXPECT_EQ(box->title, L"Qiko");
    EXPECT_EQ(box->text, L"Unable to load Qiko.DLL");
    EXPECT_TRUE(MessageBoxShowsIcon(box->window, IDI_ERROR));
    ASSERT_TRUE(PressButton(box->window, IDOK));

    HWND bar = qiko->WaitForShownBar();
    ASSERT_NE(bar, nullptr) << "no bar at the top edge after the message";
    DWORD_PTR answer = 0;
    EXPECT_TRUE(SendMessageTimeoutW(bar, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &answer))
        << "the bar does not respond";
    EXPECT_TRUE(WaitForBarDrawn(bar));
    Screenshot(L"bar");
    // Its timer runs too: the first start's settings file is written.
    EXPECT_TRUE(WaitUntil([&] { return folder->Exists(L"qiko.ini"); }, kTimerRunsMs));
    EXPECT_TRUE(qiko->CloseBar());
    EXPECT_EQ(qiko->ExitCode(), 0u);
}

}  // namespace
}  // namespace e2e
