#pragma once
// The options dialog's rules that need no window: which entries its lists hold and select, how
// the hiding-mode boxes depend on each other, and the options its controls stand for.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/options.h"
#include "core/screen_choice.h"

// Seconds the autostart lists offer: the delay "0" ... "9", "10", "15", "20", "25", "30", "60",
// the pause "0", "0.1", "0.25", "0.5", "0.75", "1", "1.5", "2", "3", "4", "5".
std::span<const std::wstring_view> AutostartDelayEntries();
std::span<const std::wstring_view> AutostartPauseEntries();
// The entry showing the value; the first ("0") when no entry does.
int DelayEntryIndex(std::int32_t asDelay);
// Compared at the precision the pause is kept in, so that 0.1 finds "0.1".
int PauseEntryIndex(float asPause);

// The height options in their order: 20, 21 and 19 pixels.
inline constexpr std::int32_t kHeightOptionPixels[3] = {20, 21, 19};
// The option whose height the bar has; -1 when none has.
int HeightOptionIndex(std::int32_t barHeight);

// The two hiding modes' boxes and the controls that depend on them.
struct HidingBoxes {
    bool reduce = false;
    bool fade = false;
    bool softEnabled = false;   // the soft-scroll box, only with reduce
    bool alphaEnabled = false;  // the transparency list, only with fade
    bool operator==(const HidingBoxes&) const = default;
};
enum class HidingBox { Reduce, Fade };
// After a click on one box (its new state already in boxes): a checked box unchecks the other;
// the dependent controls follow the boxes in any case.
HidingBoxes ApplyHidingClick(HidingBoxes boxes, HidingBox clicked);

// What the user is told when choosing a colour of the line list.
enum class LineChoiceNotice { None, CheckColorDepth, NeedsWindows2000 };
inline constexpr int kTransparentColor = 4;
LineChoiceNotice NoticeForLineChoice(int index, bool isWin2000);
// The fading and transparent looks need more than 256 colours.
bool ColorDepthTooLow(int bitsPerPixel);

// What the dialog's controls show: list entries by index (-1 none chosen), boxes as checked.
struct OptionsControls {
    int processPrio = 0;
    bool w4Idle = false;
    bool refreshOnCDS = false;
    bool startWithWindows = false;
    bool taskbarTop = false;
    bool fixMnuProblem = false;
    bool mnuNotFlat = false;
    std::int32_t mnuHotkey = 0;
    int lineColor = 0;
    int sepColor = 0;
    bool autoReduce = false;
    bool softRed = false;
    bool autoFade = false;
    bool fadeEnabled = true;  // the fade box can be used on this system
    int transparency = 0;
    bool hole = false;
    bool noDragDropSource = false;
    bool butFlat = false;
    bool toolTips = false;
    int height = -1;
    int delay = 0;
    int pause = 0;
    bool asTimeLimit = false;
    bool acSkip = false;
    bool showAItems = false;
    bool maximizer = false;
    std::wstring screen;  // the screen choice as the settings keep it (ScreenEntries' values)
    bool operator==(const OptionsControls&) const = default;
};

// The controls as the dialog opens: from the options, the bar's height and whether the program
// is in the Startup folder. The configured hiding mode is shown, not one a fullscreen window
// forced; the line colour as it is now.
OptionsControls ControlsFromOptions(const Options& options, std::int32_t barHeight, bool isWin2000,
                                    bool inStartupFolder);
// The options the controls stand for, as OK stores them (with the derived values).
void ApplyControls(const OptionsControls& controls, Options& options, bool isWin2000);

// One entry of the screen list: its text and the choice it stands for, as the settings keep it.
struct ScreenEntry {
    std::wstring text;
    std::wstring value;
    bool operator==(const ScreenEntry&) const = default;
};
// The screen list: the primary screen, each screen connected (in numbering order) by its number
// and resolution, a stored screen that is not connected now (so that OK keeps it), and the
// screen under the pointer.
std::vector<ScreenEntry> ScreenEntries(std::span<const MonitorFacts> monitors, std::wstring_view stored,
                                       bool english);
// The entry that shows the stored choice; 0 (the primary screen) when none does.
int ScreenEntryIndex(std::span<const ScreenEntry> entries, std::span<const MonitorFacts> monitors,
                     std::wstring_view stored);
