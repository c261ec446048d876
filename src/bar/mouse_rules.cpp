#include "bar/mouse_rules.h"

#include "bar/geometry.h"
#include "core/texts.h"

bool ClickFilters::AcceptPress(std::uint64_t now) {
    // A dropped press leaves m_lastPress alone, so fast clicking still gets through: after a press
    // at 0, one at 99 is dropped and one at 100 accepted.
    if (m_pressed && now - m_lastPress < kPressFilterMs) return false;
    m_pressed = true;
    m_lastPress = now;
    return true;
}

bool ClickFilters::AcceptRun(std::uint64_t now) {
    // Here the bound itself is still dropped: 400 after the last run fails, 401 passes.
    if (m_ran && now - m_lastRun <= kRunFilterMs) return false;
    m_ran = true;
    m_lastRun = now;
    return true;
}

namespace {

bool IsSeparatorSlot(const clsItems& buttons, std::int32_t i) {
    return i >= 0 && i < buttons.Count() && IsBarSeparatorText(buttons.At(i).Desc);
}

// A frame stays where there is none, on a separator, and on the slot shown pressed.
bool FrameCanGo(const clsItems& buttons, const HoverInput& in) {
    return in.raised != -1 && !IsSeparatorSlot(buttons, in.raised) && !(in.raised == in.pressed && in.drawnPressed);
}

}  // namespace

bool BarHoldsNoButtons(const clsItems& buttons) {
    for (std::int32_t i = 0; i < buttons.Count(); ++i)
        if (!IsSeparatorSlot(buttons, i)) return false;
    return true;
}

std::wstring TooltipTextFor(const clsItems& buttons, std::int32_t i, bool english, bool explainEmptyBar) {
    if (i < 0) return {};
    if (i >= buttons.Count()) {
        std::wstring text(Text(TextId::MenuWord, english));
        if (explainEmptyBar && BarHoldsNoButtons(buttons)) {
            text += L"\r\n";
            text += Text(TextId::FirstUseHint, english);
        }
        return text;
    }
    if (IsSeparatorSlot(buttons, i)) return {};
    return L" " + buttons.At(i).Desc + L" ";
}

TooltipStep StepTooltip(TooltipSlots& state, const clsItems& buttons, std::int32_t i, bool english,
                        bool explainEmptyBar) {
    TooltipStep step;
    if (i == -1) {
        step.action = TooltipStep::Action::Hide;
        state.slot = -1;
        return step;
    }
    if (i == state.slot) return step;
    if (i != state.activated) {
        state.activated = -1;
        if (IsSeparatorSlot(buttons, i)) {
            step.action = TooltipStep::Action::SwitchOff;
        } else {
            step.action = TooltipStep::Action::Show;
            step.text = TooltipTextFor(buttons, i, english, explainEmptyBar);
        }
    }
    state.slot = i;
    return step;
}

HoverChange HoverOverBar(const clsItems& buttons, const HoverInput& in) {
    HoverChange change;
    if (in.i == in.raised) return change;
    if (FrameCanGo(buttons, in)) change.unraise = in.raised;
    if (in.pressed == -1 && !in.drawnPressed && in.i >= 0 && in.i <= buttons.Count() &&
        !IsSeparatorSlot(buttons, in.i))
        change.raise = in.i;
    return change;
}

std::int32_t HoverLeftBar(const clsItems& buttons, const HoverInput& in) {
    return FrameCanGo(buttons, in) ? in.raised : -1;
}

bool PointerOnPressedSlot(std::int32_t imageX, std::int32_t y, std::int32_t slotLeft, std::int32_t slotRight,
                          std::int32_t barHeight) {
    return imageX >= slotLeft && imageX <= slotRight && y <= barHeight;
}

bool ReleaseRunsSlot(std::int32_t i, std::int32_t y, std::int32_t windowHeight, std::int32_t pressed,
                     std::int32_t count) {
    // Without i >= 0, a release over no slot with none pressed would match as -1 == -1; i < count
    // leaves out the main-menu slot.
    return y < windowHeight && i == pressed && i >= 0 && i < count;
}
