/*
 * Converts between the stored options and the state of the dialog's controls without touching a
 * window. ControlsFromOptions and ApplyControls are the two directions, and a value that no list
 * entry matches comes back changed after a round trip. The delay and pause tables serve both ways:
 * their text is what the lists offer and also what is parsed back into numbers. ScreenEntries
 * builds the screen list, and ScreenEntryIndex relies on the order it uses, so the two must be
 * changed together.
 */
#include "app/frm_options_rules.h"

#include <string>

#include "core/numbers.h"

namespace {

constexpr std::wstring_view kDelayEntries[] = {L"0", L"1", L"2",  L"3",  L"4",  L"5",  L"6",  L"7",
                                               L"8", L"9", L"10", L"15", L"20", L"25", L"30", L"60"};
constexpr std::wstring_view kPauseEntries[] = {L"0",   L"0.1", L"0.25", L"0.5", L"0.75", L"1",
                                               L"1.5", L"2",   L"3",    L"4",   L"5"};

// Clamps a list index to 0..high, so that "none chosen" (-1) becomes the first entry; with high 4,
// an index of 7 gives 4.
template <typename T>
T Chosen(int index, T high) {
    return static_cast<T>(index < 0 ? 0 : index > static_cast<int>(high) ? high : index);
}

// An index outside the table, including -1, yields an empty view instead of reading past the
// array.
std::wstring_view EntryAt(std::span<const std::wstring_view> entries, int index) {
    return index >= 0 && index < static_cast<int>(entries.size()) ? entries[static_cast<std::size_t>(index)]
                                                                  : std::wstring_view{};
}

}  // namespace

std::span<const std::wstring_view> AutostartDelayEntries() {
    return kDelayEntries;
}
std::span<const std::wstring_view> AutostartPauseEntries() {
    return kPauseEntries;
}

// Compares the numbers parsed from the entries, not positions: a delay of 15 gives index 11. A
// stored 12 has no entry and selects index 0, so a later OK replaces it.
int DelayEntryIndex(std::int32_t asDelay) {
    for (std::size_t i = 0; i < std::size(kDelayEntries); ++i)
        if (LeadingInt(kDelayEntries[i]) == asDelay) return static_cast<int>(i);
    return 0;
}

// Exact equality is enough because ApplyControls makes the stored pause by the same parse and
// narrowing to float. A value between entries, such as 0.3, selects index 0.
int PauseEntryIndex(float asPause) {
    for (std::size_t i = 0; i < std::size(kPauseEntries); ++i)
        if (static_cast<float>(LeadingNumber(kPauseEntries[i])) == asPause) return static_cast<int>(i);
    return 0;
}

// The result is a position in kHeightOptionPixels, which is not sorted by size: 19 pixels gives 2.
int HeightOptionIndex(std::int32_t barHeight) {
    for (int i = 0; i < 3; ++i)
        if (kHeightOptionPixels[i] == barHeight) return i;
    return -1;
}

// Only a box that was just checked clears the other, so the latest click wins. Checking reduce
// while fade is on leaves reduce and softEnabled true, fade and alphaEnabled false; unchecking a
// box never checks the other.
HidingBoxes ApplyHidingClick(HidingBoxes boxes, HidingBox clicked) {
    if (clicked == HidingBox::Reduce && boxes.reduce) boxes.fade = false;
    if (clicked == HidingBox::Fade && boxes.fade) boxes.reduce = false;
    boxes.softEnabled = boxes.reduce;
    boxes.alphaEnabled = boxes.fade;
    return boxes;
}

LineChoiceNotice NoticeForLineChoice(int index, bool isWin2000) {
    if (index != kTransparentColor) return LineChoiceNotice::None;
    return isWin2000 ? LineChoiceNotice::CheckColorDepth : LineChoiceNotice::NeedsWindows2000;
}

bool ColorDepthTooLow(int bitsPerPixel) {
    // 8 bits per pixel is too low; 15 and 16 pass.
    return bitsPerPixel < 15;
}

OptionsControls ControlsFromOptions(const Options& o, std::int32_t barHeight, bool isWin2000,
                                    bool inStartupFolder) {
    OptionsControls c;
    c.processPrio = Chosen(o.ProcessPrio, 2);
    c.w4Idle = o.W4Idle;
    c.refreshOnCDS = o.RefreshOnCDS;
    c.startWithWindows = inStartupFolder;
    c.taskbarTop = o.TaskbarTop;
    c.fixMnuProblem = o.FixMnuProblem;
    c.mnuNotFlat = !o.MnuFlat;
    c.mnuHotkey = o.MnuHotkey;
    c.lineColor = Chosen(o.LineColor, 4);
    c.sepColor = Chosen(o.SepColor, 4);
    c.autoReduce = o.AutoRedSaved == 1;
    c.fadeEnabled = isWin2000;
    // Without isWin2000 a saved mode of 2 leaves both hiding boxes unchecked, and OK then stores
    // mode 0.
    c.autoFade = isWin2000 && o.AutoRedSaved == 2;
    c.softRed = o.SoftRed;
    c.transparency = Chosen(o.TransparencyIdx, 3);
    c.hole = o.Hole;
    c.noDragDropSource = o.NoDragDropSource;
    c.butFlat = o.ButFlat;
    c.toolTips = o.ToolTip;
    c.height = HeightOptionIndex(barHeight);
    c.delay = DelayEntryIndex(o.ASDelay);
    c.pause = PauseEntryIndex(o.ASPause);
    c.asTimeLimit = o.ASTimeLimit;
    c.acSkip = o.ACSkip;
    c.showAItems = o.ShowAItems;
    c.maximizer = o.Maximizer;
    c.screen = o.BarScreen;
    return c;
}

