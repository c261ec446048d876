// The clipboard item editor with its real resource, driven through its controls while it runs:
// the entry it returns, what its fields show, the key list, the language and its geometry.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/clsItems.h"
#include "core/lists.h"
#include "core/program_state.h"
#include "input/frm_add_clp.h"
#include "input/frm_add_clp_ids.h"
#include "input/hotkey_rules.h"
#include "win/foreground.h"

namespace {

// One step of a test while the editor runs: true when done, false to be tried again at the next
// tick (for what the dialog does after a handler has returned).
using Step = std::function<bool(HWND editor)>;

constexpr UINT kTickMs = 30;
constexpr int kMostTicks = 400;

struct Driver {
    std::vector<Step> steps;
    std::size_t next = 0;
    int ticks = 0;
    bool closedByDriver = false;
};
Driver g_driver;

BOOL CALLBACK FindEditor(HWND wnd, LPARAM lp) noexcept {
    wchar_t cls[16] = {};
    GetClassNameW(wnd, cls, 16);
    if (std::wstring(cls) == L"#32770" && GetDlgItem(wnd, IDC_CLP_TEXT)) {
        *reinterpret_cast<HWND*>(lp) = wnd;
        return FALSE;
    }
    return TRUE;
}

HWND Editor() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindEditor, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Thread timers tick in any loop of the thread: the dialog's and a message box's alike.
void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) noexcept {
    Driver& d = g_driver;
    HWND editor = Editor();
    // The steps begin once the user could see the dialog.
    if (!editor || !IsWindowVisible(editor) || d.next >= d.steps.size()) return;
    if (++d.ticks > kMostTicks) {
        ADD_FAILURE() << "step " << d.next << " did not finish";
        d.next = d.steps.size();
        d.closedByDriver = true;
        PostMessageW(editor, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    if (d.steps[d.next](editor)) ++d.next;
}

std::optional<Item> RunEditor(const ProgramState& state, const ClipboardEditRequest& request,
                              std::vector<Step> steps, HWND owner = nullptr) {
    g_driver = {};
    g_driver.steps = std::move(steps);
    ForegroundHistory history;
    const UINT_PTR timer = SetTimer(nullptr, 0, kTickMs, &Tick);
    std::optional<Item> result = EditClipboardItem(owner, state, history, request);
    KillTimer(nullptr, timer);
    EXPECT_EQ(g_driver.next, g_driver.steps.size()) << "the editor closed before the test was done";
    EXPECT_FALSE(g_driver.closedByDriver);
    return result;
}

std::wstring TextOf(HWND wnd) {
    const int length = GetWindowTextLengthW(wnd);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(wnd, text.data(), length + 1)));
    return text;
}
std::wstring TextOf(HWND dialog, int id) {
    return TextOf(id == 0 ? dialog : GetDlgItem(dialog, id));
}

bool Checked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}
bool Enabled(HWND dialog, int id) {
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}
void Click(HWND dialog, int id) {
    SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}
void Press(HWND dialog, int id) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

// The system's hotkey control inside the placeholder.
HWND HotkeyControl(HWND dialog) {
    return GetWindow(GetDlgItem(dialog, IDC_CLP_HOTKEY), GW_CHILD);
}

