#include "editor/icon_chooser.h"

#include <windowsx.h>

#include <algorithm>

#include "editor/frm_addb_ids.h"
#include "launch/icon_store.h"
#include "launch/path_rules_win.h"
#include "win/builtin_strips.h"
#include "win/callback_guard.h"
#include "win/dib_file_win.h"
#include "win/gdi_draw.h"
#include "win/scaled_picture.h"
#include "win/win_file_system.h"

namespace {

constexpr int kScrollBarHeight = 17;
constexpr int kAppIconArea = 22;
constexpr int kAppIconInset = 3;
constexpr std::uint64_t kMaxIconFileBytes = 1 << 20;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// The 16-pixel icon at (x, y) of the built-in strips: its colours, transparent where the mask
// is white.
PreviewIcon CutIcon(const DibPixels& icons, const DibPixels& masks, int x, int y) {
    PreviewIcon icon;
    icon.colours.reserve(kIconSize * kIconSize);
    icon.transparent.reserve(kIconSize * kIconSize);
    for (int row = 0; row < kIconSize; ++row)
        for (int column = 0; column < kIconSize; ++column) {
            const std::size_t i = static_cast<std::size_t>(y + row) * icons.width + x + column;
            icon.colours.push_back(icons.pixels[i] & kWhite);
            icon.transparent.push_back((masks.pixels[i] & kWhite) == kWhite);
        }
    return icon;
}

ArgbPicture CutPicture(const ArgbPicture& sheet, int x, int y, int size) {
    ArgbPicture cell{size, size, std::vector<std::uint32_t>(static_cast<std::size_t>(size) * size)};
    for (int row = 0; row < size; ++row)
        for (int column = 0; column < size; ++column)
            cell.pixels[static_cast<std::size_t>(row) * size + column] = sheet.At(x + column, y + row);
    return cell;
}

void PastePicture(ArgbPicture& sheet, const ArgbPicture& cell, int x, int y) {
    for (int row = 0; row < cell.height && y + row < sheet.height; ++row)
        for (int column = 0; column < cell.width && x + column < sheet.width; ++column)
            sheet.pixels[static_cast<std::size_t>(y + row) * sheet.width + x + column] = cell.At(column, row);
}

// The icon as it shows at size pixels: its 16-pixel picture at 16, else its larger one (or the
// 16-pixel one) resampled.
ArgbPicture PictureAt(const PreviewIcon& icon, int size) {
    if (icon.Empty()) return {};
    if (size == kIconSize || icon.large.pixels.empty()) {
        ArgbPicture small = MaskedToArgb(kIconSize, kIconSize, icon.colours, icon.transparent);
        return size == kIconSize ? small : ResampleArgb(small, size, size);
    }
    return icon.large.width == size ? icon.large : ResampleArgb(icon.large, size, size);
}

}  // namespace

IconPicture ToIconPicture(const PreviewIcon& icon) { return {icon.colours, icon.transparent, icon.large}; }

PreviewIcon ToPreviewIcon(const IconPicture& picture) { return {picture.colours, picture.transparent, picture.large}; }

std::optional<PreviewIcon> IconFromFileBytes(std::string_view bytes) {
    if (const auto pixels = DecodeDibFile(bytes, kIconFileWidth, kIconFileHeight))
        if (const auto picture = IconPictureFromFilePixels(*pixels)) return ToPreviewIcon(*picture);
    const auto opaque = DecodeDibFile(bytes, kIconSize, kIconSize);
    if (!opaque) return std::nullopt;
    PreviewIcon icon;
    icon.colours = opaque->pixels;
    icon.transparent.assign(icon.colours.size(), false);
    return icon;
}

IconChooser::~IconChooser() {
    if (m_strip) SetWindowLongPtrW(m_strip, GWLP_USERDATA, 0);
}

