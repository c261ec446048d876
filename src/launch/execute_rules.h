#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The rules of the item executor that need no window: which running window a repeated press
// activates, and what a forced window state does to a window.

// How long a search for running windows stays valid, and how long a forced state waits for
// its window, in whole seconds since the program started.
inline constexpr std::int64_t kCycleLifetimeSeconds = 5;
inline constexpr std::int64_t kForcedStyleLifetimeSeconds = 15;
// Style values from this offset on also force the state on the program's window.
inline constexpr std::int32_t kForcedStyleOffset = 100;

// The windows of the last search for a running instance; repeated presses step through them.
struct ActivationCycle {
    std::wstring exe;                     // the executable searched for (empty: searched by title)
    std::vector<std::uintptr_t> windows;  // the candidates, first found first
    std::size_t index = 0;                // 1-based index of the window activated last, 0 before the first
    std::int64_t searchedAt = 0;          // seconds since start
    bool open = false;

    // The cycle can go on for this executable: open, same executable, searched at most five
    // seconds ago.
    bool Continues(std::wstring_view exeNow, std::int64_t now) const;
    // Starts a new search: remembers the executable and the time, forgets the candidates.
    void Open(std::wstring_view exeNow, std::int64_t now);
    void Close();
    // Moves to the next candidate, wrapping from the last to the first; the 1-based index of
    // the window to activate, 0 when there are no candidates.
    std::size_t Advance();
};

// The executable a search for running windows can use: empty for a batch file or anything
// whose extension is not "exe" (any case), since their windows belong to some other program.
std::wstring SearchableExecutable(std::wstring_view exe);

// The show command handed to the shell for an item's style.
std::int32_t ShowCommandOf(std::int32_t style);

// The shell accepted the start: 32 or more, or negative when read as a signed 32-bit number.
bool IsShellSuccess(std::intptr_t code);

// What running an item asks of its command line before the start, so that each piece is done
// once and only where it is used: the search for a running instance (Activate 1, unless a new
// instance is asked for) and the forced window state (styles from 100 on) both need the program
// behind the command line, and so its split; a plain start splits the line only for the start.
struct ItemStartNeeds {
    bool activationSearch = false;
    bool forcedStyle = false;
    bool ProgramLookup() const { return activationSearch || forcedStyle; }
};
ItemStartNeeds NeedsOfItemStart(std::int32_t activate, std::int32_t style, bool newInstance);

// The window state to force on a just-started program's window.
struct ForcedStyleRequest {
    std::wstring exe;        // upper-cased short path of the program
    std::int32_t state = 0;  // 0 hidden, 1 normal, 2 minimized, 3 maximized
    std::wstring title;
    std::int64_t armedAt = 0;  // seconds since start
    bool armed = false;

    void Arm(std::wstring_view exeKey, std::int32_t stateNow, std::wstring_view titleNow, std::int64_t now);
    void Disarm();
    // Not armed, or armed fifteen seconds ago or longer.
    bool Expired(std::int64_t now) const;
    // The window's program is the requested one: same executable, or no executable for it while
    // the request has a title, or any window when a batch file was started (a console hosts it).
    bool Matches(std::wstring_view windowExe, bool requestIsBatch) const;
};

// What the forced state needs to know of its target window.
struct ForcedTargetFacts {
    bool visibleWithArea = false;
    bool minimized = false;
    bool maximized = false;  // WS_MAXIMIZE
    bool hasMaximizeBox = false;
};

enum class ForcedAction { None, Hide, Restore, Minimize, Maximize };

// What the requested state does to the window as it is now; None when it already has it.
ForcedAction ChooseForcedAction(std::int32_t state, const ForcedTargetFacts& facts);
