#include "win/registry.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

// A key of the test's own under a root, removed afterwards.
class ScratchKey {
public:
    ScratchKey(HKEY root, std::wstring path) : m_root(root), m_path(std::move(path)) {
        // Clears what a broken-off run with the same process id may have left.
        RegDeleteTreeW(m_root, m_path.c_str());
        // On failure m_key stays null, which ok() reports. Creating a key under the machine root
        // normally needs raised rights.
        RegCreateKeyExW(m_root, m_path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_key, nullptr);
    }
    ~ScratchKey() {
        // Closed first, since a deleted key lingers until its last handle is closed.
        if (m_key) RegCloseKey(m_key);
        RegDeleteTreeW(m_root, m_path.c_str());
    }
    bool ok() const { return m_key != nullptr; }
    void SetDword(const wchar_t* name, DWORD v) {
        RegSetValueExW(m_key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
    }
    void SetText(const wchar_t* name, const std::wstring& text) {
        // The size is in bytes and includes the NUL, so 126 characters give 127 * 2 = 254.
        RegSetValueExW(m_key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }
    const std::wstring& path() const { return m_path; }

private:
    HKEY m_root;
    std::wstring m_path;
    HKEY m_key = nullptr;
};

TEST(Registry, UserNumberReadsTheValueOrZero) {
    ScratchKey key(HKEY_CURRENT_USER, L"Software\\QikoTest\\" + std::to_wstring(GetCurrentProcessId()));
    ASSERT_TRUE(key.ok());
    key.SetDword(L"ForegroundLockTimeout", 200000);
    EXPECT_EQ(ReadUserRegNumber(key.path(), L"ForegroundLockTimeout"), 200000u);
    EXPECT_EQ(ReadUserRegNumber(key.path(), L"Missing"), 0u);
    EXPECT_EQ(ReadUserRegNumber(key.path() + L"\\Nope", L"ForegroundLockTimeout"), 0u);
}

TEST(Registry, UserDwordTellsAMissingValueFromZero) {
    ScratchKey key(HKEY_CURRENT_USER, L"Software\\QikoTest\\Dword" + std::to_wstring(GetCurrentProcessId()));
    ASSERT_TRUE(key.ok());
    key.SetDword(L"Zero", 0);
    key.SetDword(L"One", 1);
    key.SetText(L"Text", L"0");
    EXPECT_EQ(ReadUserRegDword(key.path(), L"Zero"), 0u);
    EXPECT_EQ(ReadUserRegDword(key.path(), L"One"), 1u);
    EXPECT_EQ(ReadUserRegDword(key.path(), L"Text"), std::nullopt);
    EXPECT_EQ(ReadUserRegDword(key.path(), L"Missing"), std::nullopt);
    EXPECT_EQ(ReadUserRegDword(key.path() + L"\\Nope", L"Zero"), std::nullopt);
}

TEST(Registry, TextReadersStopAtNulAndRefuseLongValues) {
    struct Root {
        HKEY root;
        std::wstring (*read)(const std::wstring&, const std::wstring&);
        std::wstring path;
    } roots[] = {
        {HKEY_LOCAL_MACHINE, ReadMachineRegText, L"Software\\QikoTest"},
        {HKEY_CLASSES_ROOT, ReadClassesRegText, L"QikoTest.Class"},
    };
    for (auto& r : roots) {
        ScratchKey key(r.root, r.path + std::to_wstring(GetCurrentProcessId()));
        ASSERT_TRUE(key.ok());
        key.SetText(L"SourcePath", L"D:\\I386\\");
        // The empty name addresses the key's default value.
        key.SetText(L"", L"C:\\Windows\\shell32.dll,14");
        // 126 characters plus the NUL fill the 254 bytes exactly; one more does not fit.
        key.SetText(L"Fits", std::wstring(126, L'a'));
        // This takes 128 * 2 = 256 bytes. The reader must return nothing, not a shortened text.
        key.SetText(L"TooLong", std::wstring(127, L'b'));
        EXPECT_EQ(r.read(key.path(), L"SourcePath"), L"D:\\I386\\");
        EXPECT_EQ(r.read(key.path(), L""), L"C:\\Windows\\shell32.dll,14");
        EXPECT_EQ(r.read(key.path(), L"Fits"), std::wstring(126, L'a'));
        EXPECT_EQ(r.read(key.path(), L"TooLong"), L"");
        EXPECT_EQ(r.read(key.path(), L"Missing"), L"");
        EXPECT_EQ(r.read(key.path() + L"\\Nope", L"SourcePath"), L"");
    }
}

}  // namespace
