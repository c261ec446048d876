#include "input/paste.h"

#include <timeapi.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "input/system_key_names.h"
#include "win/clipboard.h"
#include "win/input_send.h"
#include "win/message_box.h"
#include "win/system_library.h"
#include "win/win_handles.h"
#include "win/window_utils.h"

namespace {

// Integrity level of an ordinary user's program, assumed for this one when its own cannot be read.
constexpr std::uint32_t kMediumIntegrity = 0x2000;

ClipboardCopy CopyRuleOf(std::uint32_t format) {
    switch (HowToKeepFormat(format)) {
        case ClipboardKeep::Memory:
            return ClipboardCopy::Memory;
        case ClipboardKeep::EnhMetafile:
            return ClipboardCopy::EnhMetafile;
        case ClipboardKeep::Lost:
            break;
    }
    return ClipboardCopy::None;
}

// The flags pass unchanged because kKeyEventExtended and kKeyEventUp equal KEYEVENTF_EXTENDEDKEY
// (1) and KEYEVENTF_KEYUP (2).
void Send(const KeyEvent& e) { SendKeyEvent(e.vk, e.scan, e.flags); }

// The 1 ms timer resolution for the duration, so that the short sleeps of the pacing are short.
class FineTimer {
public:
    FineTimer() {
        m_begin = GetProc<decltype(&timeBeginPeriod)>(MultimediaLibrary(), "timeBeginPeriod");
        m_end = GetProc<decltype(&timeEndPeriod)>(MultimediaLibrary(), "timeEndPeriod");
        // Both functions must be present, since each timeBeginPeriod needs a timeEndPeriod with
        // the same period; otherwise neither is called.
        if (m_begin && m_end) m_begin(1);
    }
    ~FineTimer() {
        if (m_begin && m_end) m_end(1);
    }
    FineTimer(const FineTimer&) = delete;
    FineTimer& operator=(const FineTimer&) = delete;

private:
    decltype(&timeBeginPeriod) m_begin = nullptr;
    decltype(&timeEndPeriod) m_end = nullptr;
};

// Runs the target at high priority while a paced script types, and back at normal afterwards.
class RaisedPriority {
public:
    explicit RaisedPriority(HWND target) {
        DWORD processId = 0;
        if (!target || !GetWindowThreadProcessId(target, &processId)) return;
        m_process.reset(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_SET_INFORMATION, FALSE, processId));
        // Only a process at normal priority is raised, so setting normal again in the destructor
        // restores what it had.
        if (m_process && GetPriorityClass(m_process.get()) == NORMAL_PRIORITY_CLASS)
            m_raised = SetPriorityClass(m_process.get(), HIGH_PRIORITY_CLASS) != 0;
    }
    ~RaisedPriority() {
        if (m_raised) SetPriorityClass(m_process.get(), NORMAL_PRIORITY_CLASS);
    }
    RaisedPriority(const RaisedPriority&) = delete;
    RaisedPriority& operator=(const RaisedPriority&) = delete;

private:
    UniqueKernelHandle m_process;
    bool m_raised = false;
};

// The keys of the grey block (and the right-hand modifiers): sent without the extended flag they
// would be their keypad twins, which a held Shift turns back into plain movement.
bool IsExtendedKey(std::uint16_t vk) {
    // The range 0x21 to 0x28 covers Page Up, Page Down, End, Home and the four arrows.
    return (vk >= VK_PRIOR && vk <= VK_DOWN) || vk == VK_INSERT || vk == VK_DELETE || vk == VK_LWIN ||
           vk == VK_RWIN || vk == VK_APPS || vk == VK_DIVIDE || vk == VK_NUMLOCK || vk == VK_RCONTROL ||
           vk == VK_RMENU;
}
void PressKeyDown(std::uint16_t vk) {
    const auto key = static_cast<std::uint8_t>(vk);
    SendKeyEvent(key, static_cast<std::uint8_t>(KeyScanCode(key)), IsExtendedKey(vk) ? KEYEVENTF_EXTENDEDKEY : 0);
}
void PressKeyUp(std::uint16_t vk) {
    const auto key = static_cast<std::uint8_t>(vk);
    SendKeyEvent(key, static_cast<std::uint8_t>(KeyScanCode(key)),
                 (IsExtendedKey(vk) ? KEYEVENTF_EXTENDEDKEY : 0) | KEYEVENTF_KEYUP);
}

