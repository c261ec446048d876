// The run dialog and the about box of the real qiko.exe, opened from the main menu and used with
// the keyboard and the pointer as a person would.
#include "menu_e2e.h"
#include "screen_dpi.h"

#include <cwctype>
#include <string>
#include <vector>

#include "app/frm_about_ids.h"
#include "editor/frm_exec_ids.h"

namespace e2e {
namespace {

// Sends real keys and clicks to a running qiko.exe, then compares what its windows show, and what
// the programs it starts write down, with what a test expects. The QikoDialogs fixture walks the
// main menu and waits for a window of the process that holds a known control id, and the tests
// read that window's texts through ControlText. The programs to be started are copies of one
// recorder under different names, so a .rec file beside a copy tells how it was called. A test
// prepares the folder first, puts its copies there, and only then starts the program. The last
// part measures the dialog font on its own and checks the layout of both dialogs at two DPIs in
// two languages.
constexpr int kExecPathId = IDC_EXEC_PATH;
constexpr int kExecSearchId = IDC_EXEC_SEARCH;
constexpr int kAboutAppId = IDC_ABOUT_APP;
constexpr int kAboutBuildId = IDC_ABOUT_BUILD;
constexpr int kAboutFrameId = IDC_ABOUT_FRAME;
constexpr int kAboutMakerId = IDC_ABOUT_MAKER;
constexpr int kAboutMailId = IDC_ABOUT_MAIL;
constexpr int kAboutWebId = IDC_ABOUT_WEB;
// A line of settings text that is handed to MenuSettings. The look tests also compare their
// parameter with it to decide which captions to expect.
constexpr char kEnglish[] = "ForcedLanguage=2\r\n";
constexpr char kGerman[] = "ForcedLanguage=1\r\n";

// A visible dialog of process pid holding a control with this id.
HWND WaitForDialogWith(DWORD pid, int controlId, DWORD timeoutMs = 5000) {
    // Lives outside the polling lambda so that the last result survives the wait. It is still null
    // when the time runs out, and the callers assert on that.
    HWND found = nullptr;
    WaitUntil(
        [&] {
            // Cleared on each poll, because the loop below only runs while nothing has been found.
            found = nullptr;
            // Goes through the top-level windows from the top of the z-order down and stops at the
            // first match, so of two fitting dialogs the upper one is returned.
            for (HWND wnd = GetTopWindow(nullptr); wnd && !found; wnd = GetWindow(wnd, GW_HWNDNEXT)) {
                DWORD owner = 0;
                GetWindowThreadProcessId(wnd, &owner);
                wchar_t cls[16]{};
                GetClassNameW(wnd, cls, 16);
                // "#32770" is the window class of system dialogs. A longer class name is cut to 15
                // characters in the buffer and still cannot equal these six.
                if (owner == pid && IsWindowVisible(wnd) && std::wstring(cls) == L"#32770" &&
                    GetDlgItem(wnd, controlId))
                    found = wnd;
            }
            return found != nullptr;
        },
        timeoutMs);
    return found;
}

// Id 0 stands for the dialog's own caption. At most 511 characters are returned, and a control
// that does not exist gives an empty text because the buffer starts zeroed.
std::wstring ControlText(HWND dialog, int id) {
    wchar_t text[512]{};
    // The message is sent outright because GetWindowText does not fetch the text of a control in
    // another process. The system carries the WM_GETTEXT buffer across the process border.
    SendMessageW(id == 0 ? dialog : GetDlgItem(dialog, id), WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
    return text;
}

// Types the text as characters, the way an input method would deliver them.
void TypeText(const std::wstring& text) {
    for (wchar_t c : text) {
        // One press and one release for each UTF-16 unit. The virtual key stays 0, as
        // KEYEVENTF_UNICODE requires, so the keyboard layout has no influence on what arrives.
        INPUT keys[2]{};
        for (INPUT& key : keys) {
            key.type = INPUT_KEYBOARD;
            key.ki.wScan = c;
            key.ki.dwFlags = KEYEVENTF_UNICODE;
        }
        keys[1].ki.dwFlags |= KEYEVENTF_KEYUP;
        SendInput(2, keys, sizeof(INPUT));
        Sleep(10);
    }
    // SendInput only queues the keys. The pause gives the program time to take them in before a
    // caller reads the field.
    Sleep(200);
}

// The window must still exist. The result is in screen coordinates, as the click helpers take
// them: edges at 100 and 400 give 250.
POINT Centre(HWND wnd) {
    const RECT r = *WindowRect(wnd);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A point on the label's text, which starts at its left edge.
POINT OnText(HWND label) {
    // A label can be much wider than its text, so its centre may lie on empty ground. Twelve
    // pixels from the left edge stays on the first letters.
    const RECT r = *WindowRect(label);
    return {r.left + 12, (r.top + r.bottom) / 2};
}

// An empty result means either that the clipboard could not be opened or that it holds no Unicode
// text.
std::wstring ClipboardText() {
    std::wstring text;
    if (!OpenClipboard(nullptr)) return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        // The characters are copied while the block is locked and the clipboard open, since the
        // pointer is not valid afterwards. The handle belongs to the clipboard and is not freed
        // here.
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) text = chars;
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

// Reads one value from a record of key=value lines, or gives an empty string when the key is
// missing. In "cmd=a b\ncwd=C:\t\n", with \n as one character and the backslash of the path as
// another, "cwd" is found at 8, the value starts at 12 and the line ends at 16, so four characters
// are returned.
std::string RecordValue(const std::string& record, const std::string& key) {
    const auto at = record.find(key + "=");
    if (at == std::string::npos) return {};
    const auto start = at + key.size() + 1;
    // Without a closing newline find returns npos. The count is then huge and substr stops at the
    // end of the record.
    return record.substr(start, record.find('\n', start) - start);
}

// Makes wide text printable in failure messages: a character outside ASCII becomes a question
// mark. The mail test also builds its expected address with it.
std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out += static_cast<char>(c < 128 ? c : '?');
    return out;
}

class QikoDialogs : public QikoMenus {
protected:
    // Returns null both when the menu does not open and when no dialog follows within the wait, so
    // one check in the test covers both.
    HWND OpenRunDialog() {
        if (!OpenMainMenu()) return nullptr;
        Type(VK_DOWN);  // the first entry: "&Execute" / "&Ausführen"
        Type(VK_RETURN);
        return WaitForDialogWith(qiko->Id(), kExecPathId);
    }
    HWND OpenAbout() {
        if (!OpenMainMenu()) return nullptr;
        // The two letters are mnemonics that the English and the German menu share, so the same
        // keys work in either language.
        Type('H');  // "&Help" / "&Hilfe"
        Type('N');  // "I&nfo"
        return WaitForDialogWith(qiko->Id(), kAboutAppId);
    }
    // Puts the recorder into the program folder under the given name, replacing a file that is
    // already there. Prepare must have run, because it provides the folder.
    bool Copied(const wchar_t* program) const {
        return CopyFileW(WindowsPath(QIKO_RECORDER_EXE).c_str(), folder->File(program).c_str(), FALSE) != 0;
    }
};

TEST_F(QikoDialogs, TheRunDialogRunsTheTypedCommandLineOnceFromItsFolder) {
    UniqueWindow user = MakeUserWindow(100, 400, 300, 200);
    ASSERT_TRUE(Prepare(MenuSettings(kEnglish)));
    ASSERT_TRUE(Copied(L"typed.exe"));
    ASSERT_NE(Start(), nullptr);
    HWND dialog = OpenRunDialog();
    ASSERT_NE(dialog, nullptr) << "no run dialog";
    EXPECT_EQ(GetForegroundWindow(), dialog);
    // Centred on the screen.
    const POINT centre = Centre(dialog);
    // Two pixels of tolerance absorb the rounding when an odd width or height is halved.
    EXPECT_NEAR(centre.x, ScreenWidth() / 2, 2);
    EXPECT_NEAR(centre.y, ScreenHeight() / 2, 2);
    EXPECT_EQ(ControlText(dialog, IDCANCEL), L"Cancel");
    const std::wstring line = folder->File(L"typed.exe") + L" alpha beta";
    // The keys go to whatever has the focus, so the check that follows also proves that the dialog
    // opens with the caret in its text field.
    TypeText(line);
    EXPECT_EQ(ControlText(dialog, kExecPathId), line);
    Type(VK_RETURN);
    ASSERT_TRUE(WaitUntil([&] { return Runs(L"typed.exe") == 1; }, 5000)) << "the command line did not run";
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }, 2000)) << "the dialog stayed open";
    // The first wait ends as soon as one run is seen. A second start would come later, so the
    // count is taken again after another second.
    Sleep(1000);
    EXPECT_EQ(Runs(L"typed.exe"), 1) << "ran more than once";
    const auto record = folder->ReadBytes(L"typed.exe.rec");
    ASSERT_TRUE(record);
    EXPECT_NE(RecordValue(*record, "cmd").find("alpha beta"), std::string::npos) << *record;
    // The folder part of the whole text is the working folder.
    const std::string cwd = RecordValue(*record, "cwd");
    // The record's bytes are widened one by one, which gives the same characters for an ASCII
    // path.
    EXPECT_EQ(Lower(std::wstring(cwd.begin(), cwd.end())), Lower(folder->Path())) << *record;
    EXPECT_EQ(Runs(L"first.exe") + Runs(L"second.exe") + Runs(L"menu.exe"), 0);
}

