#pragma once
// A data object as other programs hand one to a drop target: files (CF_HDROP), text, addresses,
// the shell's item id lists, each a block of bytes given out as a fresh global memory block.
#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "win/com_ptr.h"

class TestDataObject final : public IDataObject {
public:
    // A new object with one reference, owned by the pointer returned.
    static ComPtr<TestDataObject> Make() {
        ComPtr<TestDataObject> p;
        *reinterpret_cast<TestDataObject**>(p.put()) = new TestDataObject;
        return p;
    }
    TestDataObject& Add(CLIPFORMAT format, std::string bytes) {
        m_formats.emplace_back(format, std::move(bytes));
        return *this;
    }
    TestDataObject& Add(const wchar_t* name, std::string bytes) {
        return Add(static_cast<CLIPFORMAT>(RegisterClipboardFormatW(name)), std::move(bytes));
    }
    TestDataObject& Files(const std::vector<std::wstring>& files) { return Add(CF_HDROP, HDropBytes(files)); }
    TestDataObject& Text(const std::wstring& text) { return Add(CF_UNICODETEXT, WideBytes(text)); }
    ULONG References() const { return m_refs; }

    static std::string WideBytes(const std::wstring& text) {
        return std::string(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * sizeof(wchar_t));
    }
    static std::string HDropBytes(const std::vector<std::wstring>& files) {
        DROPFILES header{};
        header.pFiles = sizeof header;
        header.fWide = TRUE;
        std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
        for (const auto& f : files) bytes += WideBytes(f);
        bytes += WideBytes(L"");
        return bytes;
    }
    // The shell's id list array of absolute lists under the desktop.
    static std::string IdListBytes(const std::vector<PCIDLIST_ABSOLUTE>& items) {
        const UINT count = static_cast<UINT>(items.size());
        std::vector<UINT> offsets(count + 2);
        std::string lists;
        const UINT head = static_cast<UINT>(sizeof(UINT) * (count + 2));
        const USHORT empty = 0;  // the desktop: an empty list
        offsets[1] = head;
        lists.append(reinterpret_cast<const char*>(&empty), sizeof empty);
        for (UINT k = 0; k < count; ++k) {
            offsets[k + 2] = head + static_cast<UINT>(lists.size());
            lists.append(reinterpret_cast<const char*>(items[k]), ILGetSize(items[k]));
        }
        std::string bytes(reinterpret_cast<const char*>(&count), sizeof count);
        bytes.append(reinterpret_cast<const char*>(&offsets[1]), sizeof(UINT) * (count + 1));
        return bytes + lists;
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IDataObject)) return E_NOINTERFACE;
        *out = static_cast<IDataObject*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --m_refs;
        if (left == 0) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (!format || !medium) return E_INVALIDARG;
        for (const auto& [f, bytes] : m_formats) {
            if (f != format->cfFormat) continue;
            if (!(format->tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
            HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
            if (!h) return E_OUTOFMEMORY;
            std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
            GlobalUnlock(h);
            *medium = {};
            medium->tymed = TYMED_HGLOBAL;
            medium->hGlobal = h;
            return S_OK;
        }
        return DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
        if (!format) return E_INVALIDARG;
        for (const auto& entry : m_formats)
            if (entry.first == format->cfFormat) return S_OK;
        return DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        if (out) out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override {
        if (!out) return E_INVALIDARG;
        if (direction != DATADIR_GET) return E_NOTIMPL;
        std::vector<FORMATETC> formats;
        for (const auto& entry : m_formats) formats.push_back({entry.first, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL});
        return SHCreateStdEnumFmtEtc(static_cast<UINT>(formats.size()), formats.data(), out);
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    TestDataObject() = default;
    ~TestDataObject() = default;
    ULONG m_refs = 1;
    std::vector<std::pair<CLIPFORMAT, std::string>> m_formats;
};

// The text format's contents of a data object; empty when it offers none.
inline std::wstring DataText(IDataObject* data, CLIPFORMAT format = CF_UNICODETEXT) {
    FORMATETC f{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (!data || FAILED(data->GetData(&f, &medium))) return {};
    std::wstring out;
    if (const void* p = GlobalLock(medium.hGlobal)) {
        if (format == CF_UNICODETEXT) {
            out = static_cast<const wchar_t*>(p);
        } else {
            const std::string ansi = static_cast<const char*>(p);
            out.assign(ansi.begin(), ansi.end());
        }
        GlobalUnlock(medium.hGlobal);
    }
    ReleaseStgMedium(&medium);
    return out;
}
