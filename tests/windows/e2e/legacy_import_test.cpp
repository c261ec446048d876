// A first start after an older version that kept its configuration in the registry: with no
// settings file, qiko.exe takes the old lists and options over and writes them as its new file;
// with a settings file, the registry is not looked at.
#include <string>
#include <vector>

#include "e2e_support.h"

namespace e2e {
namespace {

constexpr wchar_t kLegacyRoot[] = L"Software\\VB and VBA Program Settings\\Qiko";

// The older configuration of this desktop's user, removed before and after each test: every
// other start here without a settings file would take it over.
class LegacyStore {
public:
    LegacyStore() { Remove(); }
    ~LegacyStore() { Remove(); }
    LegacyStore(const LegacyStore&) = delete;
    LegacyStore& operator=(const LegacyStore&) = delete;

    bool Set(const std::wstring& section, const std::wstring& name, const std::wstring& text) {
        HKEY key = nullptr;
        const std::wstring path = std::wstring(kLegacyRoot) + L"\\" + section;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                            nullptr) != ERROR_SUCCESS)
            return false;
        const bool ok =
            RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
        RegCloseKey(key);
        return ok;
    }
    // Entries "01", "02", … "99", "100", … as the older versions named them.
    bool SetList(const std::wstring& section, const std::vector<std::wstring>& entries) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            std::wstring name = std::to_wstring(i + 1);
            if (name.size() < 2) name.insert(0, L"0");
            if (!Set(section, name, entries[i])) return false;
        }
        return true;
    }

private:
    static void Remove() { RegDeleteTreeW(HKEY_CURRENT_USER, kLegacyRoot); }
};

std::string ItemText(const std::string& header, const std::string& desc, const std::string& path,
                     const std::string& wrkDir, const std::string& icon, int activate,
                     const std::string& title, int style) {
    return header + "\r\nDesc=" + desc + "\r\nPath=" + path + "\r\nWrkDir=" + wrkDir + "\r\nIcon=" + icon +
           "\r\nActivate=" + std::to_string(activate) + "\r\nTitle=" + title +
           "\r\nStyle=" + std::to_string(style) + "\r\nHotkey=0\r\n\r\n";
}