// A dialog runs a loop of its own: a newer start closes it, and the old process ends.
TEST_F(QikoDialogs, ASecondStartClosesAnOpenDialogAndTheFirstProcessEnds) {
    UniqueWindow user = MakeUserWindow(100, 400, 300, 200);
    ASSERT_NE(StartWith(MenuSettings(kEnglish)), nullptr);
    HWND dialog = OpenRunDialog();
    ASSERT_NE(dialog, nullptr) << "no run dialog";

    auto second = QikoProcess::Start(*folder);
    ASSERT_TRUE(second);
    ASSERT_NE(second->WaitForBar(), nullptr);
    EXPECT_TRUE(qiko->WaitForExit(5000)) << "the first process stayed";
    EXPECT_EQ(qiko->ExitCode(), 0u);
    EXPECT_FALSE(IsWindow(dialog)) << "the run dialog stayed";
    EXPECT_FALSE(FindMessageBox(second->Id()));
    EXPECT_EQ(CountBarWindows(), 1);
    EXPECT_TRUE(second->CloseBar());
}

TEST_F(QikoDialogs, TheRunDialogStaysOpenWithTheTextSelectedWhenNothingRuns) {
    UniqueWindow user = MakeUserWindow(100, 400, 300, 200);
    ASSERT_NE(StartWith(MenuSettings(kEnglish)), nullptr);
    HWND dialog = OpenRunDialog();
    ASSERT_NE(dialog, nullptr) << "no run dialog";

    // An empty text is passed on as it is.
    Type(VK_RETURN);
    auto box = qiko->WaitForMessageBox();
    ASSERT_TRUE(box) << "no message for the empty text";
    // Searching backwards from position 0 can only match at the very start, so this tests a prefix
    // and leaves the rest of the message open.
    EXPECT_EQ(box->text.rfind(L"Program not found:", 0), 0u) << Narrow(box->text);
    EXPECT_TRUE(PressButton(box->window));
    EXPECT_TRUE(IsWindowVisible(dialog)) << "the dialog closed after the failure";

    TypeText(L"no-such-program.exe");
    Type(VK_RETURN);
    box = qiko->WaitForMessageBox();
    ASSERT_TRUE(box) << "no message for the missing program";
    EXPECT_EQ(box->text, L"Program not found:\r\nno-such-program.exe");
    EXPECT_TRUE(PressButton(box->window));
    ASSERT_TRUE(IsWindowVisible(dialog));
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == dialog; }, 2000))
        << "the dialog lost the focus";
    // With null pointers EM_GETSEL returns the start of the selection in the low word and its end
    // in the high word. "no-such-program.exe" has 19 characters, so a full selection is 0 to 19.
    const auto selection = static_cast<DWORD>(SendMessageW(GetDlgItem(dialog, kExecPathId), EM_GETSEL, 0, 0));
    EXPECT_EQ(LOWORD(selection), 0);
    EXPECT_EQ(HIWORD(selection), 19) << "the whole text is selected for correcting";
    Screenshot(L"after-failure");

    // Typing replaces the selected text.
    TypeText(L"x");
    EXPECT_EQ(ControlText(dialog, kExecPathId), L"x");
    Type(VK_ESCAPE);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }, 2000));
    EXPECT_TRUE(qiko->Running());
}

