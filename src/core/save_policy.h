#pragma once
#include <cstdint>
#include <optional>

// When the active settings file is written and what the user is told about it. A save's
// message box runs a modal loop in which the bar's timers keep firing, so a save must never
// start inside another; and a failure must not cost the user's changes or a box per retry.

enum class SaveOutcome {
    Written,  // the file holds the current settings
    Failed,   // it could not be written; the previous file is untouched
    Locked,   // the file is read-only: the user's way to keep a configuration as it is
};

enum class SaveNotice {
    None,
    SaveFailed,      // "Error saving ..."
    ChangesNotKept,  // the file is read-only: changes stay in memory only
};

// Changes still wait to be written after a save that ended so; a later save tries again.
constexpr bool StaysPending(SaveOutcome outcome) { return outcome != SaveOutcome::Written; }

class SaveGate {
public:
    // Claims the one save that may run; false while another runs (its message may be open).
    bool TryBegin();
    // The message the running save must show for its outcome: a failure speaks once per run
    // of failures (a success lets the next failure speak again), the read-only file once per
    // program run.
    SaveNotice NoticeFor(SaveOutcome outcome);
    // Ends the running save, after its message has closed.
    void End() { m_running = false; }
    bool Running() const { return m_running; }

private:
    bool m_running = false;
    bool m_failureTold = false;
    bool m_lockTold = false;
};

// Holds a claimed save for one scope.
class SaveTurn {
public:
    explicit SaveTurn(SaveGate& gate) : m_gate(gate), m_held(gate.TryBegin()) {}
    ~SaveTurn() {
        if (m_held) m_gate.End();
    }
    SaveTurn(const SaveTurn&) = delete;
    SaveTurn& operator=(const SaveTurn&) = delete;
    explicit operator bool() const { return m_held; }

private:
    SaveGate& m_gate;
    bool m_held;
};

// What is known of a file's content without reading it.
struct FileStamp {
    bool exists = false;
    std::uint64_t writeTime = 0;  // the last write, in the system's time units
    std::uint64_t size = 0;
    bool operator==(const FileStamp&) const = default;
};

// Another program wrote the file since this one last read or wrote it. Unknown (never read nor
// written by this program) is no change; nor is a file that is gone, which holds no content to
// take over (its writer may be between removing the old file and renaming the new one).
bool ChangedOutside(const std::optional<FileStamp>& known, const FileStamp& now);

// What the settings file's watch does about the file and the program's own settings.
enum class OutsideStep {
    None,
    Read,         // take the other program's version over: the bar, menus and hotkeys follow it
    Save,         // write the program's own change
    KeepAndSave,  // keep the other program's version beside the file, then write the own change
    CacheOnly,    // the file holds the settings already: only the cache images are written
};

// ownChange: the settings differ from what the file held when it was last read or written.
// outsideChange: ChangedOutside. saveDue: a save was asked for (a change, or pictures to cache);
// otherwise the watch noticed the folder while the program is idle. An own change always wins
// the file, never silently: the other version is kept.
OutsideStep DecideOutsideStep(bool ownChange, bool outsideChange, bool saveDue);
