/*
 * Checks the reading of old program settings with real keys below HKEY_CURRENT_USER. ScratchApp
 * writes values under an application name of its own, and a LegacyRegistryReader reads them back
 * by application, section and name, with a default for what it cannot give. The tests use one
 * reader for several sections in a row, so that anything it kept from the section before would
 * show. The last test puts the reader behind the import of options and lists and checks that
 * reading neither creates sections nor changes values.
 */
#include "win/legacy_registry.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

// An application of the test's own in the program-settings area, removed before and after.
class ScratchApp {
public:
    // The process id keeps test programs that run at the same time apart. Removing first clears
    // what a broken-off run with the same id may have left.
    ScratchApp() : m_app(L"QikoLegacyTest" + std::to_wstring(GetCurrentProcessId())) { Remove(); }
    ~ScratchApp() { Remove(); }
    const std::wstring& app() const { return m_app; }

    // Stores data bytes of the given type; with terminated false the text goes without its NUL.
    bool Set(const std::wstring& section, const std::wstring& name, const std::wstring& text,
             DWORD type = REG_SZ, bool terminated = true) {
        HKEY key = nullptr;
        // Creates the section key when it is missing and opens it otherwise, so a test can store
        // several values in one section.
        if (RegCreateKeyExW(HKEY_CURRENT_USER, LegacySectionKey(m_app, section).c_str(), 0, nullptr, 0,
                            KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
            return false;
        // The size is in bytes: the text 1 takes 4 with its NUL and 2 without.
        const DWORD bytes = static_cast<DWORD>((text.size() + (terminated ? 1 : 0)) * sizeof(wchar_t));
        const bool ok = RegSetValueExW(key, name.c_str(), 0, type,
                                       reinterpret_cast<const BYTE*>(text.c_str()), bytes) == ERROR_SUCCESS;
        RegCloseKey(key);
        return ok;
    }
    // Stores a value that is there but is no text, for the case where the reader has to fall back
    // to the default.
    bool SetNumber(const std::wstring& section, const std::wstring& name, DWORD value) {
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, LegacySectionKey(m_app, section).c_str(), 0, nullptr, 0,
                            KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
            return false;
        const bool ok = RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                                       sizeof value) == ERROR_SUCCESS;
        RegCloseKey(key);
        return ok;
    }
    bool SectionExists(const std::wstring& section) const {
        HKEY key = nullptr;
        // Opens without creating, so that asking cannot itself make the section.
        if (RegOpenKeyExW(HKEY_CURRENT_USER, LegacySectionKey(m_app, section).c_str(), 0, KEY_READ, &key) !=
            ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }

private:
    void Remove() {
        // Removes the application key with its sections. The result is ignored, since a missing
        // key is the normal case in the constructor. The path must match the one LegacySectionKey
        // builds, or the values would stay behind.
        RegDeleteTreeW(HKEY_CURRENT_USER, (L"Software\\VB and VBA Program Settings\\" + m_app).c_str());
    }
    std::wstring m_app;
};

TEST(LegacyRegistry, SectionsLieInTheProgramSettingsAreaOfTheUser) {
    EXPECT_EQ(LegacySectionKey(L"Qiko", L"Options"), L"Software\\VB and VBA Program Settings\\Qiko\\Options");
}

TEST(LegacyRegistry, ReadsStoredTextsWhole) {
    ScratchApp scratch;
    const std::wstring umlauts = L"Gr\u00FC\u00DFe| C:\\Programme\\\u00C4rger.exe";
    // 6000 + 10 + 3000 = 9010 characters, so a reader with a fixed buffer of a few thousand would
    // cut the text.
    const std::wstring longText = std::wstring(6000, L'x') + L"//*CrLf*//" + std::wstring(3000, L'y');
    ASSERT_TRUE(scratch.Set(L"Bar", L"01", umlauts));
    ASSERT_TRUE(scratch.Set(L"ClpMenu", L"01", L"Long| " + longText));
    // The registry stores the bytes as they are given, so the reader has to go by the size and
    // cannot count on a NUL.
    ASSERT_TRUE(scratch.Set(L"Bar", L"02", L"Unterminated| u.exe", REG_SZ, false));
    // The length 8 keeps the NUL and what follows it in the string; without it the constructor
    // would stop after the first three letters. The reader is expected to end at that NUL.
    ASSERT_TRUE(scratch.Set(L"Bar", L"03", std::wstring(L"Cut\0Rest", 8)));
    ASSERT_TRUE(scratch.Set(L"Bar", L"04", L"%WINDIR%\\x.exe", REG_EXPAND_SZ));
    ASSERT_TRUE(scratch.Set(L"Bar", L"05", L""));

    LegacyRegistryReader reader;
    EXPECT_EQ(reader.Read(scratch.app(), L"Bar", L"01", L"-"), umlauts);
    EXPECT_EQ(reader.Read(scratch.app(), L"ClpMenu", L"01", L"-"), L"Long| " + longText);
    EXPECT_EQ(reader.Read(scratch.app(), L"Bar", L"02", L"-"), L"Unterminated| u.exe");
    EXPECT_EQ(reader.Read(scratch.app(), L"Bar", L"03", L"-"), L"Cut");
    // Not expanded: the importer keeps references as the user wrote them.
    EXPECT_EQ(reader.Read(scratch.app(), L"Bar", L"04", L"-"), L"%WINDIR%\\x.exe");
    // An empty value is there: not the default.
    EXPECT_EQ(reader.Read(scratch.app(), L"Bar", L"05", L"-"), L"");
}

TEST(LegacyRegistry, MissingOrNonTextValuesGiveTheDefault) {
    ScratchApp scratch;
    ASSERT_TRUE(scratch.Set(L"Options", L"AutoReduce", L"1"));
    ASSERT_TRUE(scratch.SetNumber(L"Options", L"Buttonsize", 2));

    LegacyRegistryReader reader;
    EXPECT_EQ(reader.Read(scratch.app(), L"Options", L"Missing", L"0"), L"0");
    // The value exists but is a REG_DWORD, so the default comes back and not a 2.
    EXPECT_EQ(reader.Read(scratch.app(), L"Options", L"Buttonsize", L"0"), L"0");
    EXPECT_EQ(reader.Read(scratch.app(), L"NoSection", L"01", L"dflt"), L"dflt");
    // Same section and value name under an application that does not exist: the value of the real
    // one must not be found.
    EXPECT_EQ(reader.Read(scratch.app() + L"x", L"Options", L"AutoReduce", L"0"), L"0");
    // The misses before this must not stick: back at the real application the stored value wins
    // over the default.
    EXPECT_EQ(reader.Read(scratch.app(), L"Options", L"AutoReduce", L"0"), L"1");
}

TEST(LegacyRegistry, SwitchingSectionsReadsEachFromItsOwnKey) {
    ScratchApp scratch;
    ASSERT_TRUE(scratch.Set(L"Menu", L"01", L"Menu one"));
    ASSERT_TRUE(scratch.Set(L"AutoStart", L"01", L"Autostart one"));

    LegacyRegistryReader reader;
    // Both sections hold a value with the same name, so a key kept open from the section before
    // would give the wrong text.
    EXPECT_EQ(reader.Read(scratch.app(), L"Menu", L"01", {}), L"Menu one");
    EXPECT_EQ(reader.Read(scratch.app(), L"AutoStart", L"01", {}), L"Autostart one");
    EXPECT_EQ(reader.Read(scratch.app(), L"AutoClose", L"01", {}), L"");
    EXPECT_EQ(reader.Read(scratch.app(), L"Menu", L"01", {}), L"Menu one");
    // A section made after the reader found it missing is read once the reader turns to it again.
    ASSERT_TRUE(scratch.Set(L"AutoClose", L"01", L"Autoclose one"));
    EXPECT_EQ(reader.Read(scratch.app(), L"AutoClose", L"01", {}), L"Autoclose one");
}

TEST(LegacyRegistry, ImportLeavesTheRegistryAsItWas) {
    ScratchApp scratch;
    ASSERT_TRUE(scratch.Set(L"Bar", L"01", L"A| a.exe"));
    // An entry of separators only, without a name or a path. The import leaves it out, as the
    // count of 1 below shows.
    ASSERT_TRUE(scratch.Set(L"Bar", L"02", L"| | "));

    // Through the import itself, which reads every section with its own application name.
    struct OwnApp : LegacySettingsReader {
        // Read drops the application name that the import passes and puts the scratch one in its
        // place, so the import sees the test's keys and not the settings of the real user.
        LegacyRegistryReader inner;
        std::wstring app;
        std::wstring Read(std::wstring_view, std::wstring_view section, std::wstring_view name,
                          std::wstring_view dflt) override {
            return inner.Read(app, section, name, dflt);
        }
    } reader;
    reader.app = scratch.app();
    ItemLists lists;
    Options options;
    ImportOldOptions(reader, options);
    ImportOldLists(reader, lists);
    // Fatal on failure, because the next line reads the first entry and needs one to be there.
    ASSERT_EQ(lists[kButtonList].Count(), 1);
    // The text after the separator, without the blank in front of it.
    EXPECT_EQ(lists[kButtonList].At(0).Path, L"a.exe");

    // Sections it asked for and did not find are still missing; the ones it read keep their values.
    for (const wchar_t* section : {L"Options", L"Menu", L"AutoStart", L"AutoClose", L"ClpMenu", L"Clp2Menu"})
        EXPECT_FALSE(scratch.SectionExists(section)) << std::string(section, section + wcslen(section));
    // A new reader has to go to the registry again, so these values cannot come from anything the
    // first one kept.
    LegacyRegistryReader check;
    EXPECT_EQ(check.Read(scratch.app(), L"Bar", L"01", {}), L"A| a.exe");
    EXPECT_EQ(check.Read(scratch.app(), L"Bar", L"02", {}), L"| | ");
}

}  // namespace
