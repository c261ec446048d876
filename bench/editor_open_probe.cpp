// The item editor benchmark's stopwatch, run under Wine: frmAddB of the real editor library opened
// over a program folder whose Icons folder holds COUNT icon files, until it is drawn, against a
// minimal program loading the same files into one picture and showing it, in turns in this one
// process; then the strip of the open editor redrawn one step further at a time.
//   bench_editor_probe.exe ROUNDS COUNT
// Prints "editor=<us> baseline=<us> scroll=<us>", medians in microseconds, or "error=<why>".
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/dib_file.h"
#include "core/program_state.h"
#include "editor/frm_addb.h"
#include "probe_clock.h"
#include "win/foreground.h"
#include "win/win_file_system.h"

namespace {

constexpr UINT kOpened = WM_APP + 7;
constexpr int kScrollSteps = 60;

int Fail(const char* why) {
    std::printf("error=%s\n", why);
    return 1;
}

// One 32 x 16 icon file as the icon store writes it, of its own colours.
std::string IconFileBytes(int k) {
    DibPixels picture{32, 16, std::vector<std::uint32_t>(32 * 16, 0xFFFFFFu)};
    for (int y = 2; y < 14; ++y)
        for (int x = 2; x < 14; ++x) {
            picture.pixels[static_cast<std::size_t>(y) * 32 + x] =
                static_cast<std::uint32_t>((k * 2654435761u) ^ (x * 16 + y)) & 0xFFFFFFu;
            picture.pixels[static_cast<std::size_t>(y) * 32 + 16 + x] = 0;
        }
    return EncodeDibFile(picture);
}

std::wstring MakeProgramFolder(int count) {
    wchar_t temp[MAX_PATH]{};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"qiko-editor-bench-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    CreateDirectoryW((folder + L"\\Icons").c_str(), nullptr);
    WinFileSystem files;
    for (int k = 0; k < count; ++k) {
        wchar_t name[32];
        std::swprintf(name, 32, L"icon%04d.bmp", k);
        if (!files.Rewrite(folder + L"\\Icons\\" + name, IconFileBytes(k))) return {};
    }
    return folder;
}

void RemoveProgramFolder(const std::wstring& folder) {
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW((folder + L"\\Icons\\*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do DeleteFileW((folder + L"\\Icons\\" + found.cFileName).c_str());
        while (FindNextFileW(find, &found));
        FindClose(find);
    }
    RemoveDirectoryW((folder + L"\\Icons").c_str());
    RemoveDirectoryW(folder.c_str());
}

// The editor's run: the first message its modal loop hands out comes once it is made and shown;
// it is then drawn whole, timed, and (once) its strip scrolled step by step.
struct EditorRun {
    frmAddB* dialog = nullptr;
    double start = 0;
    double opened = 0;
    bool scroll = false;
    std::vector<double> steps;
};
EditorRun* g_run = nullptr;

LRESULT CALLBACK StopwatchProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    if (msg != kOpened || !g_run || !g_run->dialog) return DefWindowProcW(wnd, msg, wp, lp);
    HWND editor = g_run->dialog->Window();
    if (!editor) return 0;
    RedrawWindow(editor, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    GdiFlush();
    g_run->opened = NowUs() - g_run->start;
    if (g_run->scroll) {
        HWND strip = g_run->dialog->Chooser().Strip();
        for (int i = 0; i < kScrollSteps; ++i) {
            const double t = NowUs();
            SendMessageW(strip, WM_HSCROLL, SB_LINERIGHT, 0);
            UpdateWindow(strip);
            GdiFlush();
            g_run->steps.push_back(NowUs() - t);
        }
    }
    PostMessageW(editor, WM_COMMAND, IDCANCEL, 0);
    return 0;
}

// The minimal program: the same files found, read and decoded into one picture, shown in a window.
double LoadLikeAMinimalProgram(const std::wstring& folder, int count, HINSTANCE instance) {
    const double start = NowUs();
    HWND window = CreateWindowExW(0, L"STATIC", L"baseline", WS_POPUP | WS_VISIBLE | SS_BITMAP, 0, 0, 1600,
                                  16 * (count / 100 + 2), nullptr, nullptr, instance, nullptr);
    std::vector<std::uint32_t> sheet(static_cast<std::size_t>(1600) * 16 * (count / 100 + 2), 0);
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW((folder + L"\\Icons\\*.bmp").c_str(), &found);
    int k = 0;
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::string bytes;
            if (!ReadFileBytes(folder + L"\\Icons\\" + found.cFileName, bytes)) continue;
            const auto pixels = DecodeDibFile(bytes, 32, 16);
            if (!pixels) continue;
            for (int y = 0; y < 16; ++y)
                std::copy_n(pixels->pixels.begin() + y * 32, 16,
                            sheet.begin() + (static_cast<std::ptrdiff_t>(k / 100 * 16 + y) * 1600 + (k % 100) * 16));
            ++k;
        } while (FindNextFileW(find, &found));
        FindClose(find);
    }
    BITMAPINFO info{};
    info.bmiHeader = {sizeof info.bmiHeader, 1600, -16 * (count / 100 + 2), 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HDC screen = GetDC(window);
    HBITMAP bitmap = CreateDIBitmap(screen, &info.bmiHeader, CBM_INIT, sheet.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(window, screen);
    SendMessageW(window, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
    UpdateWindow(window);
    GdiFlush();
    const double took = NowUs() - start;
    DestroyWindow(window);
    DeleteObject(bitmap);
    return k == count ? took : -1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return Fail("usage: ROUNDS COUNT");
    const int rounds = std::max(1, static_cast<int>(std::wcstol(argv[1], nullptr, 10)));
    const int count = std::max(1, static_cast<int>(std::wcstol(argv[2], nullptr, 10)));
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const std::wstring folder = MakeProgramFolder(count);
    if (folder.empty()) return Fail("cannot write the icon files");
    WNDCLASSW wc{};
    wc.lpfnWndProc = StopwatchProc;
    wc.hInstance = instance;
    wc.lpszClassName = L"QikoEditorBenchStopwatch";
    RegisterClassW(&wc);
    HWND stopwatch = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
    if (!stopwatch) return Fail("no stopwatch window");

    ProgramState state;
    state.IsEnglish = true;
    state.AppPath = folder;
    state.Lists[kButtonList].AddItem(Item{L"Editor", L"notepad.exe", L"", L"**05", 0, L"", 1, 0});
    ForegroundHistory history;
    Launcher launcher(state, history);
    std::vector<double> editor, baseline, steps;
    // One unmeasured round of each first; then both in turns, which one first alternating.
    for (int i = -1; i < rounds; ++i) {
        for (int side = 0; side < 2; ++side) {
            const bool editorSide = (side == 0) == (i % 2 == 0);
            if (editorSide) {
                ItemEditorRequest request;
                request.mode = ItemEditorRequest::Mode::Edit;
                request.list = &state.Lists[kButtonList];
                request.index = 0;
                frmAddB dialog(state, history, launcher, {});
                EditorRun run{&dialog};
                run.scroll = i == rounds - 1;
                g_run = &run;
                PostMessageW(stopwatch, kOpened, 0, 0);
                run.start = NowUs();
                dialog.Show(instance, nullptr, request);
                g_run = nullptr;
                if (run.opened <= 0) return Fail("the editor did not open");
                if (dialog.Chooser().IconMax() != 200 + count) return Fail("the editor did not load every icon file");
                if (i >= 0) editor.push_back(run.opened);
                steps.insert(steps.end(), run.steps.begin(), run.steps.end());
            } else {
                const double took = LoadLikeAMinimalProgram(folder, count, instance);
                if (took < 0) return Fail("the baseline did not load every icon file");
                if (i >= 0) baseline.push_back(took);
            }
        }
    }
    DestroyWindow(stopwatch);
    RemoveProgramFolder(folder);
    std::printf("editor=%.0f baseline=%.0f scroll=%.1f\n", Median(editor), Median(baseline), Median(steps));
    return 0;
}
