#pragma once
// The decisions of drag and drop on the bar that need no window: where a drop lands, what a
// drag over the bar shows and reports, what the end of a button's drag changes, which parts of
// the bar image a move or a copy shifts, the item a dropped file, address or shell item becomes,
// and the text a dragged button offers.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bar/geometry.h"
#include "core/item.h"

// Drop effects as the platform counts them.
inline constexpr std::uint32_t kEffectNone = 0;
inline constexpr std::uint32_t kEffectCopy = 1;
inline constexpr std::uint32_t kEffectMove = 2;
inline constexpr std::uint32_t kEffectCopyOrMove = 3;

// More dropped entries than this are refused as a whole.
inline constexpr std::int32_t kMaxDroppedEntries = 100;
// More than this show the wait cursor while they become items.
inline constexpr std::int32_t kWaitCursorEntries = 10;
// The pointer must leave the press point by more than this (either way) to start a drag.
inline constexpr std::int32_t kDragStartDistance = 3;
// A dropped path longer than this is not taken: the older file functions cannot open it.
inline constexpr std::size_t kMaxDroppedPath = 260;
// A description made from a path keeps at most this many characters of it.
inline constexpr std::size_t kPathDescriptionChars = 40;

// The slot boundary nearest to window x: the first slot i (0 ... Count + 1) for which
// x + scrollOffset + 1 <= left(i) + width(i) / 2; Count + 1 (into the main menu) when none is.
std::int32_t DropIndexAt(const SlotTable& slots, std::int32_t scrollOffset, std::int32_t x);

// What the data dragged over the bar offers.
enum class DragData {
    None,      // nothing the bar takes (foreign text, unknown formats)
    Entries,   // files, addresses or shell items that can become buttons
    Text,      // text: the bar's own button when a button drag is under way
};

struct DragOverInput {
    bool noConfig = false;        // the configuration is locked (/noconfig)
    DragData data = DragData::None;
    std::int32_t entries = 0;     // how many entries (DragData::Entries)
    bool internalDrag = false;    // a button of this bar is being dragged
    bool ctrl = false;            // Ctrl is held
    bool noPosition = false;      // x and y are both 0 (the pointer left, or no place reported)
    std::int32_t index = 0;       // DropIndexAt for the pointer
    std::int32_t pressedIndex = -1;
};

// What persists from one drag-over to the next.
struct DragOverState {
    std::int32_t target = -1;            // the drop position of the last drag-over
    std::uint32_t lastEffect = kEffectNone;
};

enum class MarkerStep { Remove, Set };

struct DragOverResult {
    std::uint32_t effect = kEffectNone;
    bool restoreBar = false;   // slide the bar in, scroll at the edges, restart the timers
    bool entriesSeen = false;  // the last drag-over time with entries becomes now
    // Marker changes in their order; Set shows it at the state's target.
    std::vector<MarkerStep> marker;
};

// One drag-over event: the effect to report and the marker's changes; updates the state.
// markerSlot is the slot the marker is shown at now (-1 none).
DragOverResult DragOverSteps(const DragOverInput& in, DragOverState& state, std::int32_t markerSlot);

// Whether a mouse move starts the drag of the pressed button.
struct DragStartInput {
    bool leftHeld = false;
    bool noDragDropSource = false;
    bool startedThisPress = false;  // a drag already ran during this press
    std::int32_t downX = -1, downY = -1;
    std::int32_t x = 0, y = 0;
    std::int32_t barHeight = 20;
    std::int32_t slotAtX = -1;
    std::int32_t pressedSlot = -1;
};
bool DragStarts(const DragStartInput& in);

// What the end of a button's drag changes.
struct Completion {
    enum class Kind { Nothing, Remove, Copy, Move } kind = Kind::Nothing;
    std::int32_t from = -1;
    std::int32_t to = -1;
};
// effect as the drag loop returned it; internalDrag: the drag was the bar's own; ctrl at the drop.
Completion CompleteDrag(std::uint32_t effect, bool internalDrag, bool ctrl, std::int32_t source, std::int32_t target);

// Where Button_Move puts the item: to itself when to <= count (one less when moving right,
// since the source's removal shifts the later slots); nullopt for the main menu (to > count).
std::optional<std::int32_t> MoveDestination(std::int32_t from, std::int32_t to, std::int32_t count);

// A copy of width pixels of the bar image from srcX to dstX.
struct ImageCopy {
    std::int32_t srcX = 0;
    std::int32_t width = 0;
    std::int32_t dstX = 0;
    bool operator==(const ImageCopy&) const = default;
};
// The copies from a snapshot of the bar image that move a slot of width w from xFrom to xTo
// (its left after the move): the slot itself, then the slots in between, shifted by w.
std::vector<ImageCopy> MoveImageCopies(std::int32_t xFrom, std::int32_t w, std::int32_t xTo);
// The copies that make room at xTo for a copy of the slot at xFrom (width w) in a row of
// rowEnd pixels before the copy: the part from xTo on moves right by w (from a snapshot), then
// the slot's picture (saved before) goes to xTo.
std::vector<ImageCopy> CopyImageCopies(std::int32_t xFrom, std::int32_t w, std::int32_t xTo, std::int32_t rowEnd);

// The text a dragged button offers: description, command line and working folder, each
// followed by CR LF.
std::wstring DragText(const Item& item);

// What turning a dropped file into an item asks of the system.
class DroppedFileSystem {
public:
    virtual ~DroppedFileSystem() = default;
    // The file or folder exists now.
    virtual bool Exists(const std::wstring& path) = 0;
    // The description a command line gets (the program's or file's name); may be empty.
    virtual std::wstring Description(const std::wstring& path) = 0;
    // The folder holding the path.
    virtual std::wstring ParentFolder(const std::wstring& path) = 0;
    struct Shortcut {
        std::wstring target, workingFolder, arguments;
        std::int32_t showCommand = 1;
    };
    // The shortcut's fields (expanded); nothing when the file is no readable shortcut.
    virtual std::optional<Shortcut> ReadShortcut(const std::wstring& path) = 0;
};

// The item a dropped file (a shortcut: the program it starts) becomes, with the icon field
// given; nothing when the path is empty, too long or gone.
std::optional<Item> ItemFromDroppedFile(const std::wstring& path, const std::wstring& iconField,
                                        DroppedFileSystem& sys);
// The item a dropped address becomes.
Item ItemFromAddress(const std::wstring& address, const std::wstring& title, const std::wstring& iconField);
// The item a shell item without a file system path becomes, opened by its parsing name.
Item ItemFromShellName(const std::wstring& parsingName, const std::wstring& displayName,
                       const std::wstring& iconField);
// The command line that opens a shell item by its desktop parsing name: an app of the
// applications folder by "shell:AppsFolder\", everything else by the name itself ("::{...}").
std::wstring ShellItemCommandLine(const std::wstring& parsingName);
// The text as one line (blanks and line ends trimmed off both ends); nothing when it is empty
// or holds a line break inside (an address dragged as text is one line).
std::optional<std::wstring> SingleLineText(std::wstring_view text);
// The description of a command line: the system's, else its first characters.
std::wstring DescriptionOrPath(const std::wstring& description, const std::wstring& path);
