#include "win/clipboard.h"

#include <cstring>

#include "win/win_handles.h"

namespace {

// Another program may hold the clipboard for a moment; a few tries cover that.
bool OpenClipboardPatiently(HWND owner) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (OpenClipboard(owner)) return true;
        Sleep(10);
    }
    return false;
}

struct ClipboardOpen {
    ~ClipboardOpen() { CloseClipboard(); }
};

}  // namespace

bool PutTextToClipboard(HWND owner, std::wstring_view text) {
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory) return false;
    if (void* target = GlobalLock(memory)) {
        std::memcpy(target, text.data(), text.size() * sizeof(wchar_t));
        static_cast<wchar_t*>(target)[text.size()] = L'\0';
        GlobalUnlock(memory);
    } else {
        GlobalFree(memory);
        return false;
    }
    if (!OpenClipboardPatiently(owner)) {
        GlobalFree(memory);
        return false;
    }
    ClipboardOpen open;
    // Once SetClipboardData took it, the memory is the system's.
    if (!EmptyClipboard() || !SetClipboardData(CF_UNICODETEXT, memory)) {
        GlobalFree(memory);
        return false;
    }
    return true;
}

std::optional<std::wstring> GetClipboardText(HWND owner) {
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboardPatiently(owner)) return std::nullopt;
    ClipboardOpen open;
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (!data) return std::nullopt;
    const auto* text = static_cast<const wchar_t*>(GlobalLock(data));
    if (!text) return std::nullopt;
    const std::size_t limit = GlobalSize(data) / sizeof(wchar_t);
    std::size_t length = 0;
    while (length < limit && text[length] != L'\0') ++length;
    std::wstring result(text, length);
    GlobalUnlock(data);
    return result;
}
