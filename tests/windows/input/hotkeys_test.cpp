// Global hotkeys registered for a window, the probe for hotkeys held elsewhere, key names from
// the system and the hotkey entry control.
#include "input_target.h"

#include <algorithm>

#include <commctrl.h>

#include "input/hotkey_dlg.h"
#include "input/hotkey_field.h"
#include "input/hotkeys.h"
#include "input/paste.h"
#include "input/system_key_names.h"
#include "win/input_send.h"

namespace {

UniqueWindow MakeWindowOfClass(const wchar_t* cls, DWORD style = WS_OVERLAPPEDWINDOW, HWND parent = nullptr) {
    return UniqueWindow(CreateWindowExW(0, cls, L"Qiko hotkey test", style, 100, 100, 300, 200, parent,
                                        nullptr, GetModuleHandleW(nullptr), nullptr));
}

// The identifiers of the WM_HOTKEY messages that reached wnd, waiting up to the time given for
// `expected` of them (none expected: the whole time).
std::vector<WPARAM> HotkeysArrived(HWND wnd, std::size_t expected, int milliseconds = 5000) {
    std::vector<WPARAM> ids;
    DWORD end = GetTickCount() + static_cast<DWORD>(milliseconds);
    bool all = false;
    while (static_cast<LONG>(end - GetTickCount()) > 0) {
        MSG msg;
        while (PeekMessageW(&msg, wnd, WM_HOTKEY, WM_HOTKEY, PM_REMOVE)) ids.push_back(msg.wParam);
        // Under load the keys take their time; once all expected are in, a little longer shows
        // any that should not come.
        if (!all && expected > 0 && ids.size() >= expected) {
            all = true;
            end = GetTickCount() + 100;
        }
        Pump(10);
    }
    return ids;
}

void PressCtrlAlt(std::uint8_t vk) {
    const std::uint8_t keys[] = {VK_CONTROL, VK_MENU, vk};
    for (std::uint8_t k : keys) SendKeyEvent(k, static_cast<std::uint8_t>(KeyScanCode(k)), 0);
    for (int i = 2; i >= 0; --i)
        SendKeyEvent(keys[i], static_cast<std::uint8_t>(KeyScanCode(keys[i])), KEYEVENTF_KEYUP);
}

ItemLists ListsWithHotkeys() {
    ItemLists lists;
    Item a;
    a.Desc = L"first";
    a.Hotkey = MakeHotkey(VK_F9, kModControl | kModAlt);
    lists[kButtonList].AddItem(a);
    Item b = a;
    b.Desc = L"same hotkey";
    lists[kButtonList].AddItem(b);
    Item c;
    c.Desc = L"clip";
    c.Hotkey = MakeHotkey(VK_F10, kModControl | kModAlt);
    for (int i = 0; i < 3; ++i) lists[kClipboardList].AddItem(Item{});
    lists[kClipboardList].AddItem(c);
    return lists;
}

TEST(Hotkeys, EveryItemAndTheMainMenuAreRegisteredAndAPressArrivesUnderItsIdentifier) {
    UniqueWindow bar = MakeWindowOfClass(L"STATIC");
    InputTarget target;  // a window in front for the keys
    target.focus(1);
    clsHotkeys hotkeys;
    const ItemLists lists = ListsWithHotkeys();
    const auto refused =
        RegisterAllHotkeys(hotkeys, bar.get(), lists, MakeHotkey(VK_F11, kModControl | kModAlt));
    // Two buttons: the main menu under 2; the second button's hotkey is the first's and is refused.
    EXPECT_EQ(hotkeys.Ids(), (std::vector<std::int32_t>{0, 1, 0x4003, 2}));
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].id, 1);

    PressCtrlAlt(VK_F10);
    PressCtrlAlt(VK_F11);
    PressCtrlAlt(VK_F9);
    EXPECT_EQ(HotkeysArrived(bar.get(), 3), (std::vector<WPARAM>{0x4003, 2, 0}));

    // Registered anew (an item changed): the old registrations do not linger.
    RegisterAllHotkeys(hotkeys, bar.get(), lists, 0);
    EXPECT_EQ(hotkeys.Ids().size(), 3u);
    hotkeys.ClearHotkeys();
    PressCtrlAlt(VK_F9);
    EXPECT_TRUE(HotkeysArrived(bar.get(), 0, 300).empty()) << "a withdrawn hotkey still fired";
}

