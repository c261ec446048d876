#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/program_state.h"
#include "launch/execute_rules.h"
#include "win/foreground.h"

// The window the executor's failure boxes belong to and that it restacks (the bar), and how the
// foreground goes back to the user's program after such a box. Empty: boxes of their own.
struct LaunchOwner {
    HWND window = nullptr;
    std::function<void()> restoreForeground;
};

// Runs the program's items: starts their command lines, steps through the windows of running
// instances, and forces the requested state on a just-started program's window.
class Launcher {
public:
    // Reads the lists, paths, language, system flags and start time of the state; forgets the
    // history's windows before a failure box.
    Launcher(const ProgramState& state, ForegroundHistory& foreground) noexcept
        : m_state(state), m_foreground(foreground) {}
    Launcher(const Launcher&) = delete;
    Launcher& operator=(const Launcher&) = delete;

    // Runs item index of the list: brings a running instance to the front when the item asks for
    // it and newInstance is false, else starts its command line, arming the forced window state
    // for styles of 100 and more. Works on its own copy of the item; a separator or a missing item
    // does nothing.
    void ExecuteItem(const LaunchOwner& owner, int list, int index, bool newInstance);
    // Starts a command line through the shell. The command line and working folder come back as
    // used (expanded; the Windows folder for a missing folder). True when the shell accepted it;
    // otherwise the user was told why.
    bool ExecuteCommand(const LaunchOwner& owner, std::wstring& commandLine, std::wstring& workingFolder,
                        std::int32_t& style, const std::wstring& title);
    // Activates the next window of a running instance of exe (or, when exe is no searchable
    // program, a window with the title); exe comes back empty when it cannot be searched for.
    // True when a window was activated.
    bool ActivateRunningProgram(const std::wstring& title, std::wstring& exe);
    // Forces the requested state on the just-started program's window once it becomes the
    // foreground window; called on every window creation or activation.
    void ApplyForcedStyle();

    // Forgets the running windows found last, so that the next press searches anew.
    void CloseActivationCycle() { m_cycle.Close(); }
    const ActivationCycle& Cycle() const noexcept { return m_cycle; }
    const ForcedStyleRequest& ForcedStyle() const noexcept { return m_forced; }

private:
    // A command line already split into the file to open and its arguments.
    struct SplitLine {
        std::wstring file, arguments;
    };
    // ExecuteCommand, taking the split when the caller made it already (the line and folder
    // then come as that split left them); null splits here.
    // button names the bar's button being run (null otherwise): its failure box then says which
    // one failed and where to correct it.
    bool StartCommand(const LaunchOwner& owner, std::wstring& commandLine, std::wstring& workingFolder,
                      std::int32_t& style, const std::wstring& title, const SplitLine* split,
                      const std::wstring* button);
    void PrepareFailureBox(const LaunchOwner& owner);
    std::int64_t SecondsSinceStart() const;

    const ProgramState& m_state;
    ForegroundHistory& m_foreground;
    ActivationCycle m_cycle;
    ForcedStyleRequest m_forced;
    HWND m_lastExamined = nullptr;  // the foreground window the forced state last looked at
};

// The text for a shell error code: 31 the missing association, 0 to 30 the system's message
// (its trailing line break kept), anything else empty.
std::wstring GetErrorText(std::intptr_t code, bool english);
// The failure text of a start, for a button (null: none) with its name before it and what to do
// after it.
std::wstring StartFailureText(const std::wstring& reason, const std::wstring* button, bool english);
// Whole seconds since the program started.
std::int64_t SecondsSince(const StartClock& start);
