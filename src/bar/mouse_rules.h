#pragma once
// The decisions of the bar's mouse handling that need no window: the press and run filters,
// the tooltip's text and state, the flat-mode hover frame and the pressed look under a held
// button.
#include <cstdint>
#include <string>

#include "core/clsItems.h"

// A mouse-down this soon after the last accepted one is dropped.
inline constexpr std::uint64_t kPressFilterMs = 100;
// An item run this soon after the last run from the bar is dropped.
inline constexpr std::uint64_t kRunFilterMs = 400;

// Time filters of the bar's clicks; ticks in milliseconds that never wrap.
class ClickFilters {
public:
    // True (and the press remembered) unless less than kPressFilterMs passed since the last one.
    bool AcceptPress(std::uint64_t now);
    // True (and the run remembered) when more than kRunFilterMs passed since the last run.
    bool AcceptRun(std::uint64_t now);

private:
    bool m_pressed = false;
    bool m_ran = false;
    std::uint64_t m_lastPress = 0;
    std::uint64_t m_lastRun = 0;
};

// The bar offers nothing to click but its main-menu slot: no button, or separators alone (what a
// first start without settings makes is no button at all).
bool BarHoldsNoButtons(const clsItems& buttons);

// The tooltip's text for slot i of the buttons list: " " + description + " " for an item,
// " Menu " / " Menü " for the main-menu slot (i >= Count), none (empty) for a separator. With
// explainEmptyBar, the main-menu slot of a bar holding no buttons adds the lines that say how to
// add them.
std::wstring TooltipTextFor(const clsItems& buttons, std::int32_t i, bool english, bool explainEmptyBar);

// The tooltip's side of the bar: which slot it shows and which slot was just run (its text must
// not come back before the pointer has left that slot).
struct TooltipSlots {
    std::int32_t slot = -2;       // -2 right after creation, -1 after hiding
    std::int32_t activated = -1;  // -1: the text must be (re)applied
};

struct TooltipStep {
    enum class Action { None, Hide, SwitchOff, Show } action = Action::None;
    std::wstring text;  // for Show
};

// The pointer is over slot i (-1: over no slot) while no slot is pressed; updates the state.
TooltipStep StepTooltip(TooltipSlots& state, const clsItems& buttons, std::int32_t i, bool english,
                        bool explainEmptyBar);

// The flat-mode hover frame for a move over the bar onto slot i.
struct HoverInput {
    std::int32_t raised = -1;   // slot carrying the frame, -1 none
    std::int32_t i = -1;        // slot under the pointer
    std::int32_t pressed = -1;  // PressedIndex
    bool drawnPressed = false;
};
struct HoverChange {
    std::int32_t unraise = -1;  // slot whose frame goes, -1 none
    std::int32_t raise = -1;    // slot that gets the frame, -1 none
};
HoverChange HoverOverBar(const clsItems& buttons, const HoverInput& in);
// The pointer left the bar: the frame that goes (-1 none).
std::int32_t HoverLeftBar(const clsItems& buttons, const HoverInput& in);

// With a slot pressed and the button held: whether the pointer at bar-image x, window y lies
// on the pressed slot (left..right inclusive) and not below the bar.
bool PointerOnPressedSlot(std::int32_t imageX, std::int32_t y, std::int32_t slotLeft, std::int32_t slotRight,
                          std::int32_t barHeight);

// Whether a release runs the pressed slot: over it, above the window's lower edge, an item slot.
bool ReleaseRunsSlot(std::int32_t i, std::int32_t y, std::int32_t windowHeight, std::int32_t pressed,
                     std::int32_t count);