TEST(Hotkeys, AHotkeyHeldByAnotherWindowIsFoundByTheProbeAndNamedInTheList) {
    UniqueWindow holder = MakeWindowOfClass(L"STATIC");
    UniqueWindow bar = MakeWindowOfClass(L"STATIC");
    const std::int32_t value = MakeHotkey(VK_F8, kModControl | kModAlt);
    EXPECT_FALSE(HotkeyHeldElsewhere(bar.get(), value));
    ASSERT_TRUE(RegisterHotKey(holder.get(), 7, MOD_CONTROL | MOD_ALT, VK_F8));
    EXPECT_TRUE(HotkeyHeldElsewhere(bar.get(), value));
    EXPECT_FALSE(HotkeyHeldElsewhere(bar.get(), 0));

    const auto names = GetAllRegisteredHotkeyNames(bar.get(), true);
    const std::wstring expected = L"377 " + GetHotkeyName(value, true);
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end())
        << testing::PrintToString(expected);
    UnregisterHotKey(holder.get(), 7);
    // The probe gave every combination back: the program can take the hotkey now.
    EXPECT_FALSE(HotkeyHeldElsewhere(bar.get(), value));
}

// hotkey_holder.exe beside the tests, holding one hotkey for as long as this object lives.
class HotkeyHolder {
public:
    HotkeyHolder(std::uint32_t mods, std::uint8_t vk) {
        wchar_t numbers[32];
        swprintf(numbers, 32, L"%X %X", mods, vk);
        // A title of its own for each holder: finding another's window would say nothing.
        const std::wstring title =
            L"Qiko hotkey holder " + std::to_wstring(GetCurrentProcessId()) + L" " + std::wstring(numbers);
        const std::wstring exe = OwnFolder() + L"\\hotkey_holder.exe";
        std::wstring commandLine = L"\"" + exe + L"\" " + numbers + L" \"" + title + L"\"";
        STARTUPINFOW startup{sizeof startup};
        PROCESS_INFORMATION info{};
        if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &info)) {
            ADD_FAILURE() << "could not start the holder, error " << GetLastError();
            return;
        }
        m_process.reset(info.hProcess);
        UniqueKernelHandle thread(info.hThread);
        for (int i = 0; i < 500 && !m_wnd; ++i) {
            m_wnd = FindWindowW(L"QikoHotkeyHolder", title.c_str());
            if (!m_wnd && WaitForSingleObject(m_process.get(), 20) == WAIT_OBJECT_0) break;
        }
        DWORD code = STILL_ACTIVE;
        if (!m_wnd) GetExitCodeProcess(m_process.get(), &code);
        EXPECT_NE(m_wnd, nullptr) << "the holder did not take the hotkey (exit code " << code << ")";
    }
    ~HotkeyHolder() { Release(); }
    HotkeyHolder(const HotkeyHolder&) = delete;
    HotkeyHolder& operator=(const HotkeyHolder&) = delete;
    bool holding() const { return m_wnd != nullptr; }
    // Ends the holder, which gives the hotkey back.
    void Release() {
        if (m_wnd) PostMessageW(m_wnd, WM_CLOSE, 0, 0);
        m_wnd = nullptr;
        if (m_process && WaitForSingleObject(m_process.get(), 5000) != WAIT_OBJECT_0)
            TerminateProcess(m_process.get(), 1);
        m_process.reset();
    }

private:
    UniqueKernelHandle m_process;
    HWND m_wnd = nullptr;
};

bool Contains(const std::vector<std::wstring>& names, const std::wstring& entry) {
    return std::find(names.begin(), names.end(), entry) != names.end();
}

