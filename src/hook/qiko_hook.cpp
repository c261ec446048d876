// Qiko.dll: the system loads this library into every process that receives shell
// notifications, so it does one thing only: post "a top-level window was created or
// activated" to the bar's notification window. It needs no C runtime and frees nothing.
#include <windows.h>

#include <atomic>

namespace {

// Both values are pointer-sized: on 64-bit Windows a truncated HWND or HHOOK would be a
// different (or no) window. Layout: target at offset 0, hook at offset sizeof(void*).
struct SharedValues {
    HWND target;
    HHOOK hook;
};

// One copy for all processes that load the library: the bar's process writes it, the
// hooked processes read it. GCC ignores #pragma data_seg; the attribute marks the section
// read/write/shared.
SharedValues g_shared __attribute__((section(".shared"), shared)) = {nullptr, nullptr};

// Other processes read while the bar writes; aligned pointer loads and stores are atomic.
HWND LoadTarget() noexcept {
    return std::atomic_ref<HWND>(g_shared.target).load(std::memory_order_acquire);
}
HHOOK LoadHook() noexcept {
    return std::atomic_ref<HHOOK>(g_shared.hook).load(std::memory_order_acquire);
}

constexpr UINT kNotifyMessage = WM_MOUSEMOVE;

}  // namespace

// Returns the hook handle so the caller can chain the call.
extern "C" HHOOK WINAPI SetValuesShell(HWND target, HHOOK hook) noexcept {
    // Hook first: a process that sees the new target must also see the hook it chains to.
    std::atomic_ref<HHOOK>(g_shared.hook).store(hook, std::memory_order_release);
    std::atomic_ref<HWND>(g_shared.target).store(target, std::memory_order_release);
    return hook;
}

extern "C" LRESULT CALLBACK ShellProc(int code, WPARAM wParam, LPARAM lParam) noexcept {
    if (code == HSHELL_WINDOWCREATED || code == HSHELL_WINDOWACTIVATED) {
        // The hook is live before SetValuesShell runs. Posting to a null window would
        // drop a stray thread message into whichever foreign thread runs this hook.
        if (HWND target = LoadTarget()) {
            // A vanished target only makes the post fail; the chain must go on regardless.
            PostMessageW(target, kNotifyMessage, 0, static_cast<LPARAM>(wParam));
        }
    }
    return CallNextHookEx(LoadHook(), code, wParam, lParam);
}

// The image's entry point (linked without the C runtime): nothing to set up or tear down,
// and per-thread calls would only cost every hooked process time.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) noexcept {
    if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
    return TRUE;
}
