#pragma once
// Every library other than the system's known ones is loaded here, at run time and from the
// system folder alone: a file of the same name planted beside the program never runs.
#include <windows.h>

#include <type_traits>

#include "win/win_handles.h"

// Loads the system library name ("netapi32.dll") from the system folder; empty when it is
// missing. Side-by-side redirection still applies, so "comctl32.dll" is the manifest's version.
UniqueModule LoadSystemLibrary(const wchar_t* name) noexcept;

// The function name exported by module, as the pointer type Fn; null when either is missing.
// Fn is best taken from the system header's declaration: decltype(&InitCommonControlsEx).
template <typename Fn>
Fn GetProc(HMODULE module, const char* name) noexcept {
    static_assert(std::is_pointer_v<Fn> && std::is_function_v<std::remove_pointer_t<Fn>>,
                  "GetProc gives function pointers");
    if (!module) return nullptr;
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Libraries kept for the whole run, loaded at their first use; null when missing.
HMODULE CommonControlsLibrary() noexcept;  // comctl32: tooltips, image lists
HMODULE MultimediaLibrary() noexcept;      // winmm: timer resolution and clock
// comdlg32: the file dialogs. Imported, it would load at the start, before the search for
// libraries is restricted, and bring libraries of its own by name (Wine: uxtheme).
HMODULE CommonDialogsLibrary() noexcept;