bool IconChooser::RegisterStripClass(HINSTANCE instance) {
    WNDCLASSEXW wc{};
    if (GetClassInfoExW(instance, QIKO_ICON_STRIP_CLASS, &wc)) return true;
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = StripProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = QIKO_ICON_STRIP_CLASS;
    return RegisterClassExW(&wc) != 0;
}

void IconChooser::Create(HWND dialog, int stripId, int previewId, int appIconId, const BuiltInIconSheets& builtIn,
                         const std::wstring& appPath, int dpi) {
    m_dialog = dialog;
    m_strip = GetDlgItem(dialog, stripId);
    m_previewControl = GetDlgItem(dialog, previewId);
    m_appIconControl = GetDlgItem(dialog, appIconId);
    m_appPath = appPath;
    m_dpi = dpi > 0 ? dpi : kBaseDpi;
    m_iconPx = Px(kIconSize);
    if (m_strip) {
        SetWindowLongPtrW(m_strip, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        RECT outer{0, 0, Px(kChooserStripWidth), Px(kChooserStripHeight) + Px(kScrollBarHeight)};
        AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongPtrW(m_strip, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongPtrW(m_strip, GWL_EXSTYLE)));
        SetWindowPos(m_strip, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        m_scrollBar = CreateWindowExW(0, L"SCROLLBAR", L"", WS_CHILD | WS_VISIBLE | SBS_HORZ, 0, Px(kChooserStripHeight),
                                      Px(kChooserStripWidth), Px(kScrollBarHeight), m_strip, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
    }
    if (m_previewControl)
        SetWindowPos(m_previewControl, nullptr, 0, 0, m_iconPx, m_iconPx, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_appIconControl)
        SetWindowPos(m_appIconControl, nullptr, 0, 0, Px(kAppIconArea), Px(kAppIconArea),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    LoadBuiltInIcons(builtIn);
    LoadExternalIcons();
    m_selection = kNoIcon;
}

void IconChooser::LoadBuiltInIcons(const BuiltInIconSheets& builtIn) {
    const int width = kIconsPerRow * kIconSize, height = 2 * kIconSize;
    std::unique_ptr<PictureDc> ownIcons, ownMasks;
    HDC icons = builtIn.icons, masks = builtIn.masks;
    if (!icons || !masks) {
        // No bar to lend its strips: the program's own resources.
        BuiltInStrip i = LoadBuiltInStrip(L"II", kIconSize), m = LoadBuiltInStrip(L"IM", kIconSize);
        if (i && m && i.cell == kIconSize && m.cell == kIconSize) {
            ownIcons = std::move(i.picture);
            ownMasks = std::move(m.picture);
            icons = ownIcons->dc();
            masks = ownMasks->dc();
        }
    }
    m_builtIn.assign(kBuiltInIconCount, PreviewIcon{});
    const auto iconPixels = icons ? ReadDcPixels(icons, 0, 0, width, height) : std::nullopt;
    const auto maskPixels = masks ? ReadDcPixels(masks, 0, 0, width, height) : std::nullopt;
    if (iconPixels && maskPixels) {
        for (int n = 1; n <= kBuiltInIconCount; ++n) {
            const auto cell = BuiltInIconCell(n);
            if (cell) m_builtIn[static_cast<std::size_t>(n - 1)] = CutIcon(*iconPixels, *maskPixels, cell->x, cell->y);
        }
    }
    ArgbPicture sheet;
    if (m_iconPx == kIconSize) {
        if (icons && masks) sheet = ReadMaskedPicture(icons, 0, 0, width, height, masks, 0, 0);
    } else {
        // Drawn from the artwork stored nearest above the size, not the 16-pixel icons blown up.
        const BuiltInStrip large = LoadBuiltInStrip(L"II", m_iconPx), largeMasks = LoadBuiltInStrip(L"IM", m_iconPx);
        if (large && largeMasks && large.cell == largeMasks.cell) {
            const ArgbPicture whole = ReadMaskedPicture(large.picture->dc(), 0, 0, kIconsPerRow * large.cell,
                                                        2 * large.cell, largeMasks.picture->dc(), 0, 0);
            if (!whole.pixels.empty()) sheet = ResampleCells(whole, large.cell, m_iconPx);
        }
        if (sheet.pixels.empty() && icons && masks)
            sheet = ResampleCells(ReadMaskedPicture(icons, 0, 0, width, height, masks, 0, 0), kIconSize, m_iconPx);
        if (!sheet.pixels.empty())
            for (int n = 1; n <= kBuiltInIconCount; ++n) {
                const auto cell = BuiltInIconCell(n, m_iconPx);
                if (cell) m_builtIn[static_cast<std::size_t>(n - 1)].large = CutPicture(sheet, cell->x, cell->y, m_iconPx);
            }
    }
    if (!sheet.pixels.empty()) m_builtInSheet = SurfaceHandle(BmpDCs, CreateArgbSurface(sheet));
}

void IconChooser::LoadExternalIcons() {
    std::vector<std::wstring> files;
    WIN32_FIND_DATAW found{};
    const HANDLE find = FindFirstFileW(IconFilePath(m_appPath, L"*.bmp").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files.emplace_back(found.cFileName);
        } while (FindNextFileW(find, &found));
        FindClose(find);
    }
    SortIconFileNames(files);
    m_names = IconNames();
    m_files.clear();
    for (const std::wstring& file : files) {
        ExtIconAdd(file);
        m_names.Add(file);
    }
    RebuildFileSheet();
    SetScrollRange();
    SetScroll(0);
}

void IconChooser::ExtIconAdd(const std::wstring& file) {
    std::string bytes;
    PreviewIcon icon;
    const std::wstring path = IconFilePath(m_appPath, file);
    if (ReadFileBytes(path, bytes, kMaxIconFileBytes)) icon = IconFromFileBytes(bytes).value_or(PreviewIcon{});
    if (!icon.Empty() && m_iconPx > kIconSize) {
        if (auto companion = ReadIconCompanionAt(path)) icon.large = std::move(*companion);
    }
    m_files.push_back(std::move(icon));
}

void IconChooser::RebuildFileSheet() {
    m_fileSheet.reset();
    const std::int32_t count = static_cast<std::int32_t>(m_files.size());
    // The sheet keeps a spare row, and grows when additions fill it.
    m_fileSheetRows = FileSheetRows(count);
    ArgbPicture sheet{kIconsPerRow * m_iconPx, m_fileSheetRows * m_iconPx, {}};
    sheet.pixels.assign(static_cast<std::size_t>(sheet.width) * sheet.height, 0);
    for (std::int32_t k = 0; k < count; ++k) {
        const ArgbPicture cell = PictureAt(m_files[static_cast<std::size_t>(k)], m_iconPx);
        if (!cell.pixels.empty()) PastePicture(sheet, cell, (k % kIconsPerRow) * m_iconPx, (k / kIconsPerRow) * m_iconPx);
    }
    m_fileSheet = SurfaceHandle(BmpDCs, CreateArgbSurface(sheet));
}

void IconChooser::SetScrollRange() {
    if (!m_scrollBar) return;
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL, 0, 0, 0, 0, 0};
    const int cells = CellsShown();
    info.nMax = ScrollMaximum(IconMax()) + cells - 1;
    info.nPage = static_cast<UINT>(cells);
    SetScrollInfo(m_scrollBar, SB_CTL, &info, TRUE);
}

void IconChooser::SetScroll(std::int32_t scroll) {
    m_scroll = std::clamp<std::int32_t>(scroll, 0, ScrollMaximum(IconMax()));
    if (m_scrollBar) {
        SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, m_scroll, 0};
        SetScrollInfo(m_scrollBar, SB_CTL, &info, TRUE);
    }
    hScrl_Change();
}

