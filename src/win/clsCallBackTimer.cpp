#include "win/clsCallBackTimer.h"

std::uintptr_t clsCallBackTimer::Win32Timers::Start(std::uint32_t intervalMs, std::uintptr_t key) noexcept {
    // Without a window the system picks the id; the procedure is called from DispatchMessage.
    return SetTimer(nullptr, 0, intervalMs, reinterpret_cast<TIMERPROC>(key));
}

void clsCallBackTimer::Win32Timers::Stop(std::uintptr_t id) noexcept {
    KillTimer(nullptr, id);
}

UINT_PTR clsCallBackTimer::CreateTimer(UINT intervalMs, TIMERPROC callback, void* context) noexcept {
    if (!callback || m_table.Contains(Key(callback))) return 0;
    if (context) {
        try {
            m_contexts.emplace_back(Key(callback), context);
        } catch (...) {
            return 0;  // out of memory: no timer without its context
        }
    }
    const UINT_PTR id = m_table.CreateTimer(intervalMs, Key(callback));
    if (!m_table.Contains(Key(callback)) && context) m_contexts.pop_back();
    return id;
}

void* clsCallBackTimer::Context(TIMERPROC callback) const noexcept {
    for (const auto& [key, context] : m_contexts)
        if (key == Key(callback)) return context;
    return nullptr;
}

UINT_PTR clsCallBackTimer::ChangeInterval(TIMERPROC callback, UINT intervalMs) noexcept {
    return m_table.ChangeInterval(Key(callback), intervalMs);
}

void clsCallBackTimer::DeleteTimer(TIMERPROC callback) noexcept {
    m_table.DeleteTimer(Key(callback));
    std::erase_if(m_contexts, [&](const auto& entry) { return entry.first == Key(callback); });
}

void clsCallBackTimer::DisableTimer(TIMERPROC callback) noexcept {
    m_table.DisableTimer(Key(callback));
}

UINT_PTR clsCallBackTimer::EnableTimer(TIMERPROC callback) noexcept {
    return m_table.EnableTimer(Key(callback));
}

constinit clsCallBackTimer CallBackTimers;
