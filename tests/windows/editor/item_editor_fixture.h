#pragma once
// The item editor opened in-process with its real template over a temporary program folder: a
// test's steps run once the editor is up and pumping, and the editor is cancelled afterwards
// unless the steps closed it.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "../temp_folder.h"
#include "core/program_state.h"
#include "editor/frm_addb.h"
#include "editor/frm_addb_ids.h"
#include "win/foreground.h"

namespace {

// What the test does once the editor is up and pumping; unless it closed the editor, the editor
// is cancelled afterwards.
struct OpenEditor {
    std::function<void(HWND, frmAddB&)> steps;
    frmAddB* dialog = nullptr;
    bool ran = false;
};
OpenEditor* g_open = nullptr;

void CALLBACK WhileOpen(HWND, UINT, UINT_PTR timer, DWORD) noexcept {
    if (!g_open || !g_open->dialog) return;
    HWND editor = g_open->dialog->Window();
    if (!editor || !IsWindowVisible(editor)) return;
    KillTimer(nullptr, timer);
    g_open->ran = true;
    g_open->steps(editor, *g_open->dialog);
    if (IsWindow(editor)) PostMessageW(editor, WM_COMMAND, IDCANCEL, 0);
}

// Lets the dialog's own messages run for a while.
void Pump(DWORD ms) {
    const DWORD end = GetTickCount() + ms;
    MSG msg;
    while (GetTickCount() < end) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!IsDialogMessageW(GetActiveWindow(), &msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        Sleep(10);
    }
}

class ItemEditor : public ::testing::Test {
protected:
    void SetUp() override {
        state.IsEnglish = true;
        state.AppPath = folder.path();
        wchar_t self[MAX_PATH]{};
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        program = self;
        Item button{L"Tests", program, L"", L"**05", 0, L"", 1, 0};
        state.Lists[kButtonList].AddItem(button);
        state.Lists[kButtonList].AddItem(Item{L"Other", L"other.exe", L"", L"", 0, L"", 1, 0});
    }
    void TearDown() override {
        const std::wstring icons = folder / L"Icons";
        WIN32_FIND_DATAW found{};
        HANDLE find = FindFirstFileW((icons + L"\\*").c_str(), &found);
        if (find != INVALID_HANDLE_VALUE) {
            do DeleteFileW((icons + L"\\" + found.cFileName).c_str());
            while (FindNextFileW(find, &found));
            FindClose(find);
        }
        RemoveDirectoryW(icons.c_str());
    }

    std::optional<ItemEditorOutcome> Run(ItemEditorRequest::Mode mode, int index,
                                         std::function<void(HWND, frmAddB&)> steps, bool* ran = nullptr) {
        ItemEditorRequest request;
        request.mode = mode;
        request.list = &state.Lists[kButtonList];
        request.index = index;
        return Run(request, std::move(steps), ran);
    }
    std::optional<ItemEditorOutcome> Run(const ItemEditorRequest& request, std::function<void(HWND, frmAddB&)> steps,
                                         bool* ran = nullptr) {
        frmAddB dialog(state, history, launcher, {});
        OpenEditor open{std::move(steps), &dialog};
        g_open = &open;
        SetTimer(nullptr, 0, 100, &WhileOpen);
        auto outcome = dialog.Show(GetModuleHandleW(nullptr), nullptr, request);
        g_open = nullptr;
        if (ran) *ran = open.ran;
        return outcome;
    }

    TempFolder folder{L"qiko-item-editor"};
    ProgramState state;
    ForegroundHistory history;
    Launcher launcher{state, history};
    std::wstring program;
};

// Answers the next open-file dialog with the path once it is up.
struct FileDialogAnswer {
    std::wstring path;
    bool answered = false;
};
FileDialogAnswer* g_answer = nullptr;

void CALLBACK AnswerFileDialog(HWND, UINT, UINT_PTR timer, DWORD) noexcept {
    if (!g_answer || g_answer->answered) return;
    HWND box = nullptr;
    for (HWND w = FindWindowW(L"#32770", nullptr); w; w = FindWindowExW(nullptr, w, L"#32770", nullptr)) {
        if (IsWindowVisible(w) && GetDlgItem(w, 0x47C /* cmb13, the file name */)) box = w;
    }
    if (!box) return;
    KillTimer(nullptr, timer);
    g_answer->answered = true;
    HWND name = GetDlgItem(box, 0x47C);
    HWND edit = FindWindowExW(name, nullptr, L"Edit", nullptr);
    SetWindowTextW(edit ? edit : name, g_answer->path.c_str());
    PostMessageW(box, WM_COMMAND, IDOK, 0);
}

void BrowseIcon(HWND editor, const std::wstring& path) {
    FileDialogAnswer answer{path};
    g_answer = &answer;
    SetTimer(nullptr, 0, 200, &AnswerFileDialog);
    SendMessageW(editor, WM_COMMAND, MAKEWPARAM(IDC_ADDB_BRWS_ICON, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(editor, IDC_ADDB_BRWS_ICON)));
    g_answer = nullptr;
    EXPECT_TRUE(answer.answered) << "the file dialog did not come";
}

}  // namespace
