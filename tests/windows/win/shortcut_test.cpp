#include "win/shell_links.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <fstream>
#include <string>

#include "../shortcut_support.h"
#include "../temp_folder.h"

namespace {

// False for a missing path and for a folder alike, so EXPECT_FALSE(IsFile(...)) shows only that no
// plain file has that name.
bool IsFile(const std::wstring& path) {
    DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}
bool IsFolder(const std::wstring& path) {
    DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}
// An existing file is emptied first, because of CREATE_ALWAYS. A failed ASSERT_TRUE returns from
// this helper alone: the calling test is marked as failed but runs on.
void WriteTextFile(const std::wstring& path, const char* content) {
    UniqueFile f(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(f);
    DWORD written = 0;
    ::WriteFile(f.get(), content, static_cast<DWORD>(strlen(content)), &written, nullptr);
}
// Wine's link reader ignores the stored show command; the file itself shows what was written.
bool RunningUnderWine() {
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}
std::string Narrow(const std::wstring& w) {
    // A length of -1 makes the count include the terminating null: "ab" gives n = 3 and a string
    // of 2. The second call then writes 3 bytes, the last of them a null onto the string's own
    // terminator. An empty input gives n = 1 and skips that call.
    int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string s(n > 0 ? n - 1 : 0, '\0');
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, s.data(), n, nullptr, nullptr);
    return s;
}

class Shortcuts : public ::testing::Test {
protected:
    TempFolder m_dir{L"qiko-shortcuts"};
};

TEST_F(Shortcuts, WrittenShortcutReadsBackWithAllFields) {
    const std::wstring unicodeFolder = m_dir / L"Pr\u00fcfung \u65e5\u672c \u0416";
    ASSERT_TRUE(CreateDirectoryW(unicodeFolder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    struct Case {
        const char* what;
        std::wstring target, folder, arguments, icon;
        int iconIndex, show;
    } cases[] = {
        {"plain", m_dir / L"tool.exe", m_dir.path(), L"/a \"b c\"", m_dir / L"tool.exe", 2, SW_SHOWMAXIMIZED},
        {"unicode", unicodeFolder + L"\\\u00e9dit \u03a9.exe", unicodeFolder, L"\u00fcber \u65e5",
         unicodeFolder + L"\\\u00e9dit \u03a9.exe", -3, SW_SHOWMINNOACTIVE},
        {"bare", m_dir / L"bare.exe", L"", L"", L"", 0, SW_SHOWNORMAL},
    };
    for (const Case& c : cases) {
        WriteTextFile(c.target, "MZ");
        // The Unicode case also has its link file in the Unicode folder.
        const std::wstring link = (c.folder == unicodeFolder ? unicodeFolder : m_dir.path()) + L"\\" +
                                  std::wstring(c.what, c.what + strlen(c.what)) + L" \u00e4.lnk";
        // The initialisers follow the member order of ShortcutFields: target, working folder,
        // arguments, icon file, icon index, show command. A change of that order would silently
        // swap the strings here.
        ShortcutFields in{c.target, c.folder, c.arguments, c.icon, c.iconIndex, c.show};
        ASSERT_TRUE(CreateShortcut(L"Some tool", link, in)) << c.what;
        ASSERT_TRUE(IsFile(link)) << c.what;
        std::optional<ShortcutFields> out = ReadShortcut(link);
        ASSERT_TRUE(out) << c.what;
        EXPECT_EQ(out->target, c.target) << c.what << ": " << Narrow(out->target);
        EXPECT_EQ(out->workingFolder, c.folder) << c.what;
        EXPECT_EQ(out->arguments, c.arguments) << c.what;
        // Without an icon of its own, a shortcut may report its target's icon (Wine does).
        if (!c.icon.empty()) {
            EXPECT_EQ(out->iconFile, c.icon) << c.what;
            EXPECT_EQ(out->iconIndex, c.iconIndex) << c.what;
        }
        EXPECT_EQ(StoredShowCommand(link), c.show) << c.what;
        if (!RunningUnderWine()) {
            EXPECT_EQ(out->showCommand, c.show) << c.what;
        }
    }
    // RemoveDirectoryW fails on a folder that still has files, so the target and the link of the
    // "unicode" case go first. The link name has to match the one the loop builds from the case
    // name.
    DeleteFileW(cases[1].target.c_str());
    DeleteFileW((unicodeFolder + L"\\unicode \u00e4.lnk").c_str());
    RemoveDirectoryW(unicodeFolder.c_str());
}

TEST_F(Shortcuts, NothingIsWrittenWithoutLinkFileOrTarget) {
    // Each refusal has one thing missing: here the link path is usable and the target is empty,
    // further down the target is given and the link path is empty.
    ShortcutFields noTarget;
    EXPECT_FALSE(CreateShortcut(L"", m_dir / L"none.lnk", noTarget));
    EXPECT_FALSE(IsFile(m_dir / L"none.lnk"));
    ShortcutFields fields{m_dir / L"tool.exe"};
    EXPECT_FALSE(CreateShortcut(L"", L"", fields));
    EXPECT_FALSE(InstallShortcut(L"", L"", fields));
}

TEST_F(Shortcuts, FileThatIsNoShortcutLeavesTheCallersFields) {
    // The three reads that follow fail for different reasons: content that is no link, a file that
    // is missing, and an empty path. Each has to come back as an empty optional.
    WriteTextFile(m_dir / L"fake.lnk", "this is no shortcut at all");
    EXPECT_FALSE(ReadShortcut(m_dir / L"fake.lnk"));
    EXPECT_FALSE(ReadShortcut(m_dir / L"missing.lnk"));
    EXPECT_FALSE(ReadShortcut(L""));

    SetEnvironmentVariableW(L"QIKO_TEST_ROOT", L"C:\\root");
    // The fields go in already filled, and the read works on them in place. Since the file gives
    // nothing, "  %QIKO_TEST_ROOT%\\a.exe " must come out as "C:\\root\\a.exe", while the numbers
    // 4 and 3 stay as they are.
    ShortcutFields fields{L"  %QIKO_TEST_ROOT%\\a.exe ", L"%QIKO_TEST_ROOT%", L" -x ", L" i.ico", 4, 3};
    EXPECT_FALSE(ReadShortcutExpanded(m_dir / L"fake.lnk", fields));
    // Still trimmed and expanded, as the callers rely on.
    EXPECT_EQ(fields.target, L"C:\\root\\a.exe");
    EXPECT_EQ(fields.workingFolder, L"C:\\root");
    EXPECT_EQ(fields.arguments, L"-x");
    EXPECT_EQ(fields.iconFile, L"i.ico");
    EXPECT_EQ(fields.iconIndex, 4);
    EXPECT_EQ(fields.showCommand, 3);
}

TEST_F(Shortcuts, ExpandedReadUsesTheGivenRule) {
    WriteTextFile(m_dir / L"tool.exe", "MZ");
    ShortcutFields in{m_dir / L"tool.exe", m_dir.path(), L"arg", L"", 0, SW_SHOWNORMAL};
    ASSERT_TRUE(CreateShortcut(L"", m_dir / L"t.lnk", in));
    ShortcutFields out;
    // The brackets make each use of the rule visible: a path it skipped would have none, and one
    // it handled twice would have two pairs. The arguments must come back bare.
    auto mark = [](std::wstring_view t) { return L"[" + std::wstring(t) + L"]"; };
    ASSERT_TRUE(ReadShortcutExpanded(m_dir / L"t.lnk", out, mark));
    EXPECT_EQ(out.target, L"[" + in.target + L"]");
    EXPECT_EQ(out.workingFolder, L"[" + in.workingFolder + L"]");
    EXPECT_EQ(out.arguments, L"arg") << "arguments are not expanded";
}

TEST_F(Shortcuts, InstallReplacesAnExistingShortcutAndLeavesNoTemporaryFile) {
    WriteTextFile(m_dir / L"one.exe", "MZ");
    WriteTextFile(m_dir / L"two.exe", "MZ");
    const std::wstring destination = m_dir / L"Zelvorant.lnk";
    ASSERT_TRUE(InstallShortcut(L"first", destination, ShortcutFields{m_dir / L"one.exe"}));
    // Same destination, other target: reading two.exe back below proves that the second install
    // took the place of the first rather than failing on the existing file.
    ASSERT_TRUE(InstallShortcut(L"second", destination, ShortcutFields{m_dir / L"two.exe", m_dir.path()}));
    std::optional<ShortcutFields> read = ReadShortcut(destination);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->target, m_dir / L"two.exe");
    EXPECT_FALSE(IsFile(TemporaryShortcutPath()));
}

TEST_F(Shortcuts, ShellFileOperationsMoveAndDeleteOneFile) {
    WriteTextFile(m_dir / L"a.txt", "a");
    WriteTextFile(m_dir / L"b.txt", "b");
    CreateDirectoryW((m_dir / L"sub").c_str(), nullptr);
    // The file changes folder and name in one call, so both the old path and the new one are
    // checked.
    EXPECT_TRUE(MoveFileSilently(m_dir / L"a.txt", m_dir / L"sub\\renamed.txt"));
    EXPECT_FALSE(IsFile(m_dir / L"a.txt"));
    EXPECT_TRUE(IsFile(m_dir / L"sub\\renamed.txt"));
    // Moving onto an existing file replaces it without a question.
    EXPECT_TRUE(MoveFileSilently(m_dir / L"b.txt", m_dir / L"sub\\renamed.txt"));
    EXPECT_FALSE(IsFile(m_dir / L"b.txt"));

    EXPECT_TRUE(DeleteFileSilently(m_dir / L"sub\\renamed.txt"));
    EXPECT_FALSE(IsFile(m_dir / L"sub\\renamed.txt"));
    EXPECT_FALSE(DeleteFileSilently(m_dir / L"sub\\renamed.txt"))
        << "a file that is not there was not deleted";
    EXPECT_FALSE(DeleteFileSilently(L""));

    // A pattern is no file name: the shell would take it as "all matching files".
    WriteTextFile(m_dir / L"keep1.txt", "1");
    WriteTextFile(m_dir / L"keep2.txt", "2");
    // Both files match keep*.txt, so if the pattern were carried out, at least one of the two
    // checks below would notice.
    EXPECT_FALSE(DeleteFileSilently(m_dir / L"keep*.txt"));
    EXPECT_TRUE(IsFile(m_dir / L"keep1.txt"));
    EXPECT_TRUE(IsFile(m_dir / L"keep2.txt"));
}

TEST(SpecialFolders, StartupFoldersExist) {
    for (int id : {kUserStartupFolder, kCommonStartupFolder, CSIDL_APPDATA}) {
        std::optional<std::wstring> folder = GetSpecialFolder(id);
        ASSERT_TRUE(folder) << "folder id " << id;
        EXPECT_TRUE(IsFolder(*folder)) << "folder id " << id << ": " << Narrow(*folder);
        // Callers add a backslash and a file name themselves, as SetUp of StartupShortcuts does; a
        // trailing one here would double it.
        EXPECT_NE(folder->back(), L'\\');
    }
    EXPECT_FALSE(GetSpecialFolder(0x7f)) << "no such folder id";
}

// Works in the user's real Startup folder, as the start-with-Windows option does.
class StartupShortcuts : public ::testing::Test {
protected:
    // The process id in the names keeps two test runs at the same time from touching each other's
    // links. If the assertion fails, the test body is skipped but TearDown still runs, with an
    // empty m_links and so nothing to delete.
    void SetUp() override {
        std::optional<std::wstring> folder = GetSpecialFolder(kUserStartupFolder);
        ASSERT_TRUE(folder && IsFolder(*folder));
        m_startup = *folder;
        const std::wstring tag = std::to_wstring(GetCurrentProcessId());
        m_links = {m_startup + L"\\qiko-test-a-" + tag + L".lnk",
                   m_startup + L"\\qiko-test-b-" + tag + L".lnk",
                   m_startup + L"\\qiko-test-other-" + tag + L".lnk",
                   m_startup + L"\\qiko-test-bad-" + tag + L".lnk"};
    }
    void TearDown() override {
        // Runs after a failed test too, so no link stays behind to be started at the next logon.
        // Links that were never made, or that the test already removed, just make DeleteFileW
        // fail, which does no harm.
        for (const std::wstring& l : m_links) DeleteFileW(l.c_str());
    }
    TempFolder m_dir{L"qiko-startup"};
    std::wstring m_startup;
    std::vector<std::wstring> m_links;
};

TEST_F(StartupShortcuts, RemovesEveryShortcutToTheProgramAndNothingElse) {
    const std::wstring program = m_dir / L"Qiko.exe";
    const std::wstring other = m_dir / L"other.exe";
    WriteTextFile(program, "MZ");
    WriteTextFile(other, "MZ");
    // The search also covers the links the user already has there. This first answer shows that
    // none of them points to the program, so later hits come from the links made below.
    EXPECT_FALSE(FindShortcutTo(program, kUserStartupFolder, false));

    // Links 0 and 1 lead to the program, link 2 to another one, and link 3 is a text file with a
    // .lnk name. The checks below rely on these positions.
    ASSERT_TRUE(CreateShortcut(L"", m_links[0], ShortcutFields{program}));
    ASSERT_TRUE(CreateShortcut(L"", m_links[1], ShortcutFields{program, m_dir.path()}));
    ASSERT_TRUE(CreateShortcut(L"", m_links[2], ShortcutFields{other}));
    WriteTextFile(m_links[3], "not a shortcut");

    std::wstring upper = program;
    CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
    EXPECT_TRUE(FindShortcutTo(upper, kUserStartupFolder, false)) << "letter case does not count";
    EXPECT_TRUE(IsFile(m_links[0]) && IsFile(m_links[1])) << "only asked, nothing deleted";

    // The last argument turns the question into a removal. One call has to delete both links, not
    // stop at the first match.
    EXPECT_TRUE(FindShortcutTo(program, kUserStartupFolder, true));
    EXPECT_FALSE(IsFile(m_links[0]));
    EXPECT_FALSE(IsFile(m_links[1]));
    EXPECT_TRUE(IsFile(m_links[2])) << "a shortcut to another program stays";
    EXPECT_TRUE(IsFile(m_links[3])) << "an unreadable shortcut stays";
    EXPECT_FALSE(FindShortcutTo(program, kUserStartupFolder, false));
    // Link 2 must still be found by its own target, not merely still exist as a file.
    EXPECT_TRUE(FindShortcutTo(other, kUserStartupFolder, false));
}

}  // namespace
