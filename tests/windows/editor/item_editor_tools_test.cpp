// The item editor's tools that reach outside the dialog: the window search tool dragged with the
// real pointer onto another program's button, Get Titlebar starting a program, the folder dialog,
// the system's icon picker on a library of many icons, an address's icon; and the dialog opened
// from a list editor (a submenu entry's smaller form, the depth of what OK returns).
#include "item_editor_fixture.h"

#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdlib>
#include <cwctype>
#include <vector>

#include "core/dib_file.h"
#include "launch/icon_store.h"
#include "win/win_file_system.h"

namespace {

// A suite of its own: the fixture of another file is another class to the test framework.
class ItemEditorTools : public ItemEditor {};

std::wstring OwnFolder() {
    wchar_t path[MAX_PATH]{};
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, n);
    return folder.substr(0, folder.find_last_of(L'\\'));
}

// The window helper of the window tests: a program of its own with an edit box and a button.
std::wstring HelperExe() { return OwnFolder() + L"\\launch_test_window.exe"; }
constexpr wchar_t kHelperClass[] = L"QikoLaunchTestHelper";

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

std::wstring TextOf(HWND editor, int id) {
    wchar_t text[1024]{};
    GetDlgItemTextW(editor, id, text, 1024);
    return text;
}

// Ends the helper windows of that title, whoever started them.
void CloseHelpers(const std::wstring& title) {
    for (int i = 0; i < 20; ++i) {
        HWND w = FindWindowW(kHelperClass, title.c_str());
        if (!w) return;
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        PostMessageW(w, WM_CLOSE, 0, 0);
        if (HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid)) {
            if (WaitForSingleObject(process, 5000) != WAIT_OBJECT_0) TerminateProcess(process, 1);
            CloseHandle(process);
        }
    }
}

// The helper program started by the test, with its window found.
class HelperProgram {
public:
    explicit HelperProgram(const std::wstring& title) : m_title(title) {
        const std::wstring exe = HelperExe();
        std::wstring commandLine = L"\"" + exe + L"\" \"" + title + L"\"";
        STARTUPINFOW startup{sizeof startup};
        PROCESS_INFORMATION info{};
        if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &info))
            return;
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
        // The window first, its button a moment later.
        for (int i = 0; i < 500 && !(m_window && FindWindowExW(m_window, nullptr, L"BUTTON", nullptr)); ++i) {
            m_window = FindWindowW(kHelperClass, title.c_str());
            Sleep(20);
        }
    }
    ~HelperProgram() { CloseHelpers(m_title); }
    HWND window() const { return m_window; }

private:
    std::wstring m_title;
    HWND m_window = nullptr;
};

