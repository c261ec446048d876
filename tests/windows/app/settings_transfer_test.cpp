#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "app/program.h"
#include "app/settings_transfer.h"
#include "core/lists.h"
#include "core/program_state.h"
#include "core/texts.h"
#include "win/message_box.h"
#include "win/win_file_system.h"
#include "win/win_handles.h"
#include "../box_watcher.h"
#include "../temp_folder.h"

namespace {

std::string ReadBytes(const std::wstring& path) {
    std::string bytes;
    WinFileSystem().ReadAll(path, bytes);
    return bytes;
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
    ASSERT_TRUE(WinFileSystem().WriteDurably(path, bytes));
}

const std::string kActiveBytes = "[Button]\r\nDesc=Active\r\n[Settings]\r\nToolTip=1\r\n";

// The import after the file dialog, with the program's active settings file in a folder of its
// own; the message boxes are read and closed with OK (the import's question too).
class ImportFile : public ::testing::Test {
protected:
    void SetUp() override {
        NameLists(state.Lists, true);
        state.IsEnglish = true;
        state.AppPath = folder.path();
        state.IniPath = folder / L"Active Settings.ini";
        WriteBytes(state.IniPath, kActiveBytes);
        state.Lists[kButtonList].AddItem(Item{L"Active"});
        state.SavePending = false;
    }
    // The boxes the import showed.
    std::vector<std::wstring> Import(const std::wstring& path) {
        BoxWatcher boxes;
        ImportSettingsFile(program, path);
        return boxes.Texts();
    }
    void ExpectNothingChanged() {
        ASSERT_EQ(state.Lists[kButtonList].Count(), 1);
        EXPECT_EQ(state.Lists[kButtonList].At(0).Desc, L"Active");
        EXPECT_FALSE(state.SavePending);
        EXPECT_EQ(ReadBytes(state.IniPath), kActiveBytes);
    }
    TempFolder folder{L"qiko-import"};
    ProgramState state;
    Program program{state};
};

std::wstring Told(const std::wstring& path, TextId id) { return path + std::wstring(Text(id, true)); }

// A failed copy leaves a file of no bytes; taken as settings it would replace every item and
// option with nothing.
TEST_F(ImportFile, FileWithoutSettingsIsRefusedAndTheConfigurationStays) {
    const std::pair<const wchar_t*, std::string> files[] = {
        {L"empty.ini", ""}, {L"blank.ini", "\r\n   \r\n"}, {L"comment.ini", "; Zelvorant V1.00\r\n\r\n\r\n"}};
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(std::string(name, name + wcslen(name)));
        const std::wstring path = folder / name;
        WriteBytes(path, bytes);
        EXPECT_EQ(Import(path), std::vector<std::wstring>{Told(path, TextId::ImportNotSettings)});
        ExpectNothingChanged();
    }
    // A file with settings is taken after the question.
    const std::wstring good = folder / L"good.ini";
    WriteBytes(good, "[Button]\r\nDesc=Imported\r\n");
    EXPECT_EQ(Import(good), std::vector<std::wstring>{std::wstring(Text(TextId::ImportReplacesAll, true))});
    ASSERT_EQ(state.Lists[kButtonList].Count(), 1);
    EXPECT_EQ(state.Lists[kButtonList].At(0).Desc, L"Imported");
}

// However the name reaches the active file, it is the active file.
TEST_F(ImportFile, ActiveFileUnderAnotherSpellingIsRefused) {
    wchar_t shortName[MAX_PATH] = {};
    ASSERT_NE(GetShortPathNameW(state.IniPath.c_str(), shortName, MAX_PATH), 0u);
    std::wstring otherCase = state.IniPath;
    for (wchar_t& c : otherCase) c = static_cast<wchar_t>(towlower(c));
    for (const std::wstring& path : {std::wstring(shortName), state.IniPath + L".", otherCase}) {
        SCOPED_TRACE(std::string(path.begin(), path.end()));
        EXPECT_EQ(Import(path), std::vector<std::wstring>{Told(path, TextId::ActiveIniCannotImport)});
        ExpectNothingChanged();
    }
}

// A file another program holds open cannot be read: that is what the user is told, with the
// system's reason, not that it holds no settings.
TEST_F(ImportFile, FileHeldOpenByAnotherProgramIsToldAsUnreadable) {
    const std::wstring path = folder / L"held.ini";
    WriteBytes(path, "[Button]\r\nDesc=Held\r\n");
    UniqueFile held(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(held);
    EXPECT_EQ(Import(path),
              std::vector<std::wstring>{Told(path, TextId::ImportNotRead) + SystemErrorText(ERROR_SHARING_VIOLATION)});
    ExpectNothingChanged();
}

}  // namespace