std::string TextItem(const std::string& header, const std::string& desc,
                     const std::vector<std::string>& lines) {
    std::string s = header + "\r\nDesc=" + desc + "\r\n";
    for (const std::string& line : lines) s += "Text=" + line + "\r\n";
    return s + "Activate=0\r\nHotkey=0\r\n\r\n";
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

class QikoLegacyImport : public QikoTest {
protected:
    // Made and removed while this test has the desktop, so no other start here meets it.
    void SetUp() override {
        QikoTest::SetUp();
        m_store.emplace();
    }
    void TearDown() override {
        m_store.reset();
        QikoTest::TearDown();
    }
    LegacyStore& store() { return *m_store; }

private:
    std::optional<LegacyStore> m_store;
};

TEST_F(QikoLegacyImport, FirstStartWithoutSettingsFileWritesTheOldConfigurationAsItsFile) {
    ASSERT_TRUE(store().Set(L"Options", L"AutoReduce", L"1"));
    ASSERT_TRUE(store().Set(L"Options", L"SoftReduce", L"0"));
    ASSERT_TRUE(store().Set(L"Options", L"ToolTips", L"1"));
    ASSERT_TRUE(store().Set(L"Options", L"Wait4Idle", L"0"));
    ASSERT_TRUE(store().Set(L"Options", L"TaskbarOnTop", L"1"));
    ASSERT_TRUE(store().Set(L"Options", L"AutoStartDelay", L"3000"));  // above 60: milliseconds
    ASSERT_TRUE(store().Set(L"Options", L"Buttonsize", L"2"));
    ASSERT_TRUE(
        store().SetList(L"Bar", {
                                    L"Editor| %WINDIR%\\notepad.exe| C:\\Work| | 1| Untitled - Notepad| 3",
                                    L"Second| %WINDIR%\\regedit.exe",
                                    L"| | ",
                                    L"Never| never.exe",
                                }));
    ASSERT_TRUE(store().SetList(
        L"Menu", {L"Tools| t.exe| | 1", L"--->Sub| sub.exe| C:\\Sub| 0", L"Web| http://x| | max"}));
    ASSERT_TRUE(store().SetList(L"AutoStart", {L"Start| s.exe| C:\\S| 2"}));
    ASSERT_TRUE(store().SetList(L"AutoClose", {L"Close| c.exe"}));
    std::vector<std::wstring> texts;
    for (int n = 1; n <= 105; ++n)
        texts.push_back(L"Text " + std::to_wstring(n) + L"| line " + std::to_wstring(n) + L"//*CrLf*//two");
    ASSERT_TRUE(store().SetList(L"ClpMenu", texts));
    ASSERT_TRUE(store().SetList(L"Clp2Menu", {L"Pipe| a | b", L"Blank| "}));
    // After a gap nothing more is taken.
    ASSERT_TRUE(store().Set(L"Clp2Menu", L"04", L"Late| late"));

    std::string expected = std::string(kSettingsHeader) + "\r\n\r\n";
    expected +=
        ItemText("[Button]", "Editor", "%WINDIR%\\notepad.exe", "C:\\Work", "", 1, "Untitled - Notepad", 3);
    expected += ItemText("[Button]", "Second", "%WINDIR%\\regedit.exe", "", "", 1, "", 1);
    expected += "\r\n";
    expected += ItemText("[MenuItem]", "Tools", "t.exe", "", "", 0, "", 1);
    expected += ItemText("[MenuItem]", "--->Sub", "sub.exe", "C:\\Sub", "", 0, "", 0);
    expected += ItemText("[MenuItem]", "Web", "http://x", "", "", 0, "", 1);
    expected += "\r\n";
    expected += ItemText("[AutostartItem]", "Start", "s.exe", "C:\\S", "", 0, "", 2) + "\r\n";
    expected += ItemText("[AutocloseItem]", "Close", "c.exe", "", "", 0, "", 1) + "\r\n";
    for (int n = 1; n <= 105; ++n)
        expected +=
            TextItem("[ClipboardItem]", "Text " + std::to_string(n), {"line " + std::to_string(n), "two"});
    expected += "\r\n";
    // The blank an empty text becomes is one the file's lines do not keep at their ends.
    expected += TextItem("[Clipboard2Item]", "Pipe", {"a | b"}) + TextItem("[Clipboard2Item]", "Blank", {""});
    expected += "\r\n[Settings]\r\n\r\n";

    auto folder = MakeFolder();
    ASSERT_TRUE(folder);
    PointerAway();
    // Without the autostart list, whose programs do not exist.
    auto qiko = QikoProcess::Start(*folder, L"noa");
    ASSERT_TRUE(qiko);
    HWND bar = qiko->WaitForBar();
    ASSERT_NE(bar, nullptr);

    std::optional<std::string> written;
    EXPECT_TRUE(WaitUntil(
        [&] {
            written = folder->ReadBytes(L"qiko.ini");
            return written && written->find("\r\n[Settings]\r\n") != std::string::npos;
        },
        kTimerRunsMs + 2000))
        << "no settings file was written";
    ASSERT_TRUE(written);
    EXPECT_EQ(written->substr(0, expected.size()), expected);
    EXPECT_EQ(Occurrences(*written, "[ClipboardItem]"), 105u);
    EXPECT_EQ(written->find("Never"), std::string::npos);
    EXPECT_EQ(written->find("Late"), std::string::npos);
    for (const char* line :
         {"\r\nAutoRed=1\r\n", "\r\nSoftRed=0\r\n", "\r\nToolTip=1\r\n", "\r\nW4Idle=0\r\n",
          "\r\nTaskbarTop=1\r\n", "\r\nASDelay=3\r\n", "\r\nButH_id=2\r\n"})
        EXPECT_NE(written->find(line), std::string::npos) << "missing option line" << line;

    // The bar holds the two buttons: two slots and the menu slot, 19 pixels high, brought down
    // from its line by the pointer.
    const RECT rect = *WindowRect(bar);
    ASSERT_TRUE(MovePointer(rect.left + 5, 0));
    ASSERT_TRUE(WaitUntil([bar] { return WindowRect(bar)->top == 0; }, 3000)) << "the bar did not come down";
    EXPECT_TRUE(WaitForBarDrawn(bar));
    Screenshot(L"imported");
    const RECT shown = *WindowRect(bar);
    EXPECT_EQ(shown.bottom - shown.top, 19);
    EXPECT_EQ(shown.right - shown.left, 3 * 22);
    PointerAway();
    // Ended without its autoclose list, whose programs do not exist either.
}

TEST_F(QikoLegacyImport, WithSettingsFileTheRegistryIsNotRead) {
    ASSERT_TRUE(store().Set(L"Options", L"AutoStartDelay", L"45"));
    ASSERT_TRUE(store().Set(L"Options", L"ToolTips", L"1"));
    ASSERT_TRUE(store().SetList(L"Bar", {L"Legacy| legacy.exe"}));
    ASSERT_TRUE(store().SetList(L"ClpMenu", {L"LegacyText| old"}));

    // The recorded colour depth differs from the screen's, so the start saves at once.
    const std::string settings = std::string(kSettingsHeader) + "\r\n\r\n" +
                                 ItemText("[Button]", "FromFile", "%WINDIR%\\notepad.exe", "", "", 0, "", 1) +
                                 "\r\n[Settings]\r\n\r\nAutoRed=0\r\nW4Idle=0\r\nLastBitsPerPixel=1\r\n";
    auto folder = MakeFolder({.settings = settings});
    ASSERT_TRUE(folder);
    PointerAway();
    auto qiko = QikoProcess::Start(*folder, L"noa");
    ASSERT_TRUE(qiko);
    ASSERT_NE(qiko->WaitForShownBar(), nullptr);
    ASSERT_TRUE(
        WaitUntil([&] { return folder->ReadBytes(L"qiko-bak.ini") == settings; }, kTimerRunsMs + 2000))
        << "the start did not save";
    const auto written = folder->ReadBytes(L"qiko.ini");
    ASSERT_TRUE(written);
    EXPECT_NE(written->find("Desc=FromFile\r\n"), std::string::npos);
    EXPECT_EQ(written->find("Legacy"), std::string::npos);
    EXPECT_NE(written->find("\r\nASDelay=0\r\n"), std::string::npos);
    EXPECT_NE(written->find("\r\nToolTip=0\r\n"), std::string::npos);
    EXPECT_TRUE(qiko->CloseBar());
}

}  // namespace
}  // namespace e2e