TEST_F(QikoDialogs, EscapeClosesTheRunDialogWithoutRunningAndTheUserProgramComesBack) {
    // The user's program answers while the test types, so that it takes note of losing the focus
    // to the dialog then, not once it has the front back.
    WindowOnItsThread user([] { return MakeUserWindow(100, 400, 300, 200); });
    ASSERT_TRUE(user);
    ASSERT_TRUE(Prepare(MenuSettings()));
    ASSERT_TRUE(Copied(L"typed.exe"));
    ASSERT_NE(Start(), nullptr);
    SetForegroundWindow(user.get());
    HeldClick(250, 500);  // the user works in the program
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == user.get(); }, 10000))
        << "set-up: the user's program is not in front";
    HWND dialog = OpenRunDialog();
    ASSERT_NE(dialog, nullptr) << "no run dialog";
    TypeText(folder->File(L"typed.exe"));
    Type(VK_ESCAPE);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }, 10000)) << "Escape did not close the dialog";
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == user.get(); }, 10000))
        << "the user's program did not get the focus back";
    Sleep(1500);
    EXPECT_EQ(Runs(L"typed.exe"), 0) << "Escape ran the command line";
    EXPECT_EQ(qiko->WaitForMessageBox(300), std::nullopt);
}

// The system's file dialog of process pid (it has a file name field), once one is up.
HWND WaitForFileDialog(DWORD pid) {
    HWND found = nullptr;
    WaitUntil(
        [&] {
            found = nullptr;
            for (HWND wnd = GetTopWindow(nullptr); wnd && !found; wnd = GetWindow(wnd, GW_HWNDNEXT)) {
                DWORD owner = 0;
                GetWindowThreadProcessId(wnd, &owner);
                if (owner == pid && IsWindowVisible(wnd) &&
                    (GetDlgItem(wnd, 0x47C) || GetDlgItem(wnd, 0x480)))
                    found = wnd;
            }
            return found != nullptr;
        },
        5000);
    return found;
}