void MousePointer(DWORD flags, POINT at = {}) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    if (flags & MOUSEEVENTF_MOVE) {
        input.mi.dwFlags |= MOUSEEVENTF_ABSOLUTE;
        input.mi.dx = MulDiv(at.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
        input.mi.dy = MulDiv(at.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    }
    SendInput(1, &input, sizeof input);
}

POINT CentreOf(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

TEST_F(ItemEditorTools, TheSearchToolDraggedOntoAnotherProgramsButtonFillsInThatProgramsPathAndMainTitle) {
    const std::wstring title = L"Qiko search target";
    HelperProgram helper(title);
    ASSERT_NE(helper.window(), nullptr) << "the helper program did not show its window";
    HWND button = FindWindowExW(helper.window(), nullptr, L"BUTTON", nullptr);
    ASSERT_NE(button, nullptr);
    bool apart = false, capturedWhileDragging = false, releasedAfter = false;
    std::wstring path, shownTitle;
    Run(ItemEditorRequest::Mode::Add, 1, [&](HWND editor, frmAddB&) {
        // The target beside the editor, so that the pointer finds it and not the editor.
        SetWindowPos(helper.window(), HWND_TOP, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
        Pump(200);
        RECT dialog{}, target{}, overlap{};
        GetWindowRect(editor, &dialog);
        GetWindowRect(button, &target);
        apart = !IntersectRect(&overlap, &dialog, &target);
        const POINT from = CentreOf(GetDlgItem(editor, IDC_ADDB_TOOL)), to = CentreOf(button);
        MousePointer(MOUSEEVENTF_MOVE, from);
        Pump(100);
        MousePointer(MOUSEEVENTF_LEFTDOWN);
        Pump(100);
        for (int step = 1; step <= 10; ++step) {
            MousePointer(MOUSEEVENTF_MOVE, {from.x + (to.x - from.x) * step / 10, from.y + (to.y - from.y) * step / 10});
            Pump(40);
        }
        Pump(300);
        capturedWhileDragging = GetCapture() == editor;
        path = TextOf(editor, IDC_ADDB_PATH);
        shownTitle = TextOf(editor, IDC_ADDB_TITLE);
        MousePointer(MOUSEEVENTF_LEFTUP);
        Pump(100);
        releasedAfter = GetCapture() != editor;
    });
    ASSERT_TRUE(apart) << "set-up: the target lies under the editor";
    EXPECT_TRUE(capturedWhileDragging) << "the tool did not take the pointer";
    EXPECT_EQ(Lower(path), Lower(HelperExe())) << "the program of the window under the pointer";
    EXPECT_EQ(shownTitle, title) << "the title of the button's top-level window, not the button's text";
    EXPECT_TRUE(releasedAfter);
}

// Makes another window of this thread the front one after a while, so that Get Titlebar's wait
// ends even when the started program never comes to the front.
HWND g_fallbackFront = nullptr;
void CALLBACK TakeTheFront(HWND, UINT, UINT_PTR timer, DWORD) noexcept {
    KillTimer(nullptr, timer);
    if (g_fallbackFront) SetForegroundWindow(g_fallbackFront);
}

TEST_F(ItemEditorTools, GetTitlebarStartsTheCommandAndTakesTheTitleOfTheWindowThatCameToTheFront) {
    const std::wstring title = L"Qiko get-app target";
    CloseHelpers(title);
    HWND fallback = CreateWindowExW(0, L"STATIC", L"fallback front", WS_POPUP | WS_VISIBLE, 0, 600, 50, 50, nullptr,
                                    nullptr, nullptr, nullptr);
    g_fallbackFront = fallback;
    std::wstring taken;
    bool started = false;
    Run(ItemEditorRequest::Mode::Add, 1, [&](HWND editor, frmAddB&) {
        SetDlgItemTextW(editor, IDC_ADDB_PATH, (L"\"" + HelperExe() + L"\" \"" + title + L"\"").c_str());
        SetDlgItemTextW(editor, IDC_ADDB_TITLE, L"before");
        const UINT_PTR guard = SetTimer(nullptr, 0, 15000, &TakeTheFront);
        SendMessageW(editor, WM_COMMAND, MAKEWPARAM(IDC_ADDB_GETAPP, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(editor, IDC_ADDB_GETAPP)));
        KillTimer(nullptr, guard);
        started = FindWindowW(kHelperClass, title.c_str()) != nullptr;
        taken = TextOf(editor, IDC_ADDB_TITLE);
    });
    g_fallbackFront = nullptr;
    DestroyWindow(fallback);
    CloseHelpers(title);
    EXPECT_TRUE(started) << "the command was not run";
    EXPECT_EQ(taken, title);
}

// Answers the folder dialog (the item dialog, or the older browse dialog) with a folder: types it
// and confirms, and confirms again where the dialog first opened the typed folder.
struct FolderAnswer {
    HWND editor = nullptr;
    std::wstring folder;
    int presses = 0;
    HWND dialog = nullptr;
    std::wstring seen;
};
FolderAnswer* g_folder = nullptr;

BOOL CALLBACK NoteChild(HWND child, LPARAM data) noexcept {
    auto* found = reinterpret_cast<std::vector<HWND>*>(data);
    found->push_back(child);
    return TRUE;
}

void CALLBACK AnswerFolderDialog(HWND, UINT, UINT_PTR timer, DWORD) noexcept {
    if (!g_folder) return;
    HWND box = nullptr;
    for (HWND w = FindWindowW(L"#32770", nullptr); w; w = FindWindowExW(nullptr, w, L"#32770", nullptr))
        if (w != g_folder->editor && IsWindowVisible(w) && GetWindow(w, GW_OWNER) == g_folder->editor) box = w;
    if (!box) return;
    if (g_folder->presses >= 4) {
        KillTimer(nullptr, timer);
        PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    std::vector<HWND> children;
    EnumChildWindows(box, NoteChild, reinterpret_cast<LPARAM>(&children));
    HWND edit = nullptr, tree = nullptr;
    bool itemDialog = false;
    g_folder->seen.clear();
    for (HWND child : children) {
        wchar_t name[64]{};
        GetClassNameW(child, name, 64);
        g_folder->seen += std::wstring(name) + L" ";
        itemDialog = itemDialog || _wcsicmp(name, L"ExplorerBrowserControl") == 0;
        if (!IsWindowVisible(child)) continue;
        if (!edit && _wcsicmp(name, L"Edit") == 0) edit = child;
        if (!tree && _wcsicmp(name, L"SysTreeView32") == 0) tree = child;
    }
    g_folder->dialog = box;
    if (tree && !itemDialog) {
        SendMessageW(box, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(g_folder->folder.c_str()));
    } else if (edit) {
        // The first press opens the typed folder; the next, with the name empty, chooses it.
        SetWindowTextW(edit, g_folder->presses == 0 ? g_folder->folder.c_str() : L"");
    }
    ++g_folder->presses;
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
}

TEST_F(ItemEditorTools, TheFolderButtonPutsTheFolderChosenInTheSystemsDialogIntoTheWorkingFolder) {
    const std::wstring chosen = folder / L"Chosen folder";
    ASSERT_TRUE(CreateDirectoryW(chosen.c_str(), nullptr));
    std::wstring wrkDir;
    FolderAnswer answer;
    answer.folder = chosen;
    Run(ItemEditorRequest::Mode::Add, 1, [&](HWND editor, frmAddB&) {
        SetDlgItemTextW(editor, IDC_ADDB_WRKDIR, folder.path().c_str());
        answer.editor = editor;
        g_folder = &answer;
        const UINT_PTR timer = SetTimer(nullptr, 0, 400, &AnswerFolderDialog);
        SendMessageW(editor, WM_COMMAND, MAKEWPARAM(IDC_ADDB_BRWS_FOLDER, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(editor, IDC_ADDB_BRWS_FOLDER)));
        KillTimer(nullptr, timer);
        g_folder = nullptr;
        wrkDir = TextOf(editor, IDC_ADDB_WRKDIR);
    });
    ASSERT_NE(answer.dialog, nullptr) << "no folder dialog came";
    EXPECT_EQ(Lower(wrkDir), Lower(chosen)) << "controls seen: " << testing::PrintToString(answer.seen)
                                            << ", presses " << answer.presses;
    RemoveDirectoryW(chosen.c_str());
}

// Icon `index` of a file at 16 pixels as the system draws it onto white, 0x00RRGGBB.
std::vector<std::uint32_t> SystemSmallIcon(const std::wstring& file, int index) {
    HICON large = nullptr, small = nullptr;
    ExtractIconExW(file.c_str(), index, &large, &small, 1);
    if (large) DestroyIcon(large);
    if (!small) return {};
    BITMAPINFO info{};
    info.bmiHeader = {sizeof info.bmiHeader, kIconSize, -kIconSize, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    std::vector<std::uint32_t> pixels;
    if (bitmap && bits) {
        HGDIOBJ old = SelectObject(dc, bitmap);
        auto* p = static_cast<std::uint32_t*>(bits);
        std::fill(p, p + kIconSize * kIconSize, 0xFFFFFFFFu);
        DrawIconEx(dc, 0, 0, small, kIconSize, kIconSize, 0, nullptr, DI_NORMAL);
        GdiFlush();
        for (int i = 0; i < kIconSize * kIconSize; ++i) pixels.push_back(p[i] & 0xFFFFFFu);
        SelectObject(dc, old);
        DeleteObject(bitmap);
    }
    DeleteDC(dc);
    DestroyIcon(small);
    return pixels;
}

bool Close(std::uint32_t a, std::uint32_t b) {
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 24) return false;
    return true;
}

// How many of the picture's opaque pixels show what the system drew, and how many are opaque.
std::pair<int, int> Likeness(const PreviewIcon& picture, const std::vector<std::uint32_t>& drawn) {
    int opaque = 0, alike = 0;
    for (std::size_t i = 0; i < drawn.size() && i < picture.colours.size(); ++i) {
        if (picture.transparent[i]) continue;
        ++opaque;
        alike += Close(picture.colours[i], drawn[i]) ? 1 : 0;
    }
    return {alike, opaque};
}

int Differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) n += Close(a[i], b[i]) ? 0 : 1;
    return n;
}

std::wstring SystemFile(const wchar_t* name) {
    wchar_t system[MAX_PATH]{};
    GetSystemDirectoryW(system, MAX_PATH);
    return std::wstring(system) + L"\\" + name;
}

// Answers the icon picker: selects a row of its icon list and presses OK.
struct PickAnswer {
    HWND editor = nullptr;
    int row = 0;
    std::wstring list;  // the class of the list it drove
    std::wstring seen;  // the dialogs it saw, for a failure's message
    int ticks = 0;
};
PickAnswer* g_pick = nullptr;

void CALLBACK AnswerIconPicker(HWND, UINT, UINT_PTR timer, DWORD) noexcept {
    if (!g_pick) return;
    g_pick->ticks += 1;
    for (HWND w = FindWindowW(L"#32770", nullptr); w; w = FindWindowExW(nullptr, w, L"#32770", nullptr)) {
        if (w == g_pick->editor || !IsWindowVisible(w) || GetDlgItem(w, 0x47C)) continue;
        std::vector<HWND> children;
        EnumChildWindows(w, NoteChild, reinterpret_cast<LPARAM>(&children));
        g_pick->seen = L"dialog:";
        for (HWND child : children) {
            wchar_t name[64]{};
            GetClassNameW(child, name, 64);
            g_pick->seen += std::wstring(L" ") + name;
        }
        HWND list = nullptr;
        for (const wchar_t* cls : {L"SysListView32", L"ListBox"})
            if (!list && (list = FindWindowExW(w, nullptr, cls, nullptr)) != nullptr) g_pick->list = cls;
        if (!list) continue;
        if (g_pick->list == L"ListBox") {
            if (SendMessageW(list, LB_GETCOUNT, 0, 0) <= g_pick->row) return;  // still filling
            SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(g_pick->row), 0);
        } else {
            if (SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) <= g_pick->row) return;
            LVITEMW none{};
            none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
            SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
            LVITEMW item = none;
            item.state = LVIS_SELECTED | LVIS_FOCUSED;
            SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(g_pick->row), reinterpret_cast<LPARAM>(&item));
        }
        KillTimer(nullptr, timer);
        PostMessageW(w, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(w, IDOK)));
        return;
    }
}

