#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cwctype>
#include <memory>
#include <utility>
#include <vector>

#include "core/lists.h"
#include "core/program_state.h"
#include "core/settings_format.h"
#include "core/settings_store.h"
#include "win/settings_win.h"
#include "core/text_codec.h"
#include "win/win_file_system.h"
#include "core/file_dialog_rules.h"
#include "../box_watcher.h"
#include "core/texts.h"
#include "../temp_folder.h"
#include "../test_support.h"

namespace {

// The result of ReadAll is dropped, so a failed read shows only in the bytes the caller compares.
std::string ReadBytes(const std::wstring& path) {
    std::string bytes;
    WinFileSystem().ReadAll(path, bytes);
    return bytes;
}

// A failed assertion leaves only this helper; the calling test is marked as failed but runs on.
void WriteBytes(const std::wstring& path, const std::string& bytes) {
    ASSERT_TRUE(WinFileSystem().WriteDurably(path, bytes));
}

// The files' names matching pattern in folder.
std::vector<std::wstring> FilesMatching(const std::wstring& folder, const std::wstring& pattern) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    UniqueHandle<FindTraits> find(FindFirstFileW((folder + L"\\" + pattern).c_str(), &data));
    if (find) {
        // FindFirstFileW has already filled in the first match, so the name is taken before the
        // next one is asked for.
        do names.push_back(data.cFileName);
        while (FindNextFileW(find.get(), &data));
    }
    return names;
}

class SettingsFiles : public ::testing::Test {
protected:
    void SetUp() override { NameLists(state.Lists, true); }
    TempFolder folder{L"qiko-settings"};
    ProgramState state;
    // Built from state, so it must be declared after it.
    SettingsFile settings{state};
};

// A message box takes the front window and the keyboard focus, which every window of its desktop
// shares: the tests that show one run with a desktop to themselves.
class SettingsMessages : public SettingsFiles {};

TEST_F(SettingsFiles, AnsiTextIsWrittenInTheCodePageAndReadBack) {
    // Wine's default code page here is 1252, where u-umlaut is the single byte FC.
    ASSERT_EQ(GetACP(), 1252u);
    state.Lists[kButtonList].AddItem(Item{L"B\u00FCro", L"C:\\Programme\\b\u00FCro.exe", L"", L"**3", 1, L"", 1, 0});
    std::wstring ini = folder / L"qiko.ini";
    ASSERT_TRUE(settings.Write(ini));
    std::string bytes = ReadBytes(ini);
    // rfind with position 0 can only match at the very start, so a result of 0 means the file
    // begins with this text.
    EXPECT_EQ(bytes.rfind("; Zelvorant V1.00\r\n\r\n\r\n[Button]\r\nDesc=B\xFCro\r\n", 0), 0u);

    // Emptied so that the count of 1 below comes from the file and not from the item added above.
    for (auto& l : state.Lists) l.Clear();
    settings.Load(ini);
    ASSERT_EQ(state.Lists[kButtonList].Count(), 1);
    EXPECT_EQ(state.Lists[kButtonList].At(0).Path, L"C:\\Programme\\b\u00FCro.exe");
    // Written again, the file is identical byte for byte.
    ASSERT_TRUE(settings.Write(ini));
    EXPECT_EQ(ReadBytes(ini), bytes);
}

TEST_F(SettingsFiles, TextOutsideTheCodePageIsWrittenAsUtf8) {
    // Neither the Cyrillic name nor the Chinese folder exists in code page 1252.
    state.Lists[kButtonList].AddItem(Item{L"\u0420\u0435\u0434\u0430\u043A\u0442\u043E\u0440", L"C:\\\u6F22\\e.exe"});
    std::wstring ini = folder / L"qiko.ini";
    ASSERT_TRUE(settings.Write(ini));
    // The UTF-8 byte order mark, by which the encoding can be told when the file is loaded.
    EXPECT_EQ(ReadBytes(ini).substr(0, 3), "\xEF\xBB\xBF");
    for (auto& l : state.Lists) l.Clear();
    settings.Load(ini);
    ASSERT_EQ(state.Lists[kButtonList].Count(), 1);
    EXPECT_EQ(state.Lists[kButtonList].At(0).Desc, L"\u0420\u0435\u0434\u0430\u043A\u0442\u043E\u0440");
    EXPECT_EQ(state.Lists[kButtonList].At(0).Path, L"C:\\\u6F22\\e.exe");
}

