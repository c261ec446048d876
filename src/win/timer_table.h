#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// What the timer table needs from the system: timers that call back a key.
class TimerPlatform {
public:
    virtual ~TimerPlatform() = default;
    // Starts a timer that calls the procedure named by key; its id, 0 when it did not start.
    virtual std::uintptr_t Start(std::uint32_t intervalMs, std::uintptr_t key) noexcept = 0;
    virtual void Stop(std::uintptr_t id) noexcept = 0;
};

// Timers keyed by their procedure, at most one entry per procedure, in the order they were made.
// Every operation on a key that is not in the table does nothing and answers 0.
class TimerTable {
public:
    constexpr explicit TimerTable(TimerPlatform& platform) noexcept : m_platform(platform) {}
    // Stops every running timer, last entry first.
    ~TimerTable() { StopAll(); }
    TimerTable(const TimerTable&) = delete;
    TimerTable& operator=(const TimerTable&) = delete;

    // Appends and starts a timer; 0 (and nothing changes) when the key is already in the table.
    // The context is kept with the entry for the procedure to find (its object, its window).
    std::uintptr_t CreateTimer(std::uint32_t intervalMs, std::uintptr_t key,
                               std::uintptr_t context = 0) noexcept;
    // Stores the new interval and starts the timer afresh; the new id.
    std::uintptr_t ChangeInterval(std::uintptr_t key, std::uint32_t intervalMs) noexcept;
    // Stops the timer and removes its entry.
    void DeleteTimer(std::uintptr_t key) noexcept;
    // Stops the timer but keeps the entry (id 0) for a later EnableTimer.
    void DisableTimer(std::uintptr_t key) noexcept;
    // Starts the timer afresh with its stored interval, stopping it first when it runs; the new id.
    std::uintptr_t EnableTimer(std::uintptr_t key) noexcept;
    std::uintptr_t RestartTimer(std::uintptr_t key) noexcept { return EnableTimer(key); }
    // Stops every running timer, last entry first, and empties the table.
    void StopAll() noexcept;

    std::size_t Count() const noexcept { return m_entries.size(); }
    bool Contains(std::uintptr_t key) const noexcept { return Find(key) != nullptr; }
    // The id of the key's running timer; 0 when it is stopped or absent.
    std::uintptr_t TimerId(std::uintptr_t key) const noexcept;
    // The interval last set for the key; 0 when absent.
    std::uint32_t Interval(std::uintptr_t key) const noexcept;
    // The context the key's entry was made with; 0 when absent.
    std::uintptr_t Context(std::uintptr_t key) const noexcept;

private:
    struct Entry {
        std::uintptr_t id;
        std::uintptr_t key;
        std::uint32_t intervalMs;
        std::uintptr_t context;
    };
    Entry* Find(std::uintptr_t key) noexcept;
    const Entry* Find(std::uintptr_t key) const noexcept;
    void Start(Entry& entry) noexcept;
    void Stop(Entry& entry) noexcept;

    TimerPlatform& m_platform;
    std::vector<Entry> m_entries;
};
