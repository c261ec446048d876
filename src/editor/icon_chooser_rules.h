#pragma once
// The icon chooser's rules that need no window: icon numbers and references, the strip's cells,
// scrolling and selection, and the composition of icons in the preview.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dpi_scale.h"
#include "core/icon_field.h"

// Icon numbers: 1 ... 200 the built-in icons, 200 + k the k-th icon file, 0 none. IconSel also
// takes these values for the program's icon and for a composition in the preview.
inline constexpr std::int32_t kNoIcon = 0;
inline constexpr std::int32_t kProgramIcon = -2;
inline constexpr std::int32_t kComposedIcon = -3;

// The strip's geometry at 96 DPI: its width, a cell's width and where an icon sits in its cell.
inline constexpr int kChooserStripWidth = 266;
inline constexpr int kChooserStripHeight = 24;
inline constexpr int kCellWidth = 22;
inline constexpr int kCellIconLeft = 4;
inline constexpr int kFrameTop = (kChooserStripHeight - kCellWidth) / 2;
inline constexpr int kCellIconTop = kFrameTop + 3;

// The icon files of the Icons folder, numbered in this order: sorted without regard to case, as
// a sorted list box sorts them.
void SortIconFileNames(std::vector<std::wstring>& names);

// The icon references by number: entry N <= 200 is "**NN" (two digits at least), entry 200 + k
// the k-th file name; entry 0 is empty.
class IconNames {
public:
    explicit IconNames(std::vector<std::wstring> files = {});
    std::int32_t IconMax() const noexcept { return kBuiltInIconCount + FileCount(); }
    std::int32_t FileCount() const noexcept { return static_cast<std::int32_t>(m_files.size()); }
    // The reference of icon N; empty for 0 and numbers beyond IconMax.
    std::wstring Reference(std::int32_t number) const;
    // A file added at the end: its number.
    std::int32_t Add(std::wstring file);
    // The first icon file whose name is exactly the reference (case counts): its number; 0 when
    // there is none.
    std::int32_t FindExact(std::wstring_view reference) const;
    // The icon an item's field chooses as the dialog opens: "**" and a number (read as a leading
    // number, rounded), else the first icon file of that name in any case; 0 when it names
    // nothing there is.
    std::int32_t NumberForField(std::wstring_view field) const;

private:
    std::vector<std::wstring> m_files;
};

// The reference of built-in icon N as the chooser writes it: "**05", "**57", "**123".
std::wstring BuiltInReference(std::int32_t number);

// The cells the strip shows, and the highest scroll position: the last icon then stands in the
// last whole cell.
int CellsShown(int stripWidth = kChooserStripWidth);
std::int32_t ScrollMaximum(std::int32_t iconMax, int stripWidth = kChooserStripWidth);
// The frame's left edge (in 96-DPI pixels of the strip) for icon N at a scroll position.
int FrameLeft(std::int32_t number, std::int32_t scroll);
// The icon a click at x (96-DPI pixels of the strip) chooses; 0 for a click past the last icon.
std::int32_t IconAtStripX(int x, std::int32_t scroll, std::int32_t iconMax);
// The scroll position after choosing icon N when the dialog fills or a browsed icon is found:
// the icon ends up seventh from the left unless it is shown near that place already.
std::int32_t ScrollForSelect(std::int32_t number, std::int32_t scroll, std::int32_t scrollMax);

// Where icon N lies in its sheet, in cells: the built-in strips (two rows of 100) or the icon
// files' sheet (rows of 100 in file order).
struct IconSource {
    enum class Sheet { None, BuiltIn, Files };
    Sheet sheet = Sheet::None;
    int column = 0;
    int row = 0;
    bool operator==(const IconSource&) const = default;
};
IconSource IconSourceOf(std::int32_t number, std::int32_t iconMax);
// The rows of the icon files' sheet for this many files, with a spare row for additions.
int FileSheetRows(std::int32_t fileCount);

// Keys that move the strip's selection.
enum class StripKey { Left, Right, Home, End, PageUp, PageDown };
// The icon a key chooses from the current one (none, the program's icon or a composition count
// as standing before the first); a page is the cells shown.
std::int32_t IconAfterKey(StripKey key, std::int32_t current, std::int32_t iconMax, int cells = CellsShown());
// The scroll position that shows icon N with as little scrolling as there can be.
std::int32_t ScrollToShow(std::int32_t number, std::int32_t scroll, std::int32_t scrollMax, int cells = CellsShown());

// An icon as the preview holds it, laid out as the icon store keeps it: 16 x 16 colours
// (0x00RRGGBB) with their mask (true: transparent), and a larger picture with its alpha for
// screens of more than 96 DPI (empty when there is none).
struct PreviewIcon {
    std::vector<std::uint32_t> colours;
    std::vector<bool> transparent;
    ArgbPicture large;
    bool Empty() const noexcept { return colours.empty(); }
};
// The preview replaced by an icon (a plain click).
PreviewIcon ReplacedPreview(const PreviewIcon& icon);
// An icon laid over the preview (Ctrl+click): where the icon is opaque it shows, elsewhere the
// preview stays, and the opaque area is the union of both. The larger pictures are laid over
// each other through their alpha (resampled to the preview's larger size first); a preview with
// no picture yet counts as fully transparent.
PreviewIcon ComposedPreview(const PreviewIcon& preview, const PreviewIcon& icon);
