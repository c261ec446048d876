#include "win/shell_links.h"

#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>


#include "win/com_ptr.h"
#include "win/win_handles.h"

namespace {

// Makes sure the calling thread has the component library for one operation. The bar's thread
// has it already (its OleSession); then this only counts up and down again.
class ComScope {
public:
    ComScope() noexcept {
        HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        m_owned = SUCCEEDED(hr);
        // A thread already in the multithreaded apartment can use the link object as it is.
        m_usable = m_owned || hr == RPC_E_CHANGED_MODE;
    }
    ~ComScope() {
        if (m_owned) CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    bool usable() const noexcept { return m_usable; }

private:
    bool m_owned = false;
    bool m_usable = false;
};

struct ItemIdListTraits {
    using Type = PIDLIST_ABSOLUTE;
    static Type Empty() { return nullptr; }
    static void Free(Type h) { CoTaskMemFree(h); }
};
struct FindFileTraits {
    using Type = HANDLE;
    static Type Empty() { return INVALID_HANDLE_VALUE; }
    static void Free(Type h) { FindClose(h); }
};

constexpr int kFieldChars = MAX_PATH;

std::wstring TrimmedText(std::wstring_view text) {
    text = text.substr(0, text.find(L'\0'));
    while (!text.empty() && text.front() == L' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == L' ') text.remove_suffix(1);
    return std::wstring(text);
}

std::wstring FromBuffer(const wchar_t* buffer) {
    return std::wstring(buffer, wcsnlen(buffer, kFieldChars));
}

std::wstring ExpandEnvironment(std::wstring_view text) {
    std::wstring input(text);
    DWORD n = ExpandEnvironmentStringsW(input.c_str(), nullptr, 0);
    if (n == 0) return input;
    std::wstring out(n, L'\0');
    n = ExpandEnvironmentStringsW(input.c_str(), out.data(), n);
    if (n == 0 || n > out.size()) return input;
    out.resize(n - 1);
    return out;
}

ComPtr<IShellLinkW> NewShellLink() {
    ComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.put())))
        link.reset();
    return link;
}

// The shell treats wildcards in a source list as patterns, and an empty list as nothing to do:
// the program only ever means one named file.
bool IsSingleFilePath(const std::wstring& path) {
    return !path.empty() && path.find_first_of(L"*?") == std::wstring::npos &&
           path.find(L'\0') == std::wstring::npos;
}

// One shell file operation on one file; true only when the shell did it in full.
bool RunFileOperation(UINT operation, const std::wstring& source, const std::wstring* destination) {
    if (!IsSingleFilePath(source) || (destination && !IsSingleFilePath(*destination))) return false;
    // Both lists end with an empty entry: the string's own terminator follows the added NUL.
    std::wstring from = source + L'\0';
    std::wstring to = destination ? *destination + L'\0' : std::wstring{};
    SHFILEOPSTRUCTW op{};
    op.hwnd = nullptr;
    op.wFunc = operation;
    op.pFrom = from.c_str();
    op.pTo = destination ? to.c_str() : nullptr;
    // No questions and no error boxes: nobody is asked, and the caller sees the result.
    op.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;
    return SHFileOperationW(&op) == 0 && !op.fAnyOperationsAborted;
}

std::optional<std::wstring> PathOfIdList(IShellLinkW* link) {
    UniqueHandle<ItemIdListTraits> items;
    if (FAILED(link->GetIDList(items.put())) || !items) return std::nullopt;
    wchar_t path[MAX_PATH] = {};
    if (!SHGetPathFromIDListW(items.get(), path) || !path[0]) return std::nullopt;
    return std::wstring(path, wcsnlen(path, MAX_PATH));
}

bool SamePathNoCase(std::wstring_view a, std::wstring_view b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()),
                                TRUE) == CSTR_EQUAL;
}

}  // namespace

std::optional<ShortcutFields> ReadShortcut(const std::wstring& linkFile) {
    if (linkFile.empty()) return std::nullopt;
    ComScope com;
    if (!com.usable()) return std::nullopt;
    ComPtr<IShellLinkW> link = NewShellLink();
    if (!link) return std::nullopt;
    ComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.put()))) return std::nullopt;
    if (FAILED(file->Load(linkFile.c_str(), STGM_READ))) return std::nullopt;

    ShortcutFields fields;
    wchar_t buffer[kFieldChars] = {};
    // A shortcut to something that is no file (a printer, a control panel page) has no path:
    // the call says so with S_FALSE and the target stays empty.
    if (FAILED(link->GetPath(buffer, kFieldChars, nullptr, SLGP_UNCPRIORITY))) return std::nullopt;
    fields.target = FromBuffer(buffer);
    // The stored path may have come through an ANSI code page (links written by ANSI programs;
    // Wine's reader always does this), which leaves '?' for every character outside it. No file
    // name holds '?', and the item id list keeps the real names.
    if (fields.target.find(L'?') != std::wstring::npos) {
        if (std::optional<std::wstring> exact = PathOfIdList(link.get())) fields.target = std::move(*exact);
    }
    buffer[0] = L'\0';
    if (FAILED(link->GetWorkingDirectory(buffer, kFieldChars))) return std::nullopt;
    fields.workingFolder = FromBuffer(buffer);
    buffer[0] = L'\0';
    if (FAILED(link->GetArguments(buffer, kFieldChars))) return std::nullopt;
    fields.arguments = FromBuffer(buffer);
    buffer[0] = L'\0';
    int iconIndex = 0;
    if (FAILED(link->GetIconLocation(buffer, kFieldChars, &iconIndex))) return std::nullopt;
    fields.iconFile = FromBuffer(buffer);
    fields.iconIndex = iconIndex;
    int show = SW_SHOWNORMAL;
    if (FAILED(link->GetShowCmd(&show))) return std::nullopt;
    fields.showCommand = show;
    return fields;
}

