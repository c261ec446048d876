#include "launch/path_rules.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/text_codec.h"

namespace {

// A file system written as a table; names compare case-insensitively as on Windows.
class TableSystem final : public PathSystem {
public:
    // Entries may be written in any case, with or without a closing backslash, because lookups
    // normalise both sides through Key.
    std::set<std::wstring> files, folders;
    // Names must be stored in upper case: the lookup converts only the name asked for, so a key in
    // lower case would not be found.
    std::map<std::wstring, std::wstring> environment;
    std::map<std::wstring, std::wstring> associations;  // file -> program, any folder
    // Looked up by exact spelling, unlike the other tables, so a key must match letter for letter
    // the path that the code under test passes in.
    std::map<std::wstring, std::wstring> storedNames;   // program -> name as on disk
    // Records the file argument of each ProgramFor call in order, found or not, so a test can
    // check which candidates were tried and when the search stopped.
    std::vector<std::wstring> executableQueries;

    bool Exists(const std::wstring& path) override {
        const std::wstring key = Key(path);
        return Has(files, key) || Has(folders, key);
    }
    bool IsFolder(const std::wstring& path) override { return Has(folders, Key(path)); }
    std::wstring Environment(const std::wstring& name) override {
        auto it = environment.find(ToUpperText(name));
        return it == environment.end() ? std::wstring() : it->second;
    }
    std::wstring ProgramFor(const std::wstring& file, const std::wstring& folder) override {
        // Recorded before the search, so that failed attempts are listed too.
        executableQueries.push_back(file);
        for (const auto& [doc, program] : associations) {
            // The folder is joined as it stands, with no separator added, so a match on a full
            // path needs a folder that ends in a backslash. A key that equals the file alone
            // matches whatever the folder is.
            if (ToUpperText(doc) == ToUpperText(file) || ToUpperText(doc) == ToUpperText(folder + file))
                return program;
        }
        return {};
    }
    std::wstring StoredFileName(const std::wstring& path) override {
        auto it = storedNames.find(path);
        return it == storedNames.end() ? std::wstring() : it->second;
    }

private:
    static std::wstring Key(const std::wstring& path) {
        std::wstring key = ToUpperText(path);
        // Drops one closing backslash so that "C:\W\" and "C:\W" are the same entry. The length
        // test spares a drive root: "C:\" has three characters and keeps its backslash, which
        // leaves it distinct from "C:".
        if (key.size() > 3 && key.back() == L'\\') key.pop_back();
        return key;
    }
    static bool Has(const std::set<std::wstring>& set, const std::wstring& key) {
        // A linear scan rather than a set lookup, since the stored entries are not normalised and
        // their sort order says nothing about their keys.
        for (const auto& entry : set)
            if (Key(entry) == key) return true;
        return false;
    }
};

// The folder that %QIKO% gives in these tests. It has no closing backslash, so the texts supply
// their own, and its drive makes %QIKOROOT% come out as "C:\".
const std::wstring kApp = L"C:\\Tools\\Bar";

std::string Narrow(const std::wstring& text) {
    return ToUtf8(text);
}

// The extension starts after the last dot even when that dot is in a folder name, so
// "C:\my.dir\file" yields "dir\file". A slash ends a file name but not an extension: "app.exe/x"
// gives "app.exe" and "exe/x". The text with a NUL is built with its length, 5 + 1 + 7 = 13,
// because a plain literal would end at the NUL.
TEST(PathText, TrimAndExtensionRules) {
    struct Case {
        std::wstring in, trimNul, extension, noExtension, fileName, noBackslash, drive;
    };
    const Case cases[] = {
        {L"  C:\\my.dir\\file  ", L"C:\\my.dir\\file", L"dir\\file  ", L"  C:\\my", L"file  ",
         L"  C:\\my.dir\\file  ", L"C"},  // the drive is read after trimming
        {L"C:\\", L"C:\\", L"", L"C:\\", L"", L"C:\\", L"C"},
        {L"C:\\x\\", L"C:\\x\\", L"", L"C:\\x\\", L"", L"C:\\x", L"C"},
        {std::wstring(L"abc  \0garbage", 13), L"abc", L"", std::wstring(L"abc  \0garbage", 13),
         std::wstring(L"abc  \0garbage", 13), std::wstring(L"abc  \0garbage", 13), L""},
        {L"app.exe/x", L"app.exe/x", L"exe/x", L"app", L"app.exe", L"app.exe/x", L""},
        {L"d:", L"d:", L"", L"d:", L"d:", L"d:", L"d"},
        {L"", L"", L"", L"", L"", L"", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.in));
        EXPECT_EQ(TrimNul(c.in), c.trimNul);
        EXPECT_EQ(GetExtension(c.in), c.extension);
        EXPECT_EQ(RemoveExtension(c.in), c.noExtension);
        EXPECT_EQ(GetFileName(c.in), c.fileName);
        EXPECT_EQ(RemoveBackslash(c.in), c.noBackslash);
        EXPECT_EQ(DriveLetterOf(c.in), c.drive);
    }
    // A file name is cut to 255 characters: 300 go in and 255 come out.
    EXPECT_EQ(GetFileName(L"C:\\" + std::wstring(300, L'n')).size(), 255u);
}

