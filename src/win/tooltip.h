#pragma once
#include <windows.h>

#include <string>

// Delays of the bar's tooltip, in milliseconds.
inline constexpr int kTooltipAutoPopMs = 20000;
inline constexpr int kTooltipInitialMs = 600;

// A tooltip window with one tool covering the whole bar window (text " "); owned by the bar,
// so the system destroys it with the bar. Null when it cannot be made.
HWND CreateTooltip(HWND bar) noexcept;
// Switches the tooltip on or off; off also hides a tip that is showing.
void ActivateTooltip(HWND tooltip, bool on) noexcept;
// Gives the tooltip's one tool the text and switches the tooltip on.
void SetTooltipText(HWND tooltip, const std::wstring& text) noexcept;
// Switches the tooltip off and takes its text away, so that a delay already running shows
// nothing either; SetTooltipText brings both back.
void HideTooltip(HWND tooltip) noexcept;

// The widest a tip may be, in pixels, before its lines wrap; it also makes the tooltip keep the
// text's own line breaks. -1: one line of any width.
void SetTooltipWidth(HWND tooltip, int pixels) noexcept;

// A balloon with a title and text whose stem points at the screen point tip, owned by owner (the
// system destroys it with the owner) and shown at once; it stays until destroyed. Null when it
// cannot be made.
HWND CreateBalloonTip(HWND owner, const std::wstring& title, const std::wstring& text, POINT tip,
                      int widthPixels) noexcept;

// Hands the tooltip a mouse move at the pointer over owner, so that it starts its delay from
// here; a tooltip switched on again had ignored the moves before.
void RelayPointerToTooltip(HWND tooltip, HWND owner) noexcept;

// A tooltip for a dialog's controls, owned by the dialog (destroyed with it); null when the
// common controls are missing. AddControlTip gives one control its text (kept as given, blanks
// included); false when the tooltip refused it.
HWND CreateControlTooltip(HWND dialog) noexcept;
bool AddControlTip(HWND tooltip, HWND control, const std::wstring& text) noexcept;