std::pair<DWORD, DWORD> Selection(HWND edit) {
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

Item Entry(std::wstring desc, std::wstring text, std::uint8_t activate, std::int32_t hotkey = 0) {
    Item item;
    item.Desc = std::move(desc);
    item.Path = std::move(text);
    item.Activate = activate;
    item.Style = 1;
    item.Hotkey = hotkey;
    return item;
}

// Ctrl+Shift+F9 as the control gives it and as it is stored.
constexpr WORD kControlHotkey = MAKEWORD(VK_F9, HOTKEYF_CONTROL | HOTKEYF_SHIFT);
constexpr std::int32_t kStoredHotkey = MakeHotkey(VK_F9, kModControl | kModShift);

class ClipboardEditor : public testing::Test {
protected:
    void SetUp() override { Language(true); }
    void Language(bool english) {
        state = {};
        state.IsEnglish = english;
        state.AppPath = L"C:\\nowhere";
        NameLists(state.Lists, english);
        working = state.Lists[kClipboardList];
        working.AddItem(Entry(L"Greeting", L"Hello", 0));
        working.AddItem(Entry(L"--->Sign", L"Regards", 1, kStoredHotkey));
        working.AddItem(Entry(L"--->--->Form", L"Jane{TAB}Doe", 2, 0x241));
    }
    ClipboardEditRequest Adding(std::int32_t index) const {
        return {&working, kClipboardList, index, false, false};
    }
    ClipboardEditRequest Editing(std::int32_t index, bool submenu = false) const {
        return {&working, kClipboardList, index, true, submenu};
    }

    ProgramState state;
    clsItems working;  // the list editor's copy
};

TEST_F(ClipboardEditor, ANewEntryWithGreekTextPastedViaCtrlVComesBackWithExactlyThatTextAndMode) {
    const std::wstring greek =
        L"\u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1 \u03C3\u03B1\u03C2,\r\n"
        L"\u03B1\u03B3\u03B1\u03C0\u03B7\u03C4\u03AD \u03C6\u03AF\u03BB\u03B5!";
    bool keysOnWithBox = false, keysOffWithCtrlV = true, optionsOffAtFirst = false, keysOption = false;
    std::wstring title, conflict;
    const auto result =
        RunEditor(state, Adding(1),
                  {[&](HWND d) {
                       title = TextOf(d, 0);
                       optionsOffAtFirst = !Checked(d, IDC_CLP_AUTO_PASTE) &&
                                           !Enabled(d, IDC_CLP_PASTE_CTRLV) && !Enabled(d, IDC_CLP_KEYS);
                       SetDlgItemTextW(d, IDC_CLP_TEXT, greek.c_str());
                       Click(d, IDC_CLP_AUTO_PASTE);
                       // The keystroke option is already chosen: the keys are there.
                       keysOption = Checked(d, IDC_CLP_PASTE_KEYS);
                       keysOnWithBox = Enabled(d, IDC_CLP_KEYS) && Enabled(d, IDC_CLP_INSERT_KEY);
                       Click(d, IDC_CLP_PASTE_CTRLV);
                       keysOffWithCtrlV = Enabled(d, IDC_CLP_KEYS) || Enabled(d, IDC_CLP_INSERT_KEY);
                       SendMessageW(HotkeyControl(d), HKM_SETHOTKEY, kControlHotkey, 0);
                       return true;
                   },
                   [&](HWND d) {
                       // A new entry is none of the list's: the one holding it is named.
                       conflict = TextOf(d, IDC_CLP_HOTKEY_USED);
                       return !conflict.empty();
                   },
                   [](HWND d) {
                       Press(d, IDOK);
                       return true;
                   }});
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(title, L"Add Item");
    EXPECT_TRUE(optionsOffAtFirst);
    EXPECT_TRUE(keysOption);
    EXPECT_TRUE(keysOnWithBox);
    EXPECT_FALSE(keysOffWithCtrlV);
    EXPECT_EQ(conflict, L"Used by Clipboard Item \"Sign\"");
    EXPECT_EQ(result->Path, greek);
    EXPECT_EQ(result->Activate, 1);
    EXPECT_EQ(result->Style, 1);
    EXPECT_EQ(result->Hotkey, kStoredHotkey);
    // The depth of the line it goes in front of, the description from the text's start.
    EXPECT_EQ(result->Desc,
              L"--->\u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1 \u03C3\u03B1\u03C2, \u03B1");
    EXPECT_EQ(result->WrkDir + result->Icon + result->Title, L"");
}

TEST_F(ClipboardEditor, AnEditedEntryShowsItsFieldsAndKeepsItsDepthWhateverIsTyped) {
    std::wstring title, desc, text, conflict = L"unset";
    bool box = false, keys = false, keyList = false;
    const auto result = RunEditor(state, Editing(2),
                                  {[&](HWND d) {
                                       title = TextOf(d, 0);
                                       desc = TextOf(d, IDC_CLP_DESC);
                                       text = TextOf(d, IDC_CLP_TEXT);
                                       box = Checked(d, IDC_CLP_AUTO_PASTE);
                                       keys =
                                           Checked(d, IDC_CLP_PASTE_KEYS) && !Checked(d, IDC_CLP_PASTE_CTRLV);
                                       keyList = Enabled(d, IDC_CLP_KEYS);
                                       SetDlgItemTextW(d, IDC_CLP_DESC, L"--->Hello");
                                       return true;
                                   },
                                   [&](HWND d) {
                                       // Its own hotkey is no conflict: the label stays empty.
                                       conflict = TextOf(d, IDC_CLP_HOTKEY_USED);
                                       Press(d, IDOK);
                                       return true;
                                   }});
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(title, L"Edit Item");
    EXPECT_EQ(desc, L"Form");
    EXPECT_EQ(text, L"Jane{TAB}Doe");
    EXPECT_TRUE(box);
    EXPECT_TRUE(keys);
    EXPECT_TRUE(keyList);
    EXPECT_EQ(conflict, L"");
    EXPECT_EQ(result->Desc, L"--->--->Hello");
    EXPECT_EQ(result->Path, L"Jane{TAB}Doe");
    EXPECT_EQ(result->Activate, 2);
    EXPECT_EQ(result->Hotkey, 0x241);
}

TEST_F(ClipboardEditor, CancelEscapeAndTheCloseBoxReturnNothing) {
    enum class Way { Cancel, Escape, CloseBox };
    for (const Way way : {Way::Cancel, Way::Escape, Way::CloseBox}) {
        SCOPED_TRACE(static_cast<int>(way));
        const auto result =
            RunEditor(state, Editing(0), {[way](HWND d) {
                          SetDlgItemTextW(d, IDC_CLP_DESC, L"Changed");
                          SetDlgItemTextW(d, IDC_CLP_TEXT, L"Changed too");
                          if (way == Way::Cancel) Press(d, IDCANCEL);
                          if (way == Way::Escape)
                              PostMessageW(GetDlgItem(d, IDC_CLP_DESC), WM_KEYDOWN, VK_ESCAPE, 0x00010001);
                          if (way == Way::CloseBox) PostMessageW(d, WM_SYSCOMMAND, SC_CLOSE, 0);
                          return true;
                      }});
        EXPECT_FALSE(result.has_value());
    }
    EXPECT_EQ(working.At(0).Desc, L"Greeting");
    // Nothing to edit: the dialog does not open.
    g_driver = {};
    ForegroundHistory history;
    EXPECT_FALSE(EditClipboardItem(nullptr, state, history, Editing(3)).has_value());
    EXPECT_FALSE(EditClipboardItem(nullptr, state, history, ClipboardEditRequest{}).has_value());
}

TEST_F(ClipboardEditor, TheKeyListTypesTheKeyAtTheCaretOverASelection) {
    std::wstring afterButton, afterDoubleClick, first, second;
    bool focusInText = false;
    const auto result = RunEditor(state, Adding(0),
                                  {[&](HWND d) {
                                       HWND keys = GetDlgItem(d, IDC_CLP_KEYS);
                                       wchar_t line[32] = {};
                                       SendMessageW(keys, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(line));
                                       first = line;
                                       SendMessageW(keys, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(line));
                                       second = line;
                                       Click(d, IDC_CLP_AUTO_PASTE);
                                       HWND text = GetDlgItem(d, IDC_CLP_TEXT);
                                       SetWindowTextW(text, L"Name:Doe");
                                       SendMessageW(text, EM_SETSEL, 5, 5);
                                       const LRESULT tab =
                                           SendMessageW(keys, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                        reinterpret_cast<LPARAM>(L"{TAB}"));
                                       SendMessageW(keys, LB_SETCURSEL, static_cast<WPARAM>(tab), 0);
                                       Press(d, IDC_CLP_INSERT_KEY);
                                       return true;
                                   },
                                   [&](HWND d) {
                                       HWND text = GetDlgItem(d, IDC_CLP_TEXT);
                                       afterButton = TextOf(text);
                                       focusInText = GetFocus() == text;
                                       // "Doe" selected, then the first line double-clicked.
                                       SendMessageW(text, EM_SETSEL, 10, 13);
                                       HWND keys = GetDlgItem(d, IDC_CLP_KEYS);
                                       SendMessageW(keys, LB_SETCURSEL, 0, 0);
                                       PostMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_CLP_KEYS, LBN_DBLCLK),
                                                    reinterpret_cast<LPARAM>(keys));
                                       return true;
                                   },
                                   [&](HWND d) {
                                       afterDoubleClick = TextOf(d, IDC_CLP_TEXT);
                                       Press(d, IDOK);
                                       return true;
                                   }});
    EXPECT_EQ(first, L"{DELAY=100}");
    EXPECT_EQ(second, L"{SHIFT}");
    EXPECT_EQ(afterButton, L"Name:{TAB}Doe");
    EXPECT_TRUE(focusInText);
    EXPECT_EQ(afterDoubleClick, L"Name:{TAB}{DELAY=100}");
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->Path, L"Name:{TAB}{DELAY=100}");
    EXPECT_EQ(result->Activate, 2);
}

