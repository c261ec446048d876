// Qiko.dll as the bar and the system use it: loaded by full path, its two exports called,
// and its global shell hook reporting a window of another process.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "../test_support.h"
#include "win/win_handles.h"

namespace {

using SetValuesShellFn = HHOOK(WINAPI*)(HWND, HHOOK);

template <typename Fn>
Fn Export(HMODULE module, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// A window nothing else posts to: real pointer moves never reach a message-only window.
UniqueWindow MakeTarget() {
    return UniqueWindow(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                        GetModuleHandleW(nullptr), nullptr));
}

// Removes and returns the WM_MOUSEMOVE messages queued for wnd; (HWND)-1 means thread messages.
std::vector<MSG> TakeMouseMoves(HWND wnd) {
    std::vector<MSG> taken;
    MSG msg;
    while (PeekMessageW(&msg, wnd, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) taken.push_back(msg);
    return taken;
}

// A value with bits above 32 set, so any truncation of a handle shows.
constexpr std::uintptr_t kWide = 0x123456789ABC0000;

// The hook below ShellProc in the chain: records what reached it and answers with a value
// no hook returns by accident, so the caller can tell ShellProc returned its result.
constexpr LRESULT kNextResult = 0x5EED5EED;
struct NextHookCalls {
    int calls = 0;
    int code = 0;  // of the last call
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    WPARAM created[16] = {};  // wParam of the first HSHELL_WINDOWCREATED calls
    int createdCount = 0;

    bool SawCreated(HWND wnd) const {
        return std::count(created, created + createdCount, reinterpret_cast<WPARAM>(wnd)) > 0;
    }
};
NextHookCalls g_next;

LRESULT CALLBACK NextHook(int code, WPARAM wParam, LPARAM lParam) noexcept {
    g_next.calls++;
    g_next.code = code;
    g_next.wParam = wParam;
    g_next.lParam = lParam;
    if (code == HSHELL_WINDOWCREATED && g_next.createdCount < 16)
        g_next.created[g_next.createdCount++] = wParam;
    return kNextResult;
}

// The head of a hook chain of this thread: it hands ShellProc the arguments under test, so
// that ShellProc's pass-on really has a next hook to reach (CallNextHookEx follows the chain
// of the hook that is running). CallMsgFilterW runs the chain with any code.
struct ShellProcCall {
    HOOKPROC shellProc = nullptr;
    int code = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT result = 0;
};
ShellProcCall g_call;

LRESULT CALLBACK HeadHook(int, WPARAM, LPARAM) noexcept {
    g_call.result = g_call.shellProc(g_call.code, g_call.wParam, g_call.lParam);
    return g_call.result;
}

class HookLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        m_module.reset(LoadLibraryW(BuildOutputPath(QIKO_HOOK_DLL).c_str()));
        ASSERT_TRUE(m_module) << "LoadLibraryW failed, error " << GetLastError();
        m_setValues = Export<SetValuesShellFn>(m_module.get(), "SetValuesShell");
        m_shellProc = Export<HOOKPROC>(m_module.get(), "ShellProc");
        ASSERT_NE(m_setValues, nullptr);
        ASSERT_NE(m_shellProc, nullptr);
        m_target = MakeTarget();
        ASSERT_TRUE(m_target);
        g_next = {};
        g_call = {};
    }

    // The values outlive this process in every other one holding the library.
    void TearDown() override {
        if (m_setValues) m_setValues(nullptr, nullptr);
    }

    // Installs NextHook and, above it, HeadHook for this thread; returns the head's handle.
    HHOOK InstallChain() {
        m_nextHook.reset(SetWindowsHookExW(WH_MSGFILTER, NextHook, nullptr, GetCurrentThreadId()));
        m_headHook.reset(SetWindowsHookExW(WH_MSGFILTER, HeadHook, nullptr, GetCurrentThreadId()));
        return m_nextHook && m_headHook ? m_headHook.get() : nullptr;
    }

    // Runs ShellProc at the head of the chain and returns what it returned.
    LRESULT CallShellProc(int code, WPARAM wParam, LPARAM lParam) {
        g_next = {};
        g_call = {m_shellProc, code, wParam, lParam, 0};
        MSG msg{};
        CallMsgFilterW(&msg, MSGF_USER);
        return g_call.result;
    }