TEST_F(ItemEditorTools, AnIconPickedFromALibraryOfManyIsStoredAndAnotherIndexOfTheSameFileGetsAFileOfItsOwn) {
    const std::wstring library = SystemFile(L"shell32.dll");
    ASSERT_GT(ExtractIconExW(library.c_str(), -1, nullptr, nullptr, 0), 10u) << "set-up: a library of many icons";
    constexpr int kRows[2] = {3, 7};
    const auto first = SystemSmallIcon(library, kRows[0]), second = SystemSmallIcon(library, kRows[1]),
               zero = SystemSmallIcon(library, 0);
    ASSERT_EQ(first.size(), 256u);
    ASSERT_EQ(second.size(), 256u);
    ASSERT_GT(Differing(first, second), 20) << "set-up: the two icons look alike";
    ASSERT_GT(Differing(first, zero), 20) << "set-up: the picked icon looks like the file's first";
    std::wstring references[2];
    std::wstring drove[2], seen;
    Run(ItemEditorRequest::Mode::Add, 1, [&](HWND editor, frmAddB& dialog) {
        for (int pick = 0; pick < 2; ++pick) {
            PickAnswer answer{editor, kRows[pick]};
            g_pick = &answer;
            const UINT_PTR timer = SetTimer(nullptr, 0, 300, &AnswerIconPicker);
            BrowseIcon(editor, library);
            KillTimer(nullptr, timer);
            g_pick = nullptr;
            drove[pick] = answer.list;
            seen += answer.seen + L" after " + std::to_wstring(answer.ticks) + L" ticks; ";
            references[pick] = dialog.Chooser().Names().Reference(dialog.Chooser().Selection());
        }
    });
    if (drove[0].empty() && seen.find(L"dialog:") == std::wstring::npos) {
        // No picker to choose with is as if it was cancelled: the file's first icon, stored once.
        std::string bytes;
        ASSERT_TRUE(ReadFileBytes(IconFilePath(state.AppPath, references[0]), bytes)) << testing::PrintToString(references[0]);
        const auto stored = IconFromFileBytes(bytes);
        ASSERT_TRUE(stored);
        const auto [alike, opaque] = Likeness(*stored, zero);
        EXPECT_GT(opaque, 20);
        EXPECT_GE(alike * 10, opaque * 9) << alike << " of " << opaque << " opaque pixels as the system draws icon 0";
        EXPECT_EQ(references[1], references[0]) << "the same icon browsed again is chosen again";
        GTEST_SKIP() << "the system's icon picker showed no dialog (Wine 8's PickIconDlg is a stub that returns at "
                        "once), so no other index could be picked; the stored icons of several indexes of one file "
                        "are checked in the icon store's tests";
    }
    ASSERT_FALSE(drove[0].empty()) << "the icon picker had no icon list: " << testing::PrintToString(seen);
    for (int pick = 0; pick < 2; ++pick) {
        SCOPED_TRACE(testing::Message() << "pick of row " << kRows[pick] << " through its " << drove[pick]);
        ASSERT_FALSE(references[pick].starts_with(L"**")) << testing::PrintToString(references[pick]);
        std::string bytes;
        ASSERT_TRUE(ReadFileBytes(IconFilePath(state.AppPath, references[pick]), bytes));
        const auto stored = IconFromFileBytes(bytes);
        ASSERT_TRUE(stored);
        const auto [alike, opaque] = Likeness(*stored, pick == 0 ? first : second);
        EXPECT_GT(opaque, 20);
        EXPECT_GE(alike * 10, opaque * 9) << alike << " of " << opaque << " opaque pixels as the system draws them";
        const auto [alikeOther, opaqueOther] = Likeness(*stored, pick == 0 ? second : first);
        EXPECT_LT(alikeOther * 10, opaqueOther * 9) << "it is the other pick's icon";
    }
    EXPECT_NE(references[0], references[1]) << "the second index overwrote or reused the first file";
}

