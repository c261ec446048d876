#pragma once
#include <windows.h>

#include <string>
#include <string_view>

// What the system's open or save dialog is asked.
struct FileDialogRequest {
    HWND owner = nullptr;
    std::wstring_view title;        // "" for the dialog's own
    std::wstring_view startFolder;  // "" for the system's choice
    std::wstring_view fileName;     // proposed name, may be ""
    std::wstring_view filter;       // "Description|pattern|…"
    DWORD filterIndex = 1;
    std::wstring_view defaultExtension;  // without the "."
    bool save = false;
    bool centreOnScreen = false;    // the owner sits at the screen's edge
};

// The chosen file's full path, or "" when the user cancelled. The program's current folder
// stays as it was.
std::wstring AskFileName(const FileDialogRequest& request);

// The system's folder picker owned by owner, opening at startFolder ("" for the system's
// choice); the chosen folder, or "" when the user cancelled. Needs COM on the calling thread
// for the newer picker and falls back to the older one without it.
std::wstring AskFolder(HWND owner, std::wstring_view startFolder);
