// The many-buttons benchmark's stopwatch, run under Wine: how long from starting qiko.exe until
// its bar is drawn, for settings files of different numbers of buttons, in turns. The cached
// bar image is removed before every start, so that each bar is laid out and drawn in full.
//   bench_startup_buttons_probe.exe QIKO.EXE ROUNDS BUTTONS...
// Prints "buttons<N>=<ms>" for each count, the medians, or "error=<why>".
#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "startup_stopwatch.h"

namespace {

// A row of 50,000 buttons took half a minute before its layout was made linear.
constexpr DWORD kTimeoutMs = 120000;

struct Row {
    int buttons = 0;
    std::wstring dir;
    std::vector<double> ms;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 4) return Fail("usage");
    const std::wstring qiko = argv[1];
    const int rounds = std::max(1, _wtoi(argv[2]));
    const std::wstring dll = DllBeside(qiko);
    timeBeginPeriod(1);

    std::vector<Row> rows;
    for (int a = 3; a < argc; ++a) {
        Row row;
        row.buttons = std::max(0, _wtoi(argv[a]));
        row.dir = TempFolder(L"qiko-start-buttons" + std::to_wstring(row.buttons));
        if (!CopyFileW(qiko.c_str(), (row.dir + L"\\qiko.exe").c_str(), FALSE) ||
            !CopyFileW(dll.c_str(), (row.dir + L"\\Qiko.dll").c_str(), FALSE) ||
            !WriteFileBytes(row.dir + L"\\qiko.ini", ButtonSettings(row.buttons)))
            return Fail("folder");
        // A first start records the screen's colours in the settings, which it saves on closing.
        Started s;
        if (TimeUntil(row.dir + L"\\qiko.exe", BarDrawn, s, kTimeoutMs) < 0) return Fail("first start");
        Close(s, L"QikoBarWindow");
        rows.push_back(std::move(row));
    }

    for (int r = 0; r < rounds; ++r) {
        for (Row& row : rows) {
            DeleteFileW((row.dir + L"\\qiko.bmp").c_str());
            Started s;
            const double ms = TimeUntil(row.dir + L"\\qiko.exe", BarDrawn, s, kTimeoutMs);
            Close(s, L"QikoBarWindow");
            if (ms < 0) return Fail("time-out");
            row.ms.push_back(ms);
        }
    }
    for (const Row& row : rows) std::printf("buttons%d=%.1f ", row.buttons, Median(row.ms));
    std::printf("\n");
    timeEndPeriod(1);
    for (const Row& row : rows) RemoveFolder(row.dir);
    return 0;
}