void IconChooser::hScrl_Change() {
    // A composition's frame goes with the strip's move; a chosen icon's frame follows it.
    m_frameShown = m_selection >= 1;
    if (m_frameShown) m_frameNumber = m_selection;
    if (m_strip) InvalidateRect(m_strip, nullptr, FALSE);
}

void IconChooser::OnHScroll(WPARAM wp) {
    const int cells = CellsShown();
    std::int32_t next = m_scroll;
    switch (LOWORD(wp)) {
        case SB_LINELEFT:
            --next;
            break;
        case SB_LINERIGHT:
            ++next;
            break;
        case SB_PAGELEFT:
            next -= cells;
            break;
        case SB_PAGERIGHT:
            next += cells;
            break;
        case SB_LEFT:
            next = 0;
            break;
        case SB_RIGHT:
            next = ScrollMaximum(IconMax());
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            SCROLLINFO info{sizeof info, SIF_TRACKPOS, 0, 0, 0, 0, 0};
            if (GetScrollInfo(m_scrollBar, SB_CTL, &info)) next = info.nTrackPos;
            break;
        }
        default:
            return;
    }
    SetScroll(next);
    if (m_strip) SetFocus(m_strip);
}

void IconChooser::SelectField(const std::wstring& field) { SelectIcon(m_names.NumberForField(field)); }

