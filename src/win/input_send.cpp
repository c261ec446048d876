/*
 * Sends keys and characters to other windows and answers questions about keys, focus and integrity
 * levels. SendKeyEvent and SendUnicodeText feed the system's input stream, which goes wherever the
 * focus is, while PostCharsW puts characters straight into one window's message queue. The
 * integrity queries all come down to ProcessIntegrityLevel, which reads the level from the
 * process's token.
 */
#include "win/input_send.h"

#include <vector>

#include "win/win_handles.h"

bool SendKeyEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = scan;
    // Other flags are dropped, since KEYEVENTF_UNICODE or KEYEVENTF_SCANCODE would change what wVk
    // and wScan mean.
    input.ki.dwFlags = flags & (KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP);
    return SendInput(1, &input, sizeof input) == 1;
}

std::size_t SendUnicodeText(std::wstring_view text) {
    std::size_t sent = 0;
    for (wchar_t c : text) {
        INPUT pair[2]{};
        for (INPUT& input : pair) {
            input.type = INPUT_KEYBOARD;
            // With KEYEVENTF_UNICODE the scan field carries the UTF-16 unit and wVk must stay 0.
            input.ki.wScan = c;
            input.ki.dwFlags = KEYEVENTF_UNICODE;
        }
        pair[1].ki.dwFlags |= KEYEVENTF_KEYUP;
        // Down and up go in one call so that no other input comes between them; a unit counts only
        // when both were taken.
        if (SendInput(2, pair, sizeof(INPUT)) != 2) break;
        ++sent;
    }
    return sent;
}

bool PostCharsW(HWND window, std::wstring_view text) {
    // The repeat count 1 and scan code 1 that the keyboard would give a typed character.
    constexpr LPARAM kTypedOnce = 0x10001;
    // A null window would post to this thread's own queue.
    if (!window) return false;
    for (wchar_t c : text)
        if (!PostMessageW(window, WM_CHAR, static_cast<WPARAM>(c), kTypedOnce)) return false;
    return true;
}

HWND FocusedWindow() {
    HWND foreground = GetForegroundWindow();
    if (!foreground) return nullptr;
    GUITHREADINFO info{sizeof info};
    // GetFocus would see only the calling thread's own focus, so the foreground thread is asked by
    // its id.
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(foreground, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

std::uint32_t KeyScanCode(std::uint8_t vk) { return MapVirtualKeyW(vk, MAPVK_VK_TO_VSC); }

std::wstring SystemKeyNameText(std::int32_t lParam) {
    wchar_t buffer[64] = {};
    const int length = GetKeyNameTextW(lParam, buffer, static_cast<int>(std::size(buffer)));
    return length > 0 ? std::wstring(buffer, static_cast<std::size_t>(length)) : std::wstring();
}

std::wstring UserDecimalSeparator() {
    wchar_t buffer[8] = {};
    const int length = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, static_cast<int>(std::size(buffer)));
    // The length includes the closing NUL: "," is reported as 2 and one character is kept, while 0
    // means failure.
    return length > 1 ? std::wstring(buffer, static_cast<std::size_t>(length - 1)) : std::wstring();
}

bool ToggleKeyOn(std::uint8_t vk) { return (GetKeyState(vk) & 1) != 0; }

std::optional<std::uint32_t> ProcessIntegrityLevel(DWORD processId) {
    UniqueKernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process) return std::nullopt;
    HANDLE rawToken = nullptr;
    if (!OpenProcessToken(process.get(), TOKEN_QUERY, &rawToken)) return std::nullopt;
    UniqueKernelHandle token(rawToken);
    DWORD size = 0;
    // This call is meant to fail and only reports the size, as the label is followed by a SID of
    // varying length.
    GetTokenInformation(token.get(), TokenIntegrityLevel, nullptr, 0, &size);
    if (size == 0) return std::nullopt;
    std::vector<BYTE> buffer(size);
    if (!GetTokenInformation(token.get(), TokenIntegrityLevel, buffer.data(), size, &size)) return std::nullopt;
    PSID sid = reinterpret_cast<TOKEN_MANDATORY_LABEL*>(buffer.data())->Label.Sid;
    if (!sid || !IsValidSid(sid)) return std::nullopt;
    const UCHAR count = *GetSidSubAuthorityCount(sid);
    if (count == 0) return std::nullopt;
    // The level is the SID's last sub-authority: S-1-16-8192 has just one, at index 0, and gives
    // 0x2000.
    return static_cast<std::uint32_t>(*GetSidSubAuthority(sid, count - 1u));
}

std::optional<std::uint32_t> OwnIntegrityLevel() { return ProcessIntegrityLevel(GetCurrentProcessId()); }

std::optional<std::uint32_t> WindowIntegrityLevel(HWND window) {
    DWORD processId = 0;
    if (!window || !GetWindowThreadProcessId(window, &processId) || processId == 0) return std::nullopt;
    return ProcessIntegrityLevel(processId);
}
