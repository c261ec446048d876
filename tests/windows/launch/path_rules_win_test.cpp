#include "launch/path_rules_win.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "win/clsBmpDC.h"
#include "core/lists.h"
#include "core/program_state.h"
#include "core/text_codec.h"
#include "win/shell_links.h"

// GoogleTest calls this when a comparison of two icons fails, so the message reads like a registry
// entry, such as C:\b\browser.exe,3, instead of raw bytes.
void PrintTo(const IconLocation& icon, std::ostream* os) {
    *os << ToUtf8(icon.file) << "," << icon.index;
}

namespace {

std::string Narrow(const std::wstring& text) {
    return ToUtf8(text);
}

// Works depth first, because RemoveDirectoryW takes away only empty folders. If the folder does
// not exist, the search and the removal both fail without effect, so it can be called before
// anything was created. Results are not reported.
void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = data.cFileName;
            // These two entries name the folder itself and its parent; following them would
            // recurse without end or leave the tree.
            if (name == L"." || name == L"..") continue;
            const std::wstring full = folder + L"\\" + name;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(full);
            } else {
                // DeleteFileW refuses read-only files, so the attributes are reset first.
                SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(full.c_str());
            }
        } while (FindNextFileW(find, &data));
        // The search handle is closed before the folder is removed, since an open one can keep the
        // folder in place.
        FindClose(find);
    }
    RemoveDirectoryW(folder.c_str());
}

// A temporary tree of folders and files, removed with everything in it.
class Scratch {
public:
    // The process id keeps test programs running at the same time apart. Two Scratch objects alive
    // in one process would share the same root, and the second would empty the first, so a test
    // holds one at a time.
    Scratch() {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // GetTempPathW returns a path that ends in a backslash, so the name is appended without a
        // separator.
        m_root = std::wstring(temp) + L"qiko-cmdline-" + std::to_wstring(GetCurrentProcessId());
        // An earlier run with the same process id may have ended without its destructor; its files
        // must not count as existing here.
        RemoveTree(m_root);
        CreateDirectoryW(m_root.c_str(), nullptr);
    }
    ~Scratch() { RemoveTree(m_root); }
    const std::wstring& root() const { return m_root; }
    // Only joins the names and touches nothing on disk, so tests also use it to spell paths that
    // must be missing.
    std::wstring operator/(const std::wstring& relative) const { return m_root + L"\\" + relative; }

    // Creates the file and every folder on its way; returns its full path.
    std::wstring File(const std::wstring& relative, const std::string& bytes = "x") const {
        const std::wstring full = *this / relative;
        // The search starts at the first character after the root's separator. For A\B\c.txt it
        // creates root\A, then root\A\B, and stops when no backslash is left, so the last part
        // never becomes a folder. Folders already there make CreateDirectoryW fail, which does no
        // harm.
        for (std::size_t pos = m_root.size() + 1; (pos = full.find(L'\\', pos)) != std::wstring::npos; ++pos)
            CreateDirectoryW(full.substr(0, pos).c_str(), nullptr);
        // CREATE_ALWAYS empties an existing file, so a second call with the same name replaces the
        // content.
        HANDLE h = CreateFileW(full.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
        DWORD wrote = 0;
        if (h != INVALID_HANDLE_VALUE) {
            WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr);
            CloseHandle(h);
        }
        return full;
    }
    // File creates folders for all parts but the last, so a placeholder file below the wanted
    // folder brings the folder itself into being. The folder is therefore not empty.
    std::wstring Folder(const std::wstring& relative) const {
        File(relative + L"\\.keep");
        return *this / relative;
    }

private:
    std::wstring m_root;
};