void IconChooser::SelectIcon(std::int32_t number) {
    SetScroll(ScrollForSelect(number, m_scroll, ScrollMaximum(IconMax())));
    SetFrame(number, false);
}

const PreviewIcon* IconChooser::IconOf(std::int32_t number) const {
    const IconSource source = IconSourceOf(number, IconMax());
    switch (source.sheet) {
        case IconSource::Sheet::BuiltIn:
            return &m_builtIn[static_cast<std::size_t>(number - 1)];
        case IconSource::Sheet::Files:
            return &m_files[static_cast<std::size_t>(number - kBuiltInIconCount - 1)];
        case IconSource::Sheet::None:
            break;
    }
    return nullptr;
}

void IconChooser::SetFrame(std::int32_t number, bool compose) {
    const PreviewIcon* icon = IconOf(number);
    if (!icon) return;
    if (compose) {
        m_selection = kComposedIcon;
        m_preview = ComposedPreview(m_preview, *icon);
    } else {
        m_selection = number;
        m_preview = ReplacedPreview(*icon);
    }
    m_frameShown = true;
    m_frameNumber = number;
    m_appFrameShown = false;
    if (m_strip) InvalidateRect(m_strip, nullptr, FALSE);
    RefreshPreview();
}

void IconChooser::MoveSelection(StripKey key) {
    const std::int32_t next = IconAfterKey(key, m_selection, IconMax());
    if (next < 1) return;
    SetScroll(ScrollToShow(next, m_scroll, ScrollMaximum(IconMax())));
    SetFrame(next, false);
}

void IconChooser::DrawAppsIcon(const std::wstring& commandLine, const std::wstring& workingFolder) {
    m_appIconPresent = false;
    m_appIcon = {};
    if (IsUrl(commandLine)) {
        IconLocation location;
        if (GetUrlDefaultIcon(commandLine, location) && IsRunnableOnSystem(location.file, L"", m_appPath)) {
            const auto picture = location.index != 0 ? ReadFileIconAt(location.file, location.index)
                                                     : ReadFileIcon(location.file, L"", m_appPath);
            if (picture) m_appIcon = ToPreviewIcon(*picture);
            m_appIconPresent = true;
        }
    } else {
        std::wstring line = commandLine, folder = workingFolder, file, arguments;
        if (SplitCommandLineOnSystem(line, folder, file, arguments, m_appPath)) {
            HCURSOR previous = nullptr;
            if (file.starts_with(L"\\\\")) {
                if (m_dialog) UpdateWindow(m_dialog);
                previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
            }
            if (const auto picture = ReadFileIcon(file, workingFolder, m_appPath)) m_appIcon = ToPreviewIcon(*picture);
            m_appIconPresent = true;
            if (previous) SetCursor(previous);
        }
    }
    if (m_appIconControl) InvalidateRect(m_appIconControl, nullptr, FALSE);
}

