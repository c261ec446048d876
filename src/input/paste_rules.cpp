/*
 * Turns an item's setting, the modifier bits, a clipboard format or an integrity level into a
 * choice that the sender carries out. PlanPaste settles what comes before the paste, and
 * ChoosePasteRoute how the text goes in once the focus is known. Only PasteFilter keeps state
 * between calls.
 */
#include "input/paste_rules.h"

#include "core/texts.h"

PasteMode PasteModeOf(std::uint8_t activate) {
    switch (activate) {
        case 1:
            return PasteMode::ViaClipboard;
        case 2:
            return PasteMode::Keystrokes;
        default:
            return PasteMode::ClipboardOnly;
    }
}

PastePlan PlanPaste(std::uint8_t activate, PasteTrigger trigger) {
    PastePlan plan;
    plan.mode = PasteModeOf(activate);
    const bool intoWindow = plan.mode != PasteMode::ClipboardOnly;
    plan.rememberForeground = trigger == PasteTrigger::Hotkey && intoWindow;
    plan.releaseAllModifiersFirst = trigger == PasteTrigger::Menu;
    return plan;
}

std::vector<std::vector<KeyEvent>> HotkeyModifierKeyUps(std::uint32_t mods) {
    const std::uint32_t extUp = kKeyEventExtended | kKeyEventUp;
    std::vector<std::vector<KeyEvent>> groups;
    // Bits 5 (Shift 4 and Alt 1) give two groups of two key-ups, Shift first; 0 gives no groups.
    if (mods & 4) groups.push_back({{kVkShift, 0x2A, kKeyEventUp}, {kVkShift, 0x36, extUp}});
    if (mods & 2) groups.push_back({{kVkControl, 0x1D, kKeyEventUp}, {kVkControl, 0x1D, extUp}});
    if (mods & 1) groups.push_back({{kVkMenu, 0x38, kKeyEventUp}, {kVkMenu, 0x38, extUp}});
    return groups;
}

PasteRoute ChoosePasteRoute(std::int64_t editLineCount, std::wstring_view focusClass, std::uint32_t mods,
                            bool isWin95) {
    // Rich edit controls answer the line count too, so the class name is needed to keep
    // RichEdit20A and RichEdit20W off this route.
    if (editLineCount != 0 && !focusClass.starts_with(L"RichEdit20")) return PasteRoute::EditMessage;
    if (mods == 1 && isWin95) return PasteRoute::MessageAfterRelease;
    return PasteRoute::CtrlV;
}

bool PasteFilter::Accept(std::uint64_t now) {
    // After a paste at 1000, one at 1099 is refused and one at 1100 accepted. A refusal leaves
    // m_last alone, so repeated tries do not prolong the wait.
    if (m_last && now - *m_last < kPasteFilterMs) return false;
    m_last = now;
    return true;
}

ClipboardKeep HowToKeepFormat(std::uint32_t format) {
    switch (format) {
        case 2:     // bitmap object
        case 3:     // old-style metafile picture
        case 9:     // palette object
        case 0x80:  // owner display
        case 0x82:  // display bitmap
        case 0x83:  // display metafile picture
            return ClipboardKeep::Lost;
        case 14:    // enhanced metafile
        case 0x8E:  // display enhanced metafile
            return ClipboardKeep::EnhMetafile;
        default:
            break;
    }
    // Must follow the switch, because 2, 3, 9 and 14 lie inside this range.
    if (format >= 1 && format <= 17) return ClipboardKeep::Memory;  // texts, DIB, DIBV5, file lists, locale …
    if (format == 0x81) return ClipboardKeep::Memory;                // display text
    if (format >= 0xC000 && format <= 0xFFFF) return ClipboardKeep::Memory;  // registered by name
    return ClipboardKeep::Lost;
}

bool SimulatedInputArrives(std::optional<std::uint32_t> targetIntegrity, std::uint32_t ownIntegrity) {
    // Equal levels pass.
    return !targetIntegrity || *targetIntegrity <= ownIntegrity;
}

std::wstring InputBlockedMessage(std::wstring_view windowTitle, bool english) {
    std::wstring text(Text(TextId::InputBlockedBefore, english));
    text += windowTitle;
    text += Text(TextId::InputBlockedAfter, english);
    return text;
}
