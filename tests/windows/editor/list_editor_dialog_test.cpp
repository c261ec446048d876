// The list editor in-process with its real resource: what it shows for a list, what OK, Cancel
// and the close box hand back, the arrows, the keys it takes first, the clipboard between lists
// and the entry editors it is handed.
#include <windows.h>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "core/lists.h"
#include "core/program_state.h"
#include "editor/frm_list.h"
#include "editor/frm_list_ids.h"
#include "win/clipboard.h"
#include "win/foreground.h"

namespace {

// Steps run one after another while the dialog is open, each until it returns true; the dialog is
// cancelled once they are all done, so that a test never hangs in it.
using Step = std::function<bool(HWND dialog)>;
std::deque<Step> g_steps;
HWND g_dialog = nullptr;
bool g_okSent = false;

void CALLBACK RunSteps(HWND, UINT, UINT_PTR, DWORD) noexcept {
    // The dialog shows itself once its queue is first empty.
    if (!g_dialog) {
        HWND dialog = FindWindowW(L"#32770", nullptr);
        if (!dialog || !IsWindowVisible(dialog)) return;
        g_dialog = dialog;
    }
    // One step a tick: what a step posted has been carried out before the next one looks.
    if (!g_steps.empty()) {
        Step step = g_steps.front();
        if (step(g_dialog)) g_steps.pop_front();
        return;
    }
    if (!g_okSent) PostMessageW(g_dialog, WM_COMMAND, IDCANCEL, 0);
}

std::optional<clsItems> RunEditor(const ProgramState& state, int list, std::deque<Step> steps,
                                  ListEntryEditors editors = {}) {
    g_steps = std::move(steps);
    g_dialog = nullptr;
    g_okSent = false;
    const UINT_PTR timer = SetTimer(nullptr, 0, 30, &RunSteps);
    ForegroundHistory history;
    frmList dialog(state, history, std::move(editors), {});
    std::optional<clsItems> result = dialog.Show(GetModuleHandleW(nullptr), nullptr, list);
    KillTimer(nullptr, timer);
    EXPECT_TRUE(g_steps.empty()) << "the dialog closed before every step had run";
    g_steps.clear();
    return result;
}

ProgramState StateWith(std::initializer_list<std::pair<int, std::wstring>> entries) {
    ProgramState state;
    NameLists(state.Lists, true);
    for (const auto& [list, desc] : entries) {
        Item item;
        item.Desc = desc;
        item.Path = desc + L".exe";
        state.Lists[static_cast<std::size_t>(list)].AddItem(item);
    }
    return state;
}

std::vector<std::wstring> LinesOf(HWND dialog) {
    HWND lst = GetDlgItem(dialog, IDC_LIST_LST);
    std::vector<std::wstring> lines;
    const auto count = SendMessageW(lst, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::wstring text(static_cast<std::size_t>(SendMessageW(lst, LB_GETTEXTLEN, i, 0)), L'\0');
        SendMessageW(lst, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
        lines.push_back(text);
    }
    return lines;
}

void SelectLines(HWND dialog, std::initializer_list<int> lines) {
    HWND lst = GetDlgItem(dialog, IDC_LIST_LST);
    SendMessageW(lst, LB_SETSEL, FALSE, -1);
    for (int line : lines) SendMessageW(lst, LB_SETSEL, TRUE, line);
    SendMessageW(lst, LB_SETCARETINDEX, *lines.begin(), FALSE);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_LIST_LST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(lst));
}

void Click(HWND dialog, int id) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// A message box the dialog shows: its text once it is up, closed then.
Step ExpectBox(std::wstring& text) {
    return [&text](HWND dialog) {
        HWND box = nullptr;
        std::pair<HWND, HWND> found{dialog, nullptr};
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND wnd, LPARAM lp) noexcept CALLBACK -> BOOL {
                auto* f = reinterpret_cast<std::pair<HWND, HWND>*>(lp);
                wchar_t cls[16] = {};
                GetClassNameW(wnd, cls, 16);
                if (GetWindow(wnd, GW_OWNER) == f->first && std::wstring(cls) == L"#32770" &&
                    IsWindowVisible(wnd))
                    f->second = wnd;
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&found));
        box = found.second;
        if (!box) return false;
        wchar_t buffer[512] = {};
        GetDlgItemTextW(box, 0xFFFF, buffer, 512);
        text = buffer;
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        return true;
    };
}

