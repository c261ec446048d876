#include "core/settings_store.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <map>
#include <memory>

#include "core/settings_format.h"

namespace {

// In-memory files whose names may share one storage (hard links); operation number failAt
// fails, and with crash set the process "dies" there: nothing after it happens.
class FakeFileSystem : public FileSystem {
public:
    using Storage = std::shared_ptr<std::string>;
    // By name; a name used for writing gets a storage of its own.
    struct Names {
        std::map<std::wstring, Storage> map;
        std::string& operator[](const std::wstring& name) {
            Storage& s = map[name];
            if (!s) s = std::make_shared<std::string>();
            return *s;
        }
        std::size_t count(const std::wstring& name) const { return map.count(name); }
        std::size_t size() const { return map.size(); }
    };
    Names files;
    int failAt = -1;
    bool crash = false;
    int ops = 0;
    int made = 0;  // storages made anew by Rewrite

    bool ReadAll(const std::wstring& path, std::string& bytes) override {
        auto it = files.map.find(path);
        if (it == files.map.end()) return false;
        bytes = *it->second;
        return true;
    }
    bool Rewrite(const std::wstring& path, std::string_view bytes) override {
        Storage& s = files.map[path];
        // As the contract says: a storage another name shares is left to it.
        if (!s || s.use_count() > 1) {
            s = std::make_shared<std::string>();
            ++made;
        }
        if (Fails()) {
            // Torn: the first half written over what was there.
            const std::size_t half = bytes.size() / 2;
            *s = std::string(bytes.substr(0, half)) + (s->size() > half ? s->substr(half) : std::string());
            return false;
        }
        s->assign(bytes);
        return true;
    }
    bool Copy(const std::wstring& from, const std::wstring& to) override {
        if (Fails() || !files.count(from)) return false;
        files.map[to] = files.map[from];
        return true;
    }
    bool Replace(const std::wstring& from, const std::wstring& to) override {
        if (Fails() || !files.count(from)) return false;
        files.map[to] = files.map[from];
        files.map.erase(from);
        return true;
    }
    bool Remove(const std::wstring& path) override {
        if (Fails()) return false;
        return files.map.erase(path) > 0;
    }
    bool Exists(const std::wstring& path) override { return !dead && files.count(path) > 0; }

