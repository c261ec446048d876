#include "bar/bar_tooltip.h"

#include "bar/frm_buttons.h"
#include "core/dpi_scale.h"
#include "core/lists.h"
#include "core/texts.h"
#include "win/dpi.h"

namespace {

// Wide enough for the hint's longest line at 96 DPI; the tooltip's lines wrap beyond it.
constexpr int kHintWidthPx = 460;

int HintWidth(HWND bar) noexcept {
    return Scale(kHintWidthPx, WindowDpi(bar));
}

// The balloon's own timer, on the balloon window; its procedure is called directly, so the
// tooltip's window procedure (with timers of its own) never sees it.
constexpr UINT_PTR kHintBalloonTimer = 0x51C0;

void CALLBACK EndHintBalloon(HWND balloon, UINT, UINT_PTR timer, DWORD) noexcept {
    KillTimer(balloon, timer);
    DestroyWindow(balloon);
}

}  // namespace

void Show_ToolTip(BarTooltip& tooltip, HWND bar, const std::wstring& text) noexcept {
    // A tooltip destroyed with an earlier bar window is made again for this one.
    if (tooltip.window && !IsWindow(tooltip.window)) tooltip.window = nullptr;
    if (!tooltip.window) tooltip.window = CreateTooltip(bar);
    if (!tooltip.window) return;
    // The hint has lines of its own; a description is one line however long.
    SetTooltipWidth(tooltip.window, text.find(L'\n') != std::wstring::npos ? HintWidth(bar) : -1);
    SetTooltipText(tooltip.window, text);
    // A tooltip that was off, or made just now, has not seen the move that brought the pointer
    // here: its delay starts with this one.
    RelayPointerToTooltip(tooltip.window, bar);
}

void Hide_ToolTip(BarTooltip& tooltip) noexcept {
    HideTooltip(tooltip.window);
    tooltip.slot = -1;
}

void SetTooltip(BarTooltip& tooltip, bool wanted) noexcept {
    if (!wanted) Hide_ToolTip(tooltip);
}

bool ExplainsEmptyBar(const ProgramState& state) {
    return !state.NoConfig && BarHoldsNoButtons(state.Lists[kButtonList]);
}

bool TooltipFollowsPointer(BarTooltip& tooltip, const ProgramState& state) noexcept {
    if (state.Opt.ToolTip || ExplainsEmptyBar(state)) return true;
    if (tooltip.window && tooltip.slot != -1) Hide_ToolTip(tooltip);
    return false;
}

bool ShowHintBalloon(HintBalloon& balloon, HWND bar, POINT tip, const std::wstring& title,
                     const std::wstring& text) noexcept {
    HideHintBalloon(balloon);
    balloon.window = CreateBalloonTip(bar, title, text, tip, HintWidth(bar));
    if (!balloon.window) return false;
    SetTimer(balloon.window, kHintBalloonTimer, kHintBalloonMs, &EndHintBalloon);
    return true;
}

void HideHintBalloon(HintBalloon& balloon) noexcept {
    if (balloon.window && IsWindow(balloon.window)) DestroyWindow(balloon.window);
    balloon.window = nullptr;
}

void frmButtons::OfferFirstUseHint() {
    if (!m_wnd || m_state.Opt.FirstHintShown || !ExplainsEmptyBar(m_state)) return;
    RECT window{};
    if (!GetWindowRect(m_wnd, &window)) return;
    const std::int32_t menuSlot = Buttons().Count();
    const POINT tip{window.left + WindowX((ButtonLeft(menuSlot) + ButtonRight(menuSlot)) / 2), window.bottom};
    const bool english = m_state.IsEnglish;
    if (!ShowHintBalloon(m_hintBalloon, m_wnd, tip, std::wstring(Text(TextId::FirstUseHintTitle, english)),
                         std::wstring(Text(TextId::FirstUseHint, english))))
        return;
    // Once per settings file: the mark is saved with it.
    m_state.Opt.FirstHintShown = true;
    RequestSave();
}
