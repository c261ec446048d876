// The start-up benchmark's stopwatch, run under Wine: how long from starting a program until
// its window is drawn on the screen, for qiko.exe with 200 buttons (with and without its
// cached bar image) and for a minimal Win32 program of one painted window, in turns.
//   bench_startup_probe.exe QIKO.EXE MINIMAL.EXE ROUNDS [DPI]
// With DPI, every program is started on a screen of that DPI (Wine's LogPixels of the prefix,
// read by each program at its start), 96 again at the end.
// Prints "minimal=<ms> cached=<ms> drawn=<ms>", the medians, or "error=<why>".
#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "startup_stopwatch.h"

namespace {

constexpr int kButtons = 200;

// The screen's DPI for the programs started while it lives.
class ScreenDpi {
public:
    explicit ScreenDpi(DWORD dpi) : m_set(dpi != 96) {
        if (m_set) Write(dpi);
    }
    ~ScreenDpi() {
        if (m_set) Write(96);
    }
    ScreenDpi(const ScreenDpi&) = delete;
    ScreenDpi& operator=(const ScreenDpi&) = delete;

private:
    static void Write(DWORD dpi) {
        RegSetKeyValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"LogPixels", REG_DWORD, &dpi,
                        sizeof dpi);
    }
    bool m_set;
};

bool MinimalDrawn(DWORD pid) {
    HWND wnd = VisibleWindowOf(L"QikoBenchMinimal", pid);
    RECT rc;
    if (!wnd || !GetWindowRect(wnd, &rc)) return false;
    return ScreenPixel((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2) == GetSysColor(COLOR_BTNFACE);
}

FILETIME WriteTime(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 4) return Fail("usage");
    const std::wstring qiko = argv[1], minimal = argv[2];
    const int rounds = std::max(1, _wtoi(argv[3]));
    const ScreenDpi screenDpi(argc > 4 ? static_cast<DWORD>(std::max(24, _wtoi(argv[4]))) : 96);
    const std::wstring dll = DllBeside(qiko);
    timeBeginPeriod(1);

    // One folder keeps its cached image; in the other it is removed before every start.
    const std::wstring cachedDir = TempFolder(L"qiko-start-cached"),
                       drawnDir = TempFolder(L"qiko-start-drawn");
    for (const std::wstring& dir : {cachedDir, drawnDir}) {
        if (!CopyFileW(qiko.c_str(), (dir + L"\\qiko.exe").c_str(), FALSE) ||
            !CopyFileW(dll.c_str(), (dir + L"\\Qiko.dll").c_str(), FALSE) ||
            !WriteFileBytes(dir + L"\\qiko.ini", ButtonSettings(kButtons)))
            return Fail("folder");
        // A first start records the screen's colours and writes the settings with the bar image.
        Started s;
        if (TimeUntil(dir + L"\\qiko.exe", BarDrawn, s) < 0) return Fail("first start");
        for (int i = 0;
             i < 500 && GetFileAttributesW((dir + L"\\qiko.bmp").c_str()) == INVALID_FILE_ATTRIBUTES; ++i)
            Sleep(10);
        Sleep(500);
        Close(s, L"QikoBarWindow");
        if (GetFileAttributesW((dir + L"\\qiko.bmp").c_str()) == INVALID_FILE_ATTRIBUTES)
            return Fail("no cache");
    }

    // A start that takes the cache has nothing to save; one that drew would rewrite the settings.
    const FILETIME cachedIni = WriteTime(cachedDir + L"\\qiko.ini");
    std::vector<double> minimalMs, cachedMs, drawnMs;
    for (int r = 0; r < rounds; ++r) {
        Started s;
        const double m = TimeUntil(minimal, MinimalDrawn, s);
        Close(s, L"QikoBenchMinimal");
        const double c = TimeUntil(cachedDir + L"\\qiko.exe", BarDrawn, s);
        Close(s, L"QikoBarWindow");
        DeleteFileW((drawnDir + L"\\qiko.bmp").c_str());
        const double d = TimeUntil(drawnDir + L"\\qiko.exe", BarDrawn, s);
        Close(s, L"QikoBarWindow");
        if (m < 0 || c < 0 || d < 0) return Fail("time-out");
        minimalMs.push_back(m);
        cachedMs.push_back(c);
        drawnMs.push_back(d);
    }
    const FILETIME after = WriteTime(cachedDir + L"\\qiko.ini");
    if (CompareFileTime(&cachedIni, &after) != 0) return Fail("the cached bar was drawn anew");
    std::printf("minimal=%.1f cached=%.1f drawn=%.1f\n", Median(minimalMs), Median(cachedMs),
                Median(drawnMs));
    timeEndPeriod(1);
    RemoveFolder(cachedDir);
    RemoveFolder(drawnDir);
    return 0;
}
