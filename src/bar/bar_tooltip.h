#pragma once
#include <windows.h>

#include <string>

#include "bar/mouse_rules.h"
#include "core/program_state.h"
#include "win/tooltip.h"

// The bar's side of its tooltip: the window and the slots of TooltipSlots (slot: the button
// whose text it shows, -2 before the first hover, -1 after hiding).
struct BarTooltip : TooltipSlots {
    HWND window = nullptr;  // owned by the bar window; null until the first text is shown
};

// Shows text for the slot under the pointer, after the tooltip's usual delay from now. The
// first call makes the tooltip (and loads the common controls), so a bar that is never hovered
// never pays for them; the tooltip is kept until the bar goes.
void Show_ToolTip(BarTooltip& tooltip, HWND bar, const std::wstring& text) noexcept;
// Hides the tooltip and forgets its button, so that the next hover sets the text again.
void Hide_ToolTip(BarTooltip& tooltip) noexcept;
// The ToolTip option changed: off hides and switches off a tooltip already made (the bar stops
// updating it, and it must not keep showing its last text on its own); on makes nothing yet.
void SetTooltip(BarTooltip& tooltip, bool wanted) noexcept;

// The bar's main-menu slot explains how to add buttons: the bar holds none and the configuration
// may be changed (not "/noconfig").
bool ExplainsEmptyBar(const ProgramState& state);
// Whether the tooltip follows the pointer: with the ToolTip option, or while the bar explains
// itself (a new user has not seen the options). Otherwise a tip still up from that time (the bar
// just got its first button) is hidden.
bool TooltipFollowsPointer(BarTooltip& tooltip, const ProgramState& state) noexcept;

// How long the first start's balloon stays, unless the bar is clicked before.
inline constexpr UINT kHintBalloonMs = 30000;
// The balloon the first start of an empty bar shows under its main-menu slot; owned by the bar
// window, null while none is shown.
struct HintBalloon {
    HWND window = nullptr;
};
// Shows the balloon with its stem at the screen point tip for kHintBalloonMs, in place of one
// shown before; false when it cannot be made.
bool ShowHintBalloon(HintBalloon& balloon, HWND bar, POINT tip, const std::wstring& title,
                     const std::wstring& text) noexcept;
void HideHintBalloon(HintBalloon& balloon) noexcept;
