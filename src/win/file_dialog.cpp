/*
 * Asks the user for a file name through the system's open or save dialog. The request's views are
 * copied into terminated strings, an OPENFILENAMEW is filled from them, and the dialog function is
 * looked up at run time. One buffer carries the proposed name in and the chosen path out.
 */
#include "win/file_dialog.h"

#include <commdlg.h>

#include <vector>

#include "core/file_dialog_rules.h"
#include "win/callback_guard.h"
#include "win/system_library.h"
#include "win/window_utils.h"

namespace {

// Long enough for any path the shell hands out, not only the 128 characters older dialogs had.
constexpr std::size_t kPathBuffer = 32768;

UINT_PTR CALLBACK CentringHook(HWND hookDialog, UINT msg, WPARAM, LPARAM lp) noexcept {
    return Guarded(UINT_PTR{0}, [&]() -> UINT_PTR {
        if (msg == WM_NOTIFY) {
            const auto* note = reinterpret_cast<const OFNOTIFYW*>(lp);
            // The explorer dialog is the hook dialog's parent; it has its size by now.
            if (note && note->hdr.code == CDN_INITDONE) CenterForm(GetParent(hookDialog));
        }
        return 0;
    });
}

}  // namespace

std::wstring AskFileName(const FileDialogRequest& request) {
    std::vector<wchar_t> file(kPathBuffer, L'\0');
    // At most 32767 characters are copied, so the buffer's last zero is left as the terminator.
    request.fileName.copy(file.data(), std::min(request.fileName.size(), kPathBuffer - 1));
    const std::wstring filter = DialogFilter(request.filter);
    // ofn holds bare pointers to these strings, so they must live until the dialog returns.
    const std::wstring title(request.title), folder(request.startFolder), extension(request.defaultExtension);

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = request.owner;
    ofn.lpstrFilter = request.filter.empty() ? nullptr : filter.c_str();
    ofn.nFilterIndex = request.filterIndex;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
    ofn.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    ofn.Flags |= request.save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST;
    if (request.centreOnScreen) {
        // A hook switches off the resizing an explorer dialog has by default; OFN_ENABLESIZING
        // gives it back.
        ofn.Flags |= OFN_ENABLEHOOK | OFN_ENABLESIZING;
        ofn.lpfnHook = CentringHook;
    }
    const auto ask = request.save ? GetProc<decltype(&GetSaveFileNameW)>(CommonDialogsLibrary(), "GetSaveFileNameW")
                                  : GetProc<decltype(&GetOpenFileNameW)>(CommonDialogsLibrary(), "GetOpenFileNameW");
    // A function that was not found, a cancel and a dialog error all end as the empty string.
    const BOOL chosen = ask && ask(&ofn);
    return chosen ? std::wstring(file.data()) : std::wstring();
}
