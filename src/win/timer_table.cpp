/*
 * Keeps a list of timers by key and has the platform run them. Creating, changing and enabling a
 * timer all end in Start, which stores the platform's id in the entry, and an id of 0 marks an
 * entry whose timer is not running. A key must be created before the other calls have any effect
 * on it.
 */
#include "win/timer_table.h"

#include <algorithm>
#include <new>
#include <utility>

TimerTable::Entry* TimerTable::Find(std::uintptr_t key) noexcept {
    auto it =
        std::find_if(m_entries.begin(), m_entries.end(), [key](const Entry& e) { return e.key == key; });
    return it == m_entries.end() ? nullptr : &*it;
}

const TimerTable::Entry* TimerTable::Find(std::uintptr_t key) const noexcept {
    return const_cast<TimerTable*>(this)->Find(key);
}

void TimerTable::Start(Entry& entry) noexcept {
    entry.id = m_platform.Start(entry.intervalMs, entry.key);
}

void TimerTable::Stop(Entry& entry) noexcept {
    // The id is zeroed before the platform is called, so a second Stop on the same entry does
    // nothing.
    if (entry.id != 0) m_platform.Stop(std::exchange(entry.id, 0));
}

std::uintptr_t TimerTable::CreateTimer(std::uint32_t intervalMs, std::uintptr_t key,
                                       std::uintptr_t context) noexcept {
    if (Find(key)) return 0;
    // The entry goes in before the timer starts, so a timer that fires at once finds itself.
    try {
        m_entries.push_back({0, key, intervalMs, context});
    } catch (const std::bad_alloc&) {
        return 0;
    }
    Entry& entry = m_entries.back();
    Start(entry);
    // A 0 here means the platform did not start the timer; the entry stays, so EnableTimer can try
    // again while another CreateTimer is refused.
    return entry.id;
}

std::uintptr_t TimerTable::ChangeInterval(std::uintptr_t key, std::uint32_t intervalMs) noexcept {
    Entry* entry = Find(key);
    if (!entry) return 0;
    Stop(*entry);
    entry->intervalMs = intervalMs;
    Start(*entry);
    return entry->id;
}

void TimerTable::DeleteTimer(std::uintptr_t key) noexcept {
    Entry* entry = Find(key);
    if (!entry) return;
    Stop(*entry);
    // The distance from the first element is the index, 2 for the third entry; later entries move
    // down in order, so pointers to them go stale.
    m_entries.erase(m_entries.begin() + (entry - m_entries.data()));
}

void TimerTable::DisableTimer(std::uintptr_t key) noexcept {
    if (Entry* entry = Find(key)) Stop(*entry);
}

std::uintptr_t TimerTable::EnableTimer(std::uintptr_t key) noexcept {
    Entry* entry = Find(key);
    if (!entry) return 0;
    Stop(*entry);
    Start(*entry);
    return entry->id;
}

void TimerTable::StopAll() noexcept {
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) Stop(*it);
    m_entries.clear();
}

std::uintptr_t TimerTable::TimerId(std::uintptr_t key) const noexcept {
    const Entry* entry = Find(key);
    return entry ? entry->id : 0;
}

std::uint32_t TimerTable::Interval(std::uintptr_t key) const noexcept {
    const Entry* entry = Find(key);
    return entry ? entry->intervalMs : 0;
}

std::uintptr_t TimerTable::Context(std::uintptr_t key) const noexcept {
    const Entry* entry = Find(key);
    return entry ? entry->context : 0;
}