TEST_F(ClipboardEditor, CtrlASelectsTheWholeTextAndTypesNothing) {
    std::pair<DWORD, DWORD> selection;
    std::wstring text;
    RunEditor(state, Editing(1), {[&](HWND d) {
                  HWND edit = GetDlgItem(d, IDC_CLP_TEXT);
                  SendMessageW(edit, EM_SETSEL, 2, 2);
                  BYTE keysDown[256] = {};
                  GetKeyboardState(keysDown);
                  BYTE held[256];
                  std::copy(std::begin(keysDown), std::end(keysDown), std::begin(held));
                  // Ctrl with AltGr's Alt: the whole text all the same.
                  held[VK_CONTROL] = held[VK_MENU] = 0x80;
                  SetKeyboardState(held);
                  SendMessageW(edit, WM_KEYDOWN, 'A', 1);
                  SendMessageW(edit, WM_CHAR, 0x01, 1);
                  SetKeyboardState(keysDown);
                  selection = Selection(edit);
                  text = TextOf(edit);
                  Press(d, IDCANCEL);
                  return true;
              }});
    EXPECT_EQ(text, L"Regards");
    EXPECT_EQ(selection, (std::pair<DWORD, DWORD>{0, 7}));
}

TEST_F(ClipboardEditor, TheCaptionsAreGermanAsDesignedAndEnglishWhenTheProgramIsEnglish) {
    const int ids[] = {0,
                       IDC_CLP_DESC_LABEL,
                       IDC_CLP_HOTKEY_LABEL,
                       IDC_CLP_TEXT_LABEL,
                       IDC_CLP_KEYS_LABEL,
                       IDC_CLP_INSERT_KEY,
                       IDC_CLP_AUTO_PASTE,
                       IDC_CLP_PASTE_CTRLV,
                       IDC_CLP_PASTE_KEYS,
                       IDOK,
                       IDCANCEL,
                       IDC_CLP_HELP};
    const std::vector<std::wstring> german{L"Hinzuf\u00FCgen",
                                           L"&Beschreibung:",
                                           L"&Hotkey:",
                                           L"&Text:",
                                           L"Sonder-Tasten:",
                                           L"Taste Einf\u00FCgen",
                                           L"&Automatisch Einf\u00FCgen",
                                           L"Ins Clipboard kopieren und Strg+V simulieren",
                                           L"Jedes Zeichen per simulierten Tastendruck",
                                           L"OK",
                                           L"Abbrechen",
                                           L"Hilfe"};
    const std::vector<std::wstring> english{L"Add Item",
                                            L"Name:",
                                            L"&Hotkey:",
                                            L"&Text:",
                                            L"Special Keys:",
                                            L"Taste Einf\u00FCgen",
                                            L"&Paste automatically",
                                            L"Put to Clipboard and simulate keystroke Ctrl+V",
                                            L"Simulate single keystrokes",
                                            L"OK",
                                            L"Cancel",
                                            L"Hilfe"};
    for (const bool inEnglish : {false, true}) {
        SCOPED_TRACE(inEnglish ? "English" : "German");
        Language(inEnglish);
        std::vector<std::wstring> shown;
        RunEditor(state, Adding(0), {[&](HWND d) {
                      for (int id : ids) shown.push_back(TextOf(d, id));
                      Press(d, IDCANCEL);
                      return true;
                  }});
        EXPECT_EQ(shown, inEnglish ? english : german);
    }
    Language(false);
    std::wstring editTitle;
    RunEditor(state, Editing(0), {[&](HWND d) {
                  editTitle = TextOf(d, 0);
                  Press(d, IDCANCEL);
                  return true;
              }});
    EXPECT_EQ(editTitle, L"Bearbeiten");
}

