#pragma once
// The screen's DPI (Wine's LogPixels) for the programs a test starts.
#include <windows.h>

namespace e2e {

// The DPI for the programs started while it lives; 96 again afterwards.
class ScreenDpi {
public:
    explicit ScreenDpi(DWORD dpi) { m_set = Write(dpi); }
    ~ScreenDpi() { Write(96); }
    ScreenDpi(const ScreenDpi&) = delete;
    ScreenDpi& operator=(const ScreenDpi&) = delete;
    bool set() const { return m_set; }

private:
    static bool Write(DWORD dpi) {
        return RegSetKeyValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"LogPixels", REG_DWORD, &dpi,
                               sizeof dpi) == ERROR_SUCCESS;
    }
    bool m_set = false;
};

}  // namespace e2e