TEST(Hotkeys, AHotkeyAnotherProgramHoldsIsListedInEitherLanguage) {
    UniqueWindow bar = MakeWindowOfClass(L"STATIC");
    // Ctrl+Alt+F7, and Ctrl+Alt with the Clear key: Wine's keyboard has no name for that key,
    // so the program's own shows, in the interface language.
    const std::int32_t function = MakeHotkey(VK_F7, kModControl | kModAlt);
    const std::int32_t clear = MakeHotkey(VK_CLEAR, kModControl | kModAlt);
    ASSERT_FALSE(HotkeyHeldElsewhere(bar.get(), function)) << "set-up: something holds Ctrl+Alt+F7 already";
    HotkeyHolder holdsFunction(kModControl | kModAlt, VK_F7);
    HotkeyHolder holdsClear(kModControl | kModAlt, VK_CLEAR);
    ASSERT_TRUE(holdsFunction.holding() && holdsClear.holding());
    EXPECT_TRUE(HotkeyHeldElsewhere(bar.get(), function));

    const std::wstring ctrl = GetKeyName(VK_CONTROL, true), alt = GetKeyName(VK_MENU, true);
    const auto english = GetAllRegisteredHotkeyNames(bar.get(), true);
    const auto german = GetAllRegisteredHotkeyNames(bar.get(), false);
    EXPECT_TRUE(Contains(english, L"376 " + ctrl + L"+" + alt + L"+F7")) << testing::PrintToString(english);
    EXPECT_TRUE(Contains(english, L"30C " + ctrl + L"+" + alt + L"+Clear"))
        << testing::PrintToString(english);
    EXPECT_TRUE(Contains(
        german, L"376 " + GetKeyName(VK_CONTROL, false) + L"+" + GetKeyName(VK_MENU, false) + L"+F7"))
        << testing::PrintToString(german);
    EXPECT_TRUE(Contains(
        german, L"30C " + GetKeyName(VK_CONTROL, false) + L"+" + GetKeyName(VK_MENU, false) + L"+Num 5"))
        << testing::PrintToString(german);
    // The probe took nothing for itself: both are still the holders'.
    EXPECT_TRUE(HotkeyHeldElsewhere(bar.get(), function));
    EXPECT_TRUE(HotkeyHeldElsewhere(bar.get(), clear));

    holdsFunction.Release();
    const auto after = GetAllRegisteredHotkeyNames(bar.get(), true);
    EXPECT_FALSE(Contains(after, L"376 " + ctrl + L"+" + alt + L"+F7")) << "the holder gave it back";
    EXPECT_TRUE(Contains(after, L"30C " + ctrl + L"+" + alt + L"+Clear"));
}

TEST(Hotkeys, NamesComeFromTheSystemInTheFixedOrder) {
    EXPECT_EQ(GetKeyName('A', true), L"A");
    EXPECT_EQ(GetKeyName(VK_SNAPSHOT, true), L"");
    EXPECT_EQ(GetKeyName(VK_NUMPAD0, true), L"0 (Num)");
    const std::wstring ctrl = GetKeyName(VK_CONTROL, true), shift = GetKeyName(VK_SHIFT, true),
                       alt = GetKeyName(VK_MENU, true);
    EXPECT_FALSE(ctrl.empty());
    // Ctrl, Shift, Alt whatever the bits' order; the Win flag is not shown.
    EXPECT_EQ(GetHotkeyName(0x741, true), ctrl + L"+" + shift + L"+" + alt + L"+A");
    EXPECT_EQ(GetHotkeyName(0x941, true), alt + L"+A");
    // The script's key table knows this keyboard's names as well as its own.
    PasteSender sender;
    sender.InitSpecialKeys(true);
    EXPECT_EQ(sender.Keys().CodeOf(GetKeyName(VK_F5, true)), VK_F5);
    EXPECT_EQ(sender.Keys().CodeOf(L"enter"), VK_RETURN);
}

TEST(HotkeyDlg, TheEntryControlSpeaksTheStoredLayoutAndTakesAPlainKeyAsCtrlShift) {
    InputTarget unused(L"Qiko hotkey control helper");  // keeps a second program on the desktop
    UniqueWindow dialog = MakeWindowOfClass(L"STATIC", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND placeholder = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 10, 10, 150, 22,
                                       dialog.get(), nullptr, GetModuleHandleW(nullptr), nullptr);
    clsHotkeyDlg field;
    HWND control = field.CreateHotKeyWindow(dialog.get(), placeholder);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(GetParent(control), placeholder);
    RECT r{};
    GetWindowRect(control, &r);
    EXPECT_EQ(r.right - r.left, 150) << "the control fills its placeholder";
    EXPECT_EQ(field.GetHotkey(), 0);

    field.SetHotkey(0x641);  // Ctrl+Shift+A stored
    EXPECT_EQ(SendMessageW(control, HKM_GETHOTKEY, 0, 0), 0x341) << "the control's own layout: Shift 0x100";
    EXPECT_EQ(field.GetHotkey(), 0x641);
    field.SetHotkey(0x141);  // Alt+A stored is the control's Alt flag 0x400
    EXPECT_EQ(SendMessageW(control, HKM_GETHOTKEY, 0, 0), 0x441);
    EXPECT_EQ(field.GetHotkey(), 0x141);

    // Typed: B alone becomes Ctrl+Shift+B by the control's rules.
    for (int i = 0; i < 50 && GetForegroundWindow() != dialog.get(); ++i) {
        SetForegroundWindow(dialog.get());
        Pump(20);
    }
    SetFocus(control);
    SendKeyEvent('B', static_cast<std::uint8_t>(KeyScanCode('B')), 0);
    SendKeyEvent('B', static_cast<std::uint8_t>(KeyScanCode('B')), KEYEVENTF_KEYUP);
    Pump(200);
    EXPECT_EQ(field.GetHotkey(), MakeHotkey('B', kModControl | kModShift));
}