void IconChooser::ProgramIcon_Click(bool compose) {
    if (!m_appIconPresent) {
        m_preview = {};
        m_selection = kNoIcon;
    } else if (compose) {
        m_selection = kComposedIcon;
        m_preview = ComposedPreview(m_preview, m_appIcon);
    } else {
        m_selection = kProgramIcon;
        m_preview = m_appIcon;
    }
    m_appFrameShown = m_appIconPresent;
    m_frameShown = false;
    if (m_strip) InvalidateRect(m_strip, nullptr, FALSE);
    if (m_appIconControl) InvalidateRect(m_appIconControl, nullptr, FALSE);
    RefreshPreview();
}

void IconChooser::TakeProgramIconIfNone(bool commandLineFound) {
    if (m_selection != kNoIcon || !commandLineFound) return;
    m_preview = m_appIcon;
    m_selection = kProgramIcon;
}

void IconChooser::ShowInPreview(const PreviewIcon& picture) {
    m_preview = picture;
    RefreshPreview();
}

void IconChooser::BrowsedIconStored(const std::wstring& reference) {
    // A picture that could not be stored comes back as a built-in icon's reference.
    if (reference.starts_with(L"**")) {
        SelectField(reference);
        return;
    }
    if (const std::int32_t known = m_names.FindExact(reference); known != kNoIcon) {
        SelectIcon(known);
        return;
    }
    ExtIconAdd(reference);
    m_names.Add(reference);
    // The sheet is drawn anew with the new cell, in more rows when the spare one is full.
    RebuildFileSheet();
    SetScrollRange();
    SetScroll(ScrollMaximum(IconMax()));
    m_appFrameShown = false;
    if (m_appIconControl) InvalidateRect(m_appIconControl, nullptr, FALSE);
    SetFrame(IconMax(), false);
}

void IconChooser::RefreshPreview() const {
    if (m_previewControl) {
        InvalidateRect(m_previewControl, nullptr, FALSE);
        UpdateWindow(m_previewControl);
    }
}

void IconChooser::DrawIcon(HDC target, int x, int y, const PreviewIcon& icon) const {
    const ArgbPicture picture = PictureAt(icon, m_iconPx);
    if (picture.pixels.empty()) return;
    const SurfaceHandle surface(BmpDCs, CreateArgbSurface(picture));
    if (surface) BlendArgb(target, x, y, m_iconPx, m_iconPx, surface.get(), 0, 0);
}

void IconChooser::DrawCell(HDC target, int x, int y, std::int32_t number) const {
    const IconSource source = IconSourceOf(number, IconMax());
    HDC sheet = source.sheet == IconSource::Sheet::BuiltIn ? m_builtInSheet.get()
                : source.sheet == IconSource::Sheet::Files ? m_fileSheet.get()
                                                           : nullptr;
    if (!sheet || (source.sheet == IconSource::Sheet::Files && source.row >= m_fileSheetRows)) return;
    BlendArgb(target, x, y, m_iconPx, m_iconPx, sheet, source.column * m_iconPx, source.row * m_iconPx);
}

