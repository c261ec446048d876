// Writes the shell's icon for a file at a size, as a program started at the screen's DPI gets it:
//   shell_icon_probe.exe FILE SIZE OUTPUT   (OUTPUT: a 32-bit bitmap file with alpha)
// The end-to-end tests run at 96 DPI themselves; they start this to learn what qiko.exe, started
// at another DPI, is given by the shell.
#include <windows.h>

#include <string>

#include "core/dib_file.h"
#include "launch/path_rules_win.h"
#include "win/win_file_system.h"

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) return 2;
    // Aware of the screen's DPI as qiko.exe is (its manifest), so the shell's lists are its sizes.
    using SetContext = BOOL(WINAPI*)(HANDLE);
    if (const auto set = reinterpret_cast<SetContext>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext"))))
        set(reinterpret_cast<HANDLE>(-4));  // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2
    const int size = _wtoi(argv[2]);
    const ArgbPicture icon = ReadFileIconArgb(argv[1], L"", L"", size);
    if (icon.width != size) return 1;
    WinFileSystem files;
    return files.WriteDurably(argv[3], EncodeArgbDibFile(icon)) ? 0 : 1;
}
