#pragma once
#include <array>
#include <cstdint>
#include <functional>

// The windows the user worked in most recently, newest first, as opaque handles.
class RecentForeground {
public:
    static constexpr std::size_t kSize = 8;
    using Handle = std::uintptr_t;

    // Puts the window first; a window already listed moves up instead of taking two places.
    void Remember(Handle window);
    void Clear() { m_windows.fill(0); }
    // The newest entry becomes none; the older ones stay.
    void ForgetFirst() { m_windows[0] = 0; }
    // The first entry that still passes the test; 0 when none does.
    Handle Last(const std::function<bool(Handle)>& stillAWindow) const;
    Handle First() const { return m_windows[0]; }

private:
    std::array<Handle, kSize> m_windows{};
};
