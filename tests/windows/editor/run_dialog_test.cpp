// The run dialog in-process with its real template: what is typed into its field is completed
// from the file system, as the system's run box does.
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "../temp_folder.h"
#include "../test_support.h"
#include "core/program_state.h"
#include "editor/frm_exec.h"
#include "editor/frm_exec_ids.h"
#include "launch/execute.h"
#include "win/edit_completion.h"
#include "win/foreground.h"

namespace {

// What the test does once the dialog is up and pumping; the dialog is cancelled afterwards.
std::function<void(HWND)>* g_steps = nullptr;
HWND g_dialog = nullptr;

BOOL CALLBACK FindRunDialog(HWND wnd, LPARAM) noexcept {
    wchar_t cls[16]{};
    GetClassNameW(wnd, cls, 16);
    if (std::wstring(cls) == L"#32770" && IsWindowVisible(wnd) && GetDlgItem(wnd, IDC_EXEC_PATH)) {
        g_dialog = wnd;
        return FALSE;
    }
    return TRUE;
}

void CALLBACK WhileOpen(HWND, UINT, UINT_PTR timer, DWORD) noexcept {
    g_dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindRunDialog, 0);
    if (!g_steps || !g_dialog) return;
    KillTimer(nullptr, timer);
    HWND dialog = g_dialog;
    (*g_steps)(dialog);
    if (IsWindow(dialog)) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
}

void TypeChar(wchar_t c) {
    INPUT keys[2]{};
    for (INPUT& key : keys) {
        key.type = INPUT_KEYBOARD;
        key.ki.wScan = c;
        key.ki.dwFlags = KEYEVENTF_UNICODE;
    }
    keys[1].ki.dwFlags |= KEYEVENTF_KEYUP;
    SendInput(2, keys, sizeof(INPUT));
}

// The texts of every list of this thread's shown windows other than the dialog: the completion's
// drop-down (a list view on Windows, a list box under Wine).
std::vector<std::wstring> OfferedEntries(HWND dialog) {
    std::vector<std::wstring> entries;
    auto readList = [&](HWND list) {
        wchar_t cls[32]{};
        GetClassNameW(list, cls, 32);
        const std::wstring name = cls;
        if (name == L"ListBox" || name == L"ComboLBox") {
            const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
            for (LRESULT i = 0; i < count; ++i) {
                std::wstring text(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXTLEN, i, 0)) + 1,
                                  L'\0');
                text.resize(static_cast<std::size_t>(
                    SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()))));
                entries.push_back(text);
            }
        } else if (name == WC_LISTVIEWW) {
            const LRESULT count = SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
            for (LRESULT i = 0; i < count; ++i) {
                wchar_t text[MAX_PATH]{};
                LVITEMW item{};
                item.pszText = text;
                item.cchTextMax = MAX_PATH;
                SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
                entries.emplace_back(text);
            }
        }
    };
    struct Search {
        HWND dialog;
        std::function<void(HWND)>* read;
    };
    std::function<void(HWND)> read = readList;
    Search search{dialog, &read};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND wnd, LPARAM lp) noexcept CALLBACK -> BOOL {
            auto* s = reinterpret_cast<Search*>(lp);
            if (wnd == s->dialog || !IsWindowVisible(wnd)) return TRUE;
            (*s->read)(wnd);
            EnumChildWindows(
                wnd,
                [](HWND child, LPARAM lp2) noexcept CALLBACK -> BOOL {
                    if (IsWindowVisible(child)) (*reinterpret_cast<std::function<void(HWND)>*>(lp2))(child);
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(s->read));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return entries;
}

bool Offers(const std::vector<std::wstring>& entries, const std::wstring& path) {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const std::wstring& e) { return lstrcmpiW(e.c_str(), path.c_str()) == 0; });
}

class RunDialog : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr))); }
    void TearDown() override { OleUninitialize(); }

    ProgramState state;
    ForegroundHistory history;
    Launcher launcher{state, history};
};

bool OnWine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

TEST_F(RunDialog, TypedFolderOffersItsEntries) {
    {
        // Wine (8) has the function as a stub that completes nothing; Windows always has it.
        HWND probe = CreateWindowExW(0, L"EDIT", L"", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(probe, nullptr);
        const bool completes = CompleteFileNamesAndAddresses(probe);
        DestroyWindow(probe);
        if (!completes && OnWine()) GTEST_SKIP() << "Wine's SHAutoComplete is a stub";
        ASSERT_TRUE(completes) << "the system refused to complete the field";
    }
    TempFolder folder{L"qiko-run-completion"};
    for (const wchar_t* name : {L"alpha.txt", L"alpine.txt", L"beta.txt"}) {
        HANDLE file =
            CreateFileW((folder / name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        CloseHandle(file);
    }
    std::vector<std::wstring> offered;
    bool ran = false;
    std::function<void(HWND)> steps = [&](HWND dialog) {
        ran = true;
        HWND field = GetDlgItem(dialog, IDC_EXEC_PATH);
        SetForegroundWindow(dialog);
        SetFocus(field);
        // All but the last letters set at once; those are typed, as the completion follows typing.
        const std::wstring typed = folder.path() + L"\\al";
        const std::wstring start = typed.substr(0, typed.size() - 2);
        SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(start.c_str()));
        SendMessageW(field, EM_SETSEL, start.size(), start.size());
        for (wchar_t c : typed.substr(start.size())) {
            TypeChar(c);
            Pump(200);
        }
        const auto end = GetTickCount64() + 5000;
        while (GetTickCount64() < end && !Offers(offered = OfferedEntries(dialog), folder / L"alpha.txt"))
            Pump(100);
    };
    g_steps = &steps;
    SetTimer(nullptr, 0, 100, &WhileOpen);
    frmExec dialog(state, history, launcher);
    EXPECT_FALSE(dialog.Show(GetModuleHandleW(nullptr), nullptr));
    g_steps = nullptr;
    ASSERT_TRUE(ran) << "the dialog never showed";

    EXPECT_TRUE(Offers(offered, folder / L"alpha.txt")) << offered.size() << " entries offered";
    EXPECT_TRUE(Offers(offered, folder / L"alpine.txt"));
    EXPECT_FALSE(Offers(offered, folder / L"beta.txt")) << "an entry that does not begin with what was typed";
}

}  // namespace