TEST_F(ClipboardEditor, AnEntryThatOpensASubmenuShowsNameAndHotkeyOnlyAndKeepsItsText) {
    struct Look {
        RECT client{};
        RECT ok{}, help{}, desc{}, conflict{};
        bool textShown = true, keysShown = true, boxShown = true;
    };
    auto measure = [](HWND d, Look& look) {
        GetClientRect(d, &look.client);
        auto rectOf = [d](int id) {
            RECT r{};
            GetWindowRect(GetDlgItem(d, id), &r);
            MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&r), 2);
            return r;
        };
        look.ok = rectOf(IDOK);
        look.help = rectOf(IDC_CLP_HELP);
        look.desc = rectOf(IDC_CLP_DESC);
        look.conflict = rectOf(IDC_CLP_HOTKEY_USED);
        look.textShown = IsWindowVisible(GetDlgItem(d, IDC_CLP_TEXT)) != FALSE;
        look.keysShown = IsWindowVisible(GetDlgItem(d, IDC_CLP_KEYS)) != FALSE;
        look.boxShown = IsWindowVisible(GetDlgItem(d, IDC_CLP_AUTO_PASTE)) != FALSE;
    };
    Look full, root;
    RunEditor(state, Editing(0), {[&](HWND d) {
                  measure(d, full);
                  Press(d, IDCANCEL);
                  return true;
              }});
    const auto result = RunEditor(state, Editing(1, true), {[&](HWND d) {
                                      measure(d, root);
                                      SetDlgItemTextW(d, IDC_CLP_DESC, L"Signatures");
                                      Press(d, IDOK);
                                      return true;
                                  }});
    EXPECT_TRUE(full.textShown);
    EXPECT_FALSE(root.textShown);
    EXPECT_FALSE(root.keysShown);
    EXPECT_FALSE(root.boxShown);
    EXPECT_LT(root.client.bottom, full.client.bottom / 2);
    EXPECT_LT(root.client.right, full.client.right);
    // The buttons come up under the conflict label and stay inside, the description too.
    EXPECT_GE(root.ok.top, root.conflict.bottom);
    EXPECT_LE(root.ok.bottom, root.client.bottom);
    EXPECT_LE(root.help.right, root.client.right);
    EXPECT_LE(root.desc.right, root.client.right);
    EXPECT_GT(root.ok.left, 0);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->Desc, L"--->Signatures");
    EXPECT_EQ(result->Path, L"Regards");
    EXPECT_EQ(result->Activate, 1);
    EXPECT_EQ(result->Hotkey, kStoredHotkey);
}

