#pragma once
// The options dialog of the real qiko.exe as a person reaches it: the bar with the user's program
// in front, the dialog opened from the main menu, its controls clicked and read.
#include "menu_e2e.h"

#include <commctrl.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "app/frm_options_ids.h"

namespace e2e {

// Stored hotkeys: Ctrl 0x200 and Shift 0x400 above the key.
inline constexpr int kCtrlShift = 0x600;

// The value of a key in the settings file's bytes; empty when it is not there.
inline std::string SettingOf(const std::string& bytes, const std::string& key) {
    const std::string line = "\r\n" + key + "=";
    const auto at = bytes.find(line);
    if (at == std::string::npos) return {};
    const auto start = at + line.size();
    return bytes.substr(start, bytes.find("\r\n", start) - start);
}

// The visible dialog titled so of process pid; null when none.
inline HWND FindDialog(DWORD pid, const std::wstring& title) {
    struct Search {
        DWORD pid;
        const std::wstring* title;
        HWND found;
    } search{pid, &title, nullptr};
    EnumWindows(
        [](HWND wnd, LPARAM lp) noexcept CALLBACK -> BOOL {
            auto* s = reinterpret_cast<Search*>(lp);
            DWORD owner = 0;
            GetWindowThreadProcessId(wnd, &owner);
            wchar_t cls[16]{}, text[64]{};
            GetClassNameW(wnd, cls, 16);
            GetWindowTextW(wnd, text, 64);
            if (owner == s->pid && IsWindowVisible(wnd) && std::wstring(cls) == L"#32770" &&
                *s->title == text) {
                s->found = wnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Class, title and process of a window, for a failure's message.
inline std::string Describe(HWND wnd) {
    if (!wnd) return "no window";
    wchar_t cls[64]{}, text[64]{};
    GetClassNameW(wnd, cls, 64);
    GetWindowTextW(wnd, text, 64);
    DWORD pid = 0;
    GetWindowThreadProcessId(wnd, &pid);
    return testing::PrintToString(std::wstring(cls) + L" \"" + text + L"\" of " + std::to_wstring(pid));
}

inline std::wstring TextOf(HWND wnd) {
    wchar_t text[512]{};
    SendMessageTimeoutW(wnd, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000,
                        nullptr);
    return text;
}

inline POINT CentreOf(HWND wnd) {
    const RECT r = *WindowRect(wnd);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Pressed with the modifiers held, as a person types a hotkey.
inline void TypeHotkey(WORD vk) {
    KeyDown(VK_CONTROL);
    KeyDown(VK_SHIFT);
    KeyDown(vk);
    KeyUp(vk);
    KeyUp(VK_SHIFT);
    KeyUp(VK_CONTROL);
    Sleep(150);
}

// The program the user works in.
class UserProgram : public WindowOnItsThread {
public:
    UserProgram() : WindowOnItsThread([] { return MakeUserWindow(200, 300, 400, 300); }) {}
};

class QikoOptions : public QikoMenus {
protected:
    void TearDown() override {
        if (dialog && IsWindow(dialog)) Type(VK_ESCAPE);
        for (WORD vk : {VK_SHIFT, VK_CONTROL}) KeyUp(vk);
        QikoMenus::TearDown();
        user.reset();
    }

    // The bar with the settings and the user's program in front of it; false (and a failure) when
    // either is not there.
    bool StartWithUser(const std::string& settings, const std::wstring& arguments = L"") {
        user.emplace();
        if (!*user || !StartWith(settings, arguments)) {
            ADD_FAILURE() << "the bar or the user's program did not start";
            return false;
        }
        bar = qiko->WaitForShownBar();
        ClickIntoUser();
        // The settings written at start (the bar's cached picture) are done with.
        Sleep(kTimerRunsMs);
        return true;
    }
    void ClickIntoUser() {
        const POINT p = CentreOf(user->get());
        HeldClick(p.x, p.y);
        WaitUntil([&] { return GetForegroundWindow() == user->get(); }, 2000);
    }

    // Configure -> Options from the main menu, opened with the bar in front; the dialog or null.
    HWND OpenOptions(const std::wstring& title = L"Options", WORD configureKey = 'C') {
        // The menu slot is the bar's last; a right click brings the bar in front for the keys.
        const RECT r = *WindowRect(bar);
        const POINT slot{r.right - 10, r.top + 10};
        MovePointer(slot.x, slot.y);
        Sleep(200);
        Click(slot.x, slot.y, MouseButton::Right);
        if (!WaitUntil([] { return !OpenMenus().empty(); }, 3000)) return nullptr;
        Sleep(200);
        Type(configureKey);  // "&Configure", "Anpa&ssen"
        Type('O');           // "&Options", "&Optionen"
        WaitUntil([&] { return (dialog = FindDialog(qiko->Id(), title)) != nullptr; }, 5000);
        Sleep(400);  // the conflict label's first look at the field
        return dialog;
    }
    HWND Control(int id) const { return GetDlgItem(dialog, id); }
    // The hotkey field inside its placeholder.
    HWND HotkeyField() const { return GetWindow(Control(IDC_OPT_HOTKEY), GW_CHILD); }
    bool Checked(int id) const { return SendMessageW(Control(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
    bool Enabled(int id) const { return IsWindowEnabled(Control(id)) != FALSE; }
    void ClickControl(int id) {
        const POINT p = CentreOf(Control(id));
        MovePointer(p.x, p.y);
        Sleep(100);
        Click(p.x, p.y);
        Sleep(250);
    }
    // Visible dialogs of the program besides the options dialog (message boxes).
    int OtherDialogs() const {
        struct Search {
            DWORD pid;
            HWND dialog;
            int count;
        } search{qiko->Id(), dialog, 0};
        EnumWindows(
            [](HWND wnd, LPARAM lp) noexcept CALLBACK -> BOOL {
                auto* s = reinterpret_cast<Search*>(lp);
                DWORD owner = 0;
                GetWindowThreadProcessId(wnd, &owner);
                wchar_t cls[16]{};
                GetClassNameW(wnd, cls, 16);
                if (owner == s->pid && wnd != s->dialog && IsWindowVisible(wnd) &&
                    std::wstring(cls) == L"#32770")
                    ++s->count;
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.count;
    }
    // The open list of a drop-down list of the program.
    HWND OpenList() const {
        struct Search {
            DWORD pid;
            HWND found;
        } search{qiko->Id(), nullptr};
        EnumWindows(
            [](HWND wnd, LPARAM lp) noexcept CALLBACK -> BOOL {
                auto* s = reinterpret_cast<Search*>(lp);
                DWORD owner = 0;
                GetWindowThreadProcessId(wnd, &owner);
                wchar_t cls[16]{};
                GetClassNameW(wnd, cls, 16);
                if (owner == s->pid && IsWindowVisible(wnd) && std::wstring(cls) == L"ComboLBox") {
                    s->found = wnd;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }
    // A drop-down list's entry chosen with the pointer: opened, then the entry clicked.
    void ChooseEntry(int id, int index) {
        ClickControl(id);
        HWND list = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (list = OpenList()) != nullptr; }, 2000))
            << "the list did not open";
        const int itemHeight = static_cast<int>(SendMessageW(Control(id), CB_GETITEMHEIGHT, 0, 0));
        RECT area{};
        GetClientRect(list, &area);
        POINT p{area.right / 2, index * itemHeight + itemHeight / 2};
        ClientToScreen(list, &p);
        MovePointer(p.x, p.y);
        Sleep(150);
        Click(p.x, p.y);
        Sleep(250);
    }
    std::int32_t FieldHotkey() const {
        const auto raw = static_cast<int>(SendMessageW(HotkeyField(), HKM_GETHOTKEY, 0, 0) & 0xFFFF);
        // The entry control swaps Shift and Alt against the stored layout.
        return ((raw & 0x400) >> 2) | ((raw & 0x100) << 2) | (raw & ~0x500);
    }
    // With Ctrl and Shift held, or the key alone, which the field takes as Ctrl+Shift+key.
    void TypeIntoHotkeyField(WORD vk, bool alone = false) {
        const POINT p = CentreOf(HotkeyField());
        Click(p.x, p.y);
        Sleep(150);
        if (alone)
            Type(vk);
        else
            TypeHotkey(vk);
    }
    std::wstring ConflictText() const { return TextOf(Control(IDC_OPT_HOTKEY_USED)); }
    bool Press(int id) {
        ClickControl(id);
        return WaitUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 5000);
    }
    // True once the main menu is open after the hotkey was pressed in the user's program.
    bool HotkeyOpensMenu(WORD vk) {
        ClickIntoUser();
        EXPECT_TRUE(OpenMenus().empty()) << "set-up: a menu is open";
        KeyDown(VK_CONTROL);
        KeyDown(VK_SHIFT);
        KeyDown(vk);
        KeyUp(vk);
        const bool opened = WaitUntil([] { return !OpenMenus().empty(); }, 3000);
        KeyUp(VK_SHIFT);
        KeyUp(VK_CONTROL);
        Sleep(200);
        if (opened) {
            // With the keyboard at the menu: Escape closes it.
            Sleep(300);
            Type(VK_ESCAPE);
            Type(VK_ESCAPE);
        }
        if (!WaitUntil([] { return OpenMenus().empty(); }, 3000)) {
            // The keys went to the window under the pointer: a click beside the menu ends it.
            const POINT p = CentreOf(user->get());
            HeldClick(p.x, p.y);
        }
        const bool closed = WaitUntil([] { return OpenMenus().empty(); }, 3000);
        if (!closed) {
            Screenshot(L"menu-stayed");
            ADD_FAILURE() << "in front: " << Describe(GetForegroundWindow());
            for (HWND m : OpenMenus()) {
                const RECT r = *WindowRect(m);
                ADD_FAILURE() << "open menu " << Describe(m) << " at " << r.left << "," << r.top << "-"
                              << r.right << "," << r.bottom;
            }
        }
        Sleep(300);
        return opened;
    }

    // The changes of the OK and Cancel tests, each checked where it shows in the dialog.
    void ChangeLookHidingColourAndHotkey() {
        ASSERT_FALSE(Checked(IDC_OPT_BUT_FLAT));
        ClickControl(IDC_OPT_BUT_FLAT);
        EXPECT_TRUE(Checked(IDC_OPT_BUT_FLAT));
        ClickControl(IDC_OPT_HEIGHT_21);
        EXPECT_TRUE(Checked(IDC_OPT_HEIGHT_21));
        EXPECT_FALSE(Checked(IDC_OPT_HEIGHT_20));

        // Neither hiding mode: neither dependent control can be used.
        EXPECT_FALSE(Enabled(IDC_OPT_SOFT));
        EXPECT_FALSE(Enabled(IDC_OPT_ALPHA));
        ClickControl(IDC_OPT_AUTO_REDUCE);
        EXPECT_TRUE(Checked(IDC_OPT_AUTO_REDUCE));
        EXPECT_TRUE(Enabled(IDC_OPT_SOFT));
        EXPECT_FALSE(Enabled(IDC_OPT_ALPHA));
        ClickControl(IDC_OPT_AUTO_FADE);
        EXPECT_TRUE(Checked(IDC_OPT_AUTO_FADE));
        EXPECT_FALSE(Checked(IDC_OPT_AUTO_REDUCE)) << "fading did not end reducing";
        EXPECT_FALSE(Enabled(IDC_OPT_SOFT));
        EXPECT_TRUE(Enabled(IDC_OPT_ALPHA));
        // On this screen's colours the fading needs no warning.
        EXPECT_EQ(OtherDialogs(), 0);

        ChooseEntry(IDC_OPT_SEP_COLOR, 3);  // black
        EXPECT_EQ(SendMessageW(Control(IDC_OPT_SEP_COLOR), CB_GETCURSEL, 0, 0), 3);

        TypeIntoHotkeyField(VK_F11);
        EXPECT_EQ(FieldHotkey(), kCtrlShift | VK_F11);
    }

    // Columns of the bar whose middle rows are all black: the separator in that colour.
    int BlackColumns() const {
        const RECT r = *WindowRect(bar);
        const RECT middle{r.left, r.top + 3, r.right, r.bottom - 3};
        const auto pixels = ScreenArea(middle);
        const int w = middle.right - middle.left, h = middle.bottom - middle.top;
        int black = 0;
        for (int x = 0; x < w; ++x) {
            bool all = true;
            for (int y = 0; y < h && all; ++y)
                all = pixels[static_cast<std::size_t>(y * w + x)] == RGB(0, 0, 0);
            black += all;
        }
        return black;
    }
    // The raised look: the first button's left edge is drawn in the highlight colour.
    bool FirstButtonRaised() const {
        const RECT r = *WindowRect(bar);
        return ScreenPixel(r.left, r.top + 8) == GetSysColor(COLOR_BTNHIGHLIGHT);
    }

    std::optional<UserProgram> user;
    HWND bar = nullptr;
    HWND dialog = nullptr;
};

}  // namespace e2e
