// The about box in-process with its real resource: the link labels' cursors, the surfaces it
// leaves and the foreground it hands back.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/frm_about.h"
#include "app/frm_about_ids.h"
#include "core/program_state.h"
#include "win/clsBmpDC.h"
#include "win/foreground.h"
#include "win/win_handles.h"

namespace {

// What the test does once the box is up and pumping; it then closes the box.
std::function<void(HWND)> g_whileOpen;

void CALLBACK WhileOpen(HWND, UINT, UINT_PTR timer, DWORD) noexcept {
    KillTimer(nullptr, timer);
    HWND box = FindWindowW(L"#32770", L"Information");
    if (box && g_whileOpen) g_whileOpen(box);
    if (box) PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
}

void ShowAbout(const ProgramState& state, ForegroundHistory& history, std::function<void(HWND)> steps) {
    g_whileOpen = std::move(steps);
    SetTimer(nullptr, 0, 100, &WhileOpen);
    frmAbout box(state, history);
    box.Show(GetModuleHandleW(nullptr), nullptr);
    g_whileOpen = nullptr;
}

void Key(WORD vk, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    // Wine keeps the key state by scan code too; a key without one may not count as held.
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &input, sizeof input);
    Sleep(50);
}

// The cursor the box sets for the pointer over the control; null when it leaves it to the system.
HCURSOR CursorOver(HWND box, int id) {
    SetCursor(nullptr);
    const auto taken = SendMessageW(box, WM_SETCURSOR, reinterpret_cast<WPARAM>(GetDlgItem(box, id)),
                                    MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return taken ? GetCursor() : nullptr;
}

TEST(AboutBox, TheLinksShowTheHandAndCtrlHeldAtOpeningGivesTheOtherHand) {
    const HINSTANCE self = GetModuleHandleW(nullptr);
    const HCURSOR hand = LoadCursorW(self, L"H");
    const HCURSOR otherHand = LoadCursorW(self, L"XH");
    ASSERT_NE(hand, nullptr);
    ASSERT_NE(otherHand, nullptr);
    ASSERT_NE(hand, otherHand);
    ProgramState state;
    ForegroundHistory history;
    struct Case {
        bool ctrl;
        HCURSOR expected;
    };
    for (const Case& c : {Case{false, hand}, Case{true, otherHand}}) {
        SCOPED_TRACE(c.ctrl ? "Ctrl held" : "no key");
        if (c.ctrl) Key(VK_CONTROL, false);
        HCURSOR mail = nullptr, web = nullptr, maker = nullptr, name = nullptr;
        bool seen = false;
        ShowAbout(state, history, [&](HWND box) {
            if (c.ctrl) Key(VK_CONTROL, true);
            seen = true;
            mail = CursorOver(box, IDC_ABOUT_MAIL);
            web = CursorOver(box, IDC_ABOUT_WEB);
            maker = CursorOver(box, IDC_ABOUT_MAKER);
            name = CursorOver(box, IDC_ABOUT_APP);
        });
        ASSERT_TRUE(seen) << "the box did not open";
        EXPECT_EQ(mail, c.expected);
        EXPECT_EQ(web, c.expected);
        EXPECT_EQ(maker, nullptr) << "the maker's name is no link";
        EXPECT_EQ(name, nullptr);
    }
}

TEST(AboutBox, TheUsersWindowComesFirstAgainWhenTheBoxCloses) {
    UniqueWindow user(CreateWindowExW(0, L"STATIC", L"user program", WS_OVERLAPPED, 0, 0, 50, 50, nullptr,
                                      nullptr, nullptr, nullptr));
    UniqueWindow older(CreateWindowExW(0, L"STATIC", L"older program", WS_OVERLAPPED, 0, 0, 50, 50, nullptr,
                                       nullptr, nullptr, nullptr));
    ASSERT_TRUE(user && older);
    ProgramState state;
    state.IsEnglish = false;
    ForegroundHistory history;
    history.SetLast(older.get());
    history.SetLast(user.get());
    HWND lastWhileOpen = reinterpret_cast<HWND>(1);
    std::wstring frame;
    ShowAbout(state, history, [&](HWND box) {
        lastWhileOpen = history.Last();
        wchar_t text[64]{};
        GetDlgItemTextW(box, IDC_ABOUT_FRAME, text, 64);
        frame = text;
    });
    EXPECT_EQ(lastWhileOpen, nullptr) << "the list is cleared while the box is open";
    EXPECT_EQ(history.Last(), user.get());
    EXPECT_EQ(frame, L"Entwicklung");

    // Nobody remembered at opening: the box leaves none first.
    ForegroundHistory empty;
    ShowAbout(state, empty, [](HWND) {});
    EXPECT_EQ(empty.Last(), nullptr);
}

TEST(AboutBox, LeavesTheSurfaceTableAsItFoundItWhenItCloses) {
    ProgramState state;
    ForegroundHistory history;
    // A surface of the bar's kind already held: the box must neither free nor add any.
    const SurfaceHandle held = BmpDCs.NewSurface(22, 21);
    ASSERT_TRUE(held);
    const std::size_t before = BmpDCs.Count();
    bool seen = false;
    ShowAbout(state, history, [&](HWND box) {
        seen = true;
        // Drawn with its link colours and asked for its cursors, as the pointer over it does.
        RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        SendMessageW(box, WM_SETCURSOR, reinterpret_cast<WPARAM>(GetDlgItem(box, IDC_ABOUT_WEB)),
                     MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    });
    ASSERT_TRUE(seen) << "the box did not open";
    EXPECT_EQ(BmpDCs.Count(), before);
    EXPECT_TRUE(BmpDCs.Holds(held.get()));
}

}  // namespace