bool ReadShortcutExpanded(const std::wstring& linkFile, ShortcutFields& fields, const TextExpander& expand) {
    std::optional<ShortcutFields> read = ReadShortcut(linkFile);
    if (read) fields = std::move(*read);
    auto expanded = [&](std::wstring_view text) { return expand ? expand(text) : ExpandEnvironment(text); };
    fields.target = expanded(TrimmedText(fields.target));
    fields.workingFolder = expanded(TrimmedText(fields.workingFolder));
    fields.arguments = TrimmedText(fields.arguments);
    fields.iconFile = TrimmedText(fields.iconFile);
    return read.has_value();
}

bool CreateShortcut(std::wstring_view description, const std::wstring& linkFile,
                    const ShortcutFields& fields) {
    if (linkFile.empty() || fields.target.empty()) return false;
    ComScope com;
    if (!com.usable()) return false;
    ComPtr<IShellLinkW> link = NewShellLink();
    if (!link) return false;
    if (FAILED(link->SetPath(fields.target.c_str()))) return false;
    if (!fields.workingFolder.empty() && FAILED(link->SetWorkingDirectory(fields.workingFolder.c_str())))
        return false;
    if (!fields.arguments.empty() && FAILED(link->SetArguments(fields.arguments.c_str()))) return false;
    if (!description.empty() && FAILED(link->SetDescription(std::wstring(description).c_str()))) return false;
    if (!fields.iconFile.empty() && FAILED(link->SetIconLocation(fields.iconFile.c_str(), fields.iconIndex)))
        return false;
    if (FAILED(link->SetShowCmd(fields.showCommand))) return false;
    // Resolving stores the target's identity so the shell can follow it when it moves; without a
    // window it must never stop to ask.
    if (FAILED(link->Resolve(nullptr, SLR_UPDATE | SLR_NO_UI))) return false;
    ComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.put()))) return false;
    return SUCCEEDED(file->Save(linkFile.c_str(), FALSE));
}

std::wstring TemporaryShortcutPath() {
    wchar_t temp[MAX_PATH + 1] = {};
    DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    if (n == 0 || n > MAX_PATH) return {};
    std::wstring folder = TrimmedText(std::wstring_view(temp, n));
    if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
    return folder + L"qiko.lnk";
}

bool InstallShortcut(std::wstring_view description, const std::wstring& destination,
                     const ShortcutFields& fields) {
    const std::wstring temporary = TemporaryShortcutPath();
    if (temporary.empty() || destination.empty()) return false;
    if (!CreateShortcut(description, temporary, fields)) return false;
    return MoveFileSilently(temporary, destination);
}

bool DeleteFileSilently(const std::wstring& path) {
    return RunFileOperation(FO_DELETE, path, nullptr);
}

bool MoveFileSilently(const std::wstring& source, const std::wstring& destination) {
    return RunFileOperation(FO_MOVE, source, &destination);
}

std::optional<std::wstring> GetSpecialFolder(int folderId) {
    UniqueHandle<ItemIdListTraits> items;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, folderId, items.put())) || !items) return std::nullopt;
    wchar_t path[MAX_PATH] = {};
    if (!SHGetPathFromIDListW(items.get(), path)) return std::nullopt;
    return TrimmedText(std::wstring_view(path, wcsnlen(path, MAX_PATH)));
}

bool FindShortcutTo(std::wstring_view target, int folderId, bool remove) {
    std::optional<std::wstring> folder = GetSpecialFolder(folderId);
    if (!folder || folder->empty() || target.empty()) return false;
    bool found = false;
    WIN32_FIND_DATAW data{};
    const std::wstring pattern = *folder + L"\\*.lnk";
    UniqueHandle<FindFileTraits> find(FindFirstFileW(pattern.c_str(), &data));
    if (!find) return false;
    do {
        if (data.dwFileAttributes &
            (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))
            continue;
        // The pattern also matches by the short name, so "x.lnk2" would come along.
        const std::wstring_view name(data.cFileName);
        if (name.size() < 4 || !SamePathNoCase(name.substr(name.size() - 4), L".lnk")) continue;
        const std::wstring file = *folder + L"\\" + data.cFileName;
        std::optional<ShortcutFields> link = ReadShortcut(file);
        if (!link || link->target.empty()) continue;
        if (SamePathNoCase(target, link->target) ||
            SamePathNoCase(target, link->target + L"\\" + link->workingFolder)) {
            found = true;
            if (remove) DeleteFileSilently(file);
        }
    } while (FindNextFileW(find.get(), &data));
    return found;
}