TEST(PathText, AddBackslashOnlyWhereMissing) {
    std::wstring a = L"C:\\x", b = L"C:\\x\\", c;
    AddBackslash(a);
    AddBackslash(b);
    // An empty folder stays empty. A lone backslash would mean the root of the current drive, and
    // a name joined to it would point there.
    AddBackslash(c);
    EXPECT_EQ(a, L"C:\\x\\");
    EXPECT_EQ(b, L"C:\\x\\");
    EXPECT_EQ(c, L"");
}

// The extension must close the text: a trailing blank in "a.exe " or a further path part in
// "folder.cmd\x" defeats it, and "exe" without a dot does not count. The batch types in the table
// are also program files, but not the other way round.
TEST(PathText, ProgramAndBatchExtensions) {
    struct Case {
        const wchar_t* path;
        bool program, batch;
    };
    const Case cases[] = {
        {L"C:\\a\\run.EXE", true, false}, {L"x.Pif", true, true},           {L"go.bat", true, true},
        {L"s.cmd", true, true},           {L"l.lnk", true, false},          {L"c.com", true, false},
        {L"doc.txt", false, false},       {L"exe", false, false},           {L"xexe", false, false},
        {L"a.exe ", false, false},        {L"folder.cmd\\x", false, false}, {L"", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.path));
        EXPECT_EQ(IsProgramFile(c.path), c.program);
        EXPECT_EQ(IsBatchFile(c.path), c.batch);
    }
}

// Nothing after the prefix is examined, so "ftp.exe" passes as an address. A leading blank or a
// single slash, as in "http:/x", is enough to fail. Web, ftp and news addresses share the icon
// class "http"; only mail has its own.
TEST(PathText, AddressesAreRecognisedByPrefixOnly) {
    struct Case {
        const wchar_t* text;
        bool url;
        const wchar_t* iconClass;
    };
    const Case cases[] = {
        {L"http://x.org", true, L"http"},   {L"HTTPS://x", true, L"http"}, {L"www.x.de", true, L"http"},
        {L"ftp.exe", true, L"http"},        {L"ftp://h", true, L"http"},   {L"nntp://n", true, L"http"},
        {L"MailTo:a@b.c", true, L"mailto"}, {L"mailto:", true, L"mailto"}, {L" http://x", false, L""},
        {L"C:\\www.x", false, L""},         {L"http:/x", false, L""},      {L"", false, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.text));
        EXPECT_EQ(IsUrl(c.text), c.url);
        EXPECT_EQ(UrlIconClass(c.text), c.iconClass);
    }
}

// A missing or unreadable number gives index 0, a blank after the comma is accepted, and a
// negative index keeps its sign.
TEST(PathText, IconLocationSplitsAtFirstComma) {
    EXPECT_EQ(ParseIconLocation(L"C:\\b\\browser.exe,1"), (IconLocation{L"C:\\b\\browser.exe", 1}));
    EXPECT_EQ(ParseIconLocation(L"C:\\b\\shell.dll"), (IconLocation{L"C:\\b\\shell.dll", 0}));
    EXPECT_EQ(ParseIconLocation(L"x.dll, -17"), (IconLocation{L"x.dll", -17}));
    EXPECT_EQ(ParseIconLocation(L"x.dll,2.6,3"), (IconLocation{L"x.dll", 3}));
    EXPECT_EQ(ParseIconLocation(L"x.dll,abc"), (IconLocation{L"x.dll", 0}));
}