    // From now on operation number failAt (counted from here) is where the process dies.
    void CrashAt(int at) {
        ops = 0;
        failAt = at;
        crash = true;
        dead = false;
    }

private:
    bool Fails() {
        if (dead) return true;
        if (ops++ != failAt) return false;
        dead = crash;
        return true;
    }
    bool dead = false;
};

const std::wstring kPath = L"C:\\Qiko\\qiko.ini";

class SettingsStore : public ::testing::Test {
protected:
    void SetUp() override {
        NameLists(lists, true);
        lists[kButtonList].AddItem(Item{L"New", L"notepad.exe"});
        oldBytes = "; old settings\r\n[Button]\r\nDesc=Old\r\n";
        newBytes = EncodeSettingsText(FormatSettingsText(lists, options), latin1);
    }
    ItemLists lists;
    Options options;
    Latin1Codec latin1;
    std::string oldBytes, newBytes;
};

const std::wstring kBackup = L"C:\\Qiko\\qiko-bak.ini";

// What a folder can hold when a save starts: the backup may be missing, a file of its own, or
// (after a save interrupted between making the backup and moving the new file in) a second
// name of the settings file; a temporary file may be left over.
enum class Start { NoBackup, OwnBackup, BackupSharesTheFile, LeftOverTemporary };

void Prepare(FakeFileSystem& fs, Start start, const std::string& settings) {
    fs.files[kPath] = settings;
    if (start == Start::OwnBackup || start == Start::LeftOverTemporary) fs.files[kBackup] = "older";
    if (start == Start::BackupSharesTheFile) fs.files.map[kBackup] = fs.files.map[kPath];
    if (start == Start::LeftOverTemporary) fs.files[TempPathOf(kPath)] = "half a save";
}

constexpr Start kStarts[] = {Start::NoBackup, Start::OwnBackup, Start::BackupSharesTheFile,
                             Start::LeftOverTemporary};

TEST_F(SettingsStore, SaveKeepsThePreviousContentAsBackupInTheOldBackupsStorage) {
    for (Start start : kStarts) {
        SCOPED_TRACE(static_cast<int>(start));
        FakeFileSystem fs;
        Prepare(fs, start, oldBytes);
        ASSERT_TRUE(SaveSettingsFile(fs, latin1, kPath, lists, options));
        EXPECT_EQ(fs.files[kPath], newBytes);
        EXPECT_EQ(fs.files[kBackup], oldBytes);
        EXPECT_EQ(fs.files.size(), 2u);  // no temporary file left
        // The backup before last took the new content; only without one of its own is a
        // storage made.
        const bool ownStorage = start == Start::OwnBackup || start == Start::LeftOverTemporary;
        EXPECT_EQ(fs.made, ownStorage ? 0 : 1);

        // And so on: each save's backup is the save before.
        lists[kButtonList].AddItem(Item{L"Second"});
        ASSERT_TRUE(SaveSettingsFile(fs, latin1, kPath, lists, options));
        EXPECT_EQ(fs.files[kBackup], newBytes);
        EXPECT_EQ(fs.files[kPath], EncodeSettingsText(FormatSettingsText(lists, options), latin1));
        EXPECT_EQ(fs.made, ownStorage ? 0 : 1);
        EXPECT_EQ(fs.files.size(), 2u);
        lists[kButtonList].RemoveItem(lists[kButtonList].Count() - 1);
    }
}

TEST_F(SettingsStore, FirstSaveNeedsNoPreviousFile) {
    FakeFileSystem fs;
    ASSERT_TRUE(SaveSettingsFile(fs, latin1, kPath, lists, options));
    EXPECT_EQ(fs.files[kPath], newBytes);
}

TEST_F(SettingsStore, CrashAtAnyPointLeavesOldOrNewContentInFull) {
    ItemLists newer = lists;
    newer[kMainMenuList].AddItem(Item{L"Newer"});
    const std::string newerBytes = FormatSettingsBytes(newer, options, latin1);
    for (Start start : kStarts) {
        for (int failAt = 0; failAt < 8; ++failAt) {
            // Then the next run's save, crashing at any point too (or not at all): it finds
            // what the first crash left and must not tear the file either.
            for (int nextFailAt = 0; nextFailAt <= 8; ++nextFailAt) {
                SCOPED_TRACE(testing::Message() << "start " << static_cast<int>(start) << ", crash at operation "
                                                << failAt << ", then at " << nextFailAt);
                FakeFileSystem fs;
                Prepare(fs, start, oldBytes);
                fs.CrashAt(failAt);
                SaveSettingsFile(fs, latin1, kPath, lists, options);
                ASSERT_TRUE(fs.files.count(kPath));
                const std::string now = fs.files[kPath];
                ASSERT_TRUE(now == oldBytes || now == newBytes);
                // The new content is in place only once the previous one is the backup.
                if (now == newBytes) {
                    EXPECT_EQ(fs.files[kBackup], oldBytes);
                }

                fs.CrashAt(nextFailAt);
                const bool saved = SaveSettingsFile(fs, latin1, kPath, newer, options);
                const std::string after = fs.files[kPath];
                EXPECT_TRUE(after == now || after == newerBytes);
                if (saved) {
                    EXPECT_EQ(after, newerBytes);
                    EXPECT_EQ(fs.files[kBackup], now);
                }
            }
        }
    }
}

TEST_F(SettingsStore, FailedWriteLeavesTheFileAndReportsIt) {
    for (Start start : kStarts) {
        for (int failAt : {1, 3}) {  // writing the new content, or moving it into place
            SCOPED_TRACE(testing::Message() << "start " << static_cast<int>(start) << ", failing " << failAt);
            FakeFileSystem fs;
            Prepare(fs, start, oldBytes);
            fs.failAt = failAt;
            EXPECT_FALSE(SaveSettingsFile(fs, latin1, kPath, lists, options));
            EXPECT_EQ(fs.files[kPath], oldBytes);
            EXPECT_FALSE(fs.files.count(TempPathOf(kPath)));
            // What is left as the backup is whole: the file's content.
            EXPECT_EQ(fs.files[kBackup], oldBytes);
        }
    }
}

TEST_F(SettingsStore, FailedBackupDoesNotStopTheSave) {
    FakeFileSystem fs;
    fs.files[kPath] = oldBytes;
    fs.failAt = 2;  // the copy to the backup
    EXPECT_TRUE(SaveSettingsFile(fs, latin1, kPath, lists, options));
    EXPECT_EQ(fs.files[kPath], newBytes);
}

TEST_F(SettingsStore, UnicodeTextSurvivesSaveAndLoad) {
    lists[kButtonList].AddItem(Item{L"\u6F22\u5B57 \U0001F600", L"C:\\\u0416\\app.exe"});
    FakeFileSystem fs;
    ASSERT_TRUE(SaveSettingsFile(fs, latin1, kPath, lists, options));
    EXPECT_EQ(fs.files[kPath].substr(0, 3), std::string(kUtf8Bom));
    ItemLists back;
    NameLists(back, true);
    Options o;
    ASSERT_EQ(LoadSettingsFile(fs, latin1, kPath, back, o, {}), SettingsLoad::Read);
    ASSERT_EQ(back[kButtonList].Count(), 2);
    EXPECT_EQ(back[kButtonList].At(1).Desc, L"\u6F22\u5B57 \U0001F600");
    EXPECT_EQ(back[kButtonList].At(1).Path, L"C:\\\u0416\\app.exe");
}

TEST_F(SettingsStore, UnreadableFileLeavesListsEmptyAndOptionsAlone) {
    FakeFileSystem fs;
    options.Hole = true;
    options.TransparencyIdx = 3;
    EXPECT_EQ(LoadSettingsFile(fs, latin1, kPath, lists, options, {}), SettingsLoad::NotOpened);
    EXPECT_EQ(lists[kButtonList].Count(), 0);
    EXPECT_TRUE(options.Hole);
    EXPECT_EQ(options.TransparencyIdx, 3);
}

TEST_F(SettingsStore, FileWithNothingKnownIsReportedAndLeavesListsEmpty) {
    FakeFileSystem fs;
    const char binary[] = "\x7F" "ELF\0\0\x01[Button]x\r\nDesc=not read\r\n";
    fs.files[kPath] = std::string(binary, sizeof binary - 1);
    fs.files[L"C:\\Qiko\\empty.ini"] = "";
    EXPECT_EQ(LoadSettingsFile(fs, latin1, kPath, lists, options, {}), SettingsLoad::NotSettings);
    for (const auto& l : lists) EXPECT_EQ(l.Count(), 0);
    // The probe tells the same without touching the program's lists.
    lists[kButtonList].AddItem(Item{L"Kept"});
    EXPECT_EQ(ProbeSettingsFile(fs, latin1, kPath), SettingsLoad::NotSettings);
    EXPECT_EQ(ProbeSettingsFile(fs, latin1, L"C:\\Qiko\\empty.ini"), SettingsLoad::Empty);
    EXPECT_EQ(ProbeSettingsFile(fs, latin1, L"C:\\Qiko\\missing.ini"), SettingsLoad::NotOpened);
    EXPECT_EQ(lists[kButtonList].Count(), 1);
}

// An import takes only a file that holds settings: an empty one (a failed copy) would replace
// the whole configuration with nothing. A start reads it as the empty configuration it is.
TEST_F(SettingsStore, FileWithoutAnySectionOrOptionIsTold) {
    const struct {
        std::string bytes;
        SettingsLoad load;
    } cases[] = {
        {"", SettingsLoad::Empty},
        {"\r\n   \r\n\r\n", SettingsLoad::Empty},
        {"; Zelvorant V1.00\r\n\r\n\r\n", SettingsLoad::Empty},
        {"\xEF\xBB\xBF", SettingsLoad::Empty},  // a UTF-8 mark and nothing else
        {std::string("\xFF\xFE\r\0\n\0", 6), SettingsLoad::Empty},  // a blank UTF-16 line
        {"Unknown=1\r\n", SettingsLoad::NotSettings},
        {"[Settings]\r\n", SettingsLoad::Read},
        {"ToolTip=1", SettingsLoad::Read},
        {"; comment\r\n[Button]\r\n", SettingsLoad::Read},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        FakeFileSystem fs;
        fs.files[kPath] = c.bytes;
        EXPECT_EQ(ProbeSettingsFile(fs, latin1, kPath), c.load);
        lists[kButtonList].AddItem(Item{L"Before"});
        EXPECT_EQ(LoadSettingsFile(fs, latin1, kPath, lists, options, {}), c.load);
        if (c.load != SettingsLoad::Read)
            for (const auto& l : lists) EXPECT_EQ(l.Count(), 0);
    }
}

// An export writes its own backup, named after its whole file name, and cache images named as a
// start on it reads them, and never one of the active file's; the active file keeps its names.
TEST(SettingsFileNames, ExportNeverReachesTheActiveFilesNames) {
    const std::wstring active = L"C:\\Qiko\\qiko.ini";
    const SettingsFileNames own = ActiveFileNames(active);
    EXPECT_EQ(own.backup, L"C:\\Qiko\\qiko-bak.ini");
    EXPECT_EQ(own.temp, L"C:\\Qiko\\qiko.ini.new");
    EXPECT_EQ(own.barCache, L"C:\\Qiko\\qiko.bmp");
    EXPECT_EQ(own.menuCache, L"C:\\Qiko\\qikoM.bmp");
    const struct {
        const wchar_t* exported;
        const wchar_t* active;
        SettingsFileNames names;
    } cases[] = {
        // The images as a start on the exported file reads them, unless they are the active file's.
        {L"C:\\Qiko\\qiko.txt", L"C:\\Qiko\\qiko.ini",
         {L"C:\\Qiko\\qiko.txt-bak.ini", L"C:\\Qiko\\qiko.txt.new", L"", L""}},
        {L"C:\\Qiko\\other.txt", L"C:\\Qiko\\qiko.ini",
         {L"C:\\Qiko\\other.txt-bak.ini", L"C:\\Qiko\\other.txt.new", L"C:\\Qiko\\other.bmp",
          L"C:\\Qiko\\otherM.bmp"}},
        {L"D:\\Other\\qiko.ini", L"C:\\Qiko\\qiko.ini",
         {L"D:\\Other\\qiko.ini-bak.ini", L"D:\\Other\\qiko.ini.new", L"D:\\Other\\qiko.bmp",
          L"D:\\Other\\qikoM.bmp"}},
        {L"C:\\QIKO\\QIKO.TXT", L"C:\\Qiko\\qiko.ini", {L"C:\\QIKO\\QIKO.TXT-bak.ini", L"C:\\QIKO\\QIKO.TXT.new", L"", L""}},
        // The active file under another case is the active file: its own names.
        {L"c:/qiko/QIKO.INI", L"C:\\Qiko\\qiko.ini",
         {L"C:\\Qiko\\qiko-bak.ini", L"C:\\Qiko\\qiko.ini.new", L"C:\\Qiko\\qiko.bmp",
          L"C:\\Qiko\\qikoM.bmp"}},
        // The active file's base as a name: its backup and images would be the active file's.
        {L"C:\\Qiko\\QIKO", L"C:\\Qiko\\qiko.ini", {L"", L"C:\\Qiko\\QIKO.new", L"", L""}},
        {L"C:\\Qiko\\qiko", L"C:\\Qiko\\qikoM.ini",
         {L"C:\\Qiko\\qiko-bak.ini", L"C:\\Qiko\\qiko.new", L"C:\\Qiko\\qiko.bmp", L""}},
        // ... or the active file itself, or its temporary file.
        {L"C:\\Qiko\\x", L"C:\\Qiko\\x-bak.ini",
         {L"", L"C:\\Qiko\\x.new", L"C:\\Qiko\\x.bmp", L"C:\\Qiko\\xM.bmp"}},
        {L"C:\\Qiko\\a.txt", L"C:\\Qiko\\a.txt.new", {L"", L"C:\\Qiko\\a.txt.new~", L"C:\\Qiko\\a.bmp", L"C:\\Qiko\\aM.bmp"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.exported, c.exported + std::wcslen(c.exported)));
        const SettingsFileNames names = ExportFileNames(c.exported, c.active);
        EXPECT_EQ(names.backup, c.names.backup);
        EXPECT_EQ(names.temp, c.names.temp);
        EXPECT_EQ(names.barCache, c.names.barCache);
        EXPECT_EQ(names.menuCache, c.names.menuCache);
    }
}

// Without a backup name the export is written all the same, and nothing else is touched.
TEST_F(SettingsStore, SaveWithoutBackupNameWritesOnlyTheFile) {
    FakeFileSystem fs;
    fs.files[kPath] = oldBytes;
    fs.files[kBackup] = "active backup";
    const std::wstring exported = L"C:\\Qiko\\qiko";
    fs.files[exported] = "old export";
    SettingsScratch scratch;
    ASSERT_TRUE(SaveSettingsFile(fs, latin1, exported, ExportFileNames(exported, kPath), lists, options, scratch));
    EXPECT_EQ(fs.files[exported], newBytes);
    EXPECT_EQ(fs.files[kBackup], "active backup");
    EXPECT_EQ(fs.files[kPath], oldBytes);
    EXPECT_EQ(fs.files.size(), 3u) << "no temporary file is left";
}

// A reload builds its items in the storage of the ones it replaces: nothing of those may
// show through, whether the file has fewer, more or shorter items.
TEST_F(SettingsStore, ReloadKeepsNothingOfTheItemsItReplaces) {
    FakeFileSystem fs;
    fs.files[kPath] =
        "[Button]\r\nDesc=b1\r\n[Button]\r\nPath=p2\r\n[Button]\r\nDesc=b3\r\n[Button]\r\n"
        "[ClipboardItem]\r\nDesc=c1\r\nText=x\r\n[ClipboardItem]\r\nDesc=c2\r\n"
        "[MenuItem]\r\nDesc=m1\r\nText=y\r\n";
    ItemLists fresh;
    NameLists(fresh, true);
    Options freshOptions;
    ASSERT_EQ(LoadSettingsFile(fs, latin1, kPath, fresh, freshOptions, {}), SettingsLoad::Read);

    const std::wstring longText(300, L'o');
    const Item full{longText, longText + L"\r\n" + longText, longText, longText, 2, longText, 77, 0x241};
    for (auto& list : lists) list.Clear();
    lists[kButtonList].AddItem(full);  // fewer than the file holds
    for (int i = 0; i < 5; ++i) lists[kClipboardList].AddItem(full);  // more than it holds
    lists[kAutostartList].AddItem(full);  // none in the file
    ASSERT_EQ(LoadSettingsFile(fs, latin1, kPath, lists, options, {}), SettingsLoad::Read);
    for (int l = 0; l < kListCount; ++l) {
        SCOPED_TRACE(l);
        ASSERT_EQ(lists[l].Count(), fresh[l].Count());
        for (int i = 0; i < lists[l].Count(); ++i) EXPECT_EQ(lists[l].At(i), fresh[l].At(i)) << i;
    }
    // A file that cannot be read still leaves the lists empty.
    EXPECT_EQ(LoadSettingsFile(fs, latin1, L"C:\\Qiko\\missing.ini", lists, options, {}), SettingsLoad::NotOpened);
    for (const auto& list : lists) EXPECT_EQ(list.Count(), 0);
}

// The running program keeps one scratch for all its loads and saves: whatever it held from
// the last one must not show in the next, whether the files grow, shrink or fail to read.
TEST_F(SettingsStore, KeptScratchGivesWhatFreshBuffersGive) {
    FakeFileSystem fs;
    const std::wstring longText(500, L'q');
    ItemLists big;
    NameLists(big, true);
    for (int i = 0; i < 40; ++i) {
        big[kButtonList].AddItem(Item{longText + std::to_wstring(i), longText, longText, L"**1", 1, longText, 3, 7});
        big[kClipboardList].AddItem(Item{L"c", longText + L"\r\n" + longText});
    }
    fs.files[L"C:\\Qiko\\big.ini"] = FormatSettingsBytes(big, options, latin1);
    fs.files[L"C:\\Qiko\\small.ini"] = newBytes;
    fs.files[L"C:\\Qiko\\other.ini"] = "[MenuItem]\r\nDesc=m\r\n[Settings]\r\nHole=1\r\n";

    SettingsScratch scratch;
    ItemLists kept;
    NameLists(kept, true);
    Options keptOptions;
    for (const wchar_t* name : {L"big.ini", L"small.ini", L"missing.ini", L"big.ini", L"other.ini", L"small.ini"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
        const std::wstring path = std::wstring(L"C:\\Qiko\\") + name;
        ItemLists fresh;
        NameLists(fresh, true);
        Options freshOptions = keptOptions;
        const SettingsLoad expected = LoadSettingsFile(fs, latin1, path, fresh, freshOptions, {});
        ASSERT_EQ(LoadSettingsFile(fs, latin1, path, kept, keptOptions, {}, scratch), expected);
        for (int l = 0; l < kListCount; ++l) {
            ASSERT_EQ(kept[l].Count(), fresh[l].Count()) << l;
            for (int i = 0; i < kept[l].Count(); ++i) EXPECT_EQ(kept[l].At(i), fresh[l].At(i)) << l << " " << i;
        }
        // A save through the same scratch writes what a fresh save writes.
        ASSERT_TRUE(SaveSettingsFile(fs, latin1, kPath, kept, keptOptions, scratch));
        EXPECT_EQ(fs.files[kPath], FormatSettingsBytes(fresh, freshOptions, latin1));
    }
}

TEST(SettingsPaths, KeptAsideNamesCarryTheTime) {
    EXPECT_EQ(KeptAsidePathOf(L"C:\\a\\qiko.ini", 2024, 3, 7, 9, 5, 2, 1), L"C:\\a\\qiko-unreadable-20240307-090502.ini");
    EXPECT_EQ(KeptAsidePathOf(L"C:\\a\\my.cfg", 2024, 12, 31, 23, 59, 59, 3),
              L"C:\\a\\my-unreadable-20241231-235959-3.ini");
}

TEST(SettingsPaths, OutsideVersionsKeptBesideCarryTheTime) {
    EXPECT_EQ(OutsideKeptPathOf(L"C:\\a\\qiko.ini", 2024, 3, 7, 9, 5, 2, 1), L"C:\\a\\qiko-outside-20240307-090502.ini");
    EXPECT_EQ(OutsideKeptPathOf(L"C:\\a\\my.cfg", 2024, 12, 31, 23, 59, 59, 2),
              L"C:\\a\\my-outside-20241231-235959-2.ini");
}

TEST(SettingsPaths, DeriveFromTheBase) {
    EXPECT_EQ(BackupPathOf(L"C:\\a\\qiko.ini"), L"C:\\a\\qiko-bak.ini");
    EXPECT_EQ(BarCachePathOf(L"C:\\a\\qiko.ini"), L"C:\\a\\qiko.bmp");
    EXPECT_EQ(MenuCachePathOf(L"C:\\a\\qiko.ini"), L"C:\\a\\qikoM.bmp");
    EXPECT_EQ(SettingsBase(L"C:\\a\\noext"), L"C:\\a\\noext");
    EXPECT_EQ(SettingsBase(L"x.y.ini"), L"x.y");
}

}  // namespace