// startWithWindows has no field written here, so the caller has to act on it separately.
void ApplyControls(const OptionsControls& c, Options& o, bool isWin2000) {
    // With no height chosen, index 0 is stored, which is the 20-pixel option.
    o.ButH_id = c.height < 0 ? 0 : c.height;
    o.ASDelay = LeadingInt(EntryAt(kDelayEntries, c.delay));
    o.ASPause = static_cast<float>(LeadingNumber(EntryAt(kPauseEntries, c.pause)));
    o.ButFlat = c.butFlat;
    o.SepColor = Chosen(c.sepColor, 4);
    SetLineColor(o, Chosen(c.lineColor, 4), SystemTraits{isWin2000, 0});
    o.TransparencyIdx = Chosen(c.transparency, 3);
    // Fade takes precedence should both boxes be set: 2 is fade, 1 reduce, 0 neither.
    o.AutoRed = c.autoFade ? 2 : c.autoReduce ? 1 : 0;
    o.AutoRedSaved = o.AutoRed;
    // Reads AutoRed, and LineTransparent as SetLineColor left it, so this has to stay below both.
    o.UseLayered = o.AutoRed == 2 || o.LineTransparent;
    o.SoftRed = c.softRed;
    o.ToolTip = c.toolTips;
    o.Hole = c.hole;
    o.NoDragDropSource = c.noDragDropSource;
    o.W4Idle = c.w4Idle;
    o.TaskbarTop = c.taskbarTop;
    o.ASTimeLimit = c.asTimeLimit;
    o.ACSkip = c.acSkip;
    o.ShowAItems = c.showAItems;
    o.Maximizer = c.maximizer;
    o.FixMnuProblem = c.fixMnuProblem;
    o.RefreshOnCDS = c.refreshOnCDS;
    o.MnuFlat = !c.mnuNotFlat;
    o.MnuHotkey = c.mnuHotkey;
    o.ProcessPrio = Chosen(c.processPrio, 2);
    // Parsing and formatting again gives the value the same form as the entries' values, which
    // ScreenEntryIndex compares as plain strings.
    o.BarScreen = FormatScreenChoice(ParseScreenChoice(c.screen));
}

// Monitor i always sits at index i + 1, behind the primary screen; the entry for an absent screen
// comes after all monitors so as not to shift them.
std::vector<ScreenEntry> ScreenEntries(std::span<const MonitorFacts> monitors, std::wstring_view stored,
                                       bool english) {
    const std::wstring screenWord = english ? L"Screen " : L"Bildschirm ";
    std::vector<ScreenEntry> entries;
    entries.push_back({english ? L"Primary screen" : L"Hauptbildschirm", L""});
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const MonitorFacts& m = monitors[i];
        ScreenChoice choice;
        choice.mode = ScreenMode::Given;
        choice.number = static_cast<std::int32_t>(i + 1);
        choice.device = m.name;
        entries.push_back({screenWord + FormatDecimal(choice.number) + L" (" + FormatDecimal(m.rect.Width()) +
                               L" \u00D7 " + FormatDecimal(m.rect.Height()) + L")",
                           FormatScreenChoice(choice)});
    }
    const ScreenChoice kept = ParseScreenChoice(stored);
    // With two monitors and a stored screen 3 that matches neither, the extra entry lands at index
    // 3 and the pointer entry at 4.
    if (kept.mode == ScreenMode::Given && GivenMonitorIndex(monitors, kept) < 0) {
        // A number below 1 cannot label the screen, so the device name is shown instead.
        const std::wstring which = kept.number >= 1 ? FormatDecimal(kept.number) : kept.device;
        entries.push_back({screenWord + which + (english ? L" (not connected)" : L" (nicht angeschlossen)"),
                           FormatScreenChoice(kept)});
    }
    entries.push_back({english ? L"Screen under the pointer" : L"Bildschirm unter dem Mauszeiger",
                       std::wstring(kPointerScreenValue)});
    return entries;
}

int ScreenEntryIndex(std::span<const ScreenEntry> entries, std::span<const MonitorFacts> monitors,
                     std::wstring_view stored) {
    const ScreenChoice choice = ParseScreenChoice(stored);
    std::wstring wanted = FormatScreenChoice(choice);
    // A screen named by its number alone is shown as the entry of the screen it finds.
    if (const std::int32_t given = GivenMonitorIndex(monitors, choice); given >= 0 && choice.device.empty())
        return given + 1;
    // Finds choices that are not connected monitors too, since the absent screen and the pointer
    // have entries with values of their own.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].value == wanted) return static_cast<int>(i);
    // A name matched without regard to case.
    if (const std::int32_t given = GivenMonitorIndex(monitors, choice); given >= 0) return given + 1;
    return 0;
}