// The default value of a key under the classes root, set for the test and put back afterwards.
// It is written for the current user; where the classes root does not show the user's classes
// (Wine shows only the machine's), it is written for the machine as well.
class ClassesValue {
public:
    ClassesValue(const std::wstring& key, const std::wstring& value) : m_key(L"Software\\Classes\\" + key) {
        Apply(HKEY_CURRENT_USER, value);
        // The classes root is a merged view, so reading back through it shows whether the user's
        // value is visible. If not, a second Apply adds another entry to m_saved, and both are
        // undone later.
        if (Read(HKEY_CLASSES_ROOT, key) != value) Apply(HKEY_LOCAL_MACHINE, value);
    }
    // Undoes the writes in reverse order. An entry falls in one of three cases: the test made
    // keys, the key already had a value, or the key was there without a saved value.
    ~ClassesValue() {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (!it->firstCreated.empty()) {
                // Deletes from the outermost new key downwards, so no empty parent keys remain.
                // The second call removes the key itself should it still be there.
                RegDeleteTreeW(it->root, it->firstCreated.c_str());
                RegDeleteKeyW(it->root, it->firstCreated.c_str());
            } else if (it->hadValue) {
                Write(it->root, m_key, it->old);
            } else {
                // The key existed before, so only its default value goes; the key, its other
                // values and its subkeys stay.
                HKEY h = nullptr;
                if (RegOpenKeyExW(it->root, m_key.c_str(), 0, KEY_SET_VALUE, &h) == 0) {
                    RegDeleteValueW(h, nullptr);
                    RegCloseKey(h);
                }
            }
        }
    }
    // A copy would restore the same values a second time when it is destroyed.
    ClassesValue(const ClassesValue&) = delete;
    ClassesValue& operator=(const ClassesValue&) = delete;

    // Gives an empty string when the key or its default value is missing, is not a plain string,
    // or does not fit in 1024 characters with its terminator. RegGetValueW makes sure the result
    // is terminated.
    static std::wstring Read(HKEY root, const std::wstring& key) {
        wchar_t buffer[1024];
        DWORD size = sizeof buffer;
        if (RegGetValueW(root, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, buffer, &size) != 0) return {};
        return buffer;
    }

private:
    struct Saved {
        HKEY root;
        std::wstring firstCreated;  // the outermost key the test made, removed with all below it
        // This and the old text are filled in only when firstCreated is empty, since a key made by
        // the test had no earlier value.
        bool hadValue = false;
        std::wstring old;
    };
    static bool KeyExists(HKEY root, const std::wstring& key) {
        HKEY h = nullptr;
        if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &h) != 0) return false;
        RegCloseKey(h);
        return true;
    }
    // Creates the missing keys on the way. A refused write is not reported; the constructor
    // notices it for the user's classes by reading the value back.
    static void Write(HKEY root, const std::wstring& key, const std::wstring& value) {
        HKEY h = nullptr;
        if (RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr)) return;
        // The size is in bytes and includes the terminator, as REG_SZ data expects.
        RegSetValueExW(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(h);
    }
    // Records the earlier state before it writes, because afterwards a new key could not be told
    // from an old one.
    void Apply(HKEY root, const std::wstring& value) {
        Saved saved{root, {}, false, {}};
        // Looks for the outermost missing key, starting below Software\Classes so that this key
        // itself is never a candidate for removal. For http\DefaultIcon it tests ...\http first
        // and then the full key; if http is missing, that is what gets recorded, and its removal
        // takes DefaultIcon along. At the last part pos is npos, and substr then yields the whole
        // key.
        for (std::size_t pos = std::wstring(L"Software\\Classes\\").size();; ++pos) {
            pos = m_key.find(L'\\', pos);
            const std::wstring part = m_key.substr(0, pos);
            if (!KeyExists(root, part)) {
                saved.firstCreated = part;
                break;
            }
            if (pos == std::wstring::npos) break;
        }
        if (saved.firstCreated.empty()) {
            HKEY h = nullptr;
            if (RegOpenKeyExW(root, m_key.c_str(), 0, KEY_READ, &h) == 0) {
                wchar_t buffer[1024];
                DWORD size = sizeof buffer, type = 0;
                if (RegQueryValueExW(h, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) ==
                        0 &&
                    type == REG_SZ) {
                    saved.hadValue = true;
                    // RegQueryValueExW counts bytes and returns the data as stored, with or
                    // without a terminator. A four-character text usually arrives as 10 bytes, so
                    // five characters are copied and the trailing null is dropped.
                    saved.old.assign(buffer, size / sizeof(wchar_t));
                    if (!saved.old.empty() && saved.old.back() == L'\0') saved.old.pop_back();
                }
                RegCloseKey(h);
            }
        }
        Write(root, m_key, value);
        m_saved.push_back(std::move(saved));
    }

    std::wstring m_key;
    std::vector<Saved> m_saved;
};

