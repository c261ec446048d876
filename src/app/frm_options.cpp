#include "app/frm_options.h"

#include <array>
#include <string>
#include <string_view>

#include "app/frm_options_ids.h"
#include "launch/help_page.h"
#include "app/program.h"
#include "app/startup_shortcut.h"
#include "bar/bar_height.h"
#include "bar/bar_tooltip.h"
#include "bar/frm_buttons.h"
#include "core/help_topics.h"
#include "core/texts.h"
#include "input/hotkeys.h"
#include "input/system_key_names.h"
#include "win/clipboard.h"
#include "win/gdi_draw.h"
#include "win/message_box.h"
#include "win/monitors.h"
#include "win/process_settings.h"
#include "win/window_utils.h"

namespace {

constexpr int kOptionsHelpTopic = 154;

// Applied only when the program runs in English; otherwise the captions of the dialog template
// stay.
constexpr ControlCaption kEnglishCaptions[] = {
    {0, L"Options"},
    {IDC_OPT_GENERAL, L"&General"},
    {IDC_OPT_PRIO_LABEL, L"Process Priority"},
    {IDC_OPT_HKCLIP_LABEL, L"List of Hotkeys to Cli&pboard"},
    {IDC_OPT_HKLIST_TYPE, L"Sorted By Type"},
    {IDC_OPT_HKLIST_HOTKEY, L"Sorted By Hotkey"},
    {IDC_OPT_WAIT4IDLE, L"&Don't show on Startup until System is ready"},
    {IDC_OPT_REFRESH_CDS, L"&Reload Icons on Change of Windows' Color Depth"},
    {IDC_OPT_START_WITH_WINDOWS, L"Start &with Windows"},
    {IDC_OPT_TASKBAR_TOP, L"&Hold Windows Taskbar on top too"},
    {IDC_OPT_MENU, L"Menu"},
    {IDC_OPT_FIX_MENU, L"Fi&x Problems opening it"},
    {IDC_OPT_MENU_NOT_FLAT, L"3D Effect"},
    {IDC_OPT_COLORS, L"Colors"},
    {IDC_OPT_LINE_LABEL, L"Bar &Line Color"},
    {IDC_OPT_SEP_LABEL, L"Se&parator Color"},
    {IDC_OPT_BAR, L"Zelvor&ant"},
    {IDC_OPT_AUTO_REDUCE, L"&Automatic Reduce to 1 Pixel"},
    {IDC_OPT_SOFT, L"Reduce &soft"},
    {IDC_OPT_AUTO_FADE, L"A&utomatic Fade Out     (Windows 2000/XP only)"},
    {IDC_OPT_HOLE, L"&Hole on Shift"},
    {IDC_OPT_NO_DRAG_SOURCE, L"No Source for &Drag+Drop"},
    {IDC_OPT_BUT_FLAT, L"&Flat Buttons"},
    {IDC_OPT_HEIGHT_LABEL, L"&Height"},
    {IDC_OPT_SCREEN_LABEL, L"Scree&n"},
    {IDC_OPT_DELAY_LABEL, L"Autostart &Delay"},
    {IDC_OPT_PAUSE_LABEL, L"Autostart &Pause"},
    {IDC_OPT_AC_SKIP, L"Skip Autoclose if closed manuall&y"},
    {IDC_OPT_SHOW_AITEMS, L"Sho&w items in menu"},
    {IDC_OPT_MISC, L"Mis&cellaneous"},
    {IDCANCEL, L"Cancel"},
    {IDC_OPT_HELP, L"Help"},
};

// Row 0 is German and row 1 English. The position within a row is what ReadControls returns as the
// choice, so both rows must keep the same order.
constexpr std::wstring_view kPriorityEntries[2][3] = {
    {L"Immer normal", L"Hoch wenn aktiv", L"Immer Hoch"},
    {L"Always Normal", L"Always High when active", L"Always High"},
};
constexpr std::wstring_view kColorEntries[2][5] = {
    {L"Dialogfarbe", L"Desktopfarbe", L"Titelzeilenfarbe", L"Schwarz", L"Transparent"},
    {L"As dialog's background", L"As desktop", L"As a titlebar", L"Black", L"Transparent"},
};
constexpr std::wstring_view kTransparencyEntries[] = {L"25% transparent", L"50% transparent",
                                                      L"75% transparent", L"100% transparent"};
// The position in this array is the value of OptionsControls::height, not the pixel height: 0
// stands for 20, 1 for 21 and 2 for 19. Reordering it would change what a stored choice means.
constexpr int kHeightOptions[3] = {IDC_OPT_HEIGHT_20, IDC_OPT_HEIGHT_21, IDC_OPT_HEIGHT_19};

std::wstring TimeLimitCaption(bool english, bool isNT) {
    if (english)
        return std::wstring(L"S&kip Autostart if more than 3 Minutes since ") + (isNT ? L"Logon" : L"Boot");
    return isNT ? L"Autostart \u00DC&bergehen, wenn schon mehr als 3 min seit Login"
                : L"Autostart &\u00DCbergehen, wenn Windows schon l\u00E4nger als 3 min l\u00E4uft";
}

}  // namespace

