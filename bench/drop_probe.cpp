// The drop benchmark's stopwatch, run under Wine: 100 shortcuts dropped on the real bar (through
// its drop target: items, icon files, the bar image) against drawing the same 100 shortcuts'
// icons alone (the shell's icon of each file into a strip and through its mask onto a surface),
// in turns in this one process.
//   bench_drop_probe.exe ROUNDS
// Prints "drop=<us> icons=<us>", medians in microseconds, or "error=<why>".
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bar/frm_buttons.h"
#include "launch/icon_store.h"
#include "win/clsBmpDC.h"
#include "win/ole_session.h"
#include "win/shell_links.h"
#include "probe_clock.h"
#include "../tests/windows/bar/bar_test_peer.h"
#include "../tests/windows/bar/null_bar_host.h"
#include "../tests/windows/test_data_object.h"

namespace {

constexpr int kShortcuts = 100;

int Fail(const char* why) {
    std::printf("error=%s\n", why);
    return 1;
}

// The first programs of the system folder: a mix of their own icons and the shell's default one.
std::vector<std::wstring> Targets() {
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    std::vector<std::wstring> out;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((std::wstring(system) + L"\\*.exe").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return out;
    do out.push_back(std::wstring(system) + L"\\" + data.cFileName);
    while (out.size() < static_cast<std::size_t>(kShortcuts) && FindNextFileW(find, &data));
    FindClose(find);
    return out;
}

void ClearIcons(const std::wstring& icons) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((icons + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do DeleteFileW((icons + L"\\" + data.cFileName).c_str());
    while (FindNextFileW(find, &data));
    FindClose(find);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int rounds = argc > 1 ? std::max(1, static_cast<int>(std::wcstol(argv[1], nullptr, 10))) : 5;
    OleSession ole;
    if (!ole.Active()) return Fail("no OLE");
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring app = std::wstring(temp) + L"qiko-drop-bench", links = app + L"\\links", icons = app + L"\\Icons";
    CreateDirectoryW(app.c_str(), nullptr);
    CreateDirectoryW(links.c_str(), nullptr);
    CreateDirectoryW(icons.c_str(), nullptr);
    const std::vector<std::wstring> targets = Targets();
    if (targets.empty()) return Fail("no programs to link to");
    std::vector<std::wstring> shortcuts;
    for (int i = 0; i < kShortcuts; ++i) {
        ShortcutFields fields;
        fields.target = targets[static_cast<std::size_t>(i) % targets.size()];
        const std::wstring link = links + L"\\program " + std::to_wstring(i) + L".lnk";
        if (!CreateShortcut(L"", link, fields)) return Fail("a shortcut could not be made");
        shortcuts.push_back(link);
    }

    ProgramState state;
    state.Opt.ForcedColor3DFace = -1;
    state.AppPath = app;
    state.IniPath = app + L"\\qiko.ini";
    NullBarHost host;
    frmButtons bar(host, state);
    frmButtonsTestPeer peer(bar);
    if (!frmButtons::RegisterClasses(GetModuleHandleW(nullptr)) || !bar.Create(GetModuleHandleW(nullptr)))
        return Fail("no bar window");
    bar.LoadAllResBMPs();
    IDropTarget* target = peer.DropTarget();
    if (!target) return Fail("the bar is no drop target");
    auto data = TestDataObject::Make();
    data->Files(shortcuts);

    std::vector<double> dropUs, iconsUs;
    for (int i = -1; i < rounds; ++i) {
        for (int side = 0; side < 2; ++side) {
            const bool drop = (side == 0) == (i % 2 == 0);
            ClearIcons(icons);
            if (drop) {
                state.Lists[kButtonList].Clear();
                for (const wchar_t* d : {L"A", L"B", L"C"}) {
                    Item item;
                    item.Desc = d;
                    item.Icon = L"**5";
                    state.Lists[kButtonList].AddItem(item);
                }
                bar.CreateBitmapHDCs();
                bar.ButBmpCreate();
                bool tryCache = false;
                bar.BarCreate(tryCache);
                bar.BarResize(0);
                RECT rc{};
                GetWindowRect(bar.Window(), &rc);
                const POINTL at{rc.left + bar.ButtonLeft(1), rc.top + 5};
                DWORD effect = DROPEFFECT_COPY;
                const double start = NowUs();
                target->DragEnter(data.get(), MK_LBUTTON, at, &effect);
                effect = DROPEFFECT_COPY;
                target->Drop(data.get(), 0, at, &effect);
                const double us = NowUs() - start;
                if (state.Lists[kButtonList].Count() != 3 + kShortcuts) return Fail("the drop made no buttons");
                if (i >= 0) dropUs.push_back(us);
            } else {
                const SurfaceHandle row = BmpDCs.NewSurface(22 * kShortcuts, 21);
                const SurfaceHandle strip = BmpDCs.NewSurface(32, 16);
                if (!row || !strip) return Fail("no surfaces");
                const double start = NowUs();
                int x = 2;
                for (const std::wstring& link : shortcuts) {
                    const auto picture = ReadFileIcon(link, links, app);
                    if (!picture || !DrawIconPicture(strip.get(), *picture)) return Fail("a shortcut has no icon");
                    BmpDCs.BltMasked(row.get(), x, 2, 16, 16, strip.get(), 0, 0, strip.get(), 16, 0);
                    x += 22;
                }
                const double us = NowUs() - start;
                if (i >= 0) iconsUs.push_back(us);
            }
        }
    }
    std::printf("drop=%.0f icons=%.0f\n", Median(dropUs), Median(iconsUs));
    DestroyWindow(bar.Window());
    ClearIcons(icons);
    for (const auto& link : shortcuts) DeleteFileW(link.c_str());
    RemoveDirectoryW(icons.c_str());
    RemoveDirectoryW(links.c_str());
    return 0;
}
