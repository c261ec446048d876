#include "win/ole_session.h"

#include <windows.h>
#include <ole2.h>

OleSession::OleSession() noexcept : m_active(SUCCEEDED(OleInitialize(nullptr))) {}

OleSession::~OleSession() {
    if (m_active) OleUninitialize();
}
