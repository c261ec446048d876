#include "core/apps_theme.h"

bool IsColourSetChange(const wchar_t* area) noexcept {
    return area != nullptr && std::wstring_view(area) == kColourSetChangeArea;
}