bool ShowOptionsDialog(Program& program, frmButtons& bar) {
    frmOptions dialog(program, bar);
    return dialog.Show();
}

bool frmOptions::Show() {
    // The front is taken at each activation and handed back while the dialog stays open, too,
    // when the bar or a menu takes the activation.
    const INT_PTR result = Run(GetModuleHandleW(nullptr), IDD_FRM_OPTIONS, m_bar.Window(),
                               {.history = &m_program.foreground,
                                .foregroundLock = m_program.state.Sys.ForegroundLock,
                                .takeAtActivation = true,
                                .handBackToOtherOwnWindows = true,
                                .closing = ForegroundPolicy::Closing::HandBackUnlessTaken});
    // Closing, whichever way: the hotkeys again, with a new main-menu hotkey after OK.
    m_program.RegisterHotkeys();
    return result == IDOK;
}

bool frmOptions::OnInitDialog() {
    Form_Load();
    m_hotkey.StartConflictCheck();
    return true;
}

void frmOptions::Form_Load() {
    ProgramState& state = m_program.state;
    CenterForm(Window());
    m_program.WithdrawHotkeys();
    m_showAItemsAtOpen = state.Opt.ShowAItems;
    m_monitors = EnumerateMonitors();
    m_hotkey.Create(Window(), IDC_OPT_HOTKEY, IDC_OPT_HOTKEY_USED,
                    [this](std::int32_t value) { return HotkeyConflictOf(value); });
    SetLanguage();
    const bool inStartup = IsInStartupFolder(state.ExePath, state.Sys.IsNT);
    // The height choices name 96-DPI pixels; the bar's own height is scaled to its screen.
    ShowControls(ControlsFromOptions(state.Opt, BarHeightFor(state.Opt.ButH_id), state.Sys.IsWin2000, inStartup));
}

void frmOptions::SetLanguage() {
    const ProgramState& state = m_program.state;
    const bool english = state.IsEnglish;
    if (english) SetCaptions(kEnglishCaptions);
    SetText(IDC_OPT_AS_TIME_LIMIT, TimeLimitCaption(english, state.Sys.IsNT));
    FillCombo(IDC_OPT_PRIO, std::span<const std::wstring_view>(kPriorityEntries[english ? 1 : 0]));
    FillCombo(IDC_OPT_LINE_COLOR, std::span<const std::wstring_view>(kColorEntries[english ? 1 : 0]));
    FillCombo(IDC_OPT_SEP_COLOR, std::span<const std::wstring_view>(kColorEntries[english ? 1 : 0]));
    FillCombo(IDC_OPT_ALPHA, std::span<const std::wstring_view>(kTransparencyEntries));
    FillCombo(IDC_OPT_DELAY, AutostartDelayEntries());
    FillCombo(IDC_OPT_PAUSE, AutostartPauseEntries());
    // Kept as a member because the combo box holds only the texts; ReadControls needs the entries
    // to turn the chosen position back into a screen value.
    m_screenEntries = ScreenEntries(m_monitors, state.Opt.BarScreen, english);
    std::vector<std::wstring_view> texts;
    for (const ScreenEntry& entry : m_screenEntries) texts.emplace_back(entry.text);
    FillCombo(IDC_OPT_SCREEN, texts);
}