// Sets the address class's icon for the test's life and puts back what was there.
class AddressIcon {
public:
    explicit AddressIcon(const std::wstring* value) {
        if (RegCreateKeyExW(HKEY_CLASSES_ROOT, L"http\\DefaultIcon", 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                            &m_key, nullptr) != ERROR_SUCCESS)
            return;
        wchar_t old[1024]{};
        DWORD size = sizeof old;
        m_had = RegQueryValueExW(m_key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(old), &size) == ERROR_SUCCESS;
        m_old = old;
        Set(value);
    }
    ~AddressIcon() {
        if (!m_key) return;
        Set(m_had ? &m_old : nullptr);
        RegCloseKey(m_key);
    }
    void Set(const std::wstring* value) {
        if (!value) {
            RegDeleteValueW(m_key, nullptr);
            return;
        }
        RegSetValueExW(m_key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value->c_str()),
                       static_cast<DWORD>((value->size() + 1) * sizeof(wchar_t)));
    }
    bool ok() const { return m_key != nullptr; }

private:
    HKEY m_key = nullptr;
    bool m_had = false;
    std::wstring m_old;
};

TEST_F(ItemEditorTools, AnAddressDrawsItsClasssIconOrNoneAndOkKeepsTheAddress) {
    const std::wstring library = SystemFile(L"shell32.dll");
    const auto expected = SystemSmallIcon(library, 4);
    ASSERT_EQ(expected.size(), 256u);
    const std::wstring named = library + L",4", missing = L"C:\\nowhere\\missing.dll,2";
    AddressIcon address(&named);
    ASSERT_TRUE(address.ok());
    struct Case {
        const char* what;
        const std::wstring* value;
        bool present;
    };
    const Case cases[] = {{"the class names shell32's fifth icon", &named, true},
                          {"the class names a missing file", &missing, false},
                          {"the class has no icon", nullptr, false}};
    std::vector<std::pair<bool, PreviewIcon>> seen;
    const auto outcome = Run(ItemEditorRequest::Mode::Add, 1, [&](HWND editor, frmAddB& dialog) {
        for (const Case& c : cases) {
            address.Set(c.value);
            SetDlgItemTextW(editor, IDC_ADDB_PATH, L"");
            SetDlgItemTextW(editor, IDC_ADDB_PATH, L"https://example.org");
            Pump(700);
            seen.emplace_back(dialog.Chooser().ProgramIconPresent(), dialog.Chooser().ProgramIcon());
        }
        PostMessageW(editor, WM_COMMAND, IDOK, 0);
    });
    ASSERT_EQ(seen.size(), std::size(cases));
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(seen[i].first, cases[i].present);
        if (!cases[i].present) continue;
        const auto [alike, opaque] = Likeness(seen[i].second, expected);
        EXPECT_GT(opaque, 20);
        EXPECT_GE(alike * 10, opaque * 9) << alike << " of " << opaque;
    }
    ASSERT_TRUE(outcome) << "OK after an address";
    EXPECT_EQ(outcome->item.Path, L"https://example.org");
}

