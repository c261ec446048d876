#pragma once
// The item editor's icon chooser: the strip of built-in icons and icon files with its scroll
// bar (a window class of its own, a tab stop the arrow, Home, End and page keys move through),
// the preview of the chosen icon, and the program's own icon for the command line.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/icon_chooser_rules.h"
#include "launch/icon_store_rules.h"
#include "win/clsBmpDC.h"

// The bar's 16-pixel built-in strips ("II" and its mask "IM"), which the chooser reads once.
struct BuiltInIconSheets {
    HDC icons = nullptr;
    HDC masks = nullptr;
};

// The same picture in the icon store's terms, and back.
IconPicture ToIconPicture(const PreviewIcon& icon);
PreviewIcon ToPreviewIcon(const IconPicture& picture);
// The picture of an icon file's bytes: a 32 x 16 bitmap as the icon store writes it, or a
// 16 x 16 one without a mask (drawn opaque); nothing for anything else, whose cell stays empty.
std::optional<PreviewIcon> IconFromFileBytes(std::string_view bytes);

class IconChooser {
public:
    IconChooser() = default;
    ~IconChooser();
    IconChooser(const IconChooser&) = delete;
    IconChooser& operator=(const IconChooser&) = delete;

    // Registers the strip's window class; the dialog template names it. True when it exists.
    static bool RegisterStripClass(HINSTANCE instance);

    // Takes the dialog's strip, preview and program-icon controls, sizes them for dpi and loads the
    // built-in icons and the icon files of appPath's Icons folder. No icon is chosen.
    void Create(HWND dialog, int stripId, int previewId, int appIconId, const BuiltInIconSheets& builtIn,
                const std::wstring& appPath, int dpi);

    // The chosen icon: 1 ... IconMax a strip icon, kNoIcon, kProgramIcon or kComposedIcon.
    std::int32_t Selection() const noexcept { return m_selection; }
    std::int32_t IconMax() const noexcept { return m_names.IconMax(); }
    std::int32_t ScrollPosition() const noexcept { return m_scroll; }
    const IconNames& Names() const noexcept { return m_names; }
    // The preview's picture: what OK stores for the program's icon or a composition.
    const PreviewIcon& Preview() const noexcept { return m_preview; }
    const PreviewIcon& ProgramIcon() const noexcept { return m_appIcon; }
    bool ProgramIconPresent() const noexcept { return m_appIconPresent; }

    // Chooses the icon an item's field names (nothing when it names none) and scrolls to it.
    void SelectField(const std::wstring& field);
    // Scrolls so that icon N shows and chooses it (SelectIcon).
    void SelectIcon(std::int32_t number);
    // Chooses icon N, or lays it over the preview when composing (setFrame).
    void SetFrame(std::int32_t number, bool compose);
    // Draws the program's icon for the command line (DrawAppsIcon).
    void DrawAppsIcon(const std::wstring& commandLine, const std::wstring& workingFolder);
    // Chooses the program's icon, or lays it over the preview (picAppIcon_Click).
    void ProgramIcon_Click(bool compose);
    // Makes the program's icon the choice when nothing is chosen and the command line names a
    // file (OK's step 4).
    void TakeProgramIconIfNone(bool commandLineFound);
    // A picture taken from a file: shown in the preview.
    void ShowInPreview(const PreviewIcon& picture);
    // The icon file the browsed picture was stored as: chosen where it is in the strip already,
    // else added at the strip's end and chosen.
    void BrowsedIconStored(const std::wstring& reference);
    // The dialog's WM_DRAWITEM for the preview and the program-icon controls; true when it drew.
    bool DrawItem(const DRAWITEMSTRUCT& item);
    // Moves the strip's selection as a key does (also from the keyboard handler of the strip).
    void MoveSelection(StripKey key);
    // The strip's window, for focus and tests.
    HWND Strip() const noexcept { return m_strip; }

private:
    static LRESULT CALLBACK StripProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) noexcept;
    LRESULT OnStripMessage(UINT msg, WPARAM wp, LPARAM lp);
    void LoadBuiltInIcons(const BuiltInIconSheets& builtIn);
    void LoadExternalIcons();
    // The picture of icon file k (1-based) at the strip's icon size, into the files' sheet.
    void ExtIconAdd(const std::wstring& file);
    void RebuildFileSheet();
    void SetScrollRange();
    void SetScroll(std::int32_t scroll);
    // Redraws the strip at its scroll position (hScrl_Change).
    void hScrl_Change();
    void OnHScroll(WPARAM wp);
    void PaintStrip(HDC target);
public:
    // Icon N's picture; null for numbers without an icon.
    const PreviewIcon* IconOf(std::int32_t number) const;

private:
    void DrawCell(HDC target, int x, int y, std::int32_t number) const;
    void DrawIcon(HDC target, int x, int y, const PreviewIcon& icon) const;
    void RefreshPreview() const;
    int Px(int px96) const noexcept { return Scale(px96, m_dpi); }

    HWND m_dialog = nullptr;
    HWND m_strip = nullptr;
    HWND m_scrollBar = nullptr;
    HWND m_previewControl = nullptr;
    HWND m_appIconControl = nullptr;
    std::wstring m_appPath;
    int m_dpi = kBaseDpi;
    int m_iconPx = kIconSize;

    IconNames m_names;
    std::vector<PreviewIcon> m_builtIn;  // 200 icons at 16 pixels, their larger pictures at m_iconPx
    std::vector<PreviewIcon> m_files;    // the icon files, in number order; empty for unreadable ones
    // The strip's pictures at the icon size: the built-in icons and the icon files, each with alpha.
    SurfaceHandle m_builtInSheet;
    SurfaceHandle m_fileSheet;
    int m_fileSheetRows = 0;

    std::int32_t m_scroll = 0;
    std::int32_t m_selection = kNoIcon;
    bool m_frameShown = false;
    std::int32_t m_frameNumber = kNoIcon;
    bool m_appFrameShown = false;
    PreviewIcon m_preview;
    PreviewIcon m_appIcon;
    bool m_appIconPresent = false;
};
