/*
 * Moves text on and off the clipboard, and saves its contents for restoring later. Access starts
 * with an open, mostly a retried one, and a scope object closes the clipboard again on return.
 * Take makes private copies of each format by the caller's rule, and these belong to the
 * SavedClipboard until PutBackOpen hands them to the system. PutBackOpen opens nothing itself, so
 * its caller must hold the clipboard open.
 */
#include "win/clipboard.h"

#include <cstring>
#include <vector>

#include "win/win_handles.h"

namespace {

// Another program may hold the clipboard for a moment; a few tries cover that.
bool OpenClipboardPatiently(HWND owner) {
    // Each failed try sleeps 10 ms, the tenth too, so a clipboard that stays held blocks the
    // calling thread for at least about 100 ms.
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (OpenClipboard(owner)) return true;
        Sleep(10);
    }
    return false;
}

// Create this only after a successful open; its destructor then closes the clipboard on each way
// out.
struct ClipboardOpen {
    ~ClipboardOpen() { CloseClipboard(); }
};

}  // namespace

bool PutTextToClipboard(HWND owner, std::wstring_view text) {
    // Room for the terminating null is included: "abc" needs (3 + 1) * 2 = 8 bytes.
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
    // The block may lack a terminator, so the scan also stops at its end: 10 bytes without a null
    // give at most 5 characters.
    const std::size_t limit = GlobalSize(data) / sizeof(wchar_t);
    std::size_t length = 0;
    while (length < limit && text[length] != L'\0') ++length;
    std::wstring result(text, length);
    GlobalUnlock(data);
    return result;
}

bool EmptyClipboardNow(HWND owner) {
    // Tries once, without the waiting the other functions do.
    if (!OpenClipboard(owner)) return false;
    ClipboardOpen open;
    return EmptyClipboard() != 0;
}

namespace {

HGLOBAL CopyGlobal(HANDLE source) {
    const SIZE_T size = GlobalSize(source);
    const void* from = GlobalLock(source);
    if (!from) return nullptr;
    // A moveable block of zero bytes is created discarded and cannot be locked, so at least one
    // byte is requested.
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
    if (copy) {
        if (void* to = GlobalLock(copy)) {
            std::memcpy(to, from, size);
            GlobalUnlock(copy);
        } else {
            GlobalFree(copy);
            copy = nullptr;
        }
    }
    GlobalUnlock(source);
    return copy;
}

HENHMETAFILE CopyMetafile(HANDLE source) {
    auto metafile = static_cast<HENHMETAFILE>(source);
    // With no buffer, the call only reports the size needed.
    const UINT size = GetEnhMetaFileBits(metafile, 0, nullptr);
    if (size == 0) return nullptr;
    std::vector<BYTE> bits(size);
    if (GetEnhMetaFileBits(metafile, size, bits.data()) != size) return nullptr;
    return SetEnhMetaFileBits(size, bits.data());
}

}  // namespace

SavedClipboard::~SavedClipboard() { FreeAll(); }

SavedClipboard::SavedClipboard(SavedClipboard&& other) noexcept
    : m_formats(std::move(other.m_formats)), m_lost(std::move(other.m_lost)) {
    // Leaves the source without handles, so its destructor cannot free what now belongs here.
    other.m_formats.clear();
}

SavedClipboard& SavedClipboard::operator=(SavedClipboard&& other) noexcept {
    if (this != &other) {
        FreeAll();
        m_formats = std::move(other.m_formats);
        m_lost = std::move(other.m_lost);
        other.m_formats.clear();
    }
    return *this;
}

void SavedClipboard::FreeAll() noexcept {
    for (const Format& f : m_formats) {
        if (f.metafile)
            DeleteEnhMetaFile(static_cast<HENHMETAFILE>(f.data));
        else
            GlobalFree(f.data);
    }
    m_formats.clear();
}

SavedClipboard SavedClipboard::Take(HWND owner, ClipboardCopyRule rule) {
    SavedClipboard saved;
    if (!OpenClipboardPatiently(owner)) return saved;
    ClipboardOpen open;
    // Format 0 starts the enumeration, and each format found leads to the next until 0 ends it.
    for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format)) {
        const ClipboardCopy how = rule(format);
        HANDLE data = how == ClipboardCopy::None ? nullptr : GetClipboardData(format);
        HANDLE copy = nullptr;
        if (data && how == ClipboardCopy::Memory) copy = CopyGlobal(data);
        if (data && how == ClipboardCopy::EnhMetafile) copy = CopyMetafile(data);
        // A format counts as lost whether the rule refused it, its data could not be had or the
        // copy failed.
        if (copy)
            saved.m_formats.push_back({format, copy, how == ClipboardCopy::EnhMetafile});
        else
            saved.m_lost.push_back(format);
    }
    return saved;
}

void SavedClipboard::PutBackOpen() {
    for (Format& f : m_formats) {
        // Success passes ownership to the system; the null set below keeps the second loop from
        // freeing that handle.
        if (!SetClipboardData(f.id, f.data)) continue;  // still ours: freed below
        f.data = nullptr;
    }
    for (const Format& f : m_formats) {
        if (!f.data) continue;
        if (f.metafile)
            DeleteEnhMetaFile(static_cast<HENHMETAFILE>(f.data));
        else
            GlobalFree(f.data);
    }
    // Only the kept formats go; Lost still answers as before.
    m_formats.clear();
}

std::vector<std::uint32_t> SavedClipboard::Formats() const {
    std::vector<std::uint32_t> ids;
    for (const Format& f : m_formats) ids.push_back(f.id);
    return ids;
}