TEST_F(SettingsFiles, BestFitCharactersAreNotFlattened) {
    // "ā" has a best-fit "a" in code page 1252; the file must keep the real character.
    state.Lists[kButtonList].AddItem(Item{L"M\u0101ori"});
    std::wstring ini = folder / L"qiko.ini";
    ASSERT_TRUE(settings.Write(ini));
    for (auto& l : state.Lists) l.Clear();
    settings.Load(ini);
    // The macron survives only if the text was not squeezed into the code page.
    EXPECT_EQ(state.Lists[kButtonList].At(0).Desc, L"M\u0101ori");
}

TEST_F(SettingsFiles, SaveMakesTheBackupAndLeavesNoTemporaryFile) {
    std::wstring ini = folder / L"qiko.ini";
    // Gives the save an earlier file to turn into the backup.
    WriteBytes(ini, "; previous\r\n");
    state.Lists[kMainMenuList].AddItem(Item{L"Calc", L"calc.exe"});
    ASSERT_TRUE(settings.Save(ini));
    EXPECT_EQ(ReadBytes(folder / L"qiko-bak.ini"), "; previous\r\n");
    EXPECT_NE(ReadBytes(ini).find("[MenuItem]\r\nDesc=Calc\r\n"), std::string::npos);
    // The content is first written under this passing name, which must be gone once the save is
    // through.
    EXPECT_EQ(GetFileAttributesW((ini + L".new").c_str()), INVALID_FILE_ATTRIBUTES);
}

