// Another program on the desktop for the drag-and-drop tests:
//   drag_peer target <x> <y> <w> <h> <out file> move|copy
//     a window that takes dragged text with the given effect and writes it (UTF-16) to the file;
//   drag_peer source <x> <y> <w> <h> <file>...
//     a window that drags the files (CF_HDROP) when the left button is pressed on it.
#include <windows.h>
#include <ole2.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "../test_data_object.h"

namespace {

std::wstring g_out;
DWORD g_effect = DROPEFFECT_MOVE;
std::vector<std::wstring> g_files;

class TextTarget final : public IDropTarget {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IDropTarget)) return E_NOINTERFACE;
        *out = static_cast<IDropTarget*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --m_refs; }  // lives as long as the program
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
        FORMATETC text{CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        m_takes = data && data->QueryGetData(&text) == S_OK;
        *effect = m_takes ? (*effect & g_effect) : DROPEFFECT_NONE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
        *effect = m_takes ? (*effect & g_effect) : DROPEFFECT_NONE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
        const std::wstring text = DataText(data, CF_UNICODETEXT);
        HANDLE f = CreateFileW(g_out.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD n = 0;
        WriteFile(f, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &n, nullptr);
        CloseHandle(f);
        *effect = *effect & g_effect;
        return S_OK;
    }

private:
    ULONG m_refs = 1;
    bool m_takes = false;
};

class Source final : public IDropSource {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IDropSource)) return E_NOINTERFACE;
        *out = static_cast<IDropSource*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keys) override {
        if (escape) return DRAGDROP_S_CANCEL;
        return (keys & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

LRESULT CALLBACK WndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_LBUTTONDOWN && !g_files.empty()) {
        auto data = TestDataObject::Make();
        data->Files(g_files);
        Source source;
        DWORD effect = DROPEFFECT_NONE;
        DoDragDrop(data.get(), &source, DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, &effect);
        return 0;
    }
    if (msg == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(wnd, msg, wp, lp);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 7) return 2;
    const std::wstring mode = argv[1];
    const int x = _wtoi(argv[2]), y = _wtoi(argv[3]), w = _wtoi(argv[4]), h = _wtoi(argv[5]);
    if (mode == L"target") {
        if (argc < 8) return 2;
        g_out = argv[6];
        g_effect = std::wstring(argv[7]) == L"copy" ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    } else {
        for (int k = 6; k < argc; ++k) g_files.emplace_back(argv[k]);
    }
    if (FAILED(OleInitialize(nullptr))) return 3;
    WNDCLASSW cls{};
    cls.lpfnWndProc = WndProc;
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    cls.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    cls.lpszClassName = L"QikoDragPeer";
    RegisterClassW(&cls);
    HWND wnd = CreateWindowExW(WS_EX_TOPMOST, cls.lpszClassName, mode == L"target" ? L"drag peer target" : L"drag peer source",
                               WS_POPUP | WS_VISIBLE | WS_BORDER, x, y, w, h, nullptr, nullptr, cls.hInstance, nullptr);
    if (!wnd) return 4;
    TextTarget target;
    if (mode == L"target" && FAILED(RegisterDragDrop(wnd, &target))) return 5;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (mode == L"target") RevokeDragDrop(wnd);
    OleUninitialize();
    return 0;
}