// A file class of the test's own whose open command is the program.
class ScratchAssociation {
public:
    // Builds the chain the shell follows: the extension names the class, and the class holds the
    // open command with the quoted program and the document as %1.
    ScratchAssociation(const std::wstring& extension, const std::wstring& program)
        : m_class(L"QikoCmdlineTest" + std::to_wstring(GetCurrentProcessId())),
          m_command(m_class + L"\\shell\\open\\command", L"\"" + program + L"\" \"%1\""),
          m_extension(extension, m_class) {}

private:
    // Must be declared before the two values, because members are initialised in declaration order
    // and both initialisers read it.
    std::wstring m_class;
    ClassesValue m_command, m_extension;
};

// The line and folder are the values after the call, which may have expanded or completed them.
struct SplitResult {
    bool ok;
    std::wstring line, folder, file, args;
};

SplitResult Split(std::wstring line, std::wstring folder = L"", const std::wstring& programFolder = L"") {
    SplitResult r;
    r.ok = SplitCommandLineOnSystem(line, folder, r.file, r.args, programFolder);
    r.line = line;
    r.folder = folder;
    return r;
}

// Compares short paths in upper case, so long names, short names and different letter case count
// as one file. A missing file has an empty short path and equals nothing, not even itself.
bool SameFile(const std::wstring& a, const std::wstring& b) {
    const std::wstring sa = GetShortPath(a), sb = GetShortPath(b);
    return !sa.empty() && ToUpperText(sa) == ToUpperText(sb);
}

class CommandLines : public ::testing::Test {
protected:
    Scratch scratch;
    std::wstring programFolder;  // the folder of the program the rules run for
    // Runs even when an assertion ended the test early, so the variable does not reach the next
    // test.
    void TearDown() override { SetEnvironmentVariableW(L"QIKO_TEST_DIR", nullptr); }
};

TEST_F(CommandLines, UnquotedProgramsInFoldersWithBlanksKeepTheirArguments) {
    const std::wstring app = scratch.File(L"Program Files X\\My App\\app.exe");
    scratch.File(L"Program Files X\\My.exe");  // a shorter prefix that exists must not win
    auto r = Split(app + L"  one \"two three\"");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.file, app);
    // The blanks between an unquoted program and its arguments are dropped, here two of them.
    // After a quoted program the blank stays, as the next block shows.
    EXPECT_EQ(r.args, L"one \"two three\"");

    auto quoted = Split(L"\"" + app + L"\" -x");
    EXPECT_TRUE(quoted.ok);
    EXPECT_EQ(quoted.file, app);
    EXPECT_EQ(quoted.args, L" -x");

    // Without a closing quote the split fails and gives no file, although the program exists.
    auto unclosed = Split(L"\"" + app + L" -x");
    EXPECT_FALSE(unclosed.ok);
    EXPECT_EQ(unclosed.file, L"");
}

TEST_F(CommandLines, UnicodeFolderNamesSurvive) {
    const std::wstring app = scratch.File(L"\u00dcbung \u65e5\u672c \u0416\\t\u00f6\u00f6l.exe");
    auto r = Split(app + L" --name=\u0416");
    EXPECT_TRUE(r.ok) << Narrow(r.line);
    EXPECT_EQ(r.file, app);
    EXPECT_EQ(r.args, L"--name=\u0416");
    EXPECT_TRUE(FileExistsOnSystem(app, L""));
    EXPECT_EQ(GetParentFolderOnSystem(app), scratch / L"\u00dcbung \u65e5\u672c \u0416\\");
}