TEST_F(QikoDialogs, BrowseOpensInTheProgramsFolderAndPutsTheChosenFileInFull) {
    ASSERT_TRUE(Prepare(MenuSettings(kEnglish)));
    ASSERT_TRUE(Copied(L"typed.exe"));
    ASSERT_TRUE(Copied(L"chosen.exe"));
    ASSERT_NE(Start(), nullptr);
    HWND dialog = OpenRunDialog();
    ASSERT_NE(dialog, nullptr) << "no run dialog";
    // The argument after the path makes the program find the folder in a whole command line, not
    // in a bare file name.
    TypeText(folder->File(L"typed.exe") + L" --flag");
    Type(VK_TAB);  // to OK
    Type(VK_TAB);  // to Cancel
    Type(VK_TAB);  // to Browse
    Type(VK_SPACE);
    HWND files = WaitForFileDialog(qiko->Id());
    ASSERT_NE(files, nullptr) << "no file dialog";
    Screenshot(L"browse");
    // A bare name is taken from the folder the dialog opened in: the typed program's.
    HWND field = GetDlgItem(files, 0x47C);
    if (!field) field = GetDlgItem(files, 0x480);
    SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"chosen.exe"));
    // Posted, not sent, so the test does not block while the file dialog handles its OK button and
    // closes.
    PostMessageW(files, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(files) || !IsWindowVisible(files); }, 5000));
    // The path reaches the text field only after the file dialog has gone, so the field is polled
    // instead of read once.
    ASSERT_TRUE(WaitUntil(
        [&] { return Lower(ControlText(dialog, kExecPathId)) == Lower(folder->File(L"chosen.exe")); }, 3000))
        << Narrow(ControlText(dialog, kExecPathId));
    const auto selection = static_cast<DWORD>(SendMessageW(GetDlgItem(dialog, kExecPathId), EM_GETSEL, 0, 0));
    // End minus start equals the length of the path only when the whole text is selected.
    EXPECT_EQ(HIWORD(selection) - LOWORD(selection), folder->File(L"chosen.exe").size())
        << "the text is selected";
    Type(VK_RETURN);
    EXPECT_TRUE(WaitUntil([&] { return Runs(L"chosen.exe") == 1; }, 5000))
        << "the chosen program did not run";
    EXPECT_EQ(Runs(L"typed.exe"), 0);
}