void frmOptions::ShowControls(const OptionsControls& c) {
    m_hotkey.SetHotkey(c.mnuHotkey);
    // Checks the one button whose position equals the height choice; a value outside 0 to 2 leaves
    // all three unchecked.
    for (int i = 0; i < 3; ++i) SetChecked(kHeightOptions[i], i == c.height);
    SetChecked(IDC_OPT_AUTO_REDUCE, c.autoReduce);
    SetChecked(IDC_OPT_AUTO_FADE, c.autoFade);
    Enable(IDC_OPT_AUTO_FADE, c.fadeEnabled);
    // No click has happened here: the two calls bring the boxes and the controls that depend on
    // them into a consistent state. Passing false keeps the color depth message from appearing as
    // the dialog opens.
    HidingBox_Click(HidingBox::Reduce, false);
    HidingBox_Click(HidingBox::Fade, false);
    SetChecked(IDC_OPT_SOFT, c.softRed);
    SetChecked(IDC_OPT_BUT_FLAT, c.butFlat);
    SetChecked(IDC_OPT_TOOLTIPS, c.toolTips);
    SetChecked(IDC_OPT_HOLE, c.hole);
    SetChecked(IDC_OPT_NO_DRAG_SOURCE, c.noDragDropSource);
    SetChecked(IDC_OPT_WAIT4IDLE, c.w4Idle);
    SetChecked(IDC_OPT_AS_TIME_LIMIT, c.asTimeLimit);
    SetChecked(IDC_OPT_AC_SKIP, c.acSkip);
    SetChecked(IDC_OPT_SHOW_AITEMS, c.showAItems);
    SetChecked(IDC_OPT_MAXIMIZER, c.maximizer);
    SetChecked(IDC_OPT_TASKBAR_TOP, c.taskbarTop);
    SetChecked(IDC_OPT_FIX_MENU, c.fixMnuProblem);
    SetChecked(IDC_OPT_MENU_NOT_FLAT, c.mnuNotFlat);
    SetChecked(IDC_OPT_REFRESH_CDS, c.refreshOnCDS);
    SetChecked(IDC_OPT_START_WITH_WINDOWS, c.startWithWindows);
    SelectCombo(IDC_OPT_DELAY, c.delay);
    SelectCombo(IDC_OPT_PAUSE, c.pause);
    SelectCombo(IDC_OPT_PRIO, c.processPrio);
    SelectCombo(IDC_OPT_LINE_COLOR, c.lineColor);
    SelectCombo(IDC_OPT_SEP_COLOR, c.sepColor);
    SelectCombo(IDC_OPT_ALPHA, c.transparency);
    // The option holds a screen value rather than a position, so it is looked up among the entries
    // built by SetLanguage.
    SelectCombo(IDC_OPT_SCREEN, ScreenEntryIndex(m_screenEntries, m_monitors, c.screen));
}