// A message box of the editor's: its text, then closed.
BOOL CALLBACK FindBox(HWND wnd, LPARAM lp) noexcept {
    wchar_t cls[16] = {};
    GetClassNameW(wnd, cls, 16);
    if (std::wstring(cls) == L"#32770" && !GetDlgItem(wnd, IDC_CLP_TEXT) && IsWindowVisible(wnd)) {
        *reinterpret_cast<HWND*>(lp) = wnd;
        return FALSE;
    }
    return TRUE;
}

TEST_F(ClipboardEditor, OkWithATextLongerThanAnEntryHoldsSaysSoAndSelectsTheLinesThatDoNotFit) {
    // Lines of 99 characters, each after the first with its line break: 660 of them fit.
    std::wstring text;
    for (int i = 0; i < 700; ++i) text += std::wstring(99, static_cast<wchar_t>(L'a' + i % 26)) + L"\r\n";
    const std::size_t kept = KeptClipboardTextLength(text);
    ASSERT_LT(kept, text.size());
    std::wstring boxText;
    bool stillOpen = false;
    std::pair<DWORD, DWORD> selection;
    const auto result =
        RunEditor(state, Adding(3),
                  {[&](HWND d) {
                       SetDlgItemTextW(d, IDC_CLP_TEXT, text.c_str());
                       Press(d, IDOK);
                       return true;
                   },
                   [&](HWND) {
                       HWND box = nullptr;
                       EnumThreadWindows(GetCurrentThreadId(), FindBox, reinterpret_cast<LPARAM>(&box));
                       if (!box) return false;
                       boxText = TextOf(box, 0xFFFF);
                       PostMessageW(box, WM_COMMAND, IDOK, 0);
                       return true;
                   },
                   [&](HWND d) {
                       HWND box = nullptr;
                       EnumThreadWindows(GetCurrentThreadId(), FindBox, reinterpret_cast<LPARAM>(&box));
                       if (box) return false;
                       stillOpen = IsWindowVisible(d) != FALSE;
                       HWND edit = GetDlgItem(d, IDC_CLP_TEXT);
                       selection = Selection(edit);
                       // What the user does then: the selection goes, and OK again.
                       SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L""));
                       Press(d, IDOK);
                       return true;
                   }});
    EXPECT_EQ(boxText,
              L"The text is longer than a clipboard entry holds (66,664 characters, a line break counting "
              L"as two). The lines that do not fit are selected; shorten the text.");
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(selection,
              (std::pair<DWORD, DWORD>{static_cast<DWORD>(kept), static_cast<DWORD>(text.size())}));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->Path, CutClipboardText(text).text);
}

