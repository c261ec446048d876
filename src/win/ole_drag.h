#pragma once
// OLE drag and drop for a window: a drop target, a drop source and a data object offering text,
// each a small COM object that sees only a narrow sink of its owner. Every method is noexcept,
// checks its out-pointers and runs its body through the callback guard; a call after the owner
// disconnected it is answered with E_UNEXPECTED.
#include <windows.h>
#include <ole2.h>

#include <functional>
#include <string>
#include <vector>

#include "win/com_ptr.h"
#include "win/win_handles.h"

// A shell item that has no file system path (an app of the Start menu, a Control Panel item).
struct DroppedShellItem {
    std::wstring parsingName;  // its desktop-absolute parsing name ("::{...}\...")
    std::wstring displayName;
    std::vector<BYTE> idList;  // its absolute item id list, for its icon
};

// What the data dragged over a window offers.
struct DragPayload {
    std::vector<std::wstring> files;       // CF_HDROP, or shell items with a path
    std::vector<DroppedShellItem> shellItems;
    std::vector<std::wstring> addresses;   // the URL formats browsers offer
    bool hasText = false;                  // CF_UNICODETEXT or CF_TEXT
    std::wstring text;
    std::size_t EntryCount() const noexcept { return files.size() + shellItems.size() + addresses.size(); }
};

// Reads the data object: files (CF_HDROP, else the shell's item id list), shell items without a
// path, addresses ("UniformResourceLocatorW" or its ANSI form) and text. Empty for null.
DragPayload ReadDragPayload(IDataObject* data);

// The shell's small and large icon of a dropped shell item; null icons when it gives none.
struct ShellItemIcons {
    UniqueIcon small;
    UniqueIcon large;
};
ShellItemIcons ReadShellItemIcons(const DroppedShellItem& item);

// What a drop target asks of its owner. Points are screen pixels, keys the MK_ flags; the
// effects returned are cut to what the source allows. May throw: the target guards it.
class DropTargetSink {
public:
    virtual DWORD DragEnter(const DragPayload& data, DWORD keys, POINT screen) = 0;
    virtual DWORD DragOver(DWORD keys, POINT screen) = 0;
    virtual void DragLeave() = 0;
    virtual DWORD Drop(const DragPayload& data, DWORD keys, POINT screen) = 0;

protected:
    ~DropTargetSink() = default;
};

// A drop target whose owner can cut it off: once disconnected (the owner is gone), every call
// is answered with E_UNEXPECTED.
class OwnedDropTarget : public IDropTarget {
public:
    virtual void Disconnect() noexcept = 0;
};
// Makes a drop target for the window; null when out of memory. The system's drag-image helper
// shows the source's picture over the window where the system has one.
ComPtr<OwnedDropTarget> MakeDropTarget(DropTargetSink& sink, HWND window);

// The window as a drop target from Register on until Revoke (or the end of this owner), which
// comes before the window goes.
class DropTargetRegistration {
public:
    DropTargetRegistration() noexcept = default;
    ~DropTargetRegistration();
    DropTargetRegistration(const DropTargetRegistration&) = delete;
    DropTargetRegistration& operator=(const DropTargetRegistration&) = delete;
    // True when the window accepts drops now.
    bool Register(HWND window, DropTargetSink& sink);
    void Revoke() noexcept;
    // The registered target, for tests that drive it directly; null when none.
    IDropTarget* Target() const noexcept;

private:
    HWND m_window = nullptr;
    ComPtr<OwnedDropTarget> m_target;
};

// What a drop source asks of its owner while its drag runs. May throw: the source guards it.
class DropSourceSink {
public:
    // The effect the pointer's place would have now.
    virtual void GiveFeedback(DWORD effect) = 0;

protected:
    ~DropSourceSink() = default;
};

class OwnedDropSource : public IDropSource {
public:
    virtual void Disconnect() noexcept = 0;
};
// A drop source that drops when the left button is let go and cancels on Escape.
ComPtr<OwnedDropSource> MakeDropSource(DropSourceSink& sink);

// A data object offering text as CF_UNICODETEXT and CF_TEXT; it also keeps what others set on
// it (the drag-image helper's formats). Null when out of memory.
ComPtr<IDataObject> MakeTextDataObject(std::wstring text);

// Runs a drag: the system's drag loop by default; tests put their own loop in place.
using DragLoop = std::function<DWORD(IDataObject* data, IDropSource* source, DWORD allowed)>;
// The system's loop (DoDragDrop): the effect the drop had, 0 when it was cancelled or failed.
DWORD SystemDragLoop(IDataObject* data, IDropSource* source, DWORD allowed);

// Shows the picture (a 32-bit bitmap, which the helper takes over when it succeeds) under the
// pointer during the drag of data, the pointer at offset in it. False where the system has no
// drag-image helper.
bool SetDragImage(IDataObject* data, UniqueBitmap picture, SIZE size, POINT offset);
