#include "win/ole_drag.h"

#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <shlguid.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "win/callback_guard.h"

namespace {

// Counts its references; the object deletes itself with the last one.
template <typename Interface>
class RefCounted : public Interface {
public:
    ULONG STDMETHODCALLTYPE AddRef() noexcept override { return static_cast<ULONG>(InterlockedIncrement(&m_refs)); }
    ULONG STDMETHODCALLTYPE Release() noexcept override {
        const LONG left = InterlockedDecrement(&m_refs);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

protected:
    RefCounted() noexcept = default;
    virtual ~RefCounted() = default;
    HRESULT Query(REFIID riid, REFIID own, void** out) noexcept {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, own)) return E_NOINTERFACE;
        *out = static_cast<Interface*>(this);
        AddRef();
        return S_OK;
    }

private:
    LONG m_refs = 1;
};

// Adopts the reference a new object starts with.
template <typename T>
ComPtr<T> Adopt(T* raw) noexcept {
    ComPtr<T> owner;
    *reinterpret_cast<T**>(owner.put()) = raw;
    return owner;
}

class GlobalLock_ {
public:
    explicit GlobalLock_(HGLOBAL h) noexcept : m_h(h), m_p(h ? GlobalLock(h) : nullptr) {}
    ~GlobalLock_() {
        if (m_p) GlobalUnlock(m_h);
    }
    GlobalLock_(const GlobalLock_&) = delete;
    GlobalLock_& operator=(const GlobalLock_&) = delete;
    void* get() const noexcept { return m_p; }
    SIZE_T size() const noexcept { return m_h ? GlobalSize(m_h) : 0; }

private:
    HGLOBAL m_h;
    void* m_p;
};

class Medium {
public:
    Medium() noexcept = default;
    ~Medium() {
        if (m_got) ReleaseStgMedium(&m_medium);
    }
    Medium(const Medium&) = delete;
    Medium& operator=(const Medium&) = delete;
    bool Get(IDataObject* data, CLIPFORMAT format) noexcept {
        FORMATETC fmt{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        m_got = SUCCEEDED(data->GetData(&fmt, &m_medium));
        if (m_got && m_medium.tymed != TYMED_HGLOBAL) return false;
        return m_got && m_medium.hGlobal;
    }
    HGLOBAL global() const noexcept { return m_medium.hGlobal; }

private:
    STGMEDIUM m_medium{};
    bool m_got = false;
};

CLIPFORMAT Format(const wchar_t* name) {
    return static_cast<CLIPFORMAT>(RegisterClipboardFormatW(name));
}

std::wstring WideText(const void* p, SIZE_T bytes) {
    const auto* w = static_cast<const wchar_t*>(p);
    return std::wstring(w, wcsnlen(w, bytes / sizeof(wchar_t)));
}

std::wstring AnsiText(const void* p, SIZE_T bytes) {
    const auto* a = static_cast<const char*>(p);
    const int n = static_cast<int>(strnlen(a, bytes));
    if (n == 0) return {};
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    out.resize(static_cast<std::size_t>(MultiByteToWideChar(CP_ACP, 0, a, n, out.data(), n)));
    return out;
}

std::optional<std::wstring> TextOf(IDataObject* data, CLIPFORMAT wide, CLIPFORMAT ansi) {
    for (const CLIPFORMAT format : {wide, ansi}) {
        if (!format) continue;
        Medium medium;
        if (!medium.Get(data, format)) continue;
        const GlobalLock_ lock(medium.global());
        if (!lock.get()) continue;
        return format == wide ? WideText(lock.get(), lock.size()) : AnsiText(lock.get(), lock.size());
    }
    return std::nullopt;
}

void ReadFiles(IDataObject* data, DragPayload& out) {
    Medium medium;
    if (!medium.Get(data, CF_HDROP)) return;
    const GlobalLock_ lock(medium.global());
    if (!lock.get()) return;
    auto drop = static_cast<HDROP>(medium.global());
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        std::wstring path(length + 1, L'\0');
        path.resize(DragQueryFileW(drop, i, path.data(), length + 1));
        out.files.push_back(std::move(path));
    }
}