// The version the build gave qiko.exe, as its version resource holds it.
struct BuiltVersion {
    // The -1 values mean that no version was read. The about test asserts on major before it uses
    // the other numbers.
    int major = -1, minor = -1, build = -1;
};
BuiltVersion ReadBuiltVersion(const std::wstring& exe) {
    BuiltVersion version;
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &ignored);
    if (size == 0) return version;
    std::vector<unsigned char> data(size);
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    // VerQueryValueW points info into data and copies nothing, so the numbers are taken out before
    // data goes out of scope.
    if (!GetFileVersionInfoW(exe.c_str(), 0, size, data.data()) ||
        !VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &length) || !info)
        return version;
    version.major = HIWORD(info->dwFileVersionMS);
    version.minor = LOWORD(info->dwFileVersionMS);
    version.build = LOWORD(info->dwFileVersionLS);
    return version;
}

TEST_F(QikoDialogs, TheAboutBoxShowsTheBuiltVersionAndOnAClickThePaths) {
    UniqueWindow user = MakeUserWindow(100, 400, 300, 200);
    ASSERT_NE(StartWith(MenuSettings(kEnglish)), nullptr);
    HWND about = OpenAbout();
    ASSERT_NE(about, nullptr) << "no about box";
    Screenshot(L"about");
    const BuiltVersion built = ReadBuiltVersion(folder->ExePath());
    ASSERT_GE(built.major, 0) << "qiko.exe carries no version";
    wchar_t expected[64];
    // The minor number is padded to two digits and the build below to three, so 3.5 with build 42
    // reads "V3.05" and "Build 042".
    swprintf(expected, 64, L"Zelvorant V%d.%02d", built.major, built.minor);
    EXPECT_EQ(ControlText(about, kAboutAppId), expected);
    swprintf(expected, 64, L"Build %03d", built.build);
    EXPECT_EQ(ControlText(about, kAboutBuildId), expected);
    EXPECT_EQ(ControlText(about, 0), L"Information");
    EXPECT_EQ(ControlText(about, kAboutFrameId), L"Development");
    EXPECT_FALSE(ControlText(about, kAboutMakerId).empty());
    const POINT centre = Centre(about);
    EXPECT_NEAR(centre.x, ScreenWidth() / 2, 2);
    EXPECT_NEAR(centre.y, ScreenHeight() / 2, 2);

    const POINT name = OnText(GetDlgItem(about, kAboutAppId));
    HeldClick(name.x, name.y);
    const auto box = qiko->WaitForMessageBox();
    ASSERT_TRUE(box) << "no paths after a click on the name";
    // The message is the program's path, a line break and the path of its settings file. The case
    // is levelled because the two sides may spell a path differently.
    EXPECT_EQ(Lower(box->text), Lower(folder->ExePath() + L"\r\n" + folder->File(L"qiko.ini")));
    EXPECT_TRUE(MessageBoxShowsIcon(box->window, IDI_INFORMATION));
    EXPECT_TRUE(PressButton(box->window));

    // A right click on the maker's name opens nothing.
    const POINT maker = OnText(GetDlgItem(about, kAboutMakerId));
    Click(maker.x, maker.y, MouseButton::Right);
    Sleep(500);
    EXPECT_TRUE(OpenMenus().empty()) << "the maker's name has a menu";
    Type(VK_ESCAPE);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(about); }, 2000)) << "Escape did not close the box";
    EXPECT_TRUE(qiko->Running());
}

// The mailto protocol's open command in the machine's classes (the only ones Wine's
// HKEY_CLASSES_ROOT shows), pointed at the recorder for the test and put back afterwards.
class MailHandler {
public:
    // Opens the key or creates it, and m_disposition records which. If that fails, m_key stays
    // empty, ok() is false and the destructor has nothing to undo.
    explicit MailHandler(const std::wstring& handler) {
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key,
                            &m_disposition) != ERROR_SUCCESS)
            return;
        m_key.reset(key);
        wchar_t old[2048]{};
        // One character of the buffer is held back, so the text ends in a zero even if the stored
        // value has none: 4096 bytes leave 4094 for the query.
        DWORD bytes = sizeof old - sizeof(wchar_t);
        DWORD type = 0;
        if (RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(old), &bytes) ==
            ERROR_SUCCESS) {
            m_had = true;
            m_type = type;
            // The length comes from the registry and counts a stored terminator too. The
            // destructor therefore writes m_old back with exactly its size and adds nothing.
            m_old.assign(old, bytes / sizeof(wchar_t));
        }
        // Both parts are quoted so that a path or an address with spaces stays one argument. The
        // shell puts the clicked address in place of %1.
        const std::wstring command = L"\"" + handler + L"\" \"%1\"";
        m_ok = RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                              static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    }
    ~MailHandler() {
        if (!m_key) return;
        // The old value goes back with its old type, since an expandable string written as a plain
        // one would no longer expand. If there was no value, the new one is removed.
        if (m_had)
            RegSetValueExW(m_key.get(), nullptr, 0, m_type, reinterpret_cast<const BYTE*>(m_old.data()),
                           static_cast<DWORD>(m_old.size() * sizeof(wchar_t)));
        else
            RegDeleteValueW(m_key.get(), nullptr);
        m_key.reset();
        // Only a key that the constructor created is taken away. The handle is closed first so
        // that it does not keep the key open during the deletion.
        if (m_disposition == REG_CREATED_NEW_KEY)
            RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"Software\\Classes\\mailto");
    }
    bool ok() const { return m_ok; }

