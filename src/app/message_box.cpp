/*
 * Shows a message box in front, copying the text because a view need not end in a null.
 */
#include "app/message_box.h"

#include <string>

#include "version.h"

int ShowMessage(HWND owner, std::wstring_view text, UINT flags) {
    std::wstring copy(text);
    return MessageBoxW(owner, copy.c_str(), QIKO_PRODUCT_NAME_W, flags | MB_SETFOREGROUND);
}