TEST_F(CommandLines, EnvironmentAndProgramFolderReferencesExpand) {
    const std::wstring app = scratch.File(L"Env Dir\\run.exe");
    ASSERT_TRUE(SetEnvironmentVariableW(L"QIKO_TEST_DIR", scratch.root().c_str()));
    auto r = Split(L"%qiko_test_dir%\\Env Dir\\run.exe -a %QIKO_TEST_DIR%", L"%QIKO_TEST_DIR%");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.line, app + L" -a " + scratch.root());
    EXPECT_EQ(r.folder, scratch.root() + L"\\");
    EXPECT_EQ(r.file, app);
    EXPECT_EQ(r.args, L"-a " + scratch.root());

    programFolder = scratch.root();
    auto own = Split(L"%QIKO%\\Env Dir\\run.exe", L"", programFolder);
    EXPECT_TRUE(own.ok);
    EXPECT_EQ(own.file, app);
    const std::wstring drive = scratch.root().substr(0, 1);
    EXPECT_EQ(ExpandVariablesOnSystem(L"%QIKOROOT%data", programFolder), drive + L":\\data");

    const std::wstring longValue(400, L'v');
    ASSERT_TRUE(SetEnvironmentVariableW(L"QIKO_TEST_DIR", longValue.c_str()));
    EXPECT_EQ(ExpandVariablesOnSystem(L"<%QIKO_TEST_DIR%>", programFolder), L"<" + longValue + L">");
    EXPECT_EQ(ExpandVariablesOnSystem(L"%QIKO_UNDEFINED_NAME%x", programFolder), L"%QIKO_UNDEFINED_NAME%x");
}

TEST_F(CommandLines, RelativeProgramIsFoundInTheWorkingFolder) {
    const std::wstring work = scratch.Folder(L"Work Dir");
    scratch.File(L"Work Dir\\local tool.exe");
    auto r = Split(L"local tool.exe -v file.txt", work);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.folder, work + L"\\");
    EXPECT_EQ(r.file, L"local tool.exe");
    EXPECT_EQ(r.args, L"-v file.txt");
    EXPECT_TRUE(FileExistsOnSystem(L"local tool.exe", work));
    EXPECT_FALSE(FileExistsOnSystem(L"local tool.exe", L""));
}

TEST_F(CommandLines, MissingProgramGivesNoFile) {
    auto r = Split(scratch / L"No Such\\thing.exe -a");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.file, L"");
    EXPECT_FALSE(IsRunnableOnSystem(scratch / L"No Such\\thing.exe", L"", programFolder));
}

TEST_F(CommandLines, DocumentsResolveThroughTheirExtensionAssociation) {
    const std::wstring viewer = scratch.File(L"Viewer Dir\\viewer.exe");
    const std::wstring doc = scratch.File(L"My Docs\\letter.qikotest");
    ScratchAssociation association(L".qikotest", viewer);

    const std::wstring program = FindExecutableFor(doc, L"", programFolder).program;
    EXPECT_TRUE(SameFile(program, viewer)) << Narrow(program);
    EXPECT_TRUE(IsRunnableOnSystem(L"letter.qikotest", scratch / L"My Docs\\", programFolder));

    auto r = Split(doc + L" /print");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.file, doc);
    EXPECT_EQ(r.args, L"/print");

    // The description names the program the document opens with only when the disk spells it
    // in mixed case; here it comes from the document's own name.
    EXPECT_EQ(MakeDescriptionOnSystem(doc, programFolder), L"Letter");

    // Not a program file, so it gives no icon source of its own.
    EXPECT_EQ(FindIconSourceOnSystem(L"letter.qikotest", scratch / L"My Docs", programFolder), doc);
    EXPECT_EQ(FindIconSourceOnSystem(L"missing.qikotest", scratch / L"My Docs", programFolder), L"");
}

TEST_F(CommandLines, BareSystemToolsResolveAgainstTheWindowsFolder) {
    CurrentFolderChange change;
    // Makes the current folder one without notepad.exe, so the name has to be resolved elsewhere,
    // and gives the check below a known folder to compare with.
    ASSERT_TRUE(change.To(scratch.root()));
    const std::wstring program = FindExecutableFor(L"notepad.exe", L"", programFolder).program;
    EXPECT_TRUE(SameFile(program, GetWindowsFolder() + L"\\notepad.exe")) << Narrow(program);
    // The current folder is the caller's again.
    wchar_t current[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, current);
    EXPECT_TRUE(SameFile(current, scratch.root()));
    // Goes back before the fixture removes the tree, because Windows does not delete a folder that
    // is a process's current one.
    EXPECT_TRUE(change.Back());
}