void IconChooser::PaintStrip(HDC target) {
    const int width = Px(kChooserStripWidth), height = Px(kChooserStripHeight), cell = Px(kCellWidth);
    const SurfaceHandle buffer = BmpDCs.NewSurface(width, height);
    HDC dc = buffer ? buffer.get() : target;
    FillSolid(dc, 0, 0, width, height, GetSysColor(COLOR_BTNFACE));
    const int cells = CellsShown();
    for (int c = 0; c < cells; ++c) {
        const std::int32_t number = m_scroll + c + 1;
        if (number > IconMax()) break;
        DrawCell(dc, c * cell + Px(kCellIconLeft), Px(kCellIconTop), number);
    }
    const std::int32_t framed = m_frameShown ? m_frameNumber : kNoIcon;
    const bool focused = GetFocus() == m_strip;
    if (framed >= 1 && framed > m_scroll && framed <= m_scroll + cells) {
        const int left = cell * (framed - m_scroll - 1) + Px(1);
        RECT frame{left, Px(kFrameTop), left + cell, Px(kFrameTop) + cell};
        DrawEdge(dc, &frame, EDGE_SUNKEN, BF_RECT);
        if (focused) {
            InflateRect(&frame, -2, -2);
            DrawFocusRect(dc, &frame);
        }
    } else if (focused) {
        RECT all{0, 0, width, height};
        DrawFocusRect(dc, &all);
    }
    if (dc != target) BitBlt(target, 0, 0, width, height, dc, 0, 0, SRCCOPY);
}

bool IconChooser::DrawItem(const DRAWITEMSTRUCT& item) {
    if (item.hwndItem != m_previewControl && item.hwndItem != m_appIconControl) return false;
    const RECT r = item.rcItem;
    FillSolid(item.hDC, r.left, r.top, r.right - r.left, r.bottom - r.top, GetSysColor(COLOR_BTNFACE));
    if (item.hwndItem == m_previewControl) {
        DrawIcon(item.hDC, r.left, r.top, m_preview);
        return true;
    }
    if (m_appIconPresent) DrawIcon(item.hDC, r.left + Px(kAppIconInset), r.top + Px(kAppIconInset), m_appIcon);
    if (m_appFrameShown) {
        RECT frame = r;
        DrawEdge(item.hDC, &frame, EDGE_SUNKEN, BF_RECT);
    }
    return true;
}

LRESULT CALLBACK IconChooser::StripProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    auto* self = reinterpret_cast<IconChooser*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
    if (!self) {
        if (msg == WM_CTLCOLORSCROLLBAR) return 0;
        return DefWindowProcW(wnd, msg, wp, lp);
    }
    return Guarded(LRESULT{0}, [&] { return self->OnStripMessage(msg, wp, lp); });
}

LRESULT IconChooser::OnStripMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(m_strip, &ps);
            if (dc) PaintStrip(dc);
            EndPaint(m_strip, &ps);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            SetFocus(m_strip);
            const int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
            if (y < 0 || y >= Px(kChooserStripHeight)) return 0;
            const std::int32_t number = IconAtStripX(MulDiv(x, kBaseDpi, m_dpi), m_scroll, IconMax());
            // A click past the last icon chooses nothing.
            if (number == kNoIcon) return 0;
            const bool compose = GetKeyState(VK_CONTROL) < 0 && IsWindowVisible(m_dialog);
            SetFrame(number, compose);
            return 0;
        }
        case WM_KEYDOWN:
            switch (wp) {
                case VK_LEFT:
                    MoveSelection(StripKey::Left);
                    return 0;
                case VK_RIGHT:
                    MoveSelection(StripKey::Right);
                    return 0;
                case VK_HOME:
                    MoveSelection(StripKey::Home);
                    return 0;
                case VK_END:
                    MoveSelection(StripKey::End);
                    return 0;
                case VK_PRIOR:
                    MoveSelection(StripKey::PageUp);
                    return 0;
                case VK_NEXT:
                    MoveSelection(StripKey::PageDown);
                    return 0;
                default:
                    break;
            }
            break;
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            InvalidateRect(m_strip, nullptr, FALSE);
            return 0;
        case WM_HSCROLL:
            OnHScroll(wp);
            return 0;
        case WM_CTLCOLORSCROLLBAR:
            // The scroll bar draws in the system's own colours.
            return 0;
        default:
            break;
    }
    return DefWindowProcW(m_strip, msg, wp, lp);
}
