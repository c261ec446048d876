#include "launch/execute_rules.h"

#include "launch/path_rules.h"

bool ActivationCycle::Continues(std::wstring_view exeNow, std::int64_t now) const {
    // A search made at second 10 still serves at 15 but not at 16; a time before the search ends
    // the cycle too.
    return open && exe == exeNow && now - searchedAt <= kCycleLifetimeSeconds && now >= searchedAt;
}

void ActivationCycle::Open(std::wstring_view exeNow, std::int64_t now) {
    exe = exeNow;
    windows.clear();
    index = 0;
    searchedAt = now;
    open = true;
}

void ActivationCycle::Close() {
    open = false;
    windows.clear();
    index = 0;
}

std::size_t ActivationCycle::Advance() {
    if (windows.empty()) return 0;
    // Three windows give 1, 2, 3, 1; an index left beyond a shorter list also restarts at 1.
    index = index >= windows.size() ? 1 : index + 1;
    return index;
}

std::wstring SearchableExecutable(std::wstring_view exe) {
    if (exe.empty() || IsBatchFile(exe) || ToLowerText(GetExtension(exe)) != L"exe") return {};
    return std::wstring(exe);
}

std::int32_t ShowCommandOf(std::int32_t style) {
    // Style 103 gives show command 3, while a plain 3 passes through unchanged.
    return style >= kForcedStyleOffset ? style - kForcedStyleOffset : style;
}

ItemStartNeeds NeedsOfItemStart(std::int32_t activate, std::int32_t style, bool newInstance) {
    ItemStartNeeds needs;
    needs.activationSearch = activate == 1 && !newInstance;
    needs.forcedStyle = style >= kForcedStyleOffset;
    return needs;
}

bool IsShellSuccess(std::intptr_t code) {
    return code >= 32 || static_cast<std::int32_t>(static_cast<std::uint32_t>(code)) < 0;
}

void ForcedStyleRequest::Arm(std::wstring_view exeKey, std::int32_t stateNow, std::wstring_view titleNow,
                             std::int64_t now) {
    exe = ToUpperText(exeKey);
    state = stateNow;
    title = titleNow;
    armedAt = now;
    armed = true;
}

void ForcedStyleRequest::Disarm() {
    armed = false;
    exe.clear();
    title.clear();
}

bool ForcedStyleRequest::Expired(std::int64_t now) const {
    // Armed at second 20, a request lives through 34 and has expired at 35.
    return !armed || now - armedAt >= kForcedStyleLifetimeSeconds || now < armedAt;
}

bool ForcedStyleRequest::Matches(std::wstring_view windowExe, bool requestIsBatch) const {
    if (!windowExe.empty() && ToUpperText(windowExe) == exe) return true;
    if (!title.empty() && windowExe.empty()) return true;
    return requestIsBatch;
}

ForcedAction ChooseForcedAction(std::int32_t state, const ForcedTargetFacts& facts) {
    switch (state) {
        case 0:
            return facts.visibleWithArea ? ForcedAction::Hide : ForcedAction::None;
        case 1:
            return facts.minimized || facts.maximized ? ForcedAction::Restore : ForcedAction::None;
        case 2:
            return facts.minimized ? ForcedAction::None : ForcedAction::Minimize;
        case 3:
            return facts.maximized && !facts.hasMaximizeBox ? ForcedAction::None : ForcedAction::Maximize;
        default:
            return ForcedAction::None;
    }
}