struct IdListTraits {
    using Type = PIDLIST_ABSOLUTE;
    static Type Empty() { return nullptr; }
    static void Free(Type h) { CoTaskMemFree(h); }
};
using UniqueIdList = UniqueHandle<IdListTraits>;

std::wstring NameOf(PCIDLIST_ABSOLUTE list, SIGDN kind) {
    PWSTR name = nullptr;
    if (FAILED(SHGetNameFromIDList(list, kind, &name)) || !name) return {};
    std::wstring out(name);
    CoTaskMemFree(name);
    return out;
}

// The shell's item id list array: the parent folder's list, then each item's relative to it.
void ReadShellItems(IDataObject* data, DragPayload& out) {
    Medium medium;
    if (!medium.Get(data, Format(CFSTR_SHELLIDLIST))) return;
    const GlobalLock_ lock(medium.global());
    const auto* base = static_cast<const BYTE*>(lock.get());
    const SIZE_T size = lock.size();
    if (!base || size < sizeof(CIDA)) return;
    const auto* cida = reinterpret_cast<const CIDA*>(base);
    const SIZE_T offsetsEnd = sizeof(UINT) * (static_cast<SIZE_T>(cida->cidl) + 2);
    if (offsetsEnd > size) return;
    const auto at = [&](UINT k) -> PCUIDLIST_RELATIVE {
        const UINT offset = cida->aoffset[k];
        return offset < size ? reinterpret_cast<PCUIDLIST_RELATIVE>(base + offset) : nullptr;
    };
    const auto parent = reinterpret_cast<PCIDLIST_ABSOLUTE>(at(0));
    if (!parent) return;
    for (UINT k = 1; k <= cida->cidl; ++k) {
        const PCUIDLIST_RELATIVE child = at(k);
        if (!child) continue;
        UniqueIdList full(ILCombine(parent, child));
        if (!full) continue;
        wchar_t path[MAX_PATH + 1] = {};
        if (SHGetPathFromIDListW(full.get(), path) && path[0]) {
            out.files.emplace_back(path);
            continue;
        }
        DroppedShellItem item;
        item.parsingName = NameOf(full.get(), SIGDN_DESKTOPABSOLUTEPARSING);
        item.displayName = NameOf(full.get(), SIGDN_NORMALDISPLAY);
        if (item.parsingName.empty()) continue;
        const UINT bytes = ILGetSize(full.get());
        const auto* raw = reinterpret_cast<const BYTE*>(full.get());
        item.idList.assign(raw, raw + bytes);
        out.shellItems.push_back(std::move(item));
    }
}

}  // namespace

DragPayload ReadDragPayload(IDataObject* data) {
    DragPayload out;
    if (!data) return out;
    ReadFiles(data, out);
    if (out.files.empty()) ReadShellItems(data, out);
    if (out.EntryCount() == 0) {
        if (auto url = TextOf(data, Format(L"UniformResourceLocatorW"), Format(L"UniformResourceLocator")))
            if (!url->empty()) out.addresses.push_back(std::move(*url));
    }
    if (auto text = TextOf(data, CF_UNICODETEXT, CF_TEXT)) {
        out.hasText = true;
        out.text = std::move(*text);
    }
    return out;
}

ShellItemIcons ReadShellItemIcons(const DroppedShellItem& item) {
    ShellItemIcons icons;
    if (item.idList.size() < sizeof(USHORT)) return icons;
    const auto* list = reinterpret_cast<LPCWSTR>(item.idList.data());
    SHFILEINFOW info{};
    if (SHGetFileInfoW(list, 0, &info, sizeof info, SHGFI_PIDL | SHGFI_ICON | SHGFI_SMALLICON)) icons.small.reset(info.hIcon);
    info = {};
    if (SHGetFileInfoW(list, 0, &info, sizeof info, SHGFI_PIDL | SHGFI_ICON | SHGFI_LARGEICON)) icons.large.reset(info.hIcon);
    return icons;
}