TEST_F(CommandLines, ShortcutWithoutProgramGivesItsTargetAndFillsTheItem) {
    const std::wstring target = scratch.File(L"Linked App\\linked.exe");
    const std::wstring work = scratch.Folder(L"Linked Work");
    const std::wstring link = scratch / L"Short Cuts\\go.lnk";
    // The folder has to exist before the shortcut is saved into it.
    scratch.Folder(L"Short Cuts");
    ShortcutFields fields;
    fields.target = target;
    fields.workingFolder = work;
    // Differs from the usual normal window, so a show command that was not read from the shortcut
    // would stand out.
    fields.showCommand = SW_SHOWMAXIMIZED;
    ASSERT_TRUE(CreateShortcut(L"test", link, fields));

    const ProgramLookup found = FindExecutableFor(link, L"", programFolder);
    const std::wstring& program = found.program;
    ASSERT_FALSE(program.empty());
    if (!found.fromShortcut) {
        // The shell itself knew a program for shortcuts; then the item is left alone.
        GTEST_SKIP() << "the shell resolves shortcuts itself: " << Narrow(program);
    }
    EXPECT_TRUE(SameFile(program, target)) << Narrow(program);
    EXPECT_TRUE(SameFile(found.target, target));
    EXPECT_TRUE(SameFile(found.workingFolder, work));
    // The show command as the shortcut reader gives it back.
    const auto stored = ReadShortcut(link);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(found.showCommand, stored->showCommand);

    // The same link is found by its bare name when its folder is passed separately.
    const std::wstring relative =
        FindExecutableFor(L"go.lnk", scratch / L"Short Cuts", programFolder).program;
    EXPECT_TRUE(SameFile(relative, target)) << Narrow(relative);
    // A link that does not exist gives no program and is not reported as coming from a shortcut.
    const ProgramLookup none = FindExecutableFor(scratch / L"Short Cuts\\none.lnk", L"", programFolder);
    EXPECT_EQ(none.program, L"");
    EXPECT_FALSE(none.fromShortcut);
}

TEST_F(CommandLines, MakeDescriptionPrefersTheMixedCaseNameOnDisk) {
    scratch.File(L"Tools Dir\\ToolName.exe");
    scratch.File(L"Tools Dir\\UPPER.EXE");
    EXPECT_EQ(MakeDescriptionOnSystem(scratch / L"tools dir\\toolname.exe -x", programFolder), L"ToolName");
    EXPECT_EQ(MakeDescriptionOnSystem(scratch / L"tools dir\\upper.exe", programFolder), L"Upper");
    EXPECT_EQ(MakeDescriptionOnSystem(L"C:", programFolder), L"C:");
}

TEST(PathHelpers, FoldersDrivesAndShortNames) {
    Scratch scratch;
    const std::wstring file = scratch.File(L"Long Folder Name\\some file.txt");
    EXPECT_TRUE(IsFolder(scratch / L"Long Folder Name"));
    EXPECT_FALSE(IsFolder(file));
    EXPECT_FALSE(IsFolder(L""));
    EXPECT_FALSE(IsFolder(scratch / L"missing"));

    EXPECT_EQ(GetParentFolderOnSystem(file), scratch / L"Long Folder Name\\");
    EXPECT_EQ(GetParentFolderOnSystem(scratch / L"Long Folder Name"), scratch / L"Long Folder Name");
    EXPECT_EQ(GetParentFolderOnSystem(scratch / L"missing\\x.txt"), L"");

    EXPECT_EQ(DriveTypeOf(L"C:"), static_cast<UINT>(DRIVE_FIXED));
    EXPECT_EQ(DriveTypeOf(L" C:\\ "), static_cast<UINT>(DRIVE_FIXED));
    EXPECT_EQ(DriveTypeOf(L"C:\\x"), 0u);
    EXPECT_EQ(DriveTypeOf(L"Q:"), 0u);  // no such drive in the test prefix

    const std::wstring shortPath = GetShortPath(file);
    EXPECT_FALSE(shortPath.empty());
    EXPECT_EQ(shortPath.find(L' '), std::wstring::npos) << Narrow(shortPath);
    EXPECT_EQ(GetShortPath(scratch / L"missing.txt"), L"");

    const std::wstring windows = GetWindowsFolder();
    EXPECT_TRUE(IsFolder(windows));
    EXPECT_NE(windows.back(), L'\\');
}

