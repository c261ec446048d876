// The list-editor benchmark's stopwatch, run under Wine, with the editor library itself and its
// dialog template. Each round:
//   open: frmList::Show on COUNT buttons until the dialog is shown, painted and idle;
//   fill: what a minimal program does for the same sight: a window with a list box of the same
//         class, style and size filled with the same COUNT lines, until shown, painted and idle;
//   ok:   with the editor open, a block of a tenth of the lines moved up one place, then OK until
//         the edited list is back with the caller and in place (as the bar's opener takes it: the
//         dialog hidden, its windows destroyed only afterwards);
//   save: a plain settings save of that list (SaveSettingsFile, as the bar's timer writes it).
// The sides of each pair alternate which one runs first.
//   bench_list_editor_probe.exe FOLDER ROUNDS COUNT
// Prints "open=<us> fill=<us> ok=<us> save=<us>", medians in microseconds, or "error=<why>".
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/lists.h"
#include "core/program_state.h"
#include "core/settings_store.h"
#include "editor/frm_list.h"
#include "editor/frm_list_ids.h"
#include "probe_clock.h"
#include "win/foreground.h"
#include "win/win_file_system.h"

namespace {

int Fail(const char* why) {
    std::printf("error=%s\n", why);
    return 1;
}

std::wstring Line(int i) {
    return L"Program number " + std::to_wstring(i + 1);
}

// What the owner of the editor sees of it: each time the dialog's loop runs out of messages the
// owner is told (WM_ENTERIDLE), and once nothing waits to be painted the next step runs.
struct Round {
    double started = 0;
    double opened = 0;     // when the editor stood painted and idle
    double okClicked = 0;  // when OK was pressed
    int firstMoved = 0;    // the block's first line, moved up one place
    int moved = 0;         // the block's length
    int step = 0;          // 0 opening, 1 block moved and repainting, 2 OK pressed
    LONG listStyle = 0;    // the editor's list box, for the minimal program's
    RECT listRect{};
};
Round g_round;

bool Painted() {
    return (HIWORD(GetQueueStatus(QS_PAINT)) & QS_PAINT) == 0;
}

LRESULT CALLBACK OwnerProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    if (msg != WM_ENTERIDLE || wp != MSGF_DIALOGBOX) return DefWindowProcW(wnd, msg, wp, lp);
    HWND dialog = reinterpret_cast<HWND>(lp);
    if (!IsWindowVisible(dialog) || !Painted()) return 0;
    HWND lst = GetDlgItem(dialog, IDC_LIST_LST);
    switch (g_round.step) {
        case 0: {
            g_round.opened = NowUs();
            g_round.listStyle = GetWindowLongW(lst, GWL_STYLE);
            GetClientRect(lst, &g_round.listRect);
            // The block selected as the user drags over it, then the up arrow.
            SendMessageW(lst, LB_SETSEL, FALSE, -1);
            SendMessageW(lst, LB_SELITEMRANGEEX, static_cast<WPARAM>(g_round.firstMoved),
                         static_cast<LPARAM>(g_round.firstMoved + g_round.moved - 1));
            SendMessageW(lst, LB_SETCARETINDEX, static_cast<WPARAM>(g_round.firstMoved), FALSE);
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_LIST_LST, LBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(lst));
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_LIST_UP, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_LIST_UP)));
            g_round.step = 1;
            return 0;
        }
        case 1:
            g_round.step = 2;
            g_round.okClicked = NowUs();
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
            return 0;
        default:
            return 0;
    }
}

