#include "core/settings_store.h"

#include <gtest/gtest.h>

#include <map>

#include "core/settings_format.h"

namespace {

// In-memory files; operation number failAt fails, and with crash set the
// process "dies" there: nothing after it happens.
class FakeFileSystem : public FileSystem {
public:
    std::map<std::wstring, std::string> files;
    int failAt = -1;
    bool crash = false;
    int ops = 0;

    bool ReadAll(const std::wstring& path, std::string& bytes) override {
        auto it = files.find(path);
        if (it == files.end()) return false;
        bytes = it->second;
        return true;
    }
    bool WriteDurably(const std::wstring& path, std::string_view bytes) override {
        if (Fails()) {
            files[path] = std::string(bytes.substr(0, bytes.size() / 2));  // torn write
            return false;
        }
        files[path] = std::string(bytes);
        return true;
    }
    bool Copy(const std::wstring& from, const std::wstring& to) override {
        if (Fails() || !files.count(from)) return false;
        files[to] = files[from];
        return true;
    }
    bool Replace(const std::wstring& from, const std::wstring& to) override {
        if (Fails() || !files.count(from)) return false;
        files[to] = files[from];
        files.erase(from);
        return true;
    }
    bool Remove(const std::wstring& path) override {
        if (Fails()) return false;
        return files.erase(path) > 0;
    }
    bool Exists(const std::wstring& path) override { return !dead && files.count(path) > 0; }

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

TEST_F(SettingsStore, SaveKeepsThePreviousContentAsBackup) {
    FakeFileSystem fs;
    fs.files[kPath] = oldBytes;
    fs.files[L"C:\\Qiko\\qiko-bak.ini"] = "older";
    ASSERT_TRUE(SaveSettingsFile(fs, latin1, kPath, lists, options));
    EXPECT_EQ(fs.files[kPath], newBytes);
    EXPECT_EQ(fs.files[L"C:\\Qiko\\qiko-bak.ini"], oldBytes);
    EXPECT_EQ(fs.files.size(), 2u);  // no temporary file left
}

TEST_F(SettingsStore, FirstSaveNeedsNoPreviousFile) {
    FakeFileSystem fs;
    ASSERT_TRUE(SaveSettingsFile(fs, latin1, kPath, lists, options));
    EXPECT_EQ(fs.files[kPath], newBytes);
}

TEST_F(SettingsStore, CrashAtAnyPointLeavesOldOrNewContentInFull) {
    for (int failAt = 0; failAt < 10; ++failAt) {
        FakeFileSystem fs;
        fs.files[kPath] = oldBytes;
        fs.failAt = failAt;
        fs.crash = true;
        SaveSettingsFile(fs, latin1, kPath, lists, options);
        ASSERT_TRUE(fs.files.count(kPath)) << "crash at operation " << failAt;
        const std::string& now = fs.files[kPath];
        EXPECT_TRUE(now == oldBytes || now == newBytes) << "crash at operation " << failAt;
    }
}

TEST_F(SettingsStore, FailedWriteChangesNothingAndReportsIt) {
    for (int failAt : {0, 3}) {  // writing the new content, or moving it into place
        FakeFileSystem fs;
        fs.files[kPath] = oldBytes;
        fs.failAt = failAt;
        EXPECT_FALSE(SaveSettingsFile(fs, latin1, kPath, lists, options)) << failAt;
        EXPECT_EQ(fs.files[kPath], oldBytes);
        EXPECT_FALSE(fs.files.count(TempPathOf(kPath))) << failAt;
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
    EXPECT_EQ(ProbeSettingsFile(fs, latin1, L"C:\\Qiko\\empty.ini"), SettingsLoad::Read);
    EXPECT_EQ(ProbeSettingsFile(fs, latin1, L"C:\\Qiko\\missing.ini"), SettingsLoad::NotOpened);
    EXPECT_EQ(lists[kButtonList].Count(), 1);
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

TEST(SettingsPaths, DeriveFromTheBase) {
    EXPECT_EQ(BackupPathOf(L"C:\\a\\qiko.ini"), L"C:\\a\\qiko-bak.ini");
    EXPECT_EQ(BarCachePathOf(L"C:\\a\\qiko.ini"), L"C:\\a\\qiko.bmp");
    EXPECT_EQ(MenuCachePathOf(L"C:\\a\\qiko.ini"), L"C:\\a\\qikoM.bmp");
    EXPECT_EQ(SettingsBase(L"C:\\a\\noext"), L"C:\\a\\noext");
    EXPECT_EQ(SettingsBase(L"x.y.ini"), L"x.y");
}

}  // namespace