TEST(PathHelpers, CurrentFolderChangesComeBackInPairs) {
    Scratch scratch;
    const std::wstring inner = scratch.Folder(L"Inner \u00c4");
    wchar_t before[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, before);
    CurrentFolderChange change;
    EXPECT_FALSE(change.Back()) << "nothing to go back to yet";
    // Blanks around the folder name are trimmed before the change.
    ASSERT_TRUE(change.To(L"  " + inner + L"  "));
    wchar_t now[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, now);
    EXPECT_EQ(std::wstring(now), inner);
    EXPECT_TRUE(change.Back());
    GetCurrentDirectoryW(MAX_PATH, now);
    EXPECT_EQ(std::wstring(now), std::wstring(before));
    // A failed change reports false; the temporary object has nothing to undo.
    EXPECT_FALSE(CurrentFolderChange().To(scratch / L"missing"));
}

TEST(UrlIcons, DefaultIconOfTheAddressClass) {
    // The classes http and mailto are the system's; their values are put back afterwards.
    ClassesValue http(L"http\\DefaultIcon", L"C:\\b\\browser.exe,3");
    // Has no index after the file, unlike the http value, which covers the default of 0 further
    // down.
    ClassesValue mail(L"mailto\\DefaultIcon", L"C:\\m\\mail.exe");
    IconLocation icon;
    EXPECT_TRUE(GetUrlDefaultIcon(L"https://example.org", icon));
    EXPECT_EQ(icon, (IconLocation{L"C:\\b\\browser.exe", 3}));
    EXPECT_TRUE(GetUrlDefaultIcon(L"www.example.org", icon));
    EXPECT_EQ(icon, (IconLocation{L"C:\\b\\browser.exe", 3}));
    // The scheme is matched without regard to case.
    EXPECT_TRUE(GetUrlDefaultIcon(L"MAILTO:a@b.c", icon));
    EXPECT_EQ(icon, (IconLocation{L"C:\\m\\mail.exe", 0}));
    // Cleared so that the last comparison proves that failed calls leave the icon untouched.
    icon = {};
    EXPECT_FALSE(GetUrlDefaultIcon(L"C:\\x.exe", icon));
    // A leading blank is not trimmed, so this does not count as an address.
    EXPECT_FALSE(GetUrlDefaultIcon(L" http://x", icon));
    EXPECT_EQ(icon, IconLocation{});
}

TEST(FileHelpers, TextFilesKeepEveryCharacter) {
    Scratch scratch;
    const std::wstring ansiPath = scratch / L"plain.txt";
    const std::wstring widePath = scratch / L"\u65e5\u672c.txt";
    DWORD error = 0;
    ASSERT_TRUE(WriteTextFileQuiet(L"Zeile 1\r\nZeile 2", ansiPath, error));
    std::wstring text;
    ASSERT_TRUE(ReadTextFileQuiet(ansiPath, text, error));
    // The text went in without a final line end; writing and reading together add one.
    EXPECT_EQ(text, L"Zeile 1\r\nZeile 2\r\n");

    // The last character lies beyond 16 bits and takes two wchar_t units, so it checks that
    // surrogate pairs survive the round trip.
    const std::wstring unicode = L"\u65e5\u672c \u0416 \u20ac \U0001F600";
    ASSERT_TRUE(WriteTextFile(unicode, widePath, true));
    EXPECT_EQ(ReadTextFile(widePath, true), unicode + L"\r\n");

    // Replaces a longer old content completely.
    ASSERT_TRUE(WriteTextFileQuiet(L"x", widePath, error));
    EXPECT_EQ(ReadTextFile(widePath, true), L"x\r\n");

    EXPECT_FALSE(ReadTextFileQuiet(scratch / L"missing.txt", text, error));
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // The variable still held the first file's text, so a failed read must clear it.
    EXPECT_EQ(text, L"");
    EXPECT_FALSE(WriteTextFileQuiet(L"x", scratch / L"missing\\x.txt", error));
    // A missing folder gives a different code from the missing file above, so callers can tell the
    // two apart.
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST(FileHelpers, EqualityExistenceCopyAndDelete) {
    Scratch scratch;
    const std::wstring a = scratch.File(L"a.bin", std::string("12345", 5));
    const std::wstring b = scratch.File(L"b.bin", std::string("12345", 5));
    const std::wstring c = scratch.File(L"c.bin", std::string("12346", 5));  // differs in the partial group
    const std::wstring d = scratch.File(L"d.bin", std::string("1234", 4));
    const std::wstring e1 = scratch.File(L"e1.bin", ""), e2 = scratch.File(L"e2.bin", "");
    EXPECT_TRUE(FilesEqual(a, b));
    EXPECT_FALSE(FilesEqual(a, c));
    EXPECT_FALSE(FilesEqual(a, d));
    EXPECT_TRUE(FilesEqual(e1, e2));
    EXPECT_FALSE(FilesEqual(a, scratch / L"missing.bin"));

    const std::wstring fresh = scratch / L"new \u00e4.txt";
    EXPECT_TRUE(EnsureFileExists(fresh));
    EXPECT_TRUE(FileExistsOnSystem(fresh, L""));
    EXPECT_TRUE(EnsureFileExists(a));
    EXPECT_TRUE(FilesEqual(a, b)) << "an existing file is left as it is";
    EXPECT_FALSE(EnsureFileExists(scratch / L"missing\\x.txt"));

    const std::wstring copy = scratch / L"copy.bin";
    EXPECT_TRUE(CopyFileChecked(c, copy));
    EXPECT_TRUE(FilesEqual(c, copy));
    EXPECT_FALSE(CopyFileChecked(scratch / L"missing.bin", copy));
    EXPECT_TRUE(DeleteFileChecked(copy));
    EXPECT_FALSE(FileExistsOnSystem(copy, L""));
    EXPECT_FALSE(DeleteFileChecked(copy));

    EXPECT_GT(FreeDiskSpaceKB(L"C:\\"), 0u);
    EXPECT_EQ(FreeDiskSpaceKB(L"Q:\\"), 0u);
}

// Counts the pixels of one half of the strip that are not white.
int NonWhitePixels(HDC dc, int left) {
    // A half has 256 pixels at most. GetPixel returns CLR_INVALID outside the surface, which after
    // masking equals white, so such pixels are not counted.
    int count = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = left; x < left + 16; ++x)
            if ((GetPixel(dc, x, y) & 0xFFFFFF) != 0xFFFFFF) ++count;
    return count;
}

