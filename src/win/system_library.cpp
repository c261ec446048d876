#include "win/system_library.h"

#include <string>

UniqueModule LoadSystemLibrary(const wchar_t* name) noexcept {
    UniqueModule module(LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    if (module || GetLastError() != ERROR_INVALID_PARAMETER) return module;
    // A system without the search flags: the full path still keeps the program's folder out,
    // at the price of side-by-side redirection (comctl32 5, which the tooltip code accepts).
    try {
        std::wstring path(MAX_PATH, L'\0');
        const UINT n = GetSystemDirectoryW(path.data(), MAX_PATH);
        if (n == 0 || n >= MAX_PATH) return {};
        path.resize(n);
        path += L'\\';
        path += name;
        return UniqueModule(LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    } catch (...) {
        return {};
    }
}

HMODULE CommonControlsLibrary() noexcept {
    static const UniqueModule module = LoadSystemLibrary(L"comctl32.dll");
    return module.get();
}

HMODULE CommonDialogsLibrary() noexcept {
    static const UniqueModule module = LoadSystemLibrary(L"comdlg32.dll");
    return module.get();
}

HMODULE MultimediaLibrary() noexcept {
    static const UniqueModule module = LoadSystemLibrary(L"winmm.dll");
    return module.get();
}
