#include "win/file_dialog.h"

#include <commdlg.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <optional>
#include <vector>

#include "core/file_dialog_rules.h"
#include "win/callback_guard.h"
#include "win/com_ptr.h"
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

// The picker with FOS_PICKFOLDERS; nullopt when it cannot be made (no COM on this thread), so
// the older one is asked instead.
std::optional<std::wstring> AskFolderModern(HWND owner, const std::wstring& start) {
    static constexpr CLSID kFileOpenDialog = {0xDC1C5A9C, 0xE88A, 0x4DDE, {0xA5, 0xA1, 0x60, 0xF8, 0x2A, 0x20, 0xAE, 0xF7}};
    ComPtr<IFileOpenDialog> dialog;
    if (FAILED(CoCreateInstance(kFileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IFileOpenDialog),
                                dialog.put())))
        return std::nullopt;
    FILEOPENDIALOGOPTIONS options = 0;
    if (SUCCEEDED(dialog->GetOptions(&options)))
        dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR);
    if (!start.empty()) {
        ComPtr<IShellItem> folder;
        if (SUCCEEDED(SHCreateItemFromParsingName(start.c_str(), nullptr, __uuidof(IShellItem), folder.put())))
            dialog->SetFolder(folder.get());
    }
    if (FAILED(dialog->Show(owner))) return std::wstring();
    ComPtr<IShellItem> chosen;
    if (FAILED(dialog->GetResult(reinterpret_cast<IShellItem**>(chosen.put())))) return std::wstring();
    PWSTR path = nullptr;
    if (FAILED(chosen->GetDisplayName(SIGDN_FILESYSPATH, &path)) || !path) return std::wstring();
    std::wstring result(path);
    CoTaskMemFree(path);
    return result;
}

int CALLBACK BrowseStart(HWND wnd, UINT msg, LPARAM, LPARAM data) noexcept {
    if (msg == BFFM_INITIALIZED && data) SendMessageW(wnd, BFFM_SETSELECTIONW, TRUE, data);
    return 0;
}

}  // namespace

std::wstring AskFolder(HWND owner, std::wstring_view startFolder) {
    const std::wstring start(startFolder);
    if (auto modern = AskFolderModern(owner, start)) return *modern;
    BROWSEINFOW info{};
    info.hwndOwner = owner;
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    info.lpfn = BrowseStart;
    info.lParam = reinterpret_cast<LPARAM>(start.empty() ? nullptr : start.c_str());
    PIDLIST_ABSOLUTE list = SHBrowseForFolderW(&info);
    if (!list) return {};
    std::vector<wchar_t> path(kPathBuffer, L'\0');
    const BOOL ok = SHGetPathFromIDListEx(list, path.data(), static_cast<DWORD>(path.size()), GPFIDL_DEFAULT);
    CoTaskMemFree(list);
    return ok ? std::wstring(path.data()) : std::wstring();
}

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