// A main menu as a list editor's working copy: an entry opening a submenu and one below it.
clsItems WorkingMenu() {
    clsItems menu;
    menu.AddItem(Item{L"Tools", L"", L"C:\\Work", L"**07", 0, L"", 1, 0});
    menu.AddItem(Item{L"--->--->Deep &one", L"notepad.exe", L"", L"", 0, L"", 1, 0});
    return menu;
}

struct Geometry {
    int height = 0;
    int stripTop = 0;
    RECT ok{};
    RECT client{};
    std::vector<int> visibleHidden;  // controls shown that the submenu form hides
    std::vector<int> hiddenKept;     // controls hidden that it keeps
};

Geometry GeometryOf(HWND editor) {
    Geometry g;
    RECT outer{};
    GetWindowRect(editor, &outer);
    g.height = outer.bottom - outer.top;
    RECT strip{};
    GetWindowRect(GetDlgItem(editor, IDC_ADDB_STRIP), &strip);
    g.stripTop = strip.top - outer.top;
    GetWindowRect(GetDlgItem(editor, IDOK), &g.ok);
    MapWindowPoints(nullptr, editor, reinterpret_cast<POINT*>(&g.ok), 2);
    GetClientRect(editor, &g.client);
    for (int id : {IDC_ADDB_PATH_LABEL, IDC_ADDB_PATH, IDC_ADDB_SEARCH, IDC_ADDB_STYLE_FRAME, IDC_ADDB_STYLE1,
                   IDC_ADDB_FORCE, IDC_ADDB_ACTIVATE, IDC_ADDB_TITLE, IDC_ADDB_GETAPP, IDC_ADDB_TOOL})
        if (IsWindowVisible(GetDlgItem(editor, id))) g.visibleHidden.push_back(id);
    for (int id : {IDC_ADDB_DESC, IDC_ADDB_WRKDIR, IDC_ADDB_BRWS_FOLDER, IDC_ADDB_HOTKEY_LABEL, IDC_ADDB_STRIP,
                   IDC_ADDB_PREVIEW, IDC_ADDB_BRWS_ICON, IDOK, IDCANCEL})
        if (!IsWindowVisible(GetDlgItem(editor, id))) g.hiddenKept.push_back(id);
    return g;
}