class OleDropTarget final : public RefCounted<OwnedDropTarget> {
public:
    OleDropTarget(DropTargetSink& sink, HWND window) noexcept : m_sink(&sink), m_window(window) {
        CoCreateInstance(CLSID_DragDropHelper, nullptr, CLSCTX_INPROC_SERVER, IID_IDropTargetHelper,
                         m_helper.put());
    }
    void Disconnect() noexcept override {
        m_sink = nullptr;
        m_helper.reset();
        m_payload = {};
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) noexcept override {
        return Query(riid, IID_IDropTarget, out);
    }
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) noexcept override {
        if (!effect) return E_INVALIDARG;
        const DWORD allowed = *effect;
        *effect = DROPEFFECT_NONE;
        if (!m_sink) return E_UNEXPECTED;
        if (!data) return E_INVALIDARG;
        return Guarded(E_FAIL, [&] {
            m_payload = ReadDragPayload(data);
            m_allowed = allowed;
            *effect = m_sink->DragEnter(m_payload, keys, POINT{pt.x, pt.y}) & allowed;
            POINT p{pt.x, pt.y};
            if (m_helper) m_helper->DragEnter(m_window, data, &p, *effect);
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL pt, DWORD* effect) noexcept override {
        if (!effect) return E_INVALIDARG;
        const DWORD allowed = *effect;
        *effect = DROPEFFECT_NONE;
        if (!m_sink) return E_UNEXPECTED;
        return Guarded(E_FAIL, [&] {
            *effect = m_sink->DragOver(keys, POINT{pt.x, pt.y}) & allowed;
            POINT p{pt.x, pt.y};
            if (m_helper) m_helper->DragOver(&p, *effect);
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE DragLeave() noexcept override {
        if (!m_sink) return E_UNEXPECTED;
        return Guarded(E_FAIL, [&] {
            if (m_helper) m_helper->DragLeave();
            m_payload = {};
            m_sink->DragLeave();
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) noexcept override {
        if (!effect) return E_INVALIDARG;
        const DWORD allowed = *effect;
        *effect = DROPEFFECT_NONE;
        if (!m_sink) return E_UNEXPECTED;
        if (!data) return E_INVALIDARG;
        return Guarded(E_FAIL, [&] {
            POINT p{pt.x, pt.y};
            // The helper's picture goes before the drop's work, which may take a while.
            if (m_helper) m_helper->Drop(data, &p, DROPEFFECT_NONE);
            m_payload = {};
            *effect = m_sink->Drop(ReadDragPayload(data), keys, p) & allowed;
            return S_OK;
        });
    }

private:
    DropTargetSink* m_sink;
    HWND m_window;
    ComPtr<IDropTargetHelper> m_helper;
    DragPayload m_payload;
    DWORD m_allowed = DROPEFFECT_NONE;
};

ComPtr<OwnedDropTarget> MakeDropTarget(DropTargetSink& sink, HWND window) {
    OwnedDropTarget* raw = new (std::nothrow) OleDropTarget(sink, window);
    return Adopt(raw);
}

DropTargetRegistration::~DropTargetRegistration() {
    Revoke();
}

bool DropTargetRegistration::Register(HWND window, DropTargetSink& sink) {
    Revoke();
    ComPtr<OwnedDropTarget> target = MakeDropTarget(sink, window);
    if (!target || !window) return false;
    if (FAILED(RegisterDragDrop(window, target.get()))) {
        target->Disconnect();
        return false;
    }
    m_window = window;
    m_target = std::move(target);
    return true;
}

void DropTargetRegistration::Revoke() noexcept {
    if (!m_target) return;
    if (m_window) RevokeDragDrop(m_window);
    m_target->Disconnect();
    m_target.reset();
    m_window = nullptr;
}

IDropTarget* DropTargetRegistration::Target() const noexcept {
    return m_target.get();
}

class OleDropSource final : public RefCounted<OwnedDropSource> {
public:
    explicit OleDropSource(DropSourceSink& sink) noexcept : m_sink(&sink) {}
    void Disconnect() noexcept override { m_sink = nullptr; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) noexcept override {
        return Query(riid, IID_IDropSource, out);
    }
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keys) noexcept override {
        if (!m_sink) return E_UNEXPECTED;
        if (escape) return DRAGDROP_S_CANCEL;
        if (!(keys & MK_LBUTTON)) return DRAGDROP_S_DROP;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) noexcept override {
        if (!m_sink) return E_UNEXPECTED;
        return Guarded(E_FAIL, [&] {
            m_sink->GiveFeedback(effect);
            return DRAGDROP_S_USEDEFAULTCURSORS;
        });
    }

private:
    DropSourceSink* m_sink;
};

ComPtr<OwnedDropSource> MakeDropSource(DropSourceSink& sink) {
    OwnedDropSource* raw = new (std::nothrow) OleDropSource(sink);
    return Adopt(raw);
}

namespace {

HGLOBAL GlobalCopy(const void* bytes, SIZE_T size) noexcept {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
    if (!h) return nullptr;
    if (void* p = GlobalLock(h)) {
        if (size) std::memcpy(p, bytes, size);
        GlobalUnlock(h);
        return h;
    }
    GlobalFree(h);
    return nullptr;
}

HGLOBAL GlobalDuplicate(HGLOBAL source) noexcept {
    const GlobalLock_ lock(source);
    if (!lock.get()) return nullptr;
    return GlobalCopy(lock.get(), lock.size());
}

// A medium someone set on the data object, released with it.
struct StoredMedium {
    FORMATETC format{};
    STGMEDIUM medium{};
    StoredMedium() noexcept = default;
    StoredMedium(const StoredMedium&) = delete;
    StoredMedium& operator=(const StoredMedium&) = delete;
    ~StoredMedium() { ReleaseStgMedium(&medium); }
};

class TextDataObject final : public RefCounted<IDataObject> {
public:
    explicit TextDataObject(std::wstring text) noexcept : m_text(std::move(text)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) noexcept override {
        return Query(riid, IID_IDataObject, out);
    }
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) noexcept override {
        if (!format || !medium) return E_INVALIDARG;
        *medium = {};
        return Guarded(E_OUTOFMEMORY, [&]() -> HRESULT {
            if (format->cfFormat == CF_UNICODETEXT || format->cfFormat == CF_TEXT) {
                if (!(format->tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
                HGLOBAL h = format->cfFormat == CF_UNICODETEXT ? WideGlobal() : AnsiGlobal();
                if (!h) return E_OUTOFMEMORY;
                medium->tymed = TYMED_HGLOBAL;
                medium->hGlobal = h;
                return S_OK;
            }
            const StoredMedium* stored = Find(format->cfFormat);
            if (!stored || !(format->tymed & stored->medium.tymed)) return DV_E_FORMATETC;
            if (stored->medium.tymed == TYMED_HGLOBAL) {
                HGLOBAL h = GlobalDuplicate(stored->medium.hGlobal);
                if (!h) return E_OUTOFMEMORY;
                medium->tymed = TYMED_HGLOBAL;
                medium->hGlobal = h;
                return S_OK;
            }
            if (stored->medium.tymed == TYMED_ISTREAM && stored->medium.pstm) {
                medium->tymed = TYMED_ISTREAM;
                medium->pstm = stored->medium.pstm;
                medium->pstm->AddRef();
                return S_OK;
            }
            return DV_E_TYMED;
        });
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) noexcept override {
        if (!format) return E_INVALIDARG;
        if (format->cfFormat == CF_UNICODETEXT || format->cfFormat == CF_TEXT)
            return (format->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_TYMED;
        return Find(format->cfFormat) ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) noexcept override {
        if (!out) return E_INVALIDARG;
        out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) noexcept override {
        if (!format || !medium) return E_INVALIDARG;
        if (medium->tymed != TYMED_HGLOBAL && medium->tymed != TYMED_ISTREAM) return DV_E_TYMED;
        return Guarded(E_OUTOFMEMORY, [&]() -> HRESULT {
            auto stored = std::make_unique<StoredMedium>();
            stored->format = *format;
            stored->format.ptd = nullptr;
            stored->medium.tymed = medium->tymed;
            if (medium->tymed == TYMED_HGLOBAL) {
                stored->medium.hGlobal = release ? medium->hGlobal : GlobalDuplicate(medium->hGlobal);
                if (!stored->medium.hGlobal) return E_OUTOFMEMORY;
            } else {
                stored->medium.pstm = medium->pstm;
                if (!release && stored->medium.pstm) stored->medium.pstm->AddRef();
            }
            // Owned now: a release object of the caller's is let go.
            if (release && medium->pUnkForRelease) medium->pUnkForRelease->Release();
            std::erase_if(m_stored, [&](const auto& s) { return s->format.cfFormat == format->cfFormat; });
            m_stored.push_back(std::move(stored));
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) noexcept override {
        if (!out) return E_INVALIDARG;
        *out = nullptr;
        if (direction != DATADIR_GET) return E_NOTIMPL;
        return Guarded(E_OUTOFMEMORY, [&] {
            std::vector<FORMATETC> formats{{CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL},
                                           {CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}};
            for (const auto& s : m_stored) formats.push_back(s->format);
            return SHCreateStdEnumFmtEtc(static_cast<UINT>(formats.size()), formats.data(), out);
        });
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) noexcept override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) noexcept override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) noexcept override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    HGLOBAL WideGlobal() const noexcept {
        return GlobalCopy(m_text.c_str(), (m_text.size() + 1) * sizeof(wchar_t));
    }
    HGLOBAL AnsiGlobal() const {
        const int n = WideCharToMultiByte(CP_ACP, 0, m_text.c_str(), -1, nullptr, 0, nullptr, nullptr);
        if (n <= 0) return nullptr;
        std::string bytes(static_cast<std::size_t>(n), '\0');
        WideCharToMultiByte(CP_ACP, 0, m_text.c_str(), -1, bytes.data(), n, nullptr, nullptr);
        return GlobalCopy(bytes.data(), bytes.size());
    }
    const StoredMedium* Find(CLIPFORMAT format) const noexcept {
        for (const auto& s : m_stored)
            if (s->format.cfFormat == format) return s.get();
        return nullptr;
    }

    std::wstring m_text;
    std::vector<std::unique_ptr<StoredMedium>> m_stored;
};

}  // namespace

ComPtr<IDataObject> MakeTextDataObject(std::wstring text) {
    IDataObject* raw = new (std::nothrow) TextDataObject(std::move(text));
    return Adopt(raw);
}

DWORD SystemDragLoop(IDataObject* data, IDropSource* source, DWORD allowed) {
    DWORD effect = DROPEFFECT_NONE;
    const HRESULT hr = DoDragDrop(data, source, allowed, &effect);
    return hr == DRAGDROP_S_DROP ? effect : DROPEFFECT_NONE;
}

bool SetDragImage(IDataObject* data, UniqueBitmap picture, SIZE size, POINT offset) {
    if (!data || !picture) return false;
    ComPtr<IDragSourceHelper> helper;
    if (FAILED(CoCreateInstance(CLSID_DragDropHelper, nullptr, CLSCTX_INPROC_SERVER, IID_IDragSourceHelper,
                                helper.put())))
        return false;
    SHDRAGIMAGE image{};
    image.sizeDragImage = size;
    image.ptOffset = offset;
    image.hbmpDragImage = picture.get();
    image.crColorKey = CLR_NONE;
    if (FAILED(helper->InitializeFromBitmap(&image, data))) return false;
    picture.release();  // the helper owns it now
    return true;
}