private:
    static constexpr const wchar_t* kKey = L"Software\\Classes\\mailto\\shell\\open\\command";
    UniqueRegKey m_key;
    DWORD m_disposition = 0;
    bool m_had = false;
    DWORD m_type = REG_SZ;
    std::wstring m_old;
    bool m_ok = false;
};

TEST_F(QikoDialogs, TheMailLinkOpensAMailWithTheSubjectAndTheLinksCopyTheirAddresses) {
    ASSERT_TRUE(Prepare(MenuSettings(kEnglish)));
    ASSERT_TRUE(Copied(L"mailer.exe"));
    // Registered before the program starts. Being a local, it also puts the old handler back when
    // a failed ASSERT leaves the test early.
    MailHandler handler(folder->File(L"mailer.exe"));
    ASSERT_TRUE(handler.ok());
    ASSERT_NE(Start(), nullptr);
    HWND about = OpenAbout();
    ASSERT_NE(about, nullptr) << "no about box";
    const std::wstring mail = ControlText(about, kAboutMailId);
    const std::wstring web = ControlText(about, kAboutWebId);
    ASSERT_NE(mail.find(L'@'), std::wstring::npos) << Narrow(mail);
    ASSERT_EQ(web.find(L"mailto:"), std::wstring::npos);

    const POINT mailAt = OnText(GetDlgItem(about, kAboutMailId));
    HeldClick(mailAt.x, mailAt.y);
    ASSERT_TRUE(WaitUntil([&] { return folder->Exists(L"mailer.exe.rec"); }, 5000))
        << "no mail program started";
    const auto record = folder->ReadBytes(L"mailer.exe.rec");
    ASSERT_TRUE(record);
    // Only the beginning of the address is compared, up to the program's name in the subject. What
    // follows the name is left open.
    EXPECT_NE(RecordValue(*record, "cmd").find("mailto:" + Narrow(mail) + "?subject=Zelvorant"),
              std::string::npos)
        << *record;
    EXPECT_EQ(RecordValue(*record, "show"), "3") << "maximized";
    ASSERT_TRUE(IsWindow(about)) << "the box closed";

    // The context menu's second entry copies the address: the mail link's without "mailto:".
    const auto copyVia = [&](int labelId) {
        const POINT at = OnText(GetDlgItem(about, labelId));
        MovePointer(at.x, at.y);
        Sleep(150);
        Click(at.x, at.y, MouseButton::Right);
        if (!WaitUntil([] { return !OpenMenus().empty(); }, 3000)) return std::wstring(L"(no menu)");
        Sleep(200);
        if (labelId == kAboutWebId) Screenshot(L"link-menu");
        const RECT menu = *WindowRect(OpenMenus().front());
        // Measured from the bottom edge, so the click meets the last entry whatever the height of
        // the menu.
        HeldClick(menu.left + 30, menu.bottom - 10);  // "Copy Link Location", the last entry
        WaitUntil([] { return OpenMenus().empty(); }, 2000);
        // The menu closes before its command has been carried out, so the clipboard is given a
        // moment.
        Sleep(300);
        return ClipboardText();
    };
    EXPECT_EQ(copyVia(kAboutMailId), mail);
    EXPECT_EQ(copyVia(kAboutWebId), web);
    HeldClick(Centre(GetDlgItem(about, IDOK)).x, Centre(GetDlgItem(about, IDOK)).y);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(about); }, 2000)) << "OK did not close the box";
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// The dialog font at a DPI, measured here: its dialog base units and the width of a caption.
class DialogFont {
public:
    // Eight points become pixels through MulDiv, which rounds: 11 at 96 DPI and 16 at 144. The
    // negative height asks for the height of the characters without internal leading.
    explicit DialogFont(int dpi)
        : m_font(CreateFontW(-MulDiv(8, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                             L"MS Shell Dlg 2")),
          m_dc(CreateCompatibleDC(nullptr)) {
        SelectGuard keep{m_dc.get(), m_font.get()};
        TEXTMETRICW metrics{};
        GetTextMetricsW(m_dc.get(), &metrics);
        SIZE alphabet{};
        GetTextExtentPoint32W(m_dc.get(), L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52,
                              &alphabet);
        // The average letter width, rounded to the nearest pixel. 52 letters over 26 give twice
        // the average, so 338 pixels give 13, and (13 + 1) / 2 is 7.
        baseX = (alphabet.cx / 26 + 1) / 2;
        baseY = metrics.tmHeight;
    }
    // The caption's width without its mnemonic marks.
    int TextWidth(std::wstring text) const {
        // The mark is not drawn as a character, so "&Browse..." needs only the width of
        // "Browse...".
        std::erase(text, L'&');
        SelectGuard keep{m_dc.get(), m_font.get()};
        SIZE size{};
        GetTextExtentPoint32W(m_dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
        return size.cx;
    }
    // A quarter of baseX is one horizontal dialog unit, and an eighth of baseY is one vertical
    // unit.
    int baseX = 0, baseY = 0;

private:
    // Declared before the device context and so destroyed after it: the font outlasts the context
    // it was selected into.
    UniqueFont m_font;
    UniqueMemDc m_dc;
};

struct Look {
    int dpi;
    const char* language;
};

// googletest calls this to print the parameter. Without it the struct would appear as raw bytes.
void PrintTo(const Look& look, std::ostream* out) {
    *out << look.dpi << " dpi";
}

// Test names must be unique and made of letters, digits and underscores, as in "96dpiEnglish" or
// "144dpiGerman".
std::string LookName(const ::testing::TestParamInfo<Look>& info) {
    return std::to_string(info.param.dpi) + "dpi" +
           (std::string(info.param.language) == kEnglish ? "English" : "German");
}

// The parameter interface is added on its own because QikoDialogs already brings the googletest
// base class. TestWithParam would bring it in a second time.
class QikoDialogLook : public QikoDialogs, public ::testing::WithParamInterface<Look> {
protected:
    // Every control lies inside the client area, shows its whole caption, and overlaps no other
    // (the frame holds its own controls).
    void ExpectLaidOut(HWND dialog, const DialogFont& font, const std::vector<int>& insideFrame,
                       int frameId) {
        RECT client{};
        GetClientRect(dialog, &client);
        // Turns the client area into screen coordinates, which the control rectangles already use.
        // The count of 2 treats the rectangle as its two corner points.
        MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT*>(&client), 2);
        struct Control {
            int id;
            RECT rect;
            std::wstring text, cls;
        };
        std::vector<Control> controls;
        for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            wchar_t cls[32]{};
            GetClassNameW(child, cls, 32);
            controls.push_back(
                {GetDlgCtrlID(child), *WindowRect(child), ControlText(dialog, GetDlgCtrlID(child)), cls});
        }
        ASSERT_FALSE(controls.empty());
        for (const Control& c : controls) {
            SCOPED_TRACE("control " + std::to_string(c.id) + " " + Narrow(c.text));
            RECT inside{};
            IntersectRect(&inside, &c.rect, &client);
            // The intersection equals the control's own rectangle only if no part of it lies
            // outside.
            EXPECT_TRUE(EqualRect(&inside, &c.rect)) << "outside the client area";
            const int width = c.rect.right - c.rect.left;
            const bool button = Lower(c.cls) == L"button";
            // Push buttons and the frame's caption need room for their edges.
            const int margin = button ? 2 * font.baseX : 0;
            // Edit fields are left out because their text can be longer than the field and
            // scrolls.
            if (!c.text.empty() && Lower(c.cls) != L"edit") {
                EXPECT_LE(font.TextWidth(c.text) + margin, width) << "caption clipped";
                EXPECT_LE(font.baseY, c.rect.bottom - c.rect.top) << "caption cut at the bottom";
            }
            for (const Control& other : controls) {
                // Each pair of different ids is tested once, from the control with the lower id: 3
                // and 7 are compared while 3 is the outer one.
                if (other.id <= c.id) continue;
                // Either of the two may be the frame, since the order within the pair depends on
                // the ids alone.
                const bool framed =
                    (c.id == frameId && std::count(insideFrame.begin(), insideFrame.end(), other.id)) ||
                    (other.id == frameId && std::count(insideFrame.begin(), insideFrame.end(), c.id));
                RECT overlap{};
                if (framed) {
                    const RECT& frame = c.id == frameId ? c.rect : other.rect;
                    const RECT& held = c.id == frameId ? other.rect : c.rect;
                    IntersectRect(&overlap, &frame, &held);
                    EXPECT_TRUE(EqualRect(&overlap, &held))
                        << "control " << held.left << " sticks out of the frame";
                } else {
                    // Controls that merely touch pass, because the right and bottom edges do not
                    // belong to a rectangle.
                    EXPECT_FALSE(IntersectRect(&overlap, &c.rect, &other.rect))
                        << "overlaps control " << other.id;
                }
            }
        }
    }
};