// The counterpart of ShowControls: a new option needs a line in both, or the dialog would show it
// without saving it or the reverse.
OptionsControls frmOptions::ReadControls() const {
    OptionsControls c;
    // Stays -1 when none of the three height buttons is checked.
    c.height = -1;
    for (int i = 0; i < 3; ++i)
        if (IsChecked(kHeightOptions[i])) c.height = i;
    c.processPrio = ComboIndex(IDC_OPT_PRIO);
    c.w4Idle = IsChecked(IDC_OPT_WAIT4IDLE);
    c.refreshOnCDS = IsChecked(IDC_OPT_REFRESH_CDS);
    c.startWithWindows = IsChecked(IDC_OPT_START_WITH_WINDOWS);
    c.taskbarTop = IsChecked(IDC_OPT_TASKBAR_TOP);
    c.fixMnuProblem = IsChecked(IDC_OPT_FIX_MENU);
    c.mnuNotFlat = IsChecked(IDC_OPT_MENU_NOT_FLAT);
    c.mnuHotkey = m_hotkey.GetHotkey();
    c.lineColor = ComboIndex(IDC_OPT_LINE_COLOR);
    c.sepColor = ComboIndex(IDC_OPT_SEP_COLOR);
    c.autoReduce = IsChecked(IDC_OPT_AUTO_REDUCE);
    c.softRed = IsChecked(IDC_OPT_SOFT);
    c.autoFade = IsChecked(IDC_OPT_AUTO_FADE);
    // Read back from the window, so that the code applying the options can tell an unavailable
    // fade box from one that was merely left unchecked.
    c.fadeEnabled = IsWindowEnabled(Item(IDC_OPT_AUTO_FADE)) != FALSE;
    c.transparency = ComboIndex(IDC_OPT_ALPHA);
    c.hole = IsChecked(IDC_OPT_HOLE);
    c.noDragDropSource = IsChecked(IDC_OPT_NO_DRAG_SOURCE);
    c.butFlat = IsChecked(IDC_OPT_BUT_FLAT);
    c.toolTips = IsChecked(IDC_OPT_TOOLTIPS);
    c.delay = ComboIndex(IDC_OPT_DELAY);
    c.pause = ComboIndex(IDC_OPT_PAUSE);
    c.asTimeLimit = IsChecked(IDC_OPT_AS_TIME_LIMIT);
    c.acSkip = IsChecked(IDC_OPT_AC_SKIP);
    c.showAItems = IsChecked(IDC_OPT_SHOW_AITEMS);
    c.maximizer = IsChecked(IDC_OPT_MAXIMIZER);
    const int screen = ComboIndex(IDC_OPT_SCREEN);
    // The position is checked first, because a combo box without a selection has no valid index;
    // the screen value is then empty.
    c.screen = screen >= 0 && screen < static_cast<int>(m_screenEntries.size())
                   ? m_screenEntries[static_cast<std::size_t>(screen)].value
                   : std::wstring();
    return c;
}

void frmOptions::HidingBox_Click(HidingBox clicked, bool fromUser) {
    HidingBoxes boxes;
    boxes.reduce = IsChecked(IDC_OPT_AUTO_REDUCE);
    boxes.fade = IsChecked(IDC_OPT_AUTO_FADE);
    // The rule needs the box just clicked as well as both states, and its result may change either
    // box. That is why both are written back before the dependent controls are enabled or
    // disabled.
    boxes = ApplyHidingClick(boxes, clicked);
    SetChecked(IDC_OPT_AUTO_REDUCE, boxes.reduce);
    SetChecked(IDC_OPT_AUTO_FADE, boxes.fade);
    Enable(IDC_OPT_SOFT, boxes.softEnabled);
    Enable(IDC_OPT_ALPHA, boxes.alphaEnabled);
    // The message is for a user who has just switched fading on; switching it off or filling the
    // dialog stays silent.
    if (fromUser && clicked == HidingBox::Fade && boxes.fade) CheckColorDepth();
}

void frmOptions::cboLineColor_Click() {
    const ProgramState& state = m_program.state;
    // The notice only informs: the chosen color stays selected whether or not a message appears.
    switch (NoticeForLineChoice(ComboIndex(IDC_OPT_LINE_COLOR), state.Sys.IsWin2000)) {
        case LineChoiceNotice::CheckColorDepth:
            CheckColorDepth();
            break;
        case LineChoiceNotice::NeedsWindows2000:
            ShowMessage(Window(), Text(TextId::OnlyWindows2000, state.IsEnglish), MB_ICONEXCLAMATION | MB_OK);
            break;
        case LineChoiceNotice::None:
            break;
    }
}

void frmOptions::CheckColorDepth() const {
    if (ColorDepthTooLow(GetColorDepth()))
        ShowMessage(Window(), Text(TextId::OnlyHiAndTrueColor, m_program.state.IsEnglish),
                    MB_ICONEXCLAMATION | MB_OK);
}