class Expansion : public ::testing::Test {
protected:
    TableSystem sys;
    void SetUp() override {
        sys.environment[L"A"] = L"alpha";
        sys.environment[L"WIN"] = L"C:\\Windows";
        // A value that refers to itself twice, for the test of the expansion bounds.
        sys.environment[L"SELF"] = L"%SELF%%SELF%";
        // Ends in a lone percent sign, which can pair with text that follows the inserted value.
        sys.environment[L"PCT"] = L"50%";
        sys.environment[L"LONG"] = std::wstring(400, L'L');
    }
    // Always uses kApp as the program folder; tests that need another folder call ExpandVariables
    // directly.
    std::wstring Expand(const std::wstring& text) { return ExpandVariables(text, kApp, sys); }
};

TEST_F(Expansion, ReplacesPseudoAndEnvironmentReferences) {
    struct Case {
        const wchar_t *in, *out;
    };
    // A reference needs a closing percent sign and a known name, otherwise it stays as written. In
    // "%%A%" the first two signs enclose no name, so the second one opens "%A%" and the result is
    // "%alpha".
    const Case cases[] = {
        {L"%QIKO%\\tools\\t.exe", L"C:\\Tools\\Bar\\tools\\t.exe"},
        {L"%qiko%\\x", L"C:\\Tools\\Bar\\x"},
        {L"%QIKOROOT%data", L"C:\\data"},
        {L"%win%\\notepad.exe %A%", L"C:\\Windows\\notepad.exe alpha"},
        {L"%NOPE%x", L"%NOPE%x"},
        {L"50%", L"50%"},
        {L"%", L"%"},
        {L"a%", L"a%"},
        {L"%%A%", L"%alpha"},
        {L"%NOPE%A%", L"%NOPEalpha"},  // the closing % of an unknown name opens the next
        {L"%A%%A%", L"alphaalpha"},
        {L"", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(Expand(c.in), c.out) << Narrow(c.in);
    // 400 characters come through whole, so a value is not held to the 255 that limit a file name.
    EXPECT_EQ(Expand(L"%LONG%"), std::wstring(400, L'L'));
}

TEST_F(Expansion, InsertedValuesAreSearchedAgainFromTheirSecondCharacter) {
    // For "%L1%" the text becomes "a%L2%", then "ab%L3%", then "abc": each value is inserted and
    // the search goes on inside it.
    sys.environment[L"L1"] = L"a%L2%";
    sys.environment[L"L2"] = L"b%L3%";
    sys.environment[L"L3"] = L"c";
    sys.environment[L"REF"] = L"%A%";
    struct Case {
        const wchar_t *in, *out;
    };
    const Case cases[] = {
        {L"%L2%", L"bc"},
        {L"<%L1%> %A%", L"<abc> alpha"},
        {L"%L1%%L1%", L"abcabc"},
        {L"%REF%", L"%A%"},       // the value's own first "%" opens nothing
        {L"%PCT%A%", L"50alpha"},  // a value's last "%" can open a reference in the text after it
        {L"%NOPE%L3%", L"%NOPEc"},
    };
    for (const auto& c : cases) EXPECT_EQ(Expand(c.in), c.out) << Narrow(c.in);
    sys.environment.erase(L"A");
    EXPECT_EQ(ExpandVariables(L"%QIKO%\%A%", L"D:\100%A%", sys), L"D:\100%A%\%A%");
    sys.environment[L"B"] = L"beta";
    EXPECT_EQ(ExpandVariables(L"%QIKO%", L"D:\1%B%", sys), L"D:\1beta");
}

TEST_F(Expansion, SelfAndMutualReferencesEndAtTheDepthBound) {
    sys.environment[L"GROW"] = L"x%GROW%";
    sys.environment[L"P"] = L"p%Q%";
    sys.environment[L"Q"] = L"q%P%";
    // Each level adds one "x" and leaves the reference behind it. At the bound the last reference
    // is no longer replaced and remains visible.
    const std::wstring grown = std::wstring(kExpansionDepth, L'x') + L"%GROW%";
    EXPECT_EQ(Expand(L"%GROW%"), grown);
    // Two levels make one "pq", hence half the depth. Ending in "%P%" relies on kExpansionDepth
    // being even; with an odd depth the text would stop after a "p" at "%Q%".
    EXPECT_EQ(Expand(L"%P%"), RepeatText(L"pq", kExpansionDepth / 2) + L"%P%");
    // The bound is on nesting, not on the number of references: what follows a deep value
    // is expanded again from the top.
    EXPECT_EQ(Expand(L"%GROW% %A% %GROW%"), grown + L" alpha " + grown);
    // The inserted value starts with a percent sign that opens nothing, so its first "%SELF" stays
    // in place while the second reference goes on expanding.
    const std::wstring selfTwice = Expand(L"%SELF%");
    EXPECT_TRUE(selfTwice.starts_with(L"%SELF")) << Narrow(selfTwice);
    EXPECT_LE(selfTwice.size(), kExpandedLengthLimit);
}

TEST_F(Expansion, ResultNeverGrowsPastTheLengthBound) {
    // Every level doubles the references: without the length bound 2^16 copies.
    sys.environment[L"TWICE"] = L"x%TWICE%%TWICE%";
    const std::wstring doubled = Expand(L"%TWICE%");
    EXPECT_LE(doubled.size(), kExpandedLengthLimit);
    // The lower limit shows that the expansion used most of the allowed length and did not simply
    // give up early.
    EXPECT_GT(doubled.size(), kExpandedLengthLimit / 2);
    EXPECT_TRUE(doubled.starts_with(std::wstring(kExpansionDepth, L'x'))) << doubled.size();

    // Two characters short of the limit, so "<" and ">" fill it exactly: a result of just that
    // length is still allowed.
    sys.environment[L"HUGE"] = std::wstring(kExpandedLengthLimit - 2, L'h');
    // Compared whole, not printed: a failure would show 32,000 characters.
    EXPECT_TRUE(Expand(L"<%HUGE%>") == L"<" + sys.environment[L"HUGE"] + L">");
    // With more text around it the value no longer fits and its reference stays as written;
    // a later reference that fits is still expanded.
    EXPECT_TRUE(Expand(L"<<%HUGE%> %A%") == L"<<%HUGE%> alpha");
}

TEST_F(Expansion, RootOfAFolderWithoutDriveStaysUnexpanded) {
    // A network folder has no drive letter to build a root from, so the reference is kept instead
    // of being replaced by nothing.
    EXPECT_EQ(ExpandVariables(L"%QIKOROOT%x", L"\\\\server\\share\\bar", sys), L"%QIKOROOT%x");
    EXPECT_EQ(ExpandVariables(L"%QIKOROOT%x", L"E:\\", sys), L"E:\\x");
}

class Splitting : public ::testing::Test {
protected:
    TableSystem sys;
    void SetUp() override {
        sys.files = {L"C:\\Program Files\\My App\\app.exe", L"C:\\Tools\\Bar\\tools\\t.exe",
                     L"C:\\Work\\local.exe", L"C:\\Data\\app.exe"};
        // "C:\Program Files" exists as a folder, so an unquoted line already has a shorter
        // existing prefix at its first blank. The splitter must pass it over for the longer one
        // that names the program.
        sys.folders = {L"C:\\Work", L"C:\\Program Files", L"C:\\Data"};
        // Neither this document nor the bare name below is in the file table, so only the shell
        // lookup can resolve them.
        sys.associations[L"C:\\Docs\\letter.qdoc"] = L"C:\\Editor\\edit.exe";
        sys.associations[L"notepad"] = L"C:\\Windows\\notepad.exe";
        sys.environment[L"PF"] = L"C:\\Program Files";
        sys.environment[L"WORK"] = L"C:\\Work";
    }
    struct Result {
        bool ok;
        std::wstring line, folder, file, args;
    };
    // Takes copies because SplitCommandLine rewrites the line and the folder in place; the changed
    // texts are handed back in the result. A folder "%WORK%" returns as "C:\Work\", expanded and
    // with a closing backslash.
    Result Split(std::wstring line, std::wstring folder = L"") {
        Result r;
        r.ok = SplitCommandLine(line, folder, r.file, r.args, kApp, sys);
        r.line = line;
        r.folder = folder;
        return r;
    }
};

TEST_F(Splitting, CommandLinesSplitIntoFileAndArguments) {
    // Longer than 255 characters, to show that arguments are not cut as a file name is.
    const std::wstring tail(300, L'a');
    // nullptr: the line (or the working folder) as given, trimmed.
    struct Case {
        const char* what;
        std::wstring line, folder;
        bool ok;
        std::wstring file, args;
        const wchar_t* lineAfter = nullptr;
        const wchar_t* folderAfter = nullptr;
    } cases[] = {
        {"quoted program keeps the argument text as written",
         L"  \"C:\\Program Files\\My App\\app.exe\" -x  ", L"", true, L"C:\\Program Files\\My App\\app.exe", L" -x",
         L"\"C:\\Program Files\\My App\\app.exe\" -x"},
        {"unclosed quote gives nothing", L"\"C:\\Program Files\\My App\\app.exe -x", L"", false, L"", L""},
        {"unquoted program under a blank folder takes the longest existing prefix",
         L"C:\\Program Files\\My App\\app.exe  one  two", L"", true, L"C:\\Program Files\\My App\\app.exe",
         L"one  two"},
        {"candidate relative to the working folder", L"local.exe -v", L"%WORK%", true, L"local.exe", L"-v", nullptr,
         L"C:\\Work\\"},
        {"split at a slash keeps the slash in the arguments", L"C:\\Data\\app.exe/x", L"", true,
         L"C:\\Data\\app.exe", L"/x"},
        {"whole line that exists is the file", L"%QIKO%\\tools\\t.exe", L"", true, L"C:\\Tools\\Bar\\tools\\t.exe",
         L"", L"C:\\Tools\\Bar\\tools\\t.exe"},
        {"document resolves through the shell", L"C:\\Docs\\letter.qdoc /print", L"", true,
         L"C:\\Docs\\letter.qdoc", L"/print"},
        {"bare name resolves through the shell", L"notepad readme.txt", L"", true, L"notepad", L"readme.txt"},
        {"long argument text is passed whole", L"%PF%\\My App\\app.exe  " + tail + L"  ", L"", true,
         L"C:\\Program Files\\My App\\app.exe", tail},
        {"nothing that exists gives false", L"C:\\nowhere\\x.exe -a", L"", false, L"", L""},
        {"a quoted program that does not exist keeps the arguments found", L"\"C:\\nowhere\\x.exe\" -a", L"", false,
         L"", L" -a"},
        {"blank line", L"   ", L"", false, L"", L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Result r = Split(c.line, c.folder);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.file, c.file);
        EXPECT_EQ(r.args, c.args);
        // Only rows that give a text compare the rewritten line; a null pointer skips the check.
        // The blank line row gives L"", which is not null, so there the line must really come back
        // empty.
        if (c.lineAfter) {
            EXPECT_EQ(r.line, c.lineAfter);
        }
        if (c.folderAfter) {
            EXPECT_EQ(r.folder, c.folderAfter);
        }
    }
}

TEST(FileChecks, ExistsAsGivenOrInsideTheFolder) {
    TableSystem sys;
    sys.files = {L"C:\\W\\a.txt"};
    sys.folders = {L"C:\\W"};
    EXPECT_TRUE(FileExists(L"C:\\W\\a.txt", L"", sys));
    EXPECT_TRUE(FileExists(L"a.txt", L"C:\\W", sys));
    EXPECT_TRUE(FileExists(L"a.txt", L"C:\\W\\", sys));
    EXPECT_TRUE(FileExists(L"C:\\W", L"", sys));
    EXPECT_FALSE(FileExists(L"a.txt", L"", sys));
    // A blank name is refused before it is joined. Otherwise "C:\W" plus nothing would name the
    // folder itself, which exists.
    EXPECT_FALSE(FileExists(L"  ", L"C:\\W", sys));
    sys.associations[L"C:\\W\\b.qdoc"] = L"C:\\E\\e.exe";
    // The document is only in the association table under its full path, so the folder has to be
    // passed on for it to be found.
    EXPECT_TRUE(IsRunnable(L"b.qdoc", L"C:\\W\\", sys));
    EXPECT_FALSE(IsRunnable(L"", L"C:\\W\\", sys));
}

TEST(FileChecks, ParentFolderOfFilesFoldersAndNothing) {
    TableSystem sys;
    sys.folders = {L"C:\\W", L"C:\\"};
    sys.files = {L"C:\\W\\a.txt"};
    // A folder is returned as given, while the parent of a file ends in a backslash; callers must
    // cope with both forms.
    EXPECT_EQ(GetParentFolder(L"C:\\W", sys), L"C:\\W");
    EXPECT_EQ(GetParentFolder(L"C:\\W\\a.txt", sys), L"C:\\W\\");
    // The search does not climb: when the direct parent is missing the result is empty, although
    // "C:\W" further up exists.
    EXPECT_EQ(GetParentFolder(L"C:\\W\\missing\\x", sys), L"");
    EXPECT_EQ(GetParentFolder(L"a.txt", sys), L"");
    EXPECT_EQ(GetParentFolder(L"", sys), L"");
}

TEST(Description, NamesFromDiskOrFromTheTypedText) {
    TableSystem sys;
    sys.associations[L"c:\\windows\\notepad.exe"] = L"C:\\WINDOWS\\NOTEPAD.EXE";
    // The key is spelled exactly as the association returns it, since stored names are compared
    // with case.
    sys.storedNames[L"C:\\WINDOWS\\NOTEPAD.EXE"] = L"NOTEPAD.EXE";
    // The name on disk is all capitals and so tells nothing about its proper spelling; it is
    // recased to "Notepad". The mixed spelling set next is kept as it is.
    EXPECT_EQ(MakeDescription(L"c:\\windows\\notepad.exe", sys), L"Notepad");
    sys.storedNames[L"C:\\WINDOWS\\NOTEPAD.EXE"] = L"NotePad.exe";
    EXPECT_EQ(MakeDescription(L"c:\\windows\\notepad.exe", sys), L"NotePad");

    sys.associations[L"C:\\Program Files\\My App\\app.exe"] = L"C:\\Program Files\\My App\\app.exe";
    sys.storedNames[L"C:\\Program Files\\My App\\app.exe"] = L"MyApp.exe";
    EXPECT_EQ(MakeDescription(L"\"C:\\Program Files\\My App\\app.exe\" -x -y", sys), L"MyApp");

    sys.associations[L"C:\\D\\brief.qdoc"] = L"C:\\E\\edit.exe";
    sys.storedNames[L"C:\\E\\edit.exe"] = L"edit.exe";
    // The document opens with edit.exe, but the description names the document, not the program,
    // and capitalises its first letter.
    EXPECT_EQ(MakeDescription(L"C:\\D\\brief.qdoc", sys), L"Brief");

    // A drive alone has no file name to show, so its text is returned unchanged.
    EXPECT_EQ(MakeDescription(L"C:", sys), L"C:");
    EXPECT_EQ(MakeDescription(L"D:\\", sys), L"D:\\");
    EXPECT_EQ(MakeDescription(L"ab", sys), L"Ab");
    EXPECT_EQ(MakeDescription(L"\u00fcbung.txt args", sys), L"\u00dcbung");
    EXPECT_EQ(MakeDescription(L"C:\\x\\", sys), L"C:\\x\\");  // no file name: the text itself
}

TEST(Description, TriesEveryBlankAsTheEndOfTheProgram) {
    TableSystem sys;
    sys.associations[L"C:\\My Tools\\run it.exe"] = L"C:\\My Tools\\run it.exe";
    sys.storedNames[L"C:\\My Tools\\run it.exe"] = L"Run It.exe";
    EXPECT_EQ(MakeDescription(L"C:\\My Tools\\run it.exe -a", sys), L"Run It");
    // The candidates grow from the shortest and the search ends at the first one the shell knows,
    // so nothing with "-a" is asked. SplitCommandLine differs in preferring the longest existing
    // prefix.
    EXPECT_EQ(sys.executableQueries,
              (std::vector<std::wstring>{L"C:\\My", L"C:\\My Tools\\run", L"C:\\My Tools\\run it.exe"}));
}

TEST(IconSource, FilesFoldersAndAssociatedPrograms) {
    TableSystem sys;
    sys.folders = {L"C:\\W", L"C:\\"};
    // old.exe and old.pif share folder and base name, so that IconStripSource has to choose
    // between them.
    sys.files = {L"C:\\W\\a.exe", L"C:\\W\\old.exe", L"C:\\W\\old.pif"};
    sys.associations[L"C:\\W\\doc.qdoc"] = L"C:\\E\\edit.exe";
    sys.associations[L"C:\\W\\page.qweb"] = L"C:\\E\\viewer.dll";

    EXPECT_EQ(FindIconSource(L"C:\\W", L"", sys), L"");
    EXPECT_EQ(FindIconSource(L"C:\\W\\a.exe", L"", sys), L"C:\\W\\a.exe");
    EXPECT_EQ(FindIconSource(L"a.exe", L"C:\\W", sys), L"C:\\W\\a.exe");
    EXPECT_EQ(FindIconSource(L"doc.qdoc", L"C:\\W", sys), L"C:\\E\\edit.exe");
    // The associated viewer.dll is not accepted as an icon source here, whereas edit.exe above is.
    EXPECT_EQ(FindIconSource(L"page.qweb", L"C:\\W", sys), L"");
    EXPECT_EQ(FindIconSource(L"a.exe", L"C:\\Missing", sys), L"");

    EXPECT_EQ(IconStripSource(L"C:\\W", L"", sys), L"C:\\W");
    // A bare drive gets its backslash so that it names the root folder, which is how the table
    // lists it.
    EXPECT_EQ(IconStripSource(L"C:", L"", sys), L"C:\\");
    EXPECT_EQ(IconStripSource(L"C:\\W\\old.exe", L"", sys), L"C:\\W\\old.pif");
    EXPECT_EQ(IconStripSource(L"a.exe", L"C:\\W", sys), L"C:\\W\\a.exe");
    // With nothing found the path itself comes back, where FindIconSource would return an empty
    // text.
    EXPECT_EQ(IconStripSource(L"C:\\nothing.exe", L"", sys), L"C:\\nothing.exe");
}

}  // namespace

namespace {

TEST(BrowseStartFolder, OpensWhereTheCommandLinesProgramLies) {
    TableSystem sys;
    sys.folders = {L"C:\\Tools", L"C:\\Tools\\Bar", L"C:\\Program Files\\Editor", L"C:\\Windows", L"C:\\Docs"};
    sys.files = {L"C:\\Tools\\run.exe", L"C:\\Program Files\\Editor\\edit.exe", L"C:\\Windows\\notepad.exe",
                 L"C:\\Docs\\notes.txt", L"C:\\Tools\\Bar\\tool.exe"};
    // The text file is listed by full path and by bare name, so it resolves with or without its
    // folder. Both lead to notepad.exe, which is why the expected start is "C:\Windows\" and not
    // "C:\Docs\".
    sys.associations = {{L"notepad.exe", L"C:\\Windows\\notepad.exe"},
                        {L"C:\\Docs\\notes.txt", L"C:\\Windows\\notepad.exe"},
                        {L"notes.txt", L"C:\\Windows\\notepad.exe"}};
    struct Case {
        std::wstring commandLine, folder, start;
    };
    const Case cases[] = {
        {L"C:\\Tools\\run.exe", L"", L"C:\\Tools\\"},
        // Arguments and quotes do not count; an unquoted path with blanks still splits.
        {L"C:\\Tools\\run.exe /x C:\\Docs\\notes.txt", L"", L"C:\\Tools\\"},
        {L"\"C:\\Program Files\\Editor\\edit.exe\" -n", L"", L"C:\\Program Files\\Editor\\"},
        {L"C:\\Program Files\\Editor\\edit.exe -n", L"", L"C:\\Program Files\\Editor\\"},
        // A bare name is looked for as the shell would; a document opens where its program lies.
        {L"notepad.exe", L"", L"C:\\Windows\\"},
        {L"notes.txt", L"C:\\Docs", L"C:\\Windows\\"},
        {L"%QIKO%\\tool.exe", L"", L"C:\\Tools\\Bar\\"},
        // A line that does not split counts whole: its folder part when that exists.
        {L"C:\\Tools\\missing.exe", L"", L"C:\\Tools\\"},
        {L"C:\\Nowhere\\missing.exe", L"", L""},
        {L"unknown", L"", L""},
        {L"", L"", L""},
        // A folder is its own start.
        {L"C:\\Docs", L"", L"C:\\Docs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.commandLine));
        // Program folders come back with a closing backslash and a folder given directly without
        // one, as with GetParentFolder. An empty result means that no existing start folder was
        // found.
        EXPECT_EQ(BrowseStartFolder(c.commandLine, c.folder, kApp, sys), c.start);
    }
}

}  // namespace