    UniqueModule m_module;
    SetValuesShellFn m_setValues = nullptr;
    HOOKPROC m_shellProc = nullptr;
    UniqueWindow m_target;
    UniqueHook m_nextHook;
    UniqueHook m_headHook;
};

TEST_F(HookLibrary, ImageHasSharedSectionNamedExportsAndOnlySystemImports) {
    const auto* base = reinterpret_cast<const BYTE*>(m_module.get());
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);

    const IMAGE_SECTION_HEADER* shared = nullptr;
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
        if (std::string(reinterpret_cast<const char*>(section->Name), 7) == ".shared") shared = section;
    }
    ASSERT_NE(shared, nullptr);
    const DWORD rws = IMAGE_SCN_MEM_READ | IMAGE_SCN_MEM_WRITE | IMAGE_SCN_MEM_SHARED;
    EXPECT_EQ(shared->Characteristics & rws, rws);
    EXPECT_GE(shared->Misc.VirtualSize, 2 * sizeof(void*)) << "a window handle and a hook handle";

    const auto& exportDir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + exportDir.VirtualAddress);
    EXPECT_STREQ(reinterpret_cast<const char*>(base + exports->Name), "QikoDLL.dll");
    std::vector<std::string> names;
    const auto* nameRvas = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    for (DWORD i = 0; i < exports->NumberOfNames; ++i)
        names.emplace_back(reinterpret_cast<const char*>(base + nameRvas[i]));
    EXPECT_EQ(names, (std::vector<std::string>{"SetValuesShell", "ShellProc"}));

    // Loaded into every hooked process: a runtime DLL of the toolchain would not be found there.
    const auto& importDir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    std::vector<std::string> imports;
    for (const auto* imp = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + importDir.VirtualAddress);
         imp->Name != 0; ++imp) {
        std::string name = reinterpret_cast<const char*>(base + imp->Name);
        std::transform(name.begin(), name.end(), name.begin(), [](char c) { return char(::toupper(c)); });
        imports.push_back(name);
    }
    std::sort(imports.begin(), imports.end());
    EXPECT_EQ(imports, (std::vector<std::string>{"KERNEL32.DLL", "USER32.DLL"}));
}

TEST_F(HookLibrary, SetValuesShellReturnsTheWholeHookHandle) {
    const auto hook = reinterpret_cast<HHOOK>(kWide | 0xDEF0);
    EXPECT_EQ(m_setValues(m_target.get(), hook), hook);
    EXPECT_EQ(m_setValues(m_target.get(), nullptr), nullptr);
}