TEST(IconStrip, SmallShellIconWithItsMaskOnAThirtyTwoBySixteenSurface) {
    Scratch scratch;
    const std::wstring doc = scratch.File(L"Icon Dir\\note.txt");
    // BmpDCs is shared by the whole process, so the test compares against this starting count and
    // not against zero.
    const std::size_t before = BmpDCs.Count();

    HDC picture = nullptr;
    // A null handle asks for a new surface; the handle comes back through the same variable and is
    // passed in again for later drawings.
    ASSERT_TRUE(DrawFileIconStrip(picture, doc, L"", L""));
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(BmpDCs.Holds(picture));
    BITMAP bm{};
    ASSERT_TRUE(GetObjectW(GetCurrentObject(picture, OBJ_BITMAP), sizeof bm, &bm));
    EXPECT_EQ(bm.bmWidth, 32);
    EXPECT_EQ(bm.bmHeight, 16);
    // The strip holds the icon in columns 0 to 15 and its mask in columns 16 to 31.
    const int iconPixels = NonWhitePixels(picture, 0);
    const int maskPixels = NonWhitePixels(picture, 16);
    EXPECT_GT(iconPixels, 0);
    EXPECT_GT(maskPixels, 0);
    EXPECT_LT(maskPixels, 256) << "a mask leaves the icon's transparent corners white";

    // Drawing again replaces the surface instead of adding one.
    ASSERT_TRUE(DrawFileIconStrip(picture, L"note.txt", scratch / L"Icon Dir", L""));
    EXPECT_EQ(BmpDCs.Count(), before + 1);
    // A folder and then a bare drive take the same route as a file, still on one surface.
    ASSERT_TRUE(DrawFileIconStrip(picture, scratch / L"Icon Dir", L"", L""));
    EXPECT_GT(NonWhitePixels(picture, 0), 0);
    ASSERT_TRUE(DrawFileIconStrip(picture, L"C:", L"", L""));
    EXPECT_GT(NonWhitePixels(picture, 16), 0);
    EXPECT_EQ(BmpDCs.Count(), before + 1);
    // The surface belongs to the caller until it is deleted here; the count shows that nothing
    // else was left.
    BmpDCs.DeleteBDC(picture);
    EXPECT_EQ(BmpDCs.Count(), before);
}