// The minimal program's list box: made, filled line by line, shown, and its messages run until
// it stands painted; the microseconds it took.
double FillPlainListBox(HWND owner, const std::vector<std::wstring>& lines) {
    const double start = NowUs();
    HWND window =
        CreateWindowExW(0, L"STATIC", L"list", WS_POPUP | WS_CAPTION, 100, 100, g_round.listRect.right + 40,
                        g_round.listRect.bottom + 60, owner, nullptr, nullptr, nullptr);
    HWND list = CreateWindowExW(
        WS_EX_CLIENTEDGE, L"LISTBOX", L"", static_cast<DWORD>(g_round.listStyle) | WS_CHILD | WS_VISIBLE, 10,
        10, g_round.listRect.right, g_round.listRect.bottom, window, nullptr, nullptr, nullptr);
    for (const std::wstring& line : lines)
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L""));
    ShowWindow(window, SW_SHOWNORMAL);
    MSG msg;
    for (;;) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (Painted()) break;
    }
    const double took = NowUs() - start;
    DestroyWindow(window);
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    return took;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 4) return Fail("usage: bench_list_editor_probe FOLDER ROUNDS COUNT");
    const std::wstring folder = argv[1];
    const int rounds = std::max(1, static_cast<int>(std::wcstol(argv[2], nullptr, 10)));
    const int count = std::max(20, static_cast<int>(std::wcstol(argv[3], nullptr, 10)));
    const std::wstring ini = folder + L"\\qiko.ini";

    ProgramState state;
    NameLists(state.Lists, true);
    state.AppPath = folder;
    std::vector<std::wstring> lines;
    for (int i = 0; i < count; ++i) {
        Item item;
        item.Desc = Line(i);
        item.Path = L"%WINDIR%\\notepad.exe";
        item.Icon = L"**" + std::to_wstring(i % 200 + 1);
        item.Style = 1;
        state.Lists[kButtonList].AddItem(item);
        lines.push_back(item.Desc);
    }

    WNDCLASSW cls{};
    cls.lpfnWndProc = OwnerProc;
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.lpszClassName = L"QikoBenchListOwner";
    if (!RegisterClassW(&cls)) return Fail("no owner class");
    HWND owner = CreateWindowExW(0, cls.lpszClassName, L"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 cls.hInstance, nullptr);
    if (!owner) return Fail("no owner window");

    WinFileSystem fs;
    WinAnsiCodec ansi;
    SettingsScratch scratch;
    ForegroundHistory history;
    ItemLists saved;
    NameLists(saved, true);
    std::vector<double> took[4];  // open, fill, ok, save
    // One unmeasured round first (it also learns the list box's style and size); then the
    // sides of each pair in turns, which one first alternating.
    for (int i = -1; i < rounds; ++i) {
        const bool editorFirst = i % 2 == 0;
        double fill = 0;
        if (!editorFirst && i >= 0) fill = FillPlainListBox(owner, lines);
        g_round = Round{.firstMoved = count / 2,
                        .moved = count / 10,
                        .listStyle = g_round.listStyle,
                        .listRect = g_round.listRect};
        frmList editor(state, history, ListEntryEditors{}, ListEditorPictures{});
        g_round.started = NowUs();
        // The opener's way: the list put in place as OK hands it over.
        double okDone = 0;
        editor.Show(GetModuleHandleW(nullptr), owner, kButtonList, [&](clsItems&& edited) {
            saved[kButtonList] = std::move(edited);
            okDone = NowUs();
        });
        if (g_round.step != 2 || okDone == 0) return Fail("the editor did not close with OK");
        const int first = g_round.firstMoved;
        if (saved[kButtonList].Count() != count || saved[kButtonList].At(first - 1).Desc != Line(first) ||
            saved[kButtonList].At(first + g_round.moved - 1).Desc != Line(first - 1))
            return Fail("the block did not move up");
        if (editorFirst || i < 0) fill = FillPlainListBox(owner, lines);

        // OK and the save it leads to, next to each other as well.
        double save = 0;
        const auto saveOnce = [&] {
            const double start = NowUs();
            const bool ok = SaveSettingsFile(fs, ansi, ini, saved, state.Opt, scratch);
            save = NowUs() - start;
            return ok;
        };
        if (!saveOnce()) return Fail("the settings save failed");
        if (i >= 0) {
            took[0].push_back(g_round.opened - g_round.started);
            took[1].push_back(fill);
            took[2].push_back(okDone - g_round.okClicked);
            took[3].push_back(save);
        }
    }
    DestroyWindow(owner);
    for (const wchar_t* name : {L"\\qiko.ini", L"\\qiko-bak.ini"}) DeleteFileW((folder + name).c_str());
    std::printf("open=%.0f fill=%.0f ok=%.0f save=%.0f\n", Median(took[0]), Median(took[1]), Median(took[2]),
                Median(took[3]));
    return 0;
}
