/*
 * Checks the rules that connect the stored options with the options dialog, without opening a
 * window. ControlsFromOptions turns an Options into plain control states, ApplyControls writes
 * such states back as OK does, and many tests go through both to see what a user's OK would store.
 * ApplyHidingClick covers the boxes that react to each other while the dialog is open. The screen
 * list is built separately from the connected monitors, so its tests carry the selected entry's
 * value into the controls themselves before applying them.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/frm_options_rules.h"
#include "core/lists.h"
#include "core/settings_format.h"

namespace {

// Goes through the real settings reader, so the values arrive limited and in the precision a file
// gives them. Keys not named in the lines get the reader's values for absent keys, which can
// differ from those of a plain Options.
Options Read(const std::wstring& optionLines) {
    ItemLists lists;
    NameLists(lists, true);
    Options o;
    ParseSettingsText(L"[Settings]\r\n" + optionLines, lists, o, SystemTraits{});
    return o;
}

TEST(OptionsDialogLists, TheAutostartListsSelectTheStoredSecondsOrElseZero) {
    // The entries are indexed further down, so a list of another length ends the test here.
    ASSERT_EQ(AutostartDelayEntries().size(), 16u);
    ASSERT_EQ(AutostartPauseEntries().size(), 11u);
    // Values as the settings file gives them, so that the pause is compared at its own precision.
    struct Case {
        // A value inside the limits but missing from the list shows as 0, and OK then stores that
        // 0: a delay of 45 becomes 0. A value beyond the limits is first cut by the reader and
        // then found: 61 becomes 60, and a pause of 7.5 becomes 5.
        const wchar_t* line;
        const wchar_t* delayShown;
        const wchar_t* pauseShown;
        std::int32_t delayStored;
        float pauseStored;
    } cases[] = {
        {L"ASDelay=60\r\nASPause=.1", L"60", L"0.1", 60, 0.1f},
        {L"ASDelay=45\r\nASPause=0.3", L"0", L"0", 0, 0.0f},
        {L"ASDelay=9\r\nASPause=.25", L"9", L"0.25", 9, 0.25f},
        {L"ASDelay=10\r\nASPause=1.5", L"10", L"1.5", 10, 1.5f},
        {L"ASDelay=61\r\nASPause=7.5", L"60", L"5", 60, 5.0f},
        {L"ASDelay=0\r\nASPause=0.75", L"0", L"0.75", 0, 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.line)));
        const Options read = Read(c.line);
        const OptionsControls shown = ControlsFromOptions(read, 20, true, false);
        EXPECT_EQ(AutostartDelayEntries()[static_cast<std::size_t>(shown.delay)], c.delayShown);
        EXPECT_EQ(AutostartPauseEntries()[static_cast<std::size_t>(shown.pause)], c.pauseShown);
        // Starts from the options as read, so a 45 that turns into 0 can only have been replaced
        // by ApplyControls.
        Options stored = read;
        ApplyControls(shown, stored, true);
        EXPECT_EQ(stored.ASDelay, c.delayStored);
        EXPECT_EQ(stored.ASPause, c.pauseStored);
    }
}

TEST(OptionsDialogLists, TheHeightOptionFollowsTheBarsHeightAndNoneStoresTheFirst) {
    // The entries stand for heights 20, 21 and 19 in that order. Height 22 matches none, which
    // shows as -1 and is stored as 0.
    struct Case {
        std::int32_t barHeight;
        int shown;
        std::int32_t stored;
    } cases[] = {{20, 0, 0}, {21, 1, 1}, {19, 2, 2}, {22, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.barHeight);
        Options o;
        // Differs from the expected selection in the other rows, which proves that the bar's real
        // height decides and not the stored id. In the row for 22 it also shows that OK replaces
        // the old id.
        o.ButH_id = 2;
        const OptionsControls shown = ControlsFromOptions(o, c.barHeight, true, false);
        EXPECT_EQ(shown.height, c.shown);
        ApplyControls(shown, o, true);
        EXPECT_EQ(o.ButH_id, c.stored);
    }
}

TEST(OptionsDialogHiding, ACheckedModeUnchecksTheOtherAndTheDependentControlsFollow) {
    struct Case {
        const char* what;
        // The values are reduce, fade, then the state of the controls that depend on reduce and of
        // those that depend on fade.
        HidingBoxes before;  // the clicked box already in its new state
        // Needed because both boxes can be checked at this moment: the first two rows both start
        // with reduce and fade set, and only the clicked box tells which one stays.
        HidingBox clicked;
        HidingBoxes after;
    } cases[] = {
        {"reduce checked while fading",
         {true, true, false, true},
         HidingBox::Reduce,
         {true, false, true, false}},
        {"fade checked while reducing",
         {true, true, true, false},
         HidingBox::Fade,
         {false, true, false, true}},
        {"reduce unchecked", {false, false, true, false}, HidingBox::Reduce, {false, false, false, false}},
        {"fade unchecked", {false, false, false, true}, HidingBox::Fade, {false, false, false, false}},
        {"reduce checked alone", {true, false, false, false}, HidingBox::Reduce, {true, false, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ApplyHidingClick(c.before, c.clicked), c.after);
    }
}

TEST(OptionsDialogHiding, TheConfiguredModeIsShownAndWithoutFadingAStoredFadeBecomesNone) {
    Options o;
    // The temporary and the configured mode differ on purpose: the dialog must show the configured
    // 2 (fade), not the 1 in force at the moment.
    o.AutoRed = 1;  // forced by a fullscreen window
    o.AutoRedSaved = 2;
    OptionsControls shown = ControlsFromOptions(o, 20, true, false);
    EXPECT_TRUE(shown.autoFade);
    EXPECT_FALSE(shown.autoReduce);
    EXPECT_TRUE(shown.fadeEnabled);

    // The third argument says whether fading is available. Without it neither box is checked, so
    // the OK below stores mode 0 in both fields and the configured fade is gone.
    shown = ControlsFromOptions(o, 20, false, false);
    EXPECT_FALSE(shown.autoFade);
    EXPECT_FALSE(shown.autoReduce);
    EXPECT_FALSE(shown.fadeEnabled);
    ApplyControls(shown, o, false);
    EXPECT_EQ(o.AutoRed, 0);
    EXPECT_EQ(o.AutoRedSaved, 0);
}

TEST(OptionsDialogOk, TheDerivedValuesFollowTheModeAndTheLineColour) {
    struct Case {
        const char* what;
        bool reduce, fade;
        int line;
        // A transparent line needs colour 4 and this flag together. UseLayered follows from either
        // reason, which is why the fading row has it set although its line is not transparent.
        bool isWin2000;
        std::int32_t autoRed;
        bool lineTransparent, useLayered;
    } cases[] = {
        {"fading", false, true, 0, true, 2, false, true},
        {"reducing, transparent line", true, false, 4, true, 1, true, true},
        {"transparent line before Windows 2000", false, false, 4, false, 0, false, false},
        {"staying, black line", false, false, 3, true, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OptionsControls controls;
        controls.autoReduce = c.reduce;
        controls.autoFade = c.fade;
        controls.lineColor = c.line;
        Options o;
        // Starting values that differ from each other and from most results show that OK writes
        // the configured fields as well as the ones in force.
        o.AutoRed = 1;
        o.AutoRedSaved = 2;
        o.LineColorSaved = 1;
        ApplyControls(controls, o, c.isWin2000);
        EXPECT_EQ(o.AutoRed, c.autoRed);
        EXPECT_EQ(o.AutoRedSaved, c.autoRed);
        EXPECT_EQ(o.LineColor, c.line);
        EXPECT_EQ(o.LineColorSaved, c.line);
        EXPECT_EQ(o.LineTransparent, c.lineTransparent);
        EXPECT_EQ(o.UseLayered, c.useLayered);
    }
}

TEST(OptionsDialogOk, ALineColourForcedByAFullscreenWindowIsStoredAsShown) {
    Options o;
    o.LineColor = 3;
    o.LineColorSaved = 1;
    // Unlike the hiding mode, the line colour is shown from the value in force, so an untouched
    // dialog turns the 3 into the configured colour and the 1 is replaced.
    ApplyControls(ControlsFromOptions(o, 20, true, false), o, true);
    EXPECT_EQ(o.LineColorSaved, 3);
}

TEST(OptionsDialogOk, ChoicesOutsideTheListsAreLimited) {
    OptionsControls controls;
    // -1 is a list without a selection and counts as its first entry; a number past the end
    // becomes the last one, so 9 is stored as separator colour 4.
    controls.processPrio = -1;
    controls.transparency = -1;
    controls.lineColor = -1;
    controls.sepColor = 9;
    controls.delay = -1;
    controls.pause = -1;
    Options o;
    // Set to something other than 0, so that the zeros expected below must have been written by
    // ApplyControls.
    o.ProcessPrio = 2;
    o.ASDelay = 5;
    o.ASPause = 1;
    ApplyControls(controls, o, true);
    EXPECT_EQ(o.ProcessPrio, 0);
    EXPECT_EQ(o.TransparencyIdx, 0);
    EXPECT_EQ(o.LineColor, 0);
    EXPECT_EQ(o.SepColor, 4);
    EXPECT_EQ(o.ASDelay, 0);
    EXPECT_EQ(o.ASPause, 0.0f);
    controls.processPrio = 7;
    ApplyControls(controls, o, true);
    EXPECT_EQ(o.ProcessPrio, 2);
}

// Each option and the control that shows it, both ways: a swapped or an uninverted pair makes
// another field change than the one named here.
TEST(OptionsDialogControls, EachOptionHasItsOwnControlBothWays) {
    // Member pointers let one loop flip a single option by name and look at a single control.
    // MnuFlat is the inverted pair, as its box says the opposite of the option.
    struct Pair {
        const char* what;
        bool Options::*option;
        bool OptionsControls::*control;
        bool inverted;
    } pairs[] = {
        {"SoftRed", &Options::SoftRed, &OptionsControls::softRed, false},
        {"ToolTip", &Options::ToolTip, &OptionsControls::toolTips, false},
        {"Hole", &Options::Hole, &OptionsControls::hole, false},
        {"NoDragDropSource", &Options::NoDragDropSource, &OptionsControls::noDragDropSource, false},
        {"W4Idle", &Options::W4Idle, &OptionsControls::w4Idle, false},
        {"TaskbarTop", &Options::TaskbarTop, &OptionsControls::taskbarTop, false},
        {"ASTimeLimit", &Options::ASTimeLimit, &OptionsControls::asTimeLimit, false},
        {"ACSkip", &Options::ACSkip, &OptionsControls::acSkip, false},
        {"ShowAItems", &Options::ShowAItems, &OptionsControls::showAItems, false},
        {"Maximizer", &Options::Maximizer, &OptionsControls::maximizer, false},
        {"FixMnuProblem", &Options::FixMnuProblem, &OptionsControls::fixMnuProblem, false},
        {"MnuFlat", &Options::MnuFlat, &OptionsControls::mnuNotFlat, true},
        {"ButFlat", &Options::ButFlat, &OptionsControls::butFlat, false},
        {"RefreshOnCDS", &Options::RefreshOnCDS, &OptionsControls::refreshOnCDS, false},
    };
    const Options baseOptions;
    const OptionsControls baseControls = ControlsFromOptions(baseOptions, 20, true, false);
    // OK can change fields even when nobody touched a control, since it also sets derived values.
    // The comparison therefore starts from the options after such an OK, which leaves the flipped
    // option as the only difference.
    Options baseStored = baseOptions;
    ApplyControls(baseControls, baseStored, true);
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.what);
        Options changed = baseOptions;
        changed.*p.option = !(changed.*p.option);
        OptionsControls expected = baseControls;
        expected.*p.control = !(expected.*p.control);
        const OptionsControls shown = ControlsFromOptions(changed, 20, true, false);
        // Compares the complete set of controls, so a second control reacting to the same option
        // fails too.
        EXPECT_EQ(shown, expected);
        // The inequality flips the expectation for inverted pairs: with MnuFlat now true, true !=
        // true is false, so its box must be unchecked.
        EXPECT_EQ(shown.*p.control, (changed.*p.option) != p.inverted);

        // Begins with the unflipped option; the new value can reach it only through the control.
        Options stored = baseOptions;
        ApplyControls(expected, stored, true);
        Options expectedStored = baseStored;
        expectedStored.*p.option = !(expectedStored.*p.option);
        // The written lines compare the stored options in one go and name the key that differs
        // when a row fails.
        EXPECT_EQ(FormatOptionLines(stored), FormatOptionLines(expectedStored));
    }
}

TEST(OptionsDialogControls, TheListsAndTheHotkeyShowTheirOptions) {
    Options o;
    o.ProcessPrio = 1;
    o.LineColor = 2;
    o.SepColor = 3;
    o.TransparencyIdx = 2;
    o.MnuHotkey = 0x641;
    // The last argument is the autostart state. It is handed in by the caller and comes back as
    // startWithWindows, since it is not taken from the options.
    const OptionsControls shown = ControlsFromOptions(o, 20, true, true);
    EXPECT_EQ(shown.processPrio, 1);
    EXPECT_EQ(shown.lineColor, 2);
    EXPECT_EQ(shown.sepColor, 3);
    EXPECT_EQ(shown.transparency, 2);
    EXPECT_EQ(shown.mnuHotkey, 0x641);
    EXPECT_TRUE(shown.startWithWindows);
    // Only two controls are changed, so the other three values checked at the end must pass
    // through showing and applying as they were.
    OptionsControls changed = shown;
    changed.mnuHotkey = 0x275;
    changed.sepColor = 1;
    ApplyControls(changed, o, true);
    EXPECT_EQ(o.MnuHotkey, 0x275);
    EXPECT_EQ(o.SepColor, 1);
    EXPECT_EQ(o.LineColor, 2);
    EXPECT_EQ(o.ProcessPrio, 1);
    EXPECT_EQ(o.TransparencyIdx, 2);
}

TEST(OptionsDialogNotices, OnlyTheTransparentLineAsksAndTheSystemDecidesWhat) {
    EXPECT_EQ(NoticeForLineChoice(3, true), LineChoiceNotice::None);
    EXPECT_EQ(NoticeForLineChoice(0, false), LineChoiceNotice::None);
    EXPECT_EQ(NoticeForLineChoice(kTransparentColor, true), LineChoiceNotice::CheckColorDepth);
    EXPECT_EQ(NoticeForLineChoice(kTransparentColor, false), LineChoiceNotice::NeedsWindows2000);
    // The limit lies between 14 and 15 bits per pixel: 15 is already enough.
    EXPECT_TRUE(ColorDepthTooLow(8));
    EXPECT_TRUE(ColorDepthTooLow(14));
    EXPECT_FALSE(ColorDepthTooLow(15));
    EXPECT_FALSE(ColorDepthTooLow(32));
}

}  // namespace

namespace {

// Builds a screen whose top edge is 0 and whose work area equals the full screen, so no taskbar
// space is taken off. Left and width give the right edge: 1280 and 1024 make 2304.
MonitorFacts Monitor(const wchar_t* name, std::int32_t left, std::int32_t width, std::int32_t height,
                     bool primary) {
    MonitorFacts m;
    m.rect = {left, 0, left + width, height};
    m.work = m.rect;
    m.name = name;
    m.primary = primary;
    return m;
}

// The second screen starts where the first one ends, and only the first is primary. Number and
// name agree here; the test of a changed number relies on that.
const std::vector<MonitorFacts> kTwoScreens{Monitor(L"\\\\.\\DISPLAY1", 0, 1280, 800, true),
                                            Monitor(L"\\\\.\\DISPLAY2", 1280, 1024, 768, false)};

// Reduces the entries to their texts, so that order, number and wording of the list are compared
// in one step.
std::vector<std::wstring> Texts(const std::vector<ScreenEntry>& entries) {
    std::vector<std::wstring> texts;
    for (const ScreenEntry& e : entries) texts.push_back(e.text);
    return texts;
}

TEST(OptionsDialogScreens, TheListNamesEachScreenByNumberAndResolutionInBothLanguages) {
    // The order is fixed: primary screen, each connected screen by number, then the pointer. With
    // an empty stored choice no further entry is added.
    const auto english = ScreenEntries(kTwoScreens, L"", true);
    EXPECT_EQ(Texts(english), (std::vector<std::wstring>{L"Primary screen", L"Screen 1 (1280 \u00D7 800)",
                                                         L"Screen 2 (1024 \u00D7 768)",
                                                         L"Screen under the pointer"}));
    const auto german = ScreenEntries(kTwoScreens, L"", false);
    EXPECT_EQ(Texts(german), (std::vector<std::wstring>{L"Hauptbildschirm", L"Bildschirm 1 (1280 \u00D7 800)",
                                                        L"Bildschirm 2 (1024 \u00D7 768)",
                                                        L"Bildschirm unter dem Mauszeiger"}));
    // What each entry stores: the primary screen as no value, a screen by number and device name.
    EXPECT_EQ(english[0].value, L"");
    EXPECT_EQ(english[2].value, L"2,\\\\.\\DISPLAY2");
    EXPECT_EQ(english[3].value, L"Pointer");
}

TEST(OptionsDialogScreens, TheStoredChoiceIsSelectedAndAScreenNotConnectedIsKept) {
    // A stored screen that is not connected gets an entry of its own after the connected ones,
    // which moves the pointer entry from index 3 to 4. Text that names no screen selects the
    // primary one.
    struct Case {
        const char* what;
        const wchar_t* stored;
        int selected;
        std::size_t count;
    } cases[] = {
        {"primary", L"", 0, 4},
        {"second screen", L"2,\\\\.\\DISPLAY2", 2, 4},
        {"by number alone", L"1", 1, 4},
        // The number changed since it was stored (a screen plugged in left of it): its name finds it.
        {"renumbered", L"1,\\\\.\\DISPLAY2", 2, 4},
        {"under the pointer", L"Pointer", 3, 4},
        {"junk", L"xyz", 0, 4},
        {"a screen not connected", L"3,\\\\.\\DISPLAY5", 3, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto entries = ScreenEntries(kTwoScreens, c.stored, true);
        // The selected index is used on this list below, so a wrong length must stop the test.
        ASSERT_EQ(entries.size(), c.count);
        const int selected = ScreenEntryIndex(entries, kTwoScreens, c.stored);
        EXPECT_EQ(selected, c.selected);
        // OK with the selection unchanged stores the same screen.
        Options o;
        o.BarScreen = c.stored;
        OptionsControls controls = ControlsFromOptions(o, 20, true, false);
        // ControlsFromOptions is not given the monitors, so the value of the selected entry is put
        // in by hand, as a choice from the list.
        controls.screen = entries[static_cast<std::size_t>(selected)].value;
        ApplyControls(controls, o, true);
        // Compares the monitor found and not the text, because OK may rewrite the text: a stored 1
        // with the name DISPLAY2 selects the second entry, whose value carries the number 2.
        EXPECT_EQ(BarMonitorIndex(kTwoScreens, ParseScreenChoice(o.BarScreen), ScreenQuery{}),
                  BarMonitorIndex(kTwoScreens, ParseScreenChoice(c.stored), ScreenQuery{}));
    }
    const auto missing = ScreenEntries(kTwoScreens, L"3,\\\\.\\DISPLAY5", false);
    EXPECT_EQ(missing[3].text, L"Bildschirm 3 (nicht angeschlossen)");
    EXPECT_EQ(missing[3].value, L"3,\\\\.\\DISPLAY5");
}

}  // namespace
