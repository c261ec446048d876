#pragma once

// Dispatches the messages waiting for this thread, so that a long step lets the window answer.
// A quit request is posted again for the message loop it belongs to.
void DoEvents();