LRESULT SendWithin(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, std::uint32_t timeoutMs = kTargetResponseMs) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(wnd, msg, wp, lp, SMTO_ABORTIFHUNG, timeoutMs, &result)) return 0;
    return static_cast<LRESULT>(result);
}

// Answers this thread's messages (the pasted text is rendered in them) until the condition holds
// or the tick count reaches the deadline; false at the deadline or when the program is to end.
template <typename Condition>
bool PumpUntil(Condition condition, ULONGLONG deadline) {
    while (!condition()) {
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE,
                                  static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, kPastePollMs)),
                                  QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                return false;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return true;
}

// The waits of one script. They answer this thread's messages, so that the bar's menu, hotkeys and
// close work while a script types; a wait is false, at once, when the script is to stop: asked from
// one of those messages, or by the program's quit (posted again for its loop, and stop set).
class ScriptWaits {
public:
    explicit ScriptWaits(bool& stop) : m_stop(stop) {}

    bool For(std::uint32_t ms) {
        using namespace std::chrono;
        const auto start = steady_clock::now();
        // Between the pacing's short pauses the queue is looked at only now and then: each look
        // costs the typing a little.
        if (ms >= kScriptWaitSliceMs || start - m_lastAnswer >= milliseconds(kScriptAnswerEveryMs)) {
            if (!Answer()) return false;
            m_lastAnswer = start;
        }
        if (ms < kScriptWaitSliceMs) {
            // As exact as the timer resolution makes it; a message meanwhile waits for a later pause.
            Sleep(ms);
            return !m_stop;
        }
        const auto deadline = start + milliseconds(ms);
        for (auto now = start; now < deadline; now = steady_clock::now()) {
            const auto left = ceil<milliseconds>(deadline - now).count();
            MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(std::min<long long>(left, kScriptWaitSliceMs)),
                                        QS_ALLINPUT, MWMO_INPUTAVAILABLE);
            if (!Answer()) return false;
        }
        m_lastAnswer = steady_clock::now();
        return true;
    }

private:
    bool Answer() {
        // A window that keeps a message coming (an unvalidated paint) must not hold the wait forever.
        constexpr int kMessagesPerPass = 100;
        MSG msg;
        for (int n = 0; n < kMessagesPerPass && !m_stop && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                m_stop = true;
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        return !m_stop;
    }

    bool& m_stop;
    std::chrono::steady_clock::time_point m_lastAnswer{};
};

class BusyFlag {
public:
    explicit BusyFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    ~BusyFlag() { m_flag = false; }
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;

private:
    bool& m_flag;
};

}  // namespace

void PostTextAsChars(HWND window, std::wstring_view text) { PostCharsW(window, text); }

void WaitForTargetIdle(HWND window) {
    if (!window) return;
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    WaitForResponse(window);
    if (processId == 0 || processId == GetCurrentProcessId()) return;
    // If the process cannot be opened, the idle wait is skipped and only the response wait has
    // been done.
    UniqueKernelHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | SYNCHRONIZE, FALSE, processId));
    if (process) WaitForInputIdle(process.get(), kTargetIdleMs);
}

void PasteSender::InitSpecialKeys(bool english) { m_keys = ::InitSpecialKeys(english); }

// With all three bits set this sends three groups and takes about 40 ms (3 × 10 + 10). Clearing
// the bits makes a further call send nothing and only pause, as happens when a menu paste reaches
// its own release.
void PasteSender::ReleaseModifierKeys() {
    for (const auto& group : HotkeyModifierKeyUps(m_hotkeyModifiers)) {
        for (const KeyEvent& e : group) Send(e);
        Sleep(kModifierReleasePauseMs);
    }
    m_hotkeyModifiers = 0;
    Sleep(kModifierReleasePauseMs);
}

bool PasteSender::InputCanReach(HWND target, std::wstring_view text) {
    // With its own level unknown, this program counts as 0x2000: a target at 0x2000 is reached,
    // one at 0x3000 is not.
    if (SimulatedInputArrives(WindowIntegrityLevel(target), OwnIntegrityLevel().value_or(kMediumIntegrity)))
        return true;
    PutTextToClipboard(m_env.owner, text);
    ShowMessage(m_env.owner, InputBlockedMessage(WindowText(target), m_env.english), MB_ICONEXCLAMATION | MB_OK);
    return false;
}