// OK, after which the dialog is expected to close by itself.
Step PressOk() {
    return [](HWND dialog) {
        g_okSent = true;
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        return true;
    };
}

Step Do(std::function<void(HWND)> action) {
    return [action = std::move(action)](HWND dialog) {
        action(dialog);
        return true;
    };
}

std::wstring Descs(const clsItems& list) {
    std::wstring out;
    for (std::int32_t i = 0; i < list.Count(); ++i) out += (i ? L"|" : L"") + list.GetDesc(i);
    return out;
}

TEST(ListEditorDialog, ShowsOneLinePerEntryAndTheDepthButtonsOnlyForMenus) {
    ProgramState state =
        StateWith({{kMainMenuList, L"A&b"}, {kMainMenuList, L"--->C"}, {kAutostartList, L"S"}});
    int menuHeight = 0, autostartHeight = 0;
    RunEditor(state, kMainMenuList, {Do([&](HWND dialog) {
                  EXPECT_EQ(LinesOf(dialog), (std::vector<std::wstring>{L"Ab", L"--->C", L""}));
                  wchar_t title[64] = {};
                  GetWindowTextW(dialog, title, 64);
                  EXPECT_STREQ(title, L"Main Menu");
                  EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, IDC_LIST_LEFT)));
                  EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, IDC_LIST_RIGHT)));
                  RECT arrow{};
                  GetWindowRect(GetDlgItem(dialog, IDC_LIST_UP), &arrow);
                  EXPECT_EQ(arrow.right - arrow.left, 22);
                  EXPECT_EQ(arrow.bottom - arrow.top, 21);
                  RECT outer{};
                  GetWindowRect(dialog, &outer);
                  menuHeight = outer.bottom - outer.top;
              })});
    RunEditor(state, kAutostartList, {Do([&](HWND dialog) {
                  EXPECT_EQ(LinesOf(dialog), (std::vector<std::wstring>{L"S", L""}));
                  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_LIST_LEFT)));
                  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_LIST_RIGHT)));
                  RECT outer{};
                  GetWindowRect(dialog, &outer);
                  autostartHeight = outer.bottom - outer.top;
              })});
    EXPECT_EQ(menuHeight - autostartHeight, 21 * 14 / 10);
}

TEST(ListEditorDialog, OkHandsBackTheMovedEntriesWhileCancelAndTheCloseBoxHandBackNothing) {
    ProgramState state = StateWith({{kButtonList, L"A"}, {kButtonList, L"B"}, {kButtonList, L"C"}});
    auto moveCUp = [](HWND dialog) {
        SelectLines(dialog, {2});
        Click(dialog, IDC_LIST_UP);
    };
    std::optional<clsItems> ok =
        RunEditor(state, kButtonList,
                  {Do(moveCUp), Do([](HWND dialog) {
                       EXPECT_EQ(LinesOf(dialog), (std::vector<std::wstring>{L"A", L"C", L"B", L""}));
                   }),
                   PressOk()});
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(Descs(*ok), L"A|C|B");
    EXPECT_EQ(ok->SectionName, L"[Button]");
    EXPECT_EQ(ok->GetItemAsString(1).find(L"Path=C.exe") != std::wstring::npos, true);
    EXPECT_EQ(Descs(state.Lists[kButtonList]), L"A|B|C");  // the live list is only read

    EXPECT_FALSE(RunEditor(state, kButtonList, {Do(moveCUp)}).has_value());
    EXPECT_FALSE(RunEditor(state, kButtonList, {Do(moveCUp), Do([](HWND dialog) {
                                                    g_okSent = true;  // the close box, not Cancel, ends it
                                                    PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
                                                })})
                     .has_value());
}

