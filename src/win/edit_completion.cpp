#include "win/edit_completion.h"

#include <shlwapi.h>

#include "win/system_library.h"

namespace {

// shlwapi is loaded at the first use rather than imported: a program that never opens the run
// dialog never maps it, and the import table stays as it is.
HMODULE ShellLightweightLibrary() noexcept {
    static const UniqueModule module = LoadSystemLibrary(L"shlwapi.dll");
    return module.get();
}

}  // namespace

bool CompleteFileNamesAndAddresses(HWND edit) noexcept {
    if (!edit) return false;
    auto complete = GetProc<decltype(&SHAutoComplete)>(ShellLightweightLibrary(), "SHAutoComplete");
    // S_OK only: Wine's stub answers S_FALSE and completes nothing.
    return complete && complete(edit, SHACF_FILESYSTEM | SHACF_URLALL) == S_OK;
}
