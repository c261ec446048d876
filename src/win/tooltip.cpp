#include "win/tooltip.h"

#include <commctrl.h>

#include "win/system_library.h"

namespace {

// The tool record as comctl32 5 and 6 both accept it; the full size is refused by version 5.
TTTOOLINFOW ToolRecord() noexcept {
    TTTOOLINFOW info{};
    info.cbSize = TTTOOLINFOW_V2_SIZE;
    return info;
}

}  // namespace

HWND CreateTooltip(HWND bar) noexcept {
    if (!bar) return nullptr;
    // Without the common controls the bar simply has no tooltip.
    auto init = GetProc<decltype(&InitCommonControlsEx)>(CommonControlsLibrary(), "InitCommonControlsEx");
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_BAR_CLASSES};
    if (!init || !init(&classes)) return nullptr;
    HWND tooltip =
        CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, bar, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!tooltip) return nullptr;
    SendMessageW(tooltip, TTM_SETDELAYTIME, TTDT_AUTOPOP, kTooltipAutoPopMs);
    SendMessageW(tooltip, TTM_SETDELAYTIME, TTDT_INITIAL, kTooltipInitialMs);

    TTTOOLINFOW tool = ToolRecord();
    // The tooltip watches the bar's mouse messages itself, so the bar only changes the text.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = bar;
    tool.uId = reinterpret_cast<UINT_PTR>(bar);
    wchar_t blank[] = L" ";
    tool.lpszText = blank;
    if (!SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool))) {
        // A tooltip without its tool could never show anything.
        DestroyWindow(tooltip);
        return nullptr;
    }
    return tooltip;
}

void ActivateTooltip(HWND tooltip, bool on) noexcept {
    if (tooltip) SendMessageW(tooltip, TTM_ACTIVATE, on ? TRUE : FALSE, 0);
}

namespace {

bool UpdateToolText(HWND tooltip, const wchar_t* text) noexcept {
    if (!tooltip) return false;
    TTTOOLINFOW tool = ToolRecord();
    // No text buffer: the control would copy the old text into it without a length.
    tool.lpszText = nullptr;
    if (!SendMessageW(tooltip, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool))) return false;
    tool.lpszText = const_cast<wchar_t*>(text);
    SendMessageW(tooltip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    return true;
}

}  // namespace

void SetTooltipText(HWND tooltip, const std::wstring& text) noexcept {
    if (UpdateToolText(tooltip, text.c_str())) ActivateTooltip(tooltip, true);
}

void HideTooltip(HWND tooltip) noexcept {
    ActivateTooltip(tooltip, false);
    // Wine's control still shows a tip whose delay was running when it was switched off; without
    // a text there is nothing to show.
    wchar_t none[] = L"";
    UpdateToolText(tooltip, none);
}

void SetTooltipWidth(HWND tooltip, int pixels) noexcept {
    if (tooltip) SendMessageW(tooltip, TTM_SETMAXTIPWIDTH, 0, pixels);
}

HWND CreateBalloonTip(HWND owner, const std::wstring& title, const std::wstring& text, POINT tip,
                      int widthPixels) noexcept {
    if (!owner) return nullptr;
    auto init = GetProc<decltype(&InitCommonControlsEx)>(CommonControlsLibrary(), "InitCommonControlsEx");
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_BAR_CLASSES};
    if (!init || !init(&classes)) return nullptr;
    HWND balloon = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                   WS_POPUP | TTS_BALLOON | TTS_NOPREFIX | TTS_ALWAYSTIP | TTS_CLOSE,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
    if (!balloon) return nullptr;
    TTTOOLINFOW tool = ToolRecord();
    // Tracked: shown where it is told and for as long as it is told, not by the pointer.
    tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    tool.hwnd = owner;
    tool.uId = 1;
    tool.lpszText = const_cast<wchar_t*>(text.c_str());
    if (!SendMessageW(balloon, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool))) {
        DestroyWindow(balloon);
        return nullptr;
    }
    SetTooltipWidth(balloon, widthPixels);
    SendMessageW(balloon, TTM_SETTITLEW, TTI_INFO, reinterpret_cast<LPARAM>(title.c_str()));
    SendMessageW(balloon, TTM_TRACKPOSITION, 0, MAKELPARAM(tip.x, tip.y));
    SendMessageW(balloon, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
    return balloon;
}

void RelayPointerToTooltip(HWND tooltip, HWND owner) noexcept {
    POINT pt{};
    if (!tooltip || !owner || !GetCursorPos(&pt)) return;
    MSG msg{};
    msg.hwnd = owner;
    msg.message = WM_MOUSEMOVE;
    msg.pt = pt;
    msg.time = GetMessageTime();
    ScreenToClient(owner, &pt);
    msg.lParam = MAKELPARAM(pt.x, pt.y);
    SendMessageW(tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}

HWND CreateControlTooltip(HWND dialog) noexcept {
    if (!dialog) return nullptr;
    auto init = GetProc<decltype(&InitCommonControlsEx)>(CommonControlsLibrary(), "InitCommonControlsEx");
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_BAR_CLASSES};
    if (!init || !init(&classes)) return nullptr;
    return CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, dialog, nullptr, GetModuleHandleW(nullptr),
                           nullptr);
}

bool AddControlTip(HWND tooltip, HWND control, const std::wstring& text) noexcept {
    if (!tooltip || !control) return false;
    TTTOOLINFOW tool = ToolRecord();
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = GetParent(control);
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = const_cast<wchar_t*>(text.c_str());
    return SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)) != 0;
}
