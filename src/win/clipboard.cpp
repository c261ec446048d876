#include "win/clipboard.h"

#include <cstring>
#include <vector>

#include "win/callback_guard.h"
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

HGLOBAL TextMemory(std::wstring_view text) {
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory) return nullptr;
    void* target = GlobalLock(memory);
    if (!target) {
        GlobalFree(memory);
        return nullptr;
    }
    std::memcpy(target, text.data(), text.size() * sizeof(wchar_t));
    static_cast<wchar_t*>(target)[text.size()] = L'\0';
    GlobalUnlock(memory);
    return memory;
}

}  // namespace

bool PutTextToClipboard(HWND owner, std::wstring_view text) {
    HGLOBAL memory = TextMemory(text);
    if (!memory) return false;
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

SavedClipboard SavedClipboard::Take(HWND owner, ClipboardCopyRule rule, std::uint32_t ownerAnswerMs) {
    SavedClipboard saved;
    if (!OpenClipboardPatiently(owner)) return saved;
    ClipboardOpen open;
    // A render asked for here cannot be waited for without bound by GetClipboardData; asked with
    // a time-out first, a rendered format is then read at once (a format already rendered is
    // only rendered again).
    HWND source = GetClipboardOwner();
    const bool ask = source && GetWindowThreadProcessId(source, nullptr) != GetCurrentThreadId();
    const ULONGLONG deadline = GetTickCount64() + ownerAnswerMs;
    bool gaveUp = false;
    for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format)) {
        const ClipboardCopy how = rule(format);
        if (how != ClipboardCopy::None && ask && !gaveUp) {
            const ULONGLONG now = GetTickCount64();
            DWORD_PTR answer = 0;
            gaveUp =
                now >= deadline || !SendMessageTimeoutW(source, WM_RENDERFORMAT, format, 0, SMTO_ABORTIFHUNG,
                                                        static_cast<UINT>(deadline - now), &answer);
        }
        HANDLE data = how == ClipboardCopy::None || gaveUp ? nullptr : GetClipboardData(format);
        HANDLE copy = nullptr;
        if (data && how == ClipboardCopy::Memory) copy = CopyGlobal(data);
        if (data && how == ClipboardCopy::EnhMetafile) copy = CopyMetafile(data);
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

namespace {

constexpr wchar_t kOfferClassName[] = L"QikoClipboardOffer";

bool RegisterOfferClass(WNDPROC proc) {
    static const bool registered = [proc] {
        WNDCLASSEXW wc{sizeof wc};
        wc.lpfnWndProc = proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kOfferClassName;
        return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    return registered;
}

}  // namespace

std::unique_ptr<ClipboardTextOffer> ClipboardTextOffer::Offer(std::wstring text) {
    if (!RegisterOfferClass(WndProc)) return nullptr;
    std::unique_ptr<ClipboardTextOffer> offer(new ClipboardTextOffer(std::move(text)));
    if (!CreateWindowExW(0, kOfferClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                         GetModuleHandleW(nullptr), offer.get()))
        return nullptr;
    if (!OpenClipboardPatiently(offer->m_wnd)) return nullptr;
    ClipboardOpen open;
    if (!EmptyClipboard()) return nullptr;
    // A promise has no handle to answer with: whether it took shows on the clipboard.
    SetClipboardData(CF_UNICODETEXT, nullptr);
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT)) return nullptr;
    offer->m_replaced = false;  // the emptying above told the offer's own window nothing of use
    return offer;
}

ClipboardTextOffer::~ClipboardTextOffer() {
    if (m_wnd) DestroyWindow(m_wnd);
}

bool ClipboardTextOffer::TakenBy(DWORD processId) const {
    for (DWORD reader : m_readers)
        if (reader == 0 || reader == processId) return true;
    return false;
}

bool ClipboardTextOffer::Render() {
    HGLOBAL memory = TextMemory(m_text);
    if (!memory) return false;
    if (SetClipboardData(CF_UNICODETEXT, memory)) return true;
    GlobalFree(memory);
    return false;
}

LRESULT CALLBACK ClipboardTextOffer::WndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<ClipboardTextOffer*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        SetWindowLongPtrW(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->m_wnd = wnd;
    }
    auto* self = reinterpret_cast<ClipboardTextOffer*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(wnd, msg, wp, lp);
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(wnd, GWLP_USERDATA, 0);
        self->m_wnd = nullptr;
        return DefWindowProcW(wnd, msg, wp, lp);
    }
    return Guarded([&] { return DefWindowProcW(wnd, msg, wp, lp); },
                   [&] { return self->HandleMessage(msg, wp, lp); });
}

LRESULT ClipboardTextOffer::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_RENDERFORMAT: {
            if (wp != CF_UNICODETEXT) return 0;
            // The reader holds the clipboard open now; its window tells whose paste this is.
            DWORD reader = 0;
            if (HWND open = GetOpenClipboardWindow()) GetWindowThreadProcessId(open, &reader);
            if (Render()) m_readers.push_back(reader);
            return 0;
        }
        case WM_RENDERALLFORMATS:
            // Going away while the text is still only promised: it stays, as a plain text.
            if (OpenClipboard(m_wnd)) {
                if (GetClipboardOwner() == m_wnd) Render();
                CloseClipboard();
            }
            return 0;
        case WM_DESTROYCLIPBOARD:
            m_replaced = true;
            return 0;
        default:
            return DefWindowProcW(m_wnd, msg, wp, lp);
    }
}
