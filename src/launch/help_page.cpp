#include "launch/help_page.h"

#include <shellapi.h>

#include "core/help_topics.h"
#include "core/texts.h"
#include "win/message_box.h"

bool OpenHelpPage(HWND owner, const std::wstring& appPath, int topic, bool english) {
    const std::wstring page = appPath + L"\\" + HelpPagePath(topic, english);
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(owner, L"open", page.c_str(), nullptr, appPath.c_str(), SW_SHOWNORMAL));
    if (result > 32) return true;
    ShowMessage(owner, std::wstring(Text(TextId::HelpNotOpened, english)) + page, MB_ICONEXCLAMATION | MB_OK);
    return false;
}