TEST_F(HookLibrary, ShellProcPostsCreatedAndActivatedWindowsAndPassesEveryCallOn) {
    const HHOOK head = InstallChain();
    ASSERT_NE(head, nullptr);
    ASSERT_EQ(m_setValues(m_target.get(), head), head);

    struct Case {
        int code;
        bool posts;
    };
    const Case cases[] = {
        {HSHELL_WINDOWCREATED, true},
        {HSHELL_WINDOWACTIVATED, true},
        {HC_ACTION, false},
        {HSHELL_WINDOWDESTROYED, false},
        {HSHELL_ACTIVATESHELLWINDOW, false},
        {HSHELL_GETMINRECT, false},
        {HSHELL_REDRAW, false},
        {HSHELL_WINDOWREPLACED, false},
        {-1, false},
        {-4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        const WPARAM wParam = kWide | (0x100 + c.code);
        const LPARAM lParam = static_cast<LPARAM>(0x0BADF00D + c.code);

        EXPECT_EQ(CallShellProc(c.code, wParam, lParam), kNextResult);
        EXPECT_EQ(g_next.calls, 1);
        EXPECT_EQ(g_next.code, c.code);
        EXPECT_EQ(g_next.wParam, wParam);
        EXPECT_EQ(g_next.lParam, lParam);

        const std::vector<MSG> posted = TakeMouseMoves(m_target.get());
        if (c.posts) {
            ASSERT_EQ(posted.size(), 1u);
            EXPECT_EQ(posted[0].wParam, 0u);
            EXPECT_EQ(static_cast<WPARAM>(posted[0].lParam), wParam) << "the whole window handle";
        } else {
            EXPECT_TRUE(posted.empty());
        }
    }
}

TEST_F(HookLibrary, ShellProcWithoutALiveTargetPostsNothingAndStillPassesOn) {
    const HHOOK head = InstallChain();
    ASSERT_NE(head, nullptr);

    // Not yet told where to post: the hook is installed before SetValuesShell runs.
    m_setValues(nullptr, head);
    EXPECT_EQ(CallShellProc(HSHELL_WINDOWCREATED, kWide | 1, 0), kNextResult);
    EXPECT_EQ(g_next.calls, 1);
    EXPECT_TRUE(TakeMouseMoves(reinterpret_cast<HWND>(-1)).empty()) << "no stray thread message";

    // The bar's window is gone (the bar ended while the hook lived on elsewhere).
    UniqueWindow gone = MakeTarget();
    ASSERT_TRUE(gone);
    const HWND goneHandle = gone.get();
    gone.reset();
    ASSERT_FALSE(IsWindow(goneHandle));
    m_setValues(goneHandle, head);
    EXPECT_EQ(CallShellProc(HSHELL_WINDOWACTIVATED, kWide | 4, 7), kNextResult);
    EXPECT_EQ(g_next.calls, 1);
    EXPECT_EQ(g_next.lParam, 7);
    EXPECT_TRUE(TakeMouseMoves(reinterpret_cast<HWND>(-1)).empty());
}

// The same chain with real shell notifications of this thread: a top-level window created
// here reaches the target, and the shell hook below the library still hears of it.
TEST_F(HookLibrary, ShellHookOfOwnThreadReportsNewWindowAndKeepsTheChain) {
    m_nextHook.reset(SetWindowsHookExW(WH_SHELL, NextHook, nullptr, GetCurrentThreadId()));
    ASSERT_TRUE(m_nextHook);
    UniqueHook hook(SetWindowsHookExW(WH_SHELL, m_shellProc, m_module.get(), GetCurrentThreadId()));
    ASSERT_TRUE(hook);
    m_setValues(m_target.get(), hook.get());

    UniqueWindow top(CreateWindowExW(0, L"STATIC", L"hook test", WS_OVERLAPPEDWINDOW, 50, 50, 200, 100,
                                     nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
    ASSERT_TRUE(top);
    ShowWindow(top.get(), SW_SHOW);

    bool reported = false;
    for (const MSG& msg : TakeMouseMoves(m_target.get()))
        reported = reported || (msg.wParam == 0 && reinterpret_cast<HWND>(msg.lParam) == top.get());
    EXPECT_TRUE(reported);
    EXPECT_TRUE(g_next.SawCreated(top.get())) << "the notification was not passed on";
}

TEST_F(HookLibrary, GlobalHookReportsWindowOfAnotherProcess) {
    UniqueHook hook(SetWindowsHookExW(WH_SHELL, m_shellProc, m_module.get(), 0));
    ASSERT_TRUE(hook) << "SetWindowsHookExW failed, error " << GetLastError();
    m_setValues(m_target.get(), hook.get());

    std::wstring commandLine = L"\"" + BuildOutputPath(QIKO_HOOK_PEER) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &info))
        << "error " << GetLastError();
    UniqueKernelHandle process(info.hProcess);
    UniqueKernelHandle thread(info.hThread);

    // Other programs' windows may be reported too; wait for the peer's own window.
    HWND peerWindow = nullptr;
    const ULONGLONG deadline = GetTickCount64() + 15000;
    while (!peerWindow && GetTickCount64() < deadline) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        MSG msg;
        while (!peerWindow && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.hwnd != m_target.get() || msg.message != WM_MOUSEMOVE) {
                DispatchMessageW(&msg);
                continue;
            }
            const auto wnd = reinterpret_cast<HWND>(msg.lParam);
            DWORD pid = 0;
            GetWindowThreadProcessId(wnd, &pid);
            wchar_t className[64] = {};
            GetClassNameW(wnd, className, 64);
            if (pid == info.dwProcessId && std::wstring(className) == L"QikoHookPeer") {
                EXPECT_EQ(msg.wParam, 0u);
                peerWindow = wnd;
            }
        }
    }
    if (!peerWindow) {
        TerminateProcess(process.get(), 1);
        WaitForSingleObject(process.get(), 5000);
        FAIL() << "no notification about the peer's window";
    }

    PostMessageW(peerWindow, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(process.get(), 10000), WAIT_OBJECT_0);
    DWORD exitCode = 99;
    GetExitCodeProcess(process.get(), &exitCode);
    EXPECT_EQ(exitCode, 0u) << "the peer ended on its own instead of being closed";
}

}  // namespace