TEST_F(ItemEditorTools, ASubmenuEntryFromTheListEditorShowsOnlyWhatItUsesInALowerDialog) {
    const clsItems menu = WorkingMenu();
    ItemEditorRequest request;
    request.mode = ItemEditorRequest::Mode::Edit;
    request.target = ItemEditorRequest::Target::WorkingList;
    request.listNumber = kMainMenuList;
    request.list = &menu;
    request.index = 0;
    Geometry full, reduced;
    Run(request, [&](HWND editor, frmAddB&) { full = GeometryOf(editor); });
    request.submenuEntry = true;
    std::wstring wrkDir;
    const auto outcome = Run(request, [&](HWND editor, frmAddB&) {
        reduced = GeometryOf(editor);
        wrkDir = TextOf(editor, IDC_ADDB_WRKDIR);
        PostMessageW(editor, WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(full.visibleHidden.size() == 10 && full.hiddenKept.empty()) << "set-up: the whole form";
    EXPECT_TRUE(reduced.visibleHidden.empty()) << testing::PrintToString(reduced.visibleHidden);
    EXPECT_TRUE(reduced.hiddenKept.empty()) << testing::PrintToString(reduced.hiddenKept);
    EXPECT_EQ(wrkDir, L"C:\\Work");
    const int shrunk = full.height - reduced.height;
    EXPECT_GT(shrunk, full.height / 4) << "the dialog is not lower by the rows it hides";
    EXPECT_EQ(full.stripTop - reduced.stripTop, shrunk) << "the icon part moved up by what the dialog lost";
    EXPECT_LE(reduced.ok.bottom, reduced.client.bottom) << "OK lies outside the smaller dialog";
    EXPECT_EQ(full.client.bottom - full.ok.bottom, reduced.client.bottom - reduced.ok.bottom);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->item.Desc, L"Tools");
    EXPECT_EQ(outcome->item.Icon, L"**07");
    EXPECT_TRUE(outcome->item.Path.empty());
}

TEST_F(ItemEditorTools, OkForAListEditorGivesTheItemTheRequestsDepthAndItsLineWhileTheBarKeepsTheTypedOne) {
    const clsItems menu = WorkingMenu();
    struct Case {
        const char* what;
        ItemEditorRequest::Mode mode;
        ItemEditorRequest::Target target;
        std::wstring typed;
        std::wstring desc;
        std::wstring line;
        ItemEditorOutcome::Placement placement;
        std::int32_t index;
    };
    using Mode = ItemEditorRequest::Mode;
    using Target = ItemEditorRequest::Target;
    using Placement = ItemEditorOutcome::Placement;
    const Case cases[] = {
        {"editing the deep entry, a typed depth replaced", Mode::Edit, Target::WorkingList, L"--->Changed &it",
         L"--->--->Changed &it", L"--->--->Changed it", Placement::ReplaceAt, 1},
        {"adding at the deep entry's line", Mode::Add, Target::WorkingList, L"New &one", L"--->--->New &one",
         L"--->--->New one", Placement::InsertAt, 1},
        {"the same edit from the bar keeps what was typed", Mode::Edit, Target::Bar, L"--->Changed &it",
         L"--->Changed &it", L"", Placement::ReplaceAt, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ItemEditorRequest request;
        request.mode = c.mode;
        request.target = c.target;
        request.listNumber = kMainMenuList;
        request.list = &menu;
        request.index = 1;
        const auto outcome = Run(request, [&](HWND editor, frmAddB&) {
            SetDlgItemTextW(editor, IDC_ADDB_DESC, c.typed.c_str());
            PostMessageW(editor, WM_COMMAND, IDOK, 0);
        });
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->item.Desc, c.desc);
        EXPECT_EQ(outcome->listLine, c.line);
        EXPECT_EQ(outcome->placement, c.placement);
        EXPECT_EQ(outcome->index, c.index);
    }
}

}  // namespace