PasteResult PasteSender::RunClipboardItem(const Item& item, PasteTrigger trigger) {
    if (m_busy) {
        if (m_typing && trigger == PasteTrigger::Hotkey && m_typedItem == item) {
            StopKeystrokes();
            return PasteResult::Stopped;
        }
        return PasteResult::Filtered;
    }
    const PastePlan plan = PlanPaste(item.Activate, trigger);
    if (plan.releaseAllModifiersFirst) {
        m_hotkeyModifiers = kAllHotkeyModifiers;
        ReleaseModifierKeys();
        Sleep(kMenuReleasePauseMs);
        Send(kRightButtonUp);
    }
    if (plan.rememberForeground && m_env.foreground) m_env.foreground->SetLast(CurrentForeground());
    switch (plan.mode) {
        case PasteMode::ViaClipboard:
            return PasteViaClipboard(item.Path);
        case PasteMode::Keystrokes: {
            m_typedItem = item;
            const PasteResult result = SendKeystrokes(item.Path);
            m_typedItem.reset();
            return result;
        }
        case PasteMode::ClipboardOnly:
            break;
    }
    PutTextToClipboard(m_env.owner, item.Path);
    return PasteResult::ClipboardOnly;
}

PasteResult PasteSender::PasteViaClipboard(std::wstring_view text) {
    if (m_busy || !m_filter.Accept(GetTickCount64())) return PasteResult::Filtered;
    const BusyFlag busy(m_busy);
    HWND target = m_env.foreground ? m_env.foreground->Last() : nullptr;
    if (!target) target = CurrentForeground();
    if (!InputCanReach(target, text)) return PasteResult::Blocked;

    SavedClipboard saved = SavedClipboard::Take(m_env.owner, CopyRuleOf, kClipboardOwnerAnswerMs);
    // The text is only promised on the clipboard: the user's formats come back once the target
    // has taken it, however late it reads, and not before.
    const std::unique_ptr<ClipboardTextOffer> offer = ClipboardTextOffer::Offer(std::wstring(text));
    if (!offer) {
        m_filter.Ended(GetTickCount64());
        return PasteResult::ClipboardBusy;
    }
    for (int i = 0; i < kForegroundWaitTries && CurrentForeground() != target; ++i) Sleep(kForegroundWaitMs);

    HWND focus = FocusedWindow();
    const LRESULT lines = focus ? SendWithin(focus, EM_GETLINECOUNT, 0, 0) : 0;
    DWORD reader = 0;
    GetWindowThreadProcessId(focus ? focus : target, &reader);
    const ULONGLONG takeDeadline = GetTickCount64() + kPasteTakeTimeoutMs;
    // While the paste message is waited for, this thread answers the target's render request.
    switch (ChoosePasteRoute(lines, WindowClassName(focus), m_hotkeyModifiers, m_env.isWin95)) {
        case PasteRoute::EditMessage:
            WaitForResponse(focus);
            Sleep(kEditPastePauseMs);
            SendWithin(focus, WM_PASTE, 0, 0, kPasteTakeTimeoutMs);
            break;
        case PasteRoute::MessageAfterRelease:
            WaitForResponse(target);
            ReleaseModifierKeys();
            SendWithin(focus, WM_PASTE, 0, 0, kPasteTakeTimeoutMs);
            WaitForResponse(target);
            break;
        case PasteRoute::CtrlV:
            WaitForResponse(target);
            ReleaseModifierKeys();
            // Not waited for with the target's input idle: a target reading the clipboard from its
            // key handling waits for this thread to render the text.
            for (const KeyEvent& e : kCtrlVEvents) Send(e);
            break;
    }
    // A target that never asks gets the bound; a program that empties the clipboard meanwhile
    // (the user copying) keeps it.
    PumpUntil([&] { return offer->TakenBy(reader) || offer->Replaced(); }, takeDeadline);
    const ULONGLONG releaseDeadline = GetTickCount64() + kClipboardReleaseWaitMs;
    PumpUntil(
        [&] {
            if (offer->Replaced()) return true;
            if (!OpenClipboard(m_env.owner)) return false;
            EmptyClipboard();
            saved.PutBackOpen();
            CloseClipboard();
            return true;
        },
        releaseDeadline);
    // A paste blocks for longer than the filter's time: a hotkey repeated meanwhile waits in the
    // queue and must be filtered from the end of this one.
    m_filter.Ended(GetTickCount64());
    return PasteResult::Sent;
}