TEST_P(QikoDialogLook, BothDialogsScaleWithTheSystemDpiAndShowTheirWholeCaptions) {
    const Look look = GetParam();
    // Set before the program starts, so that it runs with this DPI from the beginning.
    ScreenDpi dpi(static_cast<DWORD>(look.dpi));
    ASSERT_TRUE(dpi.set());
    const bool english = std::string(look.language) == kEnglish;
    ASSERT_NE(StartWith(MenuSettings(look.language)), nullptr);
    const DialogFont font(look.dpi);
    const std::wstring suffix = std::to_wstring(look.dpi) + (english ? L"-en" : L"-de");

    HWND run = OpenRunDialog();
    ASSERT_NE(run, nullptr) << "no run dialog";
    Screenshot(L"run-" + suffix);
    EXPECT_EQ(ControlText(run, 0), english ? L"Execute" : L"Ausf\u00FChren");
    EXPECT_EQ(ControlText(run, IDCANCEL), english ? L"Cancel" : L"Abbrechen");
    EXPECT_EQ(ControlText(run, kExecSearchId), english ? L"&Browse..." : L"&Durchsuchen...");
    // Laid out in dialog units of the system's font: the text box is 225 units wide.
    const RECT text = *WindowRect(GetDlgItem(run, kExecPathId));
    // Four horizontal units are one baseX, so with a baseX of 6 the 225 units come to 337.5,
    // rounded to 338 pixels.
    EXPECT_NEAR(text.right - text.left, MulDiv(225, font.baseX, 4), 4) << "not scaled with the DPI";
    // Twice the text box's left offset stays free right of it, the frame included.
    RECT client{};
    GetClientRect(run, &client);
    MapWindowPoints(run, nullptr, reinterpret_cast<POINT*>(&client), 2);
    const RECT outer = *WindowRect(run);
    // One offset lies left of the text box and two lie right of it. With an offset of 10 and a box
    // of 338 pixels the window must be 368 wide.
    EXPECT_EQ(outer.right - outer.left, 3 * (text.left - client.left) + (text.right - text.left));
    // This dialog is checked without a frame: the empty list makes the id 0 meaningless, and no
    // two controls may overlap.
    ExpectLaidOut(run, font, {}, 0);
    Type(VK_ESCAPE);
    // The run dialog must be gone before the main menu is opened again for the about box.
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(run); }, 2000));

    HWND about = OpenAbout();
    ASSERT_NE(about, nullptr) << "no about box";
    Screenshot(L"about-" + suffix);
    EXPECT_EQ(ControlText(about, kAboutFrameId), english ? L"Development" : L"Entwicklung");
    ExpectLaidOut(about, font, {kAboutMakerId, kAboutMailId, kAboutWebId}, kAboutFrameId);
    Type(VK_ESCAPE);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(about); }, 2000));
}

// Both languages run at both DPIs because the captions differ in length, and a text that fits in
// one language or size may be clipped in another.
INSTANTIATE_TEST_SUITE_P(Looks, QikoDialogLook,
                         ::testing::Values(Look{96, kEnglish}, Look{96, kGerman}, Look{144, kEnglish},
                                           Look{144, kGerman}),
                         LookName);

}  // namespace
}  // namespace e2e
