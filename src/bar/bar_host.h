#pragma once
#include <windows.h>

#include "win/foreground.h"

class frmButtons;

// What the bar asks of the program that owns it. The program hands it to frmButtons; the
// bar calls it from its window procedure and timers, never the other way round.
class BarHost {
public:
    // The bar window is being created: the start sequence; false stops the creation.
    virtual bool Created(frmButtons& bar) = 0;
    // The bar window closes (a close request or the end of the session): the shutdown.
    virtual void Closing() = 0;
    // A WM_HOTKEY at the bar window.
    virtual void Hotkey(WPARAM id, LPARAM lp) = 0;
    // The program was activated.
    virtual void Activated() = 0;
    // A top-level window was created or activated somewhere.
    virtual void WindowNotification(HWND window, bool fromLibrary) = 0;
    // A click on button slot i asks to run its item.
    virtual void RunSlot(int i, bool newInstance) = 0;
    // Pending settings are to be written now.
    virtual void SaveNow() = 0;
    // The windows the user worked in, to hand the focus back to.
    virtual ForegroundHistory& Foreground() = 0;
    // A save is running, perhaps waiting in its message box.
    virtual bool SaveRunning() const = 0;
    // The pointer left the bar.
    virtual void PointerLeft() = 0;

protected:
    ~BarHost() = default;
};
