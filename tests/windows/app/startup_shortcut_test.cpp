// The start-with-Windows shortcut, made and removed in the Wine prefix's real Startup folders,
// and the arguments a start hands on to it.
#include "app/startup_shortcut.h"

#include <gtest/gtest.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <optional>
#include <string>
#include <vector>

#include "../shortcut_support.h"
#include "../temp_folder.h"
#include "win/shell_links.h"

namespace {

// A missing path yields INVALID_FILE_ATTRIBUTES and a folder carries the directory bit, so both
// count as no file.
bool IsFile(const std::wstring& path) {
    const DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// Replaces a file that is already there. The ASSERT leaves this helper alone, not the calling
// test, which goes on after the recorded failure.
void WriteBytes(const std::wstring& path, const std::string& bytes) {
    UniqueFile f(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(f) << "cannot write a file of the test";
    DWORD written = 0;
    WriteFile(f.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// Nothing comes back for a file that cannot be opened or read, an empty string for an empty file.
// SetUp needs that difference to know whether a shortcut has to be put back.
std::optional<std::string> ReadBytes(const std::wstring& path) {
    UniqueFile f(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!f) return std::nullopt;
    std::string bytes(GetFileSize(f.get(), nullptr), '\0');
    DWORD read = 0;
    if (!ReadFile(f.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) return std::nullopt;
    bytes.resize(read);
    return bytes;
}

// The shortcut's description, which the program's reader leaves alone.
std::wstring DescriptionOf(const std::wstring& link) {
    // S_FALSE, for a thread where COM is already running in this mode, is a success too and has to
    // be balanced; a failure, such as another mode, must not be.
    const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::wstring description;
    IShellLinkW* shell = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&shell)))) {
        IPersistFile* file = nullptr;
        if (SUCCEEDED(shell->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            wchar_t buffer[MAX_PATH] = {};
            // The link file has to be loaded before its fields can be asked for; a failure on the
            // way leaves the description empty.
            if (SUCCEEDED(file->Load(link.c_str(), STGM_READ)) && SUCCEEDED(shell->GetDescription(buffer, MAX_PATH)))
                description = buffer;
            file->Release();
        }
        shell->Release();
    }
    if (SUCCEEDED(init)) CoUninitialize();
    return description;
}

// The shortcut files of a folder whose target is the given file (letter case ignored).
std::vector<std::wstring> ShortcutsTo(const std::wstring& folder, const std::wstring& target) {
    std::vector<std::wstring> found;
    WIN32_FIND_DATAW data;
    UniqueHandle<FindTraits> find(FindFirstFileW((folder + L"\\*.lnk").c_str(), &data));
    if (!find) return found;
    do {
        const std::wstring link = folder + L"\\" + data.cFileName;
        const std::optional<ShortcutFields> fields = ReadShortcut(link);
        // The lengths of -1 let the call find each string's end itself. A link that ReadShortcut
        // cannot read is passed over, and the names kept are bare, without the folder.
        if (fields && CompareStringOrdinal(fields->target.c_str(), -1, target.c_str(), -1, TRUE) == CSTR_EQUAL)
            found.push_back(data.cFileName);
    } while (FindNextFileW(find.get(), &data));
    return found;
}

// Works in the user's and the common Startup folder of the prefix, as the option does; files
// the test makes there go again, and a Zelvorant.lnk found there is put back afterwards.
class StartWithWindows : public ::testing::Test {
protected:
    void SetUp() override {
        const std::optional<std::wstring> user = GetSpecialFolder(kUserStartupFolder);
        const std::optional<std::wstring> common = GetSpecialFolder(kCommonStartupFolder);
        ASSERT_TRUE(user && common && !user->empty() && !common->empty());
        m_user = *user;
        m_common = *common;
        // The folder must be known before Ours() gives a usable path, and the old shortcut has to
        // be read before it is deleted.
        m_saved = ReadBytes(Ours());
        DeleteFileW(Ours().c_str());
        WriteBytes(m_program, "MZ");
        WriteBytes(m_other, "MZ");
        // The process id keeps the names apart from shortcuts already there and from a second run
        // at the same time.
        const std::wstring tag = std::to_wstring(GetCurrentProcessId());
        m_made = {m_user + L"\\My bar " + tag + L".lnk", m_user + L"\\Other " + tag + L".lnk",
                  m_common + L"\\Bar for all " + tag + L".lnk"};
    }
    void TearDown() override {
        for (const std::wstring& link : m_made) DeleteFileW(link.c_str());
        DeleteFileW(Ours().c_str());
        if (m_saved) WriteBytes(Ours(), *m_saved);
    }
    std::wstring Ours() const { return m_user + L"\\Zelvorant.lnk"; }

    // Members are initialised in the order they are declared, so the folder has to stand before
    // the two paths built from it.
    TempFolder m_dir{L"qiko-start-with-windows"};
    const std::wstring m_program = m_dir / L"Zelvorant Bar.exe";
    const std::wstring m_other = m_dir / L"other.exe";
    std::wstring m_user, m_common;
    std::optional<std::string> m_saved;
    std::vector<std::wstring> m_made;  // user's own, another program's, the common one
};

TEST_F(StartWithWindows, OnMakesOneShortcutWithTheProgramAndItsArguments) {
    EXPECT_FALSE(IsInStartupFolder(m_program, true));
    const std::wstring arguments = L"/ini=\"C:\\a b\\x.ini\" noa";
    SetQikoToAutoStart(true, m_program, arguments, true);

    ASSERT_TRUE(IsFile(Ours()));
    const std::optional<ShortcutFields> read = ReadShortcut(Ours());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->target, m_program);
    EXPECT_EQ(read->workingFolder, L"");
    EXPECT_EQ(read->arguments, arguments);
    EXPECT_EQ(read->iconFile, m_program);
    EXPECT_EQ(read->iconIndex, 0);
    EXPECT_EQ(StoredShowCommand(Ours()), SW_SHOW);
    EXPECT_EQ(DescriptionOf(Ours()), L"Zelvorant");
    EXPECT_TRUE(IsInStartupFolder(m_program, true));
    EXPECT_FALSE(IsFile(TemporaryShortcutPath()));

    // Once more: the shortcut there is kept as it is, none is added.
    const std::optional<std::string> before = ReadBytes(Ours());
    // The arguments differ from the first call's on purpose: a rewritten link would hold /other
    // and fail the byte comparison.
    SetQikoToAutoStart(true, m_program, L"/other", true);
    EXPECT_EQ(ShortcutsTo(m_user, m_program), std::vector<std::wstring>{L"Zelvorant.lnk"});
    EXPECT_EQ(ReadBytes(Ours()), before);
}

TEST_F(StartWithWindows, OnLeavesAShortcutTheUserMadeAlone) {
    ASSERT_TRUE(CreateShortcut(L"", m_made[0], ShortcutFields{m_program, m_dir.path()}));
    EXPECT_TRUE(IsInStartupFolder(m_program, true));
    SetQikoToAutoStart(true, m_program, L"", true);
    EXPECT_FALSE(IsFile(Ours()));
    ASSERT_TRUE(IsFile(m_made[0]));
    // Gone before the second half, where it alone would make IsInStartupFolder true and hide
    // whether the common shortcut counts.
    DeleteFileW(m_made[0].c_str());

    // One for all users counts on the NT family only.
    ASSERT_TRUE(CreateShortcut(L"", m_made[2], ShortcutFields{m_program}));
    EXPECT_TRUE(IsInStartupFolder(m_program, true));
    EXPECT_FALSE(IsInStartupFolder(m_program, false));
    SetQikoToAutoStart(true, m_program, L"", true);
    EXPECT_FALSE(IsFile(Ours()));
}

TEST_F(StartWithWindows, OffRemovesEveryShortcutToTheProgramAndOnlyThose) {
    SetQikoToAutoStart(true, m_program, L"", true);
    ASSERT_TRUE(IsFile(Ours()));
    // The same path in capitals, because a target has to be matched whatever its letter case.
    // CharUpperBuffW changes the string in place.
    std::wstring upper = m_program;
    CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
    ASSERT_TRUE(CreateShortcut(L"", m_made[0], ShortcutFields{upper}));
    ASSERT_TRUE(CreateShortcut(L"", m_made[1], ShortcutFields{m_other}));
    ASSERT_TRUE(CreateShortcut(L"", m_made[2], ShortcutFields{m_program}));

    SetQikoToAutoStart(false, m_program, L"", true);
    EXPECT_FALSE(IsFile(Ours()));
    EXPECT_FALSE(IsFile(m_made[0])) << "the user's own, under another name";
    EXPECT_FALSE(IsFile(m_made[2])) << "the one for all users";
    EXPECT_TRUE(IsFile(m_made[1])) << "a shortcut to another program stays";
    EXPECT_FALSE(IsInStartupFolder(m_program, true));

    SetQikoToAutoStart(false, m_program, L"", true);  // nothing left to remove
    EXPECT_TRUE(IsFile(m_made[1]));
}

// The test program started again with a command line of its own: the child writes what it
// finds to the file the variable names.
constexpr wchar_t kArgumentsFileVariable[] = L"QIKO_TEST_START_ARGUMENTS_FILE";

// Runs in two roles. Without the variable it is the parent, which starts its own executable with a
// chosen command line; with it, it is the child, which writes what StartArguments() returns and
// leaves before it could start children of its own.
TEST(StartArguments, AreTheCommandLineAfterTheProgramWithTheirQuotes) {
    wchar_t out[MAX_PATH] = {};
    if (GetEnvironmentVariableW(kArgumentsFileVariable, out, MAX_PATH) > 0) {
        const std::wstring arguments = StartArguments();
        // Raw wchar_t memory without mark or terminator; the parent turns it back by dividing the
        // byte count by the size of a wchar_t.
        WriteBytes(out, std::string(reinterpret_cast<const char*>(arguments.data()), arguments.size() * sizeof(wchar_t)));
        return;
    }
    TempFolder dir{L"qiko-start-arguments"};
    wchar_t self[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
    // The filter keeps the child to this test. The two blanks, the quotes and the tab inside must
    // come through unchanged, while blanks before and after the arguments are dropped.
    const std::wstring given = L"--gtest_filter=StartArguments.*  /ini=\"C:\\a b\\x.ini\"\tnoa";
    struct Case {
        const char* what;
        std::wstring commandLine;
    } cases[] = {
        {"quoted program", L"\"" + std::wstring(self) + L"\" " + given + L"  "},
        {"blanks before the arguments", L"\"" + std::wstring(self) + L"\"   \t" + given},
    };
    for (const Case& c : cases) {
        const std::wstring file = dir / L"arguments.txt";
        // A file left by the previous case must not pass for this child's answer.
        DeleteFileW(file.c_str());
        // The child inherits the environment as it is when it starts, so the variable is set
        // before and taken away right after.
        SetEnvironmentVariableW(kArgumentsFileVariable, file.c_str());
        // CreateProcessW may write into the command line, so it gets a copy it can change.
        std::wstring commandLine = c.commandLine;
        // The child's own test report must not reach the output that tells this test's verdict.
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        UniqueFile nul(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                   OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(nul);
        STARTUPINFOW startup{sizeof startup};
        // The three handles count only with this flag, and the child can use them because the
        // handle is inheritable and CreateProcessW is told to pass such handles on.
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = startup.hStdOutput = startup.hStdError = nul.get();
        PROCESS_INFORMATION info{};
        const BOOL started =
            CreateProcessW(self, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info);
        SetEnvironmentVariableW(kArgumentsFileVariable, nullptr);
        ASSERT_TRUE(started) << c.what << ": error " << GetLastError();
        UniqueKernelHandle process(info.hProcess), thread(info.hThread);
        // A child that does not end within 60 seconds fails the test; its exit code is not looked
        // at, the file it wrote is the evidence.
        ASSERT_EQ(WaitForSingleObject(process.get(), 60000), WAIT_OBJECT_0) << c.what;
        const std::optional<std::string> bytes = ReadBytes(file);
        ASSERT_TRUE(bytes) << c.what << ": the child wrote nothing";
        const std::wstring arguments(reinterpret_cast<const wchar_t*>(bytes->data()), bytes->size() / sizeof(wchar_t));
        EXPECT_EQ(arguments, given) << c.what;
    }
}

}  // namespace
