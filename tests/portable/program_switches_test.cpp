#include "app/program_switches.h"

#include <gtest/gtest.h>

#include <string>

#include "win/recent_foreground.h"

namespace {

TEST(CommandLine, ArgumentsSkipTheProgramName) {
    EXPECT_EQ(ArgumentsOf(L"\"C:\\Program Files\\Qiko\\qiko.exe\" /ini=x.ini"), L"/ini=x.ini");
    EXPECT_EQ(ArgumentsOf(L"C:\\Qiko\\qiko.exe  noa"), L"noa");
    EXPECT_EQ(ArgumentsOf(L"qiko.exe"), L"");
    EXPECT_EQ(ArgumentsOf(L"\"C:\\Qiko\\qiko.exe\""), L"");
    // The arguments keep their quotes and inner blanks, as a shortcut hands them on.
    EXPECT_EQ(ArgumentsOf(L"  \"C:\\a b\\qiko.exe\" \t /ini=\"C:\\a b\\x.ini\"  noa"), L"/ini=\"C:\\a b\\x.ini\"  noa");
    EXPECT_EQ(ArgumentsOf(L"\"C:\\a b\"\\qiko.exe /x"), L"/x") << "quotes around part of the program's path";
    // A program folder whose name holds the letters must not skip the autostart.
    EXPECT_FALSE(ParseCommandLine(ArgumentsOf(L"\"C:\\Canoa\\qiko.exe\"")).noAutostart);
}

TEST(CommandLine, SwitchesAnywhereAndInAnyCase) {
    struct Case {
        const wchar_t* args;
        bool hasIni;
        const wchar_t* ini;
        bool noConfig;
        bool noAutostart;
    } cases[] = {
        {L"", false, L"", false, false},
        {L"/ini=D:\\cfg\\my.ini /noconfig", true, L"D:\\cfg\\my.ini ", true, false},
        {L"/INI=other.ini", true, L"other.ini", false, false},
        {L"/NOA", false, L"", false, true},
        {L"xNoAx /NoConfig", false, L"", true, true},
        {L"/ini=", true, L"", false, false},
        {L"-x /Ini=a.ini/b", true, L"a.ini", false, false},
    };
    for (const auto& c : cases) {
        CommandLineSwitches s = ParseCommandLine(c.args);
        EXPECT_EQ(s.hasIni, c.hasIni) << c.args;
        EXPECT_EQ(s.iniValue, c.ini) << c.args;
        EXPECT_EQ(s.noConfig, c.noConfig) << c.args;
        EXPECT_EQ(s.noAutostart, c.noAutostart) << c.args;
    }
}

TEST(CommandLine, AbsoluteValuesAndQuotes) {
    EXPECT_TRUE(IsAbsoluteIniValue(L"C:\\q.ini"));
    EXPECT_TRUE(IsAbsoluteIniValue(L"\\\\server\\share\\q.ini"));
    EXPECT_FALSE(IsAbsoluteIniValue(L"q.ini"));
    EXPECT_FALSE(IsAbsoluteIniValue(L"sub\\q.ini"));
    EXPECT_FALSE(IsAbsoluteIniValue(L"C:q.ini"));
    EXPECT_EQ(IniFileName(L"\"C:\\My Files\\q.ini\" "), L"C:\\My Files\\q.ini");
    EXPECT_EQ(IniFileName(L"D:\\cfg\\my.ini "), L"D:\\cfg\\my.ini ");
}

// A name with a blank arrives either way: the value quoted, or the whole argument quoted
// (as a shell or a shortcut writes it).
TEST(CommandLine, QuotedIniFormsNameTheSameFile) {
    struct Case {
        const wchar_t* args;
        const wchar_t* file;
        bool noConfig;
    } cases[] = {
        {L"/ini=\"my cfg.ini\"", L"my cfg.ini", false},
        {L"\"/ini=my cfg.ini\"", L"my cfg.ini", false},
        {L"\"/ini=my cfg.ini\" /noconfig", L"my cfg.ini", true},
        {L"noa \"/INI=C:\\My Files\\q.ini\"", L"C:\\My Files\\q.ini", false},
        {L"/ini=\"C:\\My Files\\q.ini\" /noconfig", L"C:\\My Files\\q.ini", true},
        {L"\"/ini=\"", L"", false},
    };
    for (const auto& c : cases) {
        CommandLineSwitches s = ParseCommandLine(c.args);
        EXPECT_TRUE(s.hasIni) << c.args;
        EXPECT_EQ(IniFileName(s.iniValue), c.file) << c.args;
        EXPECT_EQ(s.noConfig, c.noConfig) << c.args;
    }
}

TEST(CommandLine, StartLockNamePerSettingsFile) {
    const std::wstring a = StartLockName(L"C:\\QIKO\\QIKO.INI");
    EXPECT_EQ(a, StartLockName(L"C:\\QIKO\\QIKO.INI"));
    EXPECT_NE(a, StartLockName(L"C:\\QIKO\\OTHER.INI"));
    EXPECT_NE(a, StartLockName(L"D:\\QIKO\\QIKO.INI"));
    // Only the namespace's own backslash: a further one would name a missing folder.
    ASSERT_EQ(a.rfind(L"Local\\", 0), 0u);
    EXPECT_EQ(a.find(L'\\', 6), std::wstring::npos) << a;
}

TEST(RecentForeground, NewestFirstOldestDropsOut) {
    RecentForeground list;
    for (RecentForeground::Handle w = 1; w <= RecentForeground::kSize + 2; ++w) list.Remember(w);
    EXPECT_EQ(list.First(), RecentForeground::kSize + 2);
    auto alive = [](RecentForeground::Handle w) { return w != RecentForeground::kSize + 2; };
    EXPECT_EQ(list.Last(alive), RecentForeground::kSize + 1);  // the first entry still a window
    list.Remember(5);  // listed already: moves up, keeps one place
    list.Remember(0);  // none is never listed
    EXPECT_EQ(list.First(), 5u);
    EXPECT_EQ(list.Last([](RecentForeground::Handle w) { return w == 3; }), 3u);
    EXPECT_EQ(list.Last([](RecentForeground::Handle w) { return w == 1; }), 0u);  // dropped out
    list.Clear();
    EXPECT_EQ(list.Last([](RecentForeground::Handle) { return true; }), 0u);
}

}  // namespace
