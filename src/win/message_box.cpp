/*
 * Shows messages under the program's title and turns system error codes into text for them.
 */
#include "win/message_box.h"

#include <string>

#include "version.h"

int ShowMessage(HWND owner, std::wstring_view text, UINT flags) {
    std::wstring copy(text);
    return MessageBoxW(owner, copy.c_str(), QIKO_PROGRAM_TITLE_W, flags | MB_SETFOREGROUND);
}

std::wstring SystemErrorText(unsigned long error) {
    wchar_t* buffer = nullptr;
    // The system allocates the text, hence the address of buffer and the LocalFree below.
    // Placeholders such as %1 stay as they are, because no arguments are passed.
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = n && buffer ? std::wstring(buffer, n) : L"Error " + std::to_wstring(error);
    if (buffer) LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r')) text.pop_back();
    return text;
}
