// The system's file dialogs, answered from a timer while they run their modal loop.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "../temp_folder.h"
#include "../test_support.h"
#include "win/file_dialog.h"

namespace {

// What the timer does once the dialog is up.
struct DialogAnswer {
    std::wstring typedName;  // empty: cancel
    // Set at the first tick that finds the dialog, and checked by the tests as proof that one
    // really came up.
    bool done = false;
    RECT dialogRect{};
};
// A timer procedure gets no data pointer of its own, so RunDialog leaves the answer here while the
// dialog runs. It is null at other times.
DialogAnswer* g_answer = nullptr;

BOOL CALLBACK FindDialog(HWND wnd, LPARAM lp) {
    // A longer class name is cut to 15 characters, which still cannot equal the six of the dialog
    // class.
    wchar_t cls[16]{};
    GetClassNameW(wnd, cls, 16);
    if (IsWindowVisible(wnd) && std::wstring(cls) == L"#32770") {
        *reinterpret_cast<HWND*>(lp) = wnd;
        return FALSE;
    }
    return TRUE;
}

void CALLBACK AnswerDialog(HWND, UINT, UINT_PTR id, DWORD) {
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&dialog));
    // As long as no dialog is visible the timer is left running, and the next tick looks again.
    if (!dialog || !g_answer || g_answer->done) return;
    g_answer->done = true;
    KillTimer(nullptr, id);
    // The position has to be read before the reply, because the window goes away with it.
    GetWindowRect(dialog, &g_answer->dialogRect);
    if (g_answer->typedName.empty()) {
        // Posted and not sent, so this procedure returns first and the dialog closes from its own
        // message loop.
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    // The explorer dialog's name field is a combo box (cmb13) on newer systems, an edit (edt1)
    // on older ones.
    HWND name = GetDlgItem(dialog, 0x47C);
    if (!name) name = GetDlgItem(dialog, 0x480);
    SetWindowTextW(name, g_answer->typedName.c_str());
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
}

std::wstring RunDialog(const FileDialogRequest& request, DialogAnswer& answer) {
    // The dialog takes the front window and the keyboard focus.
    EXPECT_FALSE(OnSharedWineDisplay()) << "a test that shows a file dialog needs a private desktop";
    g_answer = &answer;
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, AnswerDialog);
    const std::wstring chosen = AskFileName(request);
    KillTimer(nullptr, timer);
    g_answer = nullptr;
    return chosen;
}

std::wstring CurrentFolder() {
    wchar_t folder[MAX_PATH]{};
    GetCurrentDirectoryW(MAX_PATH, folder);
    return folder;
}

TEST(FileDialog, SaveGivesTheFullPathAndLeavesTheCurrentFolder) {
    TempFolder folder(L"qiko-dialog");
    // A file dialog can change the current folder of the whole process, so it is noted before and
    // compared after.
    const std::wstring before = CurrentFolder();
    DialogAnswer answer{L"export \u00DFettings"};
    FileDialogRequest request;
    request.title = L"Save File";
    request.startFolder = folder.path();
    request.filter = L"INI Files (*.ini)|*.ini";
    request.defaultExtension = L"ini";
    request.save = true;
    const std::wstring chosen = RunDialog(request, answer);
    EXPECT_TRUE(answer.done);
    // The typed name has no extension and no folder: the default extension and the start folder
    // complete it.
    EXPECT_EQ(chosen, folder / L"export \u00DFettings.ini");
    EXPECT_EQ(CurrentFolder(), before);
}

TEST(FileDialog, OpenGivesTheChosenFileAndCancelGivesNothing) {
    TempFolder folder(L"qiko-dialog-open");
    HANDLE f = CreateFileW((folder / L"qiko.ini").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    // The file was opened with no sharing, so the handle is closed before the dialog can choose
    // the file. Only its existence matters.
    CloseHandle(f);
    FileDialogRequest request;
    request.startFolder = folder.path();
    request.fileName = L"qiko.ini";
    request.filter = L"INI Files (*.ini)|*.ini";
    request.defaultExtension = L"ini";

    DialogAnswer existing{L"qiko.ini"};
    EXPECT_EQ(RunDialog(request, existing), folder / L"qiko.ini");

    DialogAnswer cancelled{L""};
    EXPECT_EQ(RunDialog(request, cancelled), L"");
    EXPECT_TRUE(cancelled.done);
}

// An owner along the screen's top edge, as the bar is, would put the dialog at that edge.
TEST(FileDialog, CentredOnTheScreenWhenAsked) {
    TempFolder folder(L"qiko-dialog-centre");
    HWND owner = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 400, 20,
                                 nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    // The run without the flag is the counter-check: if the dialog were centred anyway, the second
    // run would prove nothing.
    for (bool centre : {false, true}) {
        DialogAnswer answer{L""};
        FileDialogRequest request;
        request.owner = owner;
        request.startFolder = folder.path();
        request.save = true;
        request.centreOnScreen = centre;
        RunDialog(request, answer);
        ASSERT_TRUE(answer.done);
        const RECT& r = answer.dialogRect;
        // Compares the middles and allows 2 pixels for rounding. On a screen 1920 wide, a dialog
        // from 560 to 1360 has its middle at 960, exactly half the width.
        const bool centred = std::abs((r.left + r.right) / 2 - screenW / 2) <= 2 &&
                             std::abs((r.top + r.bottom) / 2 - screenH / 2) <= 2;
        EXPECT_EQ(centred, centre) << "dialog at " << r.left << "," << r.top;
    }
    DestroyWindow(owner);
}

}  // namespace
