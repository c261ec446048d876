#pragma once
#include <windows.h>

// Makes the edit field offer the file names and addresses that begin with what is typed, as the
// system's run box does. Needs COM on the thread (the program's OLE session). False when the
// system has no completion (Wine's is a stub); the field then works as before.
bool CompleteFileNamesAndAddresses(HWND edit) noexcept;