std::wstring WindowText(HWND wnd) {
    wchar_t text[256] = {};
    GetWindowTextW(wnd, text, 256);
    return text;
}

TEST(HotkeyField, PlaceholderHandsOnTheFocusAndTheLabelFollowsTheFieldOnItsTimer) {
    constexpr int kPlaceholderId = 101, kLabelId = 102;
    constexpr UINT_PTR kTimerId = 7;
    InputTarget unused(L"Qiko hotkey field helper");  // keeps a second program on the desktop
    UniqueWindow dialog = MakeWindowOfClass(L"STATIC", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    HWND placeholder =
        CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 10, 10, 150, 22, dialog.get(),
                        reinterpret_cast<HMENU>(kPlaceholderId), instance, nullptr);
    HWND label = CreateWindowExW(0, L"STATIC", L"as the dialog made it", WS_CHILD | WS_VISIBLE, 10, 40, 250,
                                 22, dialog.get(), reinterpret_cast<HMENU>(kLabelId), instance, nullptr);
    ASSERT_TRUE(placeholder && label);

    std::vector<std::int32_t> asked;
    HotkeyField field(kTimerId);
    ASSERT_TRUE(field.Create(dialog.get(), kPlaceholderId, kLabelId, [&asked](std::int32_t value) {
        asked.push_back(value);
        return L"used: " + std::to_wstring(value);
    }));
    ASSERT_NE(field.Window(), nullptr);
    EXPECT_EQ(GetParent(field.Window()), placeholder);

    // Tab or the label's mnemonic give the focus to the placeholder; the control gets it.
    for (int i = 0; i < 50 && GetForegroundWindow() != dialog.get(); ++i) {
        SetForegroundWindow(dialog.get());
        Pump(20);
    }
    SetFocus(placeholder);
    EXPECT_EQ(GetFocus(), field.Window());

    // Ticks: another timer is not the field's; an empty field leaves the label as it is; a
    // hotkey is named once, however many ticks see it; emptied again, the label says so.
    EXPECT_FALSE(field.OnTimer(kTimerId + 1));
    EXPECT_TRUE(field.OnTimer(kTimerId));
    EXPECT_EQ(WindowText(label), L"as the dialog made it");
    field.SetHotkey(0x641);
    EXPECT_TRUE(field.OnTimer(kTimerId));
    EXPECT_TRUE(field.OnTimer(kTimerId));
    EXPECT_EQ(WindowText(label), L"used: 1601");
    field.SetHotkey(0);
    EXPECT_TRUE(field.OnTimer(kTimerId));
    EXPECT_EQ(asked, (std::vector<std::int32_t>{0x641, 0}));
    EXPECT_EQ(WindowText(label), L"used: 0");

    // The check runs on the dialog's own timer once started.
    field.StartConflictCheck();
    field.SetHotkey(0x642);
    const DWORD end = GetTickCount() + 5000;
    while (WindowText(label) != L"used: 1602" && static_cast<LONG>(end - GetTickCount()) > 0) {
        MSG msg;
        if (PeekMessageW(&msg, dialog.get(), WM_TIMER, WM_TIMER, PM_REMOVE))
            field.OnTimer(msg.wParam);
        else
            Sleep(10);
    }
    EXPECT_EQ(WindowText(label), L"used: 1602");

    field.Destroy();
    EXPECT_EQ(field.Window(), nullptr);
    EXPECT_EQ(field.GetHotkey(), 0);
}

}  // namespace