// The file's identity on its volume, to tell a file written over in place from a new one.
std::uint64_t FileIndexOf(const std::wstring& path) {
    // No access rights are requested, which is enough to query the file, and full sharing lets it
    // open beside other handles.
    UniqueFile file(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, 0, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    // 0 stands for a file that could not be opened or queried; it is no real identity to compare.
    if (!file || !GetFileInformationByHandle(file.get(), &info)) return 0;
    // Widened before the shift, as shifting a 32-bit value by 32 is undefined.
    return (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
}

TEST_F(SettingsFiles, RewriteWritesOverInPlaceButNeverThroughASecondName) {
    const std::wstring name = folder / L"file.ini";
    const std::wstring other = folder / L"other.ini";
    WinFileSystem fs;
    ASSERT_TRUE(fs.Rewrite(name, std::string(5000, 'a')));  // made
    const std::uint64_t index = FileIndexOf(name);
    // Without this check, two failed queries would later pass as the same file.
    ASSERT_NE(index, 0u);
    // Shorter and longer: exactly the new bytes, in the same file.
    for (const std::string& bytes : {std::string("short\r\n"), std::string(9000, 'b'), std::string()}) {
        // The sizes go from 5000 to 7, 9000 and 0 bytes, so a tail left over from longer content
        // would show in the comparison.
        ASSERT_TRUE(fs.Rewrite(name, bytes));
        EXPECT_EQ(ReadBytes(name), bytes);
        EXPECT_EQ(FileIndexOf(name), index);
    }
    // A second name of the same storage keeps the content it had.
    WriteBytes(name, "; kept\r\n");
    ASSERT_TRUE(CreateHardLinkW(other.c_str(), name.c_str(), nullptr));
    // Both names now lead to one file, so writing in place would change the other name too.
    // Rewrite has to give this name a file of its own.
    ASSERT_TRUE(fs.Rewrite(name, "; new\r\n"));
    EXPECT_EQ(ReadBytes(name), "; new\r\n");
    EXPECT_EQ(ReadBytes(other), "; kept\r\n");
    // A read-only leftover is ours to write.
    ASSERT_TRUE(SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(fs.Rewrite(name, "; again\r\n"));
    EXPECT_EQ(ReadBytes(name), "; again\r\n");
}

// Stage takes over the spare file under the passing name, Write fills it and MoveTo puts it in the
// target's place. The four kinds of spare show when its storage may be reused.
TEST_F(SettingsFiles, StagedFileTakesTheSparesOwnStorageOnly) {
    const std::wstring spare = folder / L"spare.ini";
    const std::wstring name = folder / L"file.ini.new";
    const std::wstring target = folder / L"file.ini";
    const std::wstring other = folder / L"other.ini";
    enum class Spare { Own, SharedWithAnotherName, ReadOnly, Missing };
    for (Spare kind : {Spare::Own, Spare::SharedWithAnotherName, Spare::ReadOnly, Spare::Missing}) {
        SCOPED_TRACE(static_cast<int>(kind));
        // The target exists in every round, so MoveTo has to replace a file.
        WriteBytes(target, "; previous\r\n");
        // Far longer than the 7 bytes written later, so storage that was reused but not cut to
        // length would show.
        if (kind != Spare::Missing) WriteBytes(spare, std::string(3000, 's'));
        if (kind == Spare::SharedWithAnotherName) ASSERT_TRUE(CreateHardLinkW(other.c_str(), spare.c_str(), nullptr));
        if (kind == Spare::ReadOnly) ASSERT_TRUE(SetFileAttributesW(spare.c_str(), FILE_ATTRIBUTE_READONLY));
        // Read before Stage, because the spare's name is gone afterwards. For a missing spare it
        // is 0 and is not compared.
        const std::uint64_t spareIndex = FileIndexOf(spare);
        WinFileSystem fs;
        std::unique_ptr<StagedFile> staged = fs.Stage(spare, name);
        // The name disappears for each kind of spare, already before anything is written.
        EXPECT_EQ(GetFileAttributesW(spare.c_str()), INVALID_FILE_ATTRIBUTES);
        ASSERT_TRUE(staged->Write("; new\r\n"));
        ASSERT_TRUE(staged->MoveTo(target));
        EXPECT_EQ(ReadBytes(target), "; new\r\n");
        EXPECT_EQ(GetFileAttributesW(name.c_str()), INVALID_FILE_ATTRIBUTES);
        // The same identity under the target's name proves that the spare's storage was used
        // again.
        if (kind == Spare::Own || kind == Spare::ReadOnly) EXPECT_EQ(FileIndexOf(target), spareIndex);
        if (kind == Spare::SharedWithAnotherName) {
            // Another name still leads to this spare, so the new content must go into a fresh file
            // or it would overwrite that name's content.
            EXPECT_NE(FileIndexOf(target), spareIndex);
            EXPECT_EQ(ReadBytes(other), std::string(3000, 's'));
            ASSERT_TRUE(DeleteFileW(other.c_str()));
        }
    }
    // Given up before the move: the content stays under the passing name, which is free again.
    WriteBytes(spare, "; spare\r\n");
    {
        WinFileSystem fs;
        std::unique_ptr<StagedFile> staged = fs.Stage(spare, name);
        // The staged file is destroyed at the end of this block without a move, as when a save is
        // abandoned halfway.
        ASSERT_TRUE(staged->Write("; half\r\n"));
    }
    EXPECT_EQ(ReadBytes(name), "; half\r\n");
    // Deleting would fail if a handle without delete sharing were still open, so this also shows
    // that the staged file let go.
    EXPECT_TRUE(DeleteFileW(name.c_str()));
    EXPECT_EQ(ReadBytes(target), "; new\r\n");
}

TEST_F(SettingsFiles, EachSaveKeepsTheSaveBeforeAsBackupWithoutANewFile) {
    const std::wstring ini = folder / L"qiko.ini";
    const std::wstring backup = folder / L"qiko-bak.ini";
    WriteBytes(ini, "; previous\r\n");
    // There was no backup before this save. Only now do both files exist, so their identities can
    // be recorded.
    ASSERT_TRUE(settings.Save(ini));
    // From the second save on, the two files' storages take turns.
    const std::uint64_t files[] = {FileIndexOf(ini), FileIndexOf(backup)};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Read before the save, since this is what the backup must hold afterwards.
        const std::string before = ReadBytes(ini);
        state.Lists[kButtonList].AddItem(Item{L"B" + std::to_wstring(i)});
        ASSERT_TRUE(settings.Save(ini));
        EXPECT_EQ(ReadBytes(backup), before);
        EXPECT_NE(ReadBytes(ini).find("Desc=B" + std::to_string(i) + "\r\n"), std::string::npos);
        // Each save swaps the two storages. For i = 0 the settings sit in files[1] and the backup
        // in files[0]; for i = 1 it is the reverse, and i = 2 is like i = 0.
        EXPECT_EQ(FileIndexOf(ini), files[(i + 1) % 2]);
        EXPECT_EQ(FileIndexOf(backup), files[i % 2]);
        EXPECT_EQ(GetFileAttributesW((ini + L".new").c_str()), INVALID_FILE_ATTRIBUTES);
    }
}

TEST_F(SettingsFiles, FailedSaveLeavesThePreviousFile) {
    std::wstring ini = folder / L"qiko.ini";
    WriteBytes(ini, "; previous\r\n");
    // The temporary file's name is taken by a folder, so the new content cannot be written.
    ASSERT_TRUE(CreateDirectoryW((ini + L".new").c_str(), nullptr));
    state.Lists[kButtonList].AddItem(Item{L"X"});
    // The old file is untouched because new content goes to the passing name first and replaces
    // nothing until it is complete.
    EXPECT_FALSE(settings.Write(ini));
    EXPECT_EQ(ReadBytes(ini), "; previous\r\n");
    RemoveDirectoryW((ini + L".new").c_str());

    // A missing folder is not created; the write fails.
    EXPECT_FALSE(settings.Write(folder / L"missing\\qiko.ini"));
}

TEST_F(SettingsFiles, LowColourRunDeletesTheCachedImages) {
    std::wstring ini = folder / L"qiko.ini";
    // Both names derive from the settings file's name. Only their presence is checked, so two
    // bytes will do.
    WriteBytes(folder / L"qiko.bmp", "BM");
    WriteBytes(folder / L"qikoM.bmp", "BM");
    state.LowColorSeen = true;
    ASSERT_TRUE(settings.Save(ini));
    EXPECT_EQ(GetFileAttributesW((folder / L"qiko.bmp").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesW((folder / L"qikoM.bmp").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(SettingsFiles, StartWithoutFileBeginsEmptyAndAsksForASave) {
    state.AppPath = folder.path();
    state.IniPath = folder / L"other.ini";
    // Cleared beforehand so that only LoadAtStart can have set it.
    state.SavePending = false;
    state.Opt.ToolTip = false;
    // Neither the named file nor the default one exists in the fresh folder.
    settings.LoadAtStart();
    EXPECT_TRUE(state.SavePending);
    EXPECT_EQ(state.Lists[kButtonList].Count(), 0);
    EXPECT_EQ(state.Opt.TransparencyIdx, 0);
}

TEST_F(SettingsFiles, StartFallsBackToTheDefaultFileButSavesToTheNamedOne) {
    state.AppPath = folder.path();
    state.IniPath = folder / L"other.ini";
    WriteBytes(folder / L"qiko.ini", "[Button]\r\nDesc=FromDefault\r\n[Settings]\r\nToolTip=1\r\n");
    state.SavePending = false;
    settings.LoadAtStart();
    // The settings came from the default file, so the named one still has to be written.
    EXPECT_TRUE(state.SavePending);
    ASSERT_EQ(state.Lists[kButtonList].Count(), 1);
    EXPECT_TRUE(state.Opt.ToolTip);
    // Takes its path from state.IniPath, which still holds the named file although another one was
    // read.
    settings.SaveActive();
    EXPECT_FALSE(state.SavePending);
    EXPECT_NE(ReadBytes(state.IniPath).find("Desc=FromDefault"), std::string::npos);
}

TEST_F(SettingsFiles, NotepadsUnicodeAndUtf8FilesReadAsTheirText) {
    const std::wstring text =
        L"[Button]\r\nDesc=\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC\r\nPath=C:\\\u6F22\u5B57\\a.exe\r\n"
        L"[Settings]\r\nToolTip=1\r\n";
    std::string le("\xFF\xFE"), be("\xFE\xFF");
    // wchar_t has 16 bits here and each of these characters fits into one unit. U+6F22, for
    // example, becomes 22 6F in little endian and 6F 22 in big endian.
    for (wchar_t c : text) {
        le += static_cast<char>(c & 0xFF);
        le += static_cast<char>(c >> 8);
        be += static_cast<char>(c >> 8);
        be += static_cast<char>(c & 0xFF);
    }
    // Turns each CR LF pair into a lone CR by skipping the LF, and copies all other bytes as they
    // are.
    const std::string crOnlyUtf8 = [&] {
        std::string bytes = ToUtf8(text);
        std::string out;
        for (std::size_t i = 0; i < bytes.size(); ++i)
            if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) out += bytes[i];
            else out += '\r', ++i;
        return out;
    }();
    const std::pair<const char*, std::string> files[] = {
        {"UTF-16 LE", le}, {"UTF-16 BE", be}, {"UTF-8 without mark", ToUtf8(text)}, {"UTF-8, CR only", crOnlyUtf8}};
    const std::wstring ini = folder / L"qiko.ini";
    for (const auto& [what, bytes] : files) {
        SCOPED_TRACE(what);
        WriteBytes(ini, bytes);
        // Reset so that ToolTip must come from this round's file. The lists are left alone, so the
        // count of 1 in later rounds shows that Load replaces their items and does not append.
        state.Opt = Options{};
        EXPECT_EQ(settings.Load(ini), SettingsLoad::Read);
        ASSERT_EQ(state.Lists[kButtonList].Count(), 1);
        EXPECT_EQ(state.Lists[kButtonList].At(0).Desc, L"\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC");
        EXPECT_EQ(state.Lists[kButtonList].At(0).Path, L"C:\\\u6F22\u5B57\\a.exe");
        EXPECT_TRUE(state.Opt.ToolTip);
    }
}

TEST_F(SettingsFiles, StartKeepsAFileThatIsNoSettingsFileWhereNoSaveReachesIt) {
    state.AppPath = folder.path();
    state.IniPath = folder / L"qiko.ini";
    // The length is given because the data contains NUL bytes, at the first of which a plain
    // literal would end.
    const std::string garbage("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\x01\0", 20);
    WriteBytes(state.IniPath, garbage);
    state.SavePending = false;
    settings.LoadAtStart();
    EXPECT_TRUE(state.SavePending) << "the empty configuration is to take the file's place";
    for (const auto& l : state.Lists) EXPECT_EQ(l.Count(), 0);
    // The kept file's name has a varying middle part, so it is looked up by pattern.
    const auto kept = FilesMatching(folder.path(), L"qiko-unreadable-*.ini");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadBytes(folder / kept[0]), garbage);
    EXPECT_FALSE(WinFileSystem().Exists(state.IniPath)) << "moved, not copied";
    EXPECT_NE(settings.StartNotice().find(folder / kept[0]), std::wstring::npos) << "the notice names the kept file";

    // Saves come and go; the kept file stays as it was.
    for (int save = 0; save < 3; ++save) {
        state.Lists[kButtonList].AddItem(Item{L"B" + std::to_wstring(save)});
        settings.SaveActive();
    }
    // Equal lists mean that no save renamed the kept file or added a second one.
    EXPECT_EQ(FilesMatching(folder.path(), L"qiko-unreadable-*.ini"), kept);
    EXPECT_EQ(ReadBytes(folder / kept[0]), garbage);
    // The active name now holds a newly written settings file.
    EXPECT_EQ(ReadBytes(state.IniPath).rfind("; Zelvorant V1.00\r\n", 0), 0u);
}

TEST_F(SettingsMessages, UnreadableFileIsToldOnceFromTheMessageLoopInTheLanguageChosenAfterReading) {
    state.AppPath = folder.path();
    state.IniPath = folder / L"qiko.ini";
    WriteBytes(state.IniPath, std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\x01\0", 20));
    UniqueWindow owner(CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                       nullptr));
    ASSERT_TRUE(owner);
    BoxWatcher boxes;
    settings.LoadAtStart(owner.get());
    EXPECT_TRUE(boxes.Texts().empty()) << "the start is not held up by the message";
    state.IsEnglish = false;  // as the start sequence chooses it after reading
    Pump(1500);
    const std::wstring german = settings.StartNotice();
    EXPECT_EQ(german.rfind(std::wstring(Text(TextId::SettingsKeptAside, false)), 0), 0u);
    EXPECT_EQ(boxes.Texts(), std::vector<std::wstring>{german});
}

TEST_F(SettingsFiles, StartFromAnEmptyFileIsANormalStart) {
    // What "/ini=" leaves for a new name: a file of no bytes.
    for (const std::string bytes : {"", "; only a comment\r\n\r\n"}) {
        state.AppPath = folder.path();
        state.IniPath = folder / L"new.ini";
        WriteBytes(state.IniPath, bytes);
        state.SavePending = false;
        settings.LoadAtStart();
        // An empty configuration read from an existing file is no change, so nothing is pending
        // and the file keeps its bytes.
        EXPECT_FALSE(state.SavePending);
        EXPECT_EQ(ReadBytes(state.IniPath), bytes);
        EXPECT_TRUE(FilesMatching(folder.path(), L"*-unreadable-*").empty());
    }
}

// INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing file would seem
// to have any attribute.
bool HasAttribute(const std::wstring& path, DWORD attribute) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & attribute);
}

// Any failed query counts as missing, including a path whose folder does not exist.
bool Missing(const std::wstring& path) { return GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES; }

const std::wstring kSaveFailedText{Text(TextId::ErrorSavingIni, true)};

TEST_F(SettingsMessages, ReadOnlyActiveFileIsNeverReplacedAndSaysSoOnce) {
    const std::wstring ini = folder / L"qiko.ini";
    const std::string locked = "; locked by the user\r\n[Settings]\r\nToolTip=0\r\n";
    WriteBytes(ini, locked);
    ASSERT_TRUE(SetFileAttributesW(ini.c_str(), FILE_ATTRIBUTE_READONLY));
    state.IniPath = ini;
    state.Lists[kButtonList].AddItem(Item{L"Changed"});
    BoxWatcher boxes;
    for (int save = 0; save < 3; ++save) {
        state.SavePending = true;
        settings.SaveActive();
        // The change lives on in memory and is still waiting.
        EXPECT_TRUE(state.SavePending);
    }
    EXPECT_EQ(ReadBytes(ini), locked);
    EXPECT_TRUE(HasAttribute(ini, FILE_ATTRIBUTE_READONLY)) << "the read-only attribute was lost";
    EXPECT_TRUE(Missing(folder / L"qiko-bak.ini"));
    EXPECT_TRUE(Missing(ini + L".new"));
    // The file named with its whole path, as a settings file named by /ini= may lie anywhere.
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::wstring>{ini + L" is read-only: changes will not be kept. Clear its "
                                              L"read-only attribute to let the bar save them."});

    // The user lifts the lock while the bar runs: the waiting change is written at the next save.
    ASSERT_TRUE(SetFileAttributesW(ini.c_str(), FILE_ATTRIBUTE_NORMAL));
    settings.SaveActive();
    EXPECT_FALSE(state.SavePending);
    EXPECT_NE(ReadBytes(ini).find("Desc=Changed"), std::string::npos);
    EXPECT_EQ(ReadBytes(folder / L"qiko-bak.ini"), locked);
    // Locked again later in the run: kept again, without a second message.
    ASSERT_TRUE(SetFileAttributesW(ini.c_str(), FILE_ATTRIBUTE_READONLY));
    const std::string second = ReadBytes(ini);
    state.Lists[kButtonList].AddItem(Item{L"Later"});
    state.SavePending = true;
    settings.SaveActive();
    EXPECT_EQ(ReadBytes(ini), second);
    EXPECT_TRUE(state.SavePending);
    Pump(100);
    EXPECT_EQ(boxes.Texts().size(), 1u);
}

TEST_F(SettingsMessages, FailingSaveSpeaksOncePerStreakAndKeepsTheChangePending) {
    // A folder holds the settings file's name, so the file cannot be written.
    const std::wstring ini = folder / L"qiko.ini";
    ASSERT_TRUE(CreateDirectoryW(ini.c_str(), nullptr));
    state.IniPath = ini;
    state.Lists[kButtonList].AddItem(Item{L"Kept"});
    BoxWatcher boxes;
    state.SavePending = true;
    settings.SaveActive();
    settings.SaveActive();
    EXPECT_TRUE(state.SavePending) << "a failed save dropped the change";
    EXPECT_EQ(boxes.Texts(), std::vector<std::wstring>{kSaveFailedText});

    // The obstacle goes: the next save writes the waiting change, quietly.
    ASSERT_TRUE(RemoveDirectoryW(ini.c_str()));
    settings.SaveActive();
    EXPECT_FALSE(state.SavePending);
    EXPECT_NE(ReadBytes(ini).find("Desc=Kept"), std::string::npos);
    EXPECT_EQ(boxes.Texts().size(), 1u);

    // After that success a new failure is told again.
    ASSERT_TRUE(DeleteFileW(ini.c_str()));
    ASSERT_TRUE(CreateDirectoryW(ini.c_str(), nullptr));
    state.SavePending = true;
    settings.SaveActive();
    EXPECT_TRUE(state.SavePending);
    Pump(100);
    EXPECT_EQ(boxes.Texts(), (std::vector<std::wstring>{kSaveFailedText, kSaveFailedText}));
    RemoveDirectoryW(ini.c_str());
}

// A timer procedure gets no context pointer, so the test passes its objects and counters through
// globals.
int g_timerSaves = 0;
int g_timerExportsWritten = 0;
std::wstring g_exportPath;
SettingsFile* g_timerSettings = nullptr;  // the test's settings file, for the timer procedure
void CALLBACK SaveFromTimer(HWND, UINT, UINT_PTR id, DWORD) noexcept {
    SettingsFile& settings = *g_timerSettings;
    // Boxes opened inside boxes would nest without end; the timer gives up after a while.
    if (++g_timerSaves >= 40) KillTimer(nullptr, id);
    // Both calls arrive while the outer SaveActive still waits in its message box, so each of them
    // has to be refused.
    settings.SaveActive();
    if (settings.Save(g_exportPath)) ++g_timerExportsWritten;
}

TEST_F(SettingsMessages, TimerFiringInsideTheSaveMessageDoesNotSaveAgain) {
    const std::wstring ini = folder / L"qiko.ini";
    ASSERT_TRUE(CreateDirectoryW(ini.c_str(), nullptr));
    state.IniPath = ini;
    state.SavePending = true;
    g_timerSaves = 0;
    g_timerExportsWritten = 0;
    g_exportPath = folder / L"export.ini";
    g_timerSettings = &settings;
    // The message stays open for many periods of a timer that saves, as the position timer does.
    BoxWatcher boxes(800);
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, SaveFromTimer);
    ASSERT_NE(timer, 0u);
    settings.SaveActive();
    KillTimer(nullptr, timer);
    EXPECT_FALSE(settings.SaveRunning());
    EXPECT_GE(g_timerSaves, 5) << "the timer did not run inside the message box";
    // An export asked for inside the box is refused as well; afterwards it goes through.
    EXPECT_EQ(g_timerExportsWritten, 0);
    EXPECT_TRUE(Missing(g_exportPath));
    EXPECT_TRUE(settings.Save(g_exportPath));
    EXPECT_EQ(boxes.MostOpen(), 1u);
    EXPECT_EQ(boxes.Texts(), std::vector<std::wstring>{kSaveFailedText});
    EXPECT_TRUE(state.SavePending);
    RemoveDirectoryW(ini.c_str());
}

