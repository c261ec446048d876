// Pasting and typing a clipboard item's text into a form of another process.
#include "input_target.h"

#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

#include "input/hotkey_rules.h"
#include "input/paste.h"
#include "win/clipboard.h"

namespace {

const std::wstring kGreekAndCjk = L"\u0391\u03b8\u03ae\u03bd\u03b1 \u5317\u4eac \u6771\u4eac \U0001F600";

class PasteTest : public testing::Test {
protected:
    void SetUp() override {
        m_owner.reset(
            CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
        m_sender.SetEnvironment({.owner = m_owner.get(), .foreground = &m_foreground});
    }
    // The form in front, with the focus in field n, remembered as the window to paste into.
    void Aim(int n) {
        m_target.focus(n);
        m_foreground.SetLast(m_target.window());
    }

    InputTarget m_target;
    UniqueWindow m_owner;
    ForegroundHistory m_foreground;
    PasteSender m_sender;
};

constexpr wchar_t kUsersText[] = L"the user's own text";
constexpr char kUsersBytes[] = "\x01\x02\x03";

// Puts the user's clipboard: a text and a format of another program's own.
void PutUserClipboard(UINT custom) {
    ASSERT_TRUE(PutTextToClipboard(nullptr, kUsersText));
    ASSERT_TRUE(OpenClipboard(nullptr));
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 3);
    std::memcpy(GlobalLock(memory), kUsersBytes, 3);
    GlobalUnlock(memory);
    SetClipboardData(custom, memory);
    CloseClipboard();
}

// The format's bytes on the clipboard now; nullopt when it holds none.
std::optional<std::string> ClipboardBytes(UINT format) {
    if (!OpenClipboard(nullptr)) return std::nullopt;
    std::optional<std::string> bytes;
    if (HANDLE data = GetClipboardData(format)) {
        if (const void* p = GlobalLock(data)) {
            bytes.emplace(static_cast<const char*>(p), GlobalSize(data));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return bytes;
}

// The clipboard holds the user's text and format byte for byte (a block may come back rounded up
// in size).
testing::AssertionResult HoldsUsersClipboard(UINT custom) {
    const std::string text(reinterpret_cast<const char*>(kUsersText), sizeof kUsersText);
    for (const auto& [format, bytes] :
         {std::pair{UINT{CF_UNICODETEXT}, text}, std::pair{custom, std::string(kUsersBytes, 3)}}) {
        const auto now = ClipboardBytes(format);
        if (!now) return testing::AssertionFailure() << "format " << format << " is gone";
        if (now->compare(0, bytes.size(), bytes) != 0)
            return testing::AssertionFailure()
                   << "format " << format << " holds " << testing::PrintToString(*now);
    }
    return testing::AssertionSuccess();
}

// The clipboard's text as a program other than the target reads it, from a window of its own.
std::optional<std::wstring> ReadTextAsAnotherProgram() {
    UniqueWindow reader(
        CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
    bool open = false;
    for (int i = 0; i < 50 && !(open = OpenClipboard(reader.get())); ++i) Sleep(20);
    if (!open) return std::nullopt;
    std::optional<std::wstring> text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* p = static_cast<const wchar_t*>(GlobalLock(data))) {
            text.emplace(p);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

TEST_F(PasteTest, AnEditBoxGetsTheTextExactlyAndTheUsersClipboardComesBack) {
    const UINT custom = RegisterClipboardFormatW(L"Qiko Paste Test Data");
    PutUserClipboard(custom);
    Aim(1);
    m_sender.SetHotkeyModifiers(kModControl | kModShift);
    EXPECT_EQ(m_sender.PasteViaClipboard(kGreekAndCjk), PasteResult::Sent);
    EXPECT_TRUE(Eventually([&] { return m_target.text(1) == kGreekAndCjk; }))
        << "field holds: " << testing::PrintToString(m_target.text(1));
    // The edit box was sent its paste message: no key events, so the modifiers are still to release.
    EXPECT_EQ(m_sender.HotkeyModifiers(), kModControl | kModShift);
    EXPECT_TRUE(HoldsUsersClipboard(custom));

    // A second paste right after the first does nothing at all, not even to the clipboard.
    EXPECT_EQ(m_sender.PasteViaClipboard(L"again"), PasteResult::Filtered);
    Pump(200);
    EXPECT_EQ(m_target.text(1), kGreekAndCjk);
    EXPECT_EQ(GetClipboardText(nullptr), L"the user's own text");
}

// A target that takes the pasted text late: reading it for the paste message only after
// answering it, or answering it late, or reading it a while after Ctrl+V (a program whose editing
// runs in another thread). It gets the item's text, never the user's, and the user's clipboard is
// back when the paste is done.
TEST_F(PasteTest, ATargetTakingTheTextLateGetsItAndTheUsersClipboardComesBackAfterwards) {
    const UINT custom = RegisterClipboardFormatW(L"Qiko Paste Test Data");
    const struct {
        const wchar_t* mode;
        int ms;
        int field;  // 1: the paste message; 4: Ctrl+V
    } cases[] = {
        {L"slow", 2000, 1}, {L"late", 100, 1}, {L"late", 500, 1}, {L"late", 2000, 1},
        {L"slow", 116, 4},  {L"late", 100, 4}, {L"late", 500, 4}, {L"late", 2000, 4},
    };
    for (const auto& c : cases) {
        const std::wstring how = std::wstring(c.mode) + L" " + std::to_wstring(c.ms);
        SCOPED_TRACE(testing::PrintToString(how) + " field " + std::to_string(c.field));
        InputTarget target(L"Qiko late target " + std::to_wstring(GetCurrentProcessId()) + L" " + how, how);
        PutUserClipboard(custom);
        target.focus(c.field);
        m_foreground.SetLast(target.window());
        EXPECT_EQ(m_sender.PasteViaClipboard(kGreekAndCjk), PasteResult::Sent);
        EXPECT_TRUE(Eventually([&] { return target.text(c.field) == kGreekAndCjk; }))
            << "field holds: " << testing::PrintToString(target.text(c.field));
        EXPECT_TRUE(HoldsUsersClipboard(custom));
    }
}

// A target that never reads: the text waits on the clipboard for it (another program reading it
// meanwhile is not the target), and after the bound the user's clipboard is back.
TEST_F(PasteTest, ATargetThatNeverReadsFindsTheTextWaitingThenTheUsersClipboardIsBack) {
    const UINT custom = RegisterClipboardFormatW(L"Qiko Paste Test Data");
    for (int field : {1, 4}) {
        SCOPED_TRACE("field " + std::to_string(field));
        InputTarget target(L"Qiko deaf target " + std::to_wstring(GetCurrentProcessId()), L"late -1");
        PutUserClipboard(custom);
        target.focus(field);
        m_foreground.SetLast(target.window());
        std::optional<std::wstring> meanwhile;
        std::thread reader([&meanwhile] {
            Sleep(kPasteTakeTimeoutMs / 2);
            meanwhile = ReadTextAsAnotherProgram();
        });
        EXPECT_EQ(m_sender.PasteViaClipboard(kGreekAndCjk), PasteResult::Sent);
        reader.join();
        EXPECT_EQ(meanwhile, kGreekAndCjk) << "the text did not wait for the target";
        EXPECT_TRUE(HoldsUsersClipboard(custom));
        EXPECT_EQ(target.text(field), L"");
    }
}

// Owns the clipboard from another process with a format it hangs rendering (clipboard_owner.exe).
class HungClipboardOwner {
public:
    explicit HungClipboardOwner(const std::wstring& title) {
        const std::wstring exe = OwnFolder() + L"\\clipboard_owner.exe";
        std::wstring commandLine = L"\"" + exe + L"\" \"" + title + L"\"";
        STARTUPINFOW startup{sizeof startup};
        PROCESS_INFORMATION info{};
        if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &info))
            return;
        m_process.reset(info.hProcess);
        UniqueKernelHandle thread(info.hThread);
        for (int i = 0; i < 500 && !m_wnd; ++i) {
            m_wnd = FindWindowW(L"QikoClipboardOwner", title.c_str());
            if (!m_wnd) Sleep(20);
        }
    }
    ~HungClipboardOwner() {
        if (m_process) TerminateProcess(m_process.get(), 0);
    }
    HungClipboardOwner(const HungClipboardOwner&) = delete;
    HungClipboardOwner& operator=(const HungClipboardOwner&) = delete;
    HWND window() const { return m_wnd; }

private:
    UniqueKernelHandle m_process;
    HWND m_wnd = nullptr;
};

// Emptying the clipboard waits this long for an owner that does not answer (measured under Wine 8;
// Windows waits as well).
constexpr std::uint32_t kSystemOwnerReleaseMs = 5000;

// Saving the user's clipboard from an owner that hangs over a promised format costs the paste its
// bound, not the hang; the text it had rendered comes back, the pasted text arrives.
TEST_F(PasteTest, AClipboardOwnerHangingInRenderingCostsThePasteItsBoundAndKeepsWhatItHad) {
    HungClipboardOwner owner(L"Qiko hung clipboard owner " + std::to_wstring(GetCurrentProcessId()));
    ASSERT_NE(owner.window(), nullptr) << "set-up: the clipboard owner did not start";
    ASSERT_EQ(GetClipboardOwner(), owner.window());
    Aim(1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(m_sender.PasteViaClipboard(kGreekAndCjk), PasteResult::Sent);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // A bound, not a speed: the margin is for a loaded machine.
    EXPECT_LT(elapsed, std::chrono::milliseconds(kClipboardOwnerAnswerMs + kSystemOwnerReleaseMs + 3000));
    EXPECT_TRUE(Eventually([&] { return m_target.text(1) == kGreekAndCjk; }))
        << "field holds: " << testing::PrintToString(m_target.text(1));
    EXPECT_EQ(GetClipboardText(nullptr), L"the hung owner's text");
}

// Wine's rich edit box does not act on the simulated Ctrl+V (its paste message works), so what
// arrives there is not checked; the keys around it are.
TEST_F(PasteTest, ARichEditBoxGetsKeysAfterTheHotkeysModifiersAreReleased) {
    ASSERT_TRUE(EmptyClipboardNow(nullptr));
    Aim(3);
    m_sender.SetHotkeyModifiers(kModControl | kModShift);
    EXPECT_EQ(m_sender.PasteViaClipboard(kGreekAndCjk), PasteResult::Sent);
    EXPECT_EQ(m_sender.HotkeyModifiers(), 0u);
    // The clipboard was empty before: the pasted text does not stay behind.
    EXPECT_EQ(GetClipboardText(nullptr), std::nullopt);
    // Wine shows injected key changes in the asynchronous state late, later under load.
    EXPECT_TRUE(Eventually([] { return (GetAsyncKeyState(VK_CONTROL) & 0x8000) == 0; }))
        << "Ctrl is still down";
}

TEST_F(PasteTest, AScriptFillsTwoFieldsWithTabEnterDelayBracesAndAHeldShift) {
    Aim(1);
    const auto start = std::chrono::steady_clock::now();
    // Field 1: Greek, a literal brace; Tab; field 2: a closing brace, then after a pause the
    // line is selected with Shift+Home and typed over; Enter makes a second line.
    const PasteResult result =
        m_sender.SendKeystrokes(L"\u03b1\u03b2{{c{TAB}x}y{DELAY=300}{SHIFT}{HOME}\u4e2d{ENTER}w\r\nz");
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(result, PasteResult::Sent);
    EXPECT_TRUE(Eventually([&] { return m_target.text(2) == L"\u4e2d\r\nw\r\nz"; }))
        << "field 2 holds: " << testing::PrintToString(m_target.text(2));
    EXPECT_EQ(m_target.text(1), L"\u03b1\u03b2{c");
    EXPECT_GE(elapsed, std::chrono::milliseconds(300));
    EXPECT_TRUE(Eventually([] { return (GetAsyncKeyState(VK_SHIFT) & 0x8000) == 0; }))
        << "the held Shift must be up again";
}

TEST_F(PasteTest, AMenuItemInClipboardOnlyModeLeavesItsTextOnTheClipboardAndReleasesEverything) {
    Aim(1);
    Item item;
    item.Path = kGreekAndCjk;
    item.Activate = 7;  // not a paste mode: clipboard only
    m_sender.SetHotkeyModifiers(kModAlt);
    EXPECT_EQ(m_sender.RunClipboardItem(item, PasteTrigger::Menu), PasteResult::ClipboardOnly);
    EXPECT_EQ(GetClipboardText(nullptr), kGreekAndCjk);
    EXPECT_EQ(m_sender.HotkeyModifiers(), 0u);
    Pump(100);
    EXPECT_EQ(m_target.text(1), L"");

    item.Path = L"typed";
    item.Activate = 2;
    EXPECT_EQ(m_sender.RunClipboardItem(item, PasteTrigger::Menu), PasteResult::Sent);
    EXPECT_TRUE(Eventually([&] { return m_target.text(1) == L"typed"; }));
}

TEST(PostTextAsChars, TheKeyNamesGoIntoATextBoxOfThisProgram) {
    UniqueWindow edit(
        CreateWindowExW(0, L"EDIT", L"", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr));
    PostTextAsChars(edit.get(), L"{ENTER}\u00c4");
    Pump(100);
    wchar_t buffer[32] = {};
    GetWindowTextW(edit.get(), buffer, 32);
    EXPECT_STREQ(buffer, L"{ENTER}\u00c4");
}

}  // namespace