// The program beside the tests whose icon is red at 16 pixels, blue at 32 and green at 48.
std::wstring SizedIconProgram() {
    wchar_t buffer[MAX_PATH * 4];
    // The returned length excludes the terminator, so exactly the path is copied before its last
    // part is replaced.
    const DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH * 4);
    const std::wstring own(buffer, n);
    return own.substr(0, own.rfind(L'\\')) + L"\\qiko_sized_icon_program.exe";
}

struct SizedIconCase {
    // The edge of one cell in pixels; the strip is two cells wide and one high.
    int cell;
    COLORREF inside;  // the colour of the image the icon should come from
};

// Close to the colour, as resampling blends the border's edge into the inside.
bool Near(COLORREF a, COLORREF b) {
    // Allows a difference of up to 8 in each of the three channels, far less than the distance
    // between the test's colours.
    const auto close = [](int x, int y) { return std::abs(x - y) <= 8; };
    return close(GetRValue(a), GetRValue(b)) && close(GetGValue(a), GetGValue(b)) &&
           close(GetBValue(a), GetBValue(b));
}

TEST(IconStrip, EachCellSizeTakesTheProgramsIconStoredAtThatSizeOrTheNextLarger) {
    const std::wstring program = SizedIconProgram();
    ASSERT_NE(GetFileAttributesW(program.c_str()), INVALID_FILE_ATTRIBUTES);
    // The test prefix is made without the usual file types; every Windows has this one.
    ClassesValue programs(L".exe", L"exefile");
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255), green = RGB(0, 160, 0);
    // Resampled ones (24, 40) keep the larger picture's colour; the 16-pixel one blown up would be red.
    const SizedIconCase cases[] = {{16, red}, {24, blue}, {32, blue}, {40, green}, {48, green}};
    const std::size_t before = BmpDCs.Count();
    HDC picture = nullptr;
    for (const SizedIconCase& c : cases) {
        // Adds the cell size to failure messages, since the same checks run for all five sizes.
        SCOPED_TRACE(c.cell);
        ASSERT_TRUE(DrawFileIconStrip(picture, program, L"", L"", c.cell));
        BITMAP bm{};
        ASSERT_TRUE(GetObjectW(GetCurrentObject(picture, OBJ_BITMAP), sizeof bm, &bm));
        EXPECT_EQ(bm.bmWidth, 2 * c.cell);
        EXPECT_EQ(bm.bmHeight, c.cell);
        // Samples the centre, away from the border. For a cell of 24 this is pixel 12 in the image
        // and 36 in the mask, and the strip's last pixel is at 47, 23.
        const int mid = c.cell / 2;
        EXPECT_PRED2(Near, GetPixel(picture, mid, mid) & 0xFFFFFF, c.inside);
        // The transparent border: white image, white mask; the inside's mask is black.
        EXPECT_EQ(GetPixel(picture, 0, 0) & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_EQ(GetPixel(picture, c.cell, 0) & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_EQ(GetPixel(picture, c.cell + mid, mid) & 0xFFFFFF, 0u);
        EXPECT_EQ(GetPixel(picture, 2 * c.cell - 1, c.cell - 1) & 0xFFFFFF, 0xFFFFFFu);
    }

    // A shortcut to the program shows the program's icon at the size asked for.
    Scratch scratch;
    scratch.Folder(L"Short Cuts");
    const std::wstring link = scratch / L"Short Cuts\\sized.lnk";
    ShortcutFields fields;
    fields.target = program;
    ASSERT_TRUE(CreateShortcut(L"test", link, fields));
    ASSERT_TRUE(DrawFileIconStrip(picture, link, L"", L"", 32));
    EXPECT_PRED2(Near, GetPixel(picture, 16, 16) & 0xFFFFFF, blue);
    // Column 48 is the centre of the mask half, 32 plus 16; black there means the icon is opaque
    // at that point.
    EXPECT_EQ(GetPixel(picture, 48, 16) & 0xFFFFFF, 0u);

    // One surface served all the sizes and the shortcut, so a single delete brings the count back
    // to its start.
    BmpDCs.DeleteBDC(picture);
    EXPECT_EQ(BmpDCs.Count(), before);
}

}  // namespace
