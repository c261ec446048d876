#pragma once

// OLE on the calling thread for the owner's lifetime (drag and drop and the shell's objects need
// it). Uninitialises only what its own initialisation counted, so a failed start undoes nothing.
// Lives and dies on one thread.
class OleSession {
public:
    OleSession() noexcept;
    ~OleSession();
    OleSession(const OleSession&) = delete;
    OleSession& operator=(const OleSession&) = delete;

    // OleInitialize succeeded (S_OK, or S_FALSE when the thread had it already).
    bool Active() const noexcept { return m_active; }

private:
    bool m_active = false;
};
