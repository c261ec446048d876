#include "core/save_policy.h"

bool SaveGate::TryBegin() {
    if (m_running) return false;
    m_running = true;
    return true;
}

SaveNotice SaveGate::NoticeFor(SaveOutcome outcome) {
    switch (outcome) {
        case SaveOutcome::Written:
            m_failureTold = false;
            return SaveNotice::None;
        case SaveOutcome::Failed:
            // Outcomes Failed, Failed, Written, Failed give SaveFailed, None, None, SaveFailed;
            // Locked keeps its own flag and leaves this one alone.
            if (m_failureTold) return SaveNotice::None;
            m_failureTold = true;
            return SaveNotice::SaveFailed;
        case SaveOutcome::Locked:
            if (m_lockTold) return SaveNotice::None;
            m_lockTold = true;
            return SaveNotice::ChangesNotKept;
    }
    return SaveNotice::None;
}

bool ChangedOutside(const std::optional<FileStamp>& known, const FileStamp& now) {
    return known && now.exists && now != *known;
}

OutsideStep DecideOutsideStep(bool ownChange, bool outsideChange, bool saveDue) {
    if (outsideChange) return ownChange ? (saveDue ? OutsideStep::KeepAndSave : OutsideStep::None) : OutsideStep::Read;
    if (!saveDue) return OutsideStep::None;
    return ownChange ? OutsideStep::Save : OutsideStep::CacheOnly;
}