PasteResult PasteSender::SendKeystrokes(std::wstring_view text) {
    if (m_busy) return PasteResult::Filtered;
    const BusyFlag busy(m_busy);
    const BusyFlag typing(m_typing);
    m_stopTyping = false;
    HWND target = FocusedWindow();
    if (!InputCanReach(target ? target : CurrentForeground(), text)) return PasteResult::Blocked;
    const bool keepCr = WindowClassName(target) == L"MozillaWindowClass";
    const KeystrokeScript script = ParseKeystrokeScript(text, m_keys, keepCr);
    RaisedPriority priority(script.paced ? target : nullptr);
    ReleaseModifierKeys();
    FineTimer fine;

    HWND focusAtTab = nullptr;
    bool pause = false;
    std::uint8_t held = 0;  // the modifiers the script holds down now
    ScriptWaits waits(m_stopTyping);
    const auto wait = [&waits](std::uint32_t ms) { return waits.For(ms); };
    // Stopped: what the script holds goes up, the rest is not typed.
    const auto stopped = [&held] {
        for (const KeyEvent& e : HeldModifierKeyUps(held)) Send(e);
        return PasteResult::Stopped;
    };
    // A character goes to the focused window; with no window to post to, to whatever has the
    // keyboard.
    const auto typeChars = [&target](std::wstring_view chars) {
        if (!target || !PostCharsW(target, chars)) SendUnicodeText(chars);
    };
    const auto endOfStep = [&target, &wait] {
        if (!wait(kKeySettleMs)) return false;
        WaitForTargetIdle(target);
        return true;
    };
    const auto afterToken = [&target, &pause] {
        if (HWND now = FocusedWindow()) target = now;
        pause = true;
    };
    for (std::size_t s = 0; s < script.steps.size(); ++s) {
        const ScriptStep& step = script.steps[s];
        if (!wait(0)) return stopped();
        if (pause && step.kind != ScriptStep::Kind::Release) {
            pause = false;
            if (!wait(kPauseAfterBraceStepMs)) return stopped();
        }
        switch (step.kind) {
            case ScriptStep::Kind::Text: {
                const bool braceFollows = s + 1 < script.steps.size() &&
                                          script.steps[s + 1].kind != ScriptStep::Kind::Text &&
                                          script.steps[s + 1].kind != ScriptStep::Kind::Release;
                const std::wstring_view chars = step.text;
                for (std::size_t i = 0; i < chars.size();) {
                    const bool pair = i + 1 < chars.size() && chars[i] >= 0xD800 && chars[i] <= 0xDBFF;
                    const std::size_t len = pair ? 2 : 1;
                    if (script.paced) {
                        if (!wait(0)) return stopped();
                        WaitForTargetIdle(target);
                    }
                    typeChars(chars.substr(i, len));
                    i += len;
                    if (i == chars.size() && braceFollows) {
                        WaitForTargetIdle(target);
                        if (!wait(kPauseBeforeBraceStepMs)) return stopped();
                    }
                    if (!endOfStep()) return stopped();
                }
                break;
            }
            case ScriptStep::Kind::Delay:
                if (!wait(step.delayMs)) return stopped();
                afterToken();
                break;
            case ScriptStep::Kind::Key:
            case ScriptStep::Kind::Hold: {
                WaitForTargetIdle(target);
                if (step.vk == kVkTab) focusAtTab = FocusedWindow();
                PressKeyDown(step.vk);
                if (step.kind == ScriptStep::Kind::Key)
                    PressKeyUp(step.vk);
                else
                    held |= step.modifiers;
                if (!wait(kKeySettleMs)) return stopped();
                // After a Tab the next step waits until the focus has moved on.
                for (int i = 0; i < kTabFocusPolls && focusAtTab && FocusedWindow() == focusAtTab; ++i)
                    if (!wait(kTabFocusPollMs)) return stopped();
                afterToken();
                if (step.kind == ScriptStep::Kind::Key && !endOfStep()) return stopped();
                break;
            }
            case ScriptStep::Kind::Toggle:
                WaitForTargetIdle(target);
                if (step.vk != 0 && ToggleKeyOn(static_cast<std::uint8_t>(step.vk)) != step.on) {
                    PressKeyDown(step.vk);
                    PressKeyUp(step.vk);
                }
                afterToken();
                if (!endOfStep()) return stopped();
                break;
            case ScriptStep::Kind::Release:
                for (const KeyEvent& e : HeldModifierKeyUps(step.modifiers)) Send(e);
                held &= static_cast<std::uint8_t>(~step.modifiers);
                if (!endOfStep()) return stopped();
                break;
        }
    }
    return PasteResult::Sent;
}