TEST_F(SettingsFiles, ReadOnlyBackupLeftOverIsReplaced) {
    const std::wstring ini = folder / L"qiko.ini";
    const std::wstring backup = folder / L"qiko-bak.ini";
    WriteBytes(ini, "; previous\r\n");
    WriteBytes(backup, "; stale\r\n");
    // A plain replace or delete fails on a read-only file, so the save has to deal with the
    // attribute first.
    ASSERT_TRUE(SetFileAttributesW(backup.c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(settings.Save(ini));
    EXPECT_EQ(ReadBytes(backup), "; previous\r\n");
    // The new backup is as writable as the file it was made from, so the next save replaces it.
    EXPECT_FALSE(HasAttribute(backup, FILE_ATTRIBUTE_READONLY));
}

}  // namespace

namespace {

// An export beside the active file, under the active file's base with another extension, writes
// its own backup and cache images: the active file's stay byte for byte as they were.
TEST_F(SettingsFiles, ExportBesideTheActiveFileLeavesItsBackupAndImagesAlone) {
    state.IniPath = folder / L"qiko.ini";
    WriteBytes(state.IniPath, "; active\r\n[Button]\r\nDesc=Active\r\n");
    WriteBytes(folder / L"qiko-bak.ini", "; the active file's backup\r\n");
    WriteBytes(folder / L"qiko.bmp", "BM the active bar");
    WriteBytes(folder / L"qikoM.bmp", "BM the active menu icons");
    const std::wstring exported = folder / L"qiko.txt";
    WriteBytes(exported, "; what the export replaces\r\n");
    state.Lists[kButtonList].AddItem(Item{L"Exported"});
    std::vector<std::wstring> cacheImages;
    SaveContext context;
    context.writeCacheImages = [&](const std::wstring& bar, const std::wstring& menu) {
        cacheImages = {bar, menu};
        WriteBytes(bar, "BM exported bar");
        WriteBytes(menu, "BM exported menu icons");
    };
    for (int exportNumber = 0; exportNumber < 2; ++exportNumber) {
        SCOPED_TRACE(exportNumber);
        ASSERT_TRUE(settings.Export(exported, context));
        EXPECT_NE(ReadBytes(exported).find("Desc=Exported"), std::string::npos);
        EXPECT_EQ(ReadBytes(folder / L"qiko-bak.ini"), "; the active file's backup\r\n");
        EXPECT_EQ(ReadBytes(folder / L"qiko.bmp"), "BM the active bar");
        EXPECT_EQ(ReadBytes(folder / L"qikoM.bmp"), "BM the active menu icons");
        EXPECT_EQ(ReadBytes(state.IniPath), "; active\r\n[Button]\r\nDesc=Active\r\n");
        // A start on qiko.txt would read qiko.bmp, the active file's image: none is written.
        EXPECT_TRUE(cacheImages.empty());
    }
    // Another name gets the images a start on it reads.
    ASSERT_TRUE(settings.Export(folder / L"other.txt", context));
    EXPECT_EQ(cacheImages, (std::vector<std::wstring>{folder / L"other.bmp", folder / L"otherM.bmp"}));
    // The export's own backup holds what the second export replaced: the first one.
    EXPECT_NE(ReadBytes(folder / L"qiko.txt-bak.ini").find("Desc=Exported"), std::string::npos);
    EXPECT_TRUE(FilesMatching(folder.path(), L"*.new*").empty());
}

// The active file is known by what it is, not by how its name is spelt.
TEST_F(SettingsFiles, SameFileKnowsTheActiveFileUnderEverySpelling) {
    const std::wstring active = folder / L"Long Settings Name.ini";
    WriteBytes(active, "[Settings]\r\n");
    WriteBytes(folder / L"other.ini", "[Settings]\r\n");
    wchar_t shortName[MAX_PATH] = {};
    ASSERT_NE(GetShortPathNameW(active.c_str(), shortName, MAX_PATH), 0u);
    ASSERT_FALSE(SameFilePath(shortName, active)) << "the short name spells the file another way";
    std::wstring upper = active;
    for (wchar_t& c : upper) c = static_cast<wchar_t>(towupper(c));
    const struct {
        std::wstring path;
        bool same;
    } cases[] = {
        {active, true},
        {shortName, true},
        {active + L".", true},
        {upper, true},
        {folder.path() + L"\\.\\Long Settings Name.ini", true},
        {folder / L"other.ini", false},
        // Neither can be opened: their names decide.
        {folder / L"missing.ini", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
        EXPECT_EQ(SameFile(c.path, active), c.same);
    }
    EXPECT_TRUE(SameFile(folder / L"missing.ini", folder / L"MISSING.INI"));
    EXPECT_FALSE(SameFile(folder / L"missing.ini", folder / L"missing2.ini"));
}

}  // namespace