void frmOptions::cmdHotkeyList_Click(HotkeyListOrder order) {
    const ProgramState& state = m_program.state;
    const bool english = state.IsEnglish;
    // Testing for hotkeys held elsewhere can take a while, so the wait cursor stays until the text
    // is on the clipboard.
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    // The program's own hotkeys are withdrawn while the dialog is open: all that is found is
    // held by Windows or other programs.
    const std::vector<std::wstring> foreign = GetAllRegisteredHotkeyNames(m_bar.Window(), english);
    // The main menu's hotkey comes from the stored options, so a new one typed into the field is
    // listed only after OK.
    const std::wstring text =
        BuildHotkeyList(order, state.Lists, state.Opt.MnuHotkey, foreign,
                        [english](std::int32_t value) { return GetHotkeyName(value, english); });
    PutTextToClipboard(m_bar.Window(), text);
    SetCursor(previous);
}

std::wstring frmOptions::HotkeyConflictOf(std::int32_t value) const {
    const ProgramState& state = m_program.state;
    HotkeyConflictQuery query;
    query.hotkey = value;
    query.listNumber = kButtonList;
    query.list = &state.Lists[kButtonList];
    query.itemIndex = -1;
    query.heldElsewhere = HotkeyHeldElsewhere(m_bar.Window(), value);
    return HotkeyConflictText(query, state.Lists, state.Opt.MnuHotkey, state.IsEnglish);
}

void frmOptions::cmdHelp_Click() const {
    const ProgramState& state = m_program.state;
    // Owned by the dialog, so that a failure's box stays above it.
    OpenHelpPage(Window(), state.AppPath, kOptionsHelpTopic, state.IsEnglish);
}

void frmOptions::cmdOK_Click() {
    HandForegroundBack();
    ShowWindow(Window(), SW_HIDE);
    ProgramState& state = m_program.state;
    const OptionsControls controls = ReadControls();
    ApplyControls(controls, state.Opt, state.Sys.IsWin2000);
    SetQikoToAutoStart(controls.startWithWindows, state.ExePath, StartArguments(), state.Sys.IsNT);
    m_program.menus.MainMenu().SetFlat(state.Opt.MnuFlat);
    m_program.menus.ButtonMenu().SetFlat(state.Opt.MnuFlat);
    m_program.OptionsChanged(state.Opt.ShowAItems != m_showAItemsAtOpen);
    if (state.Opt.ProcessPrio == 0 || state.Opt.ProcessPrio == 1) SetProcessPriority(false);
    End(IDOK);
}

void frmOptions::OnCommand(int id, int code, HWND) {
    switch (id) {
        case IDOK:
            cmdOK_Click();
            break;
        case IDCANCEL:
            End(IDCANCEL);
            break;
        case IDC_OPT_HELP:
            cmdHelp_Click();
            break;
        case IDC_OPT_HKLIST_TYPE:
            if (code == BN_CLICKED) cmdHotkeyList_Click(HotkeyListOrder::ByType);
            break;
        case IDC_OPT_HKLIST_HOTKEY:
            if (code == BN_CLICKED) cmdHotkeyList_Click(HotkeyListOrder::ByHotkey);
            break;
        case IDC_OPT_AUTO_REDUCE:
            if (code == BN_CLICKED) HidingBox_Click(HidingBox::Reduce, true);
            break;
        case IDC_OPT_AUTO_FADE:
            if (code == BN_CLICKED) HidingBox_Click(HidingBox::Fade, true);
            break;
        case IDC_OPT_LINE_COLOR:
            if (code == CBN_SELCHANGE) cboLineColor_Click();
            break;
        default:
            break;
    }
}

INT_PTR frmOptions::OnMessage(UINT msg, WPARAM wp, LPARAM, bool& handled) {
    switch (msg) {
        case WM_TIMER:
            if (m_hotkey.OnTimer(wp)) handled = true;
            return 0;
        case WM_DESTROY:
            m_hotkey.Destroy();
            return 0;
        default:
            return 0;
    }
}
