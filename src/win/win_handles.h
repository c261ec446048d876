#pragma once
#include <windows.h>

#include <utility>

// Move-only owner of one Windows handle; Traits names the empty value and how to free it.
template <typename Traits>
class UniqueHandle {
public:
    using Type = typename Traits::Type;

    UniqueHandle() noexcept = default;
    explicit UniqueHandle(Type h) noexcept : m_h(h) {}
    ~UniqueHandle() { reset(); }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    // release() empties the source, so its destructor frees nothing.
    UniqueHandle(UniqueHandle&& other) noexcept : m_h(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }

    Type get() const noexcept { return m_h; }
    explicit operator bool() const noexcept { return m_h != Traits::Empty(); }
    Type release() noexcept { return std::exchange(m_h, Traits::Empty()); }
    // Frees first and stores second, so it must not be given the handle it already holds. An empty
    // holder makes no system call here, which keeps GetLastError intact when OpenForRewrite reads
    // it after assigning a failed open.
    void reset(Type h = Traits::Empty()) noexcept {
        if (m_h != Traits::Empty()) Traits::Free(m_h);
        m_h = h;
    }
    // For APIs that return the handle through an out parameter.
    Type* put() noexcept {
        // The API overwrites the slot blindly, so a handle still in it would leak.
        reset();
        return &m_h;
    }

private:
    Type m_h = Traits::Empty();
};

struct FileTraits {
    using Type = HANDLE;
    // CreateFileW reports failure with this value, not with null.
    static Type Empty() { return INVALID_HANDLE_VALUE; }
    static void Free(Type h) { CloseHandle(h); }
};
struct KernelTraits {
    using Type = HANDLE;
    // For calls that return null on failure; a failed CreateFileW result would pass as a held
    // handle here.
    static Type Empty() { return nullptr; }
    static void Free(Type h) { CloseHandle(h); }
};
struct WindowTraits {
    using Type = HWND;
    static Type Empty() { return nullptr; }
    // DestroyWindow works only on the thread that created the window, so the owner has to be reset
    // or destroyed there.
    static void Free(Type h) { DestroyWindow(h); }
};
struct RegKeyTraits {
    using Type = HKEY;
    static Type Empty() { return nullptr; }
    static void Free(Type h) { RegCloseKey(h); }
};
template <typename T>
struct GdiTraits {
    using Type = T;
    static Type Empty() { return nullptr; }
    // A pen or brush must not be deleted while a DC has it selected. Declare the SelectGuard after
    // the object's owner, so that it is destroyed first.
    static void Free(Type h) { DeleteObject(h); }
};
struct MemDcTraits {
    using Type = HDC;
    static Type Empty() { return nullptr; }
    static void Free(Type h) { DeleteDC(h); }
};
struct MenuTraits {
    using Type = HMENU;
    static Type Empty() { return nullptr; }
    static void Free(Type h) { DestroyMenu(h); }
};
struct IconTraits {
    using Type = HICON;
    static Type Empty() { return nullptr; }
    static void Free(Type h) { DestroyIcon(h); }
};
struct HookTraits {
    using Type = HHOOK;
    static Type Empty() { return nullptr; }
    static void Free(Type h) { UnhookWindowsHookEx(h); }
};
struct ModuleTraits {
    using Type = HMODULE;
    static Type Empty() { return nullptr; }
    // Drops one reference, so it suits LoadLibrary results but not GetModuleHandle ones, which add
    // none.
    static void Free(Type h) { FreeLibrary(h); }
};
struct ChangeNotificationTraits {
    using Type = HANDLE;
    static Type Empty() { return INVALID_HANDLE_VALUE; }
    static void Free(Type h) { FindCloseChangeNotification(h); }
};

using UniqueFile = UniqueHandle<FileTraits>;
using UniqueKernelHandle = UniqueHandle<KernelTraits>;
using UniqueRegKey = UniqueHandle<RegKeyTraits>;
using UniqueBitmap = UniqueHandle<GdiTraits<HBITMAP>>;
using UniqueBrush = UniqueHandle<GdiTraits<HBRUSH>>;
using UniquePen = UniqueHandle<GdiTraits<HPEN>>;
using UniqueFont = UniqueHandle<GdiTraits<HFONT>>;
using UniqueRegion = UniqueHandle<GdiTraits<HRGN>>;
using UniqueMemDc = UniqueHandle<MemDcTraits>;
using UniqueMenu = UniqueHandle<MenuTraits>;
using UniqueIcon = UniqueHandle<IconTraits>;
using UniqueHook = UniqueHandle<HookTraits>;
using UniqueModule = UniqueHandle<ModuleTraits>;
using UniqueWindow = UniqueHandle<WindowTraits>;
using UniqueChangeNotification = UniqueHandle<ChangeNotificationTraits>;

// A window's DC, released on scope exit.
class WindowDc {
public:
    // A null window gives the DC of the whole screen, and ReleaseDC then takes the same null.
    explicit WindowDc(HWND wnd) noexcept : m_wnd(wnd), m_dc(GetDC(wnd)) {}
    ~WindowDc() {
        if (m_dc) ReleaseDC(m_wnd, m_dc);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    HDC get() const noexcept { return m_dc; }

private:
    HWND m_wnd;
    HDC m_dc;
};

// Undoes a SelectObject on scope exit.
class SelectGuard {
public:
    SelectGuard(HDC dc, HGDIOBJ obj) noexcept : m_dc(dc), m_old(SelectObject(dc, obj)) {}
    ~SelectGuard() {
        // Null and HGDI_ERROR mean that the selection failed, so there is nothing to put back.
        if (m_old && m_old != HGDI_ERROR) SelectObject(m_dc, m_old);
    }
    SelectGuard(const SelectGuard&) = delete;
    SelectGuard& operator=(const SelectGuard&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_old;
};