TEST(ListEditorDialog, OkOnAMenuWhoseFirstEntryIsDeeperSaysSoAndStaysOpen) {
    ProgramState state = StateWith({{kMainMenuList, L"A"}, {kMainMenuList, L"B"}});
    std::wstring message;
    bool stillOpen = false;
    const std::optional<clsItems> result = RunEditor(
        state, kMainMenuList,
        {Do([](HWND dialog) {
             SelectLines(dialog, {1});
             Click(dialog, IDC_LIST_RIGHT);  // B one level deeper
         }),
         Do([](HWND dialog) {
             EXPECT_EQ(LinesOf(dialog)[1], L"--->B");
             SelectLines(dialog, {0});
             Click(dialog, IDC_LIST_UP);  // moving line 0 up does nothing
             SelectLines(dialog, {1});
             Click(dialog, IDC_LIST_UP);  // the deeper B on top
             PostMessageW(dialog, WM_COMMAND, IDOK, 0);
         }),
         ExpectBox(message), Do([&](HWND dialog) { stillOpen = IsWindowVisible(dialog) != FALSE; })});
    EXPECT_EQ(message, L"The first item must be at level 0!");
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(result.has_value());
}

TEST(ListEditorDialog, CopiedEntriesPasteIntoListsOfTheirKindOnly) {
    ProgramState state = StateWith(
        {{kMainMenuList, L"M1"}, {kMainMenuList, L"--->M2"}, {kButtonList, L"B"}, {kClipboardList, L"Clip"}});
    RunEditor(state, kMainMenuList, {Do([](HWND dialog) {
                  SelectLines(dialog, {0, 1});
                  Click(dialog, IDC_LIST_COPY);
              })});
    const std::optional<std::wstring> copied = GetClipboardText(nullptr);
    ASSERT_TRUE(copied.has_value());
    EXPECT_EQ(copied->substr(0, 20), L"[MenuItem]\r\nDesc=M1\r");

    std::optional<clsItems> buttons = RunEditor(state, kButtonList,
                                                {Do([](HWND dialog) {
                                                     SelectLines(dialog, {0});
                                                     Click(dialog, IDC_LIST_PASTE);
                                                 }),
                                                 PressOk()});
    ASSERT_TRUE(buttons.has_value());
    EXPECT_EQ(Descs(*buttons), L"M1|--->M2|B");

    std::wstring message;
    std::optional<clsItems> clips = RunEditor(
        state, kClipboardList,
        {Do([](HWND dialog) {
             SelectLines(dialog, {0});
             Click(dialog, IDC_LIST_PASTE);
         }),
         ExpectBox(message), Do([](HWND dialog) { EXPECT_EQ(LinesOf(dialog).size(), 2u); }), PressOk()});
    EXPECT_EQ(message, L"Invalid data");
    ASSERT_TRUE(clips.has_value());
    EXPECT_EQ(Descs(*clips), L"Clip");
}

TEST(ListEditorDialog, EntryEditorsAddAtTheCurrentLineAndEditInPlaceAtTheLinesDepth) {
    ProgramState state = StateWith({{kMainMenuList, L"A"}, {kMainMenuList, L"--->B"}});
    std::vector<ListEntryRequest> requests;
    std::vector<std::wstring> editing;
    ListEntryEditors editors{[&](HWND owner, const ListEntryRequest& request) -> std::optional<Item> {
        EXPECT_NE(owner, nullptr);
        requests.push_back(request);
        editing.push_back(request.editing ? request.editing->Desc : L"(new)");
        EXPECT_EQ(request.items->Count(), requests.size() == 1 ? 2 : 3);
        Item item;
        item.Desc = request.editing ? L"Edited" : L"New";
        return item;
    }};
    std::optional<clsItems> result = RunEditor(state, kMainMenuList,
                                               {Do([](HWND dialog) {
                                                    SelectLines(dialog, {1});
                                                    Click(dialog, IDC_LIST_ADD);
                                                }),
                                                Do([](HWND dialog) {
                                                    SelectLines(dialog, {0});
                                                    Click(dialog, IDC_LIST_EDIT);
                                                }),
                                                PressOk()},
                                               editors);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(Descs(*result), L"Edited|--->New|--->B");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].index, 1);
    EXPECT_EQ(requests[0].list, kMainMenuList);
    EXPECT_EQ(editing, (std::vector<std::wstring>{L"(new)", L"A"}));
    EXPECT_TRUE(requests[1].opensSubmenu);
}