TEST_F(ClipboardEditor, F1OpensTheHelpWhereverTheFocusIs) {
    // No help beside the program: the failure's box shows that the page was asked for.
    std::wstring boxText;
    const auto result =
        RunEditor(state, Adding(0),
                  {[](HWND d) {
                       // The key comes from the keyboard, to the dialog in front.
                       if (GetForegroundWindow() != d) return false;
                       SetFocus(GetDlgItem(d, IDC_CLP_TEXT));
                       INPUT keys[2] = {};
                       for (INPUT& key : keys) {
                           key.type = INPUT_KEYBOARD;
                           key.ki.wVk = VK_F1;
                           key.ki.wScan = static_cast<WORD>(MapVirtualKeyW(VK_F1, MAPVK_VK_TO_VSC));
                       }
                       keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
                       SendInput(2, keys, sizeof(INPUT));
                       return true;
                   },
                   [&](HWND) {
                       HWND box = nullptr;
                       EnumThreadWindows(GetCurrentThreadId(), FindBox, reinterpret_cast<LPARAM>(&box));
                       if (!box) return false;
                       boxText = TextOf(box, 0xFFFF);
                       PostMessageW(box, WM_COMMAND, IDOK, 0);
                       return true;
                   },
                   [](HWND d) {
                       Press(d, IDCANCEL);
                       return true;
                   }});
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(boxText.rfind(L"The help could not be opened: ", 0), 0u) << boxText;
}

}  // namespace