void Key(WORD vk, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &input, sizeof input);
}

TEST(ListEditorDialog, CtrlKeysCutAndPasteAndDeleteRemovesWithoutReachingTheListBox) {
    ProgramState state = StateWith({{kButtonList, L"A"}, {kButtonList, L"B"}, {kButtonList, L"C"}});
    int waited = 0;
    auto settle = [&waited](HWND) { return ++waited % 8 == 0; };  // a few timer ticks for the keys
    std::optional<clsItems> result =
        RunEditor(state, kButtonList,
                  {Do([](HWND dialog) {
                       SetForegroundWindow(dialog);
                       SetFocus(GetDlgItem(dialog, IDC_LIST_LST));
                       SelectLines(dialog, {0});
                       Key(VK_CONTROL, false);
                       Key('X', false);
                       Key('X', true);
                       Key(VK_CONTROL, true);
                   }),
                   settle, Do([](HWND dialog) {
                       EXPECT_EQ(LinesOf(dialog), (std::vector<std::wstring>{L"B", L"C", L""}));
                       SelectLines(dialog, {2});
                       Key(VK_CONTROL, false);
                       Key('V', false);
                       Key('V', true);
                       Key(VK_CONTROL, true);
                   }),
                   settle, Do([](HWND dialog) {
                       EXPECT_EQ(LinesOf(dialog), (std::vector<std::wstring>{L"B", L"C", L"A", L""}));
                       SelectLines(dialog, {0});
                       Key(VK_DELETE, false);
                       Key(VK_DELETE, true);
                   }),
                   settle, PressOk()});
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(Descs(*result), L"C|A");
}

}  // namespace

namespace {

TEST(ListEditorDialog, TenThousandEntriesOpenMoveAsABlockAndComeBackInOrder) {
    ProgramState state;
    NameLists(state.Lists, true);
    for (int i = 0; i < 10000; ++i) {
        Item item;
        item.Desc = L"Entry " + std::to_wstring(i);
        state.Lists[kButtonList].AddItem(item);
    }
    std::optional<clsItems> result = RunEditor(state, kButtonList,
                                               {Do([](HWND dialog) {
                                                    EXPECT_EQ(LinesOf(dialog).size(), 10001u);
                                                    HWND lst = GetDlgItem(dialog, IDC_LIST_LST);
                                                    SendMessageW(lst, LB_SETSEL, FALSE, -1);
                                                    SendMessageW(lst, LB_SELITEMRANGEEX, 1, 5000);
                                                    SendMessageW(lst, LB_SETCARETINDEX, 1, FALSE);
                                                    Click(dialog, IDC_LIST_UP);
                                                }),
                                                Do([](HWND dialog) {
                                                    const std::vector<std::wstring> lines = LinesOf(dialog);
                                                    EXPECT_EQ(lines[0], L"Entry 1");
                                                    EXPECT_EQ(lines[4999], L"Entry 5000");
                                                    EXPECT_EQ(lines[5000], L"Entry 0");
                                                    HWND lst = GetDlgItem(dialog, IDC_LIST_LST);
                                                    EXPECT_EQ(SendMessageW(lst, LB_GETSELCOUNT, 0, 0), 5000);
                                                    EXPECT_GT(SendMessageW(lst, LB_GETSEL, 4999, 0), 0);
                                                    EXPECT_EQ(SendMessageW(lst, LB_GETSEL, 5000, 0), 0);
                                                }),
                                                PressOk()});
    ASSERT_TRUE(result.has_value());
    ASSERT_EQ(result->Count(), 10000);
    EXPECT_EQ(result->GetDesc(0), L"Entry 1");
    EXPECT_EQ(result->GetDesc(5000), L"Entry 0");
    EXPECT_EQ(result->GetDesc(9999), L"Entry 9999");
}

}  // namespace
