// The bar and its main menu on screens of 96, 144 and 192 DPI (Wine's LogPixels, read by every
// program started after it is set): the bar's rectangle, the slots' edges, the line of the
// reduced bar, the menu's entry height and icon column, all grown by the screen's scale, and
// the menu's built-in icons drawn from the artwork stored for their size.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/builtin_strip_sizes.h"
#include "core/dpi_scale.h"
#include "core/icon_field.h"
#include "e2e_support.h"
#include "screen_dpi.h"
#include "win/builtin_strips.h"
#include "win/scaled_picture.h"

namespace e2e {
namespace {

// 96-DPI pixels at dpi, halves away from zero.
int Sc(int px, int dpi) {
    return MulDiv(px, dpi, 96);
}

// The system's answers for a screen of dpi, which this test process (started at 96) would
// otherwise get at its own DPI.
int MetricForDpi(int index, int dpi) {
    using Fn = int(WINAPI*)(int, UINT);
    const auto fn = reinterpret_cast<Fn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetSystemMetricsForDpi")));
    return fn ? fn(index, static_cast<UINT>(dpi)) : MulDiv(GetSystemMetrics(index), dpi, 96);
}

// The main menu's entry height at dpi: the menu font's "H" and 4 pixels, scaled.
int MenuItemHeightForDpi(int dpi) {
    using Fn = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
    const auto fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "SystemParametersInfoForDpi")));
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!fn || !fn(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, static_cast<UINT>(dpi))) return 0;
    UniqueFont font(CreateFontIndirectW(&metrics.lfMenuFont));
    UniqueMemDc dc(CreateCompatibleDC(nullptr));
    if (!font || !dc) return 0;
    SelectGuard keep(dc.get(), font.get());
    SIZE size{};
    return GetTextExtentPoint32W(dc.get(), L"H", 1, &size) ? size.cy + Sc(4, dpi) : 0;
}

std::string Button(const std::string& desc, const std::string& icon) {
    return "[Button]\r\nDesc=" + desc + "\r\nPath=%WINDIR%\\notepad.exe\r\nWrkDir=\r\nIcon=" + icon +
           "\r\nActivate=0\r\nTitle=\r\nStyle=1\r\nHotkey=0\r\n\r\n";
}

// A, a separator, B: raised buttons at the first height, the separators in the button face.
std::string Settings(const std::string& options) {
    return std::string(kSettingsHeader) + "\r\n\r\n" + Button("A", "**57") + Button("-", "") +
           Button("B", "**57") +
           "[MenuItem]\r\nDesc=&Notepad\r\nPath=%WINDIR%\\notepad.exe\r\nWrkDir=\r\nIcon=**57\r\nActivate="
           "0\r\n"
           "Title=\r\nStyle=1\r\nHotkey=0\r\n\r\n"
           "\r\n[Settings]\r\n\r\nW4Idle=0\r\nButFlat=0\r\nButH_id=0\r\nSepColor=0\r\nLineColor=0\r\nToolTip="
           "0\r\n"
           "MnuFlat=0\r\n" +
           options + "\r\n";
}

bool Near(COLORREF a, COLORREF b) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= 6 && std::abs(GetGValue(a) - GetGValue(b)) <= 6 &&
           std::abs(GetBValue(a) - GetBValue(b)) <= 6;
}

// Built-in artwork of qiko.exe for icons of `size` pixels, resampled to that size, as a menu
// entry shows it on the menu's colour.
class MenuArtwork {
public:
    MenuArtwork(const std::wstring& exe, int size) : m_size(size) {
        m_module.reset(
            LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    }
    // Small icon k (from 0) or built-in icon n (from 1) of the strip of that size.
    std::vector<std::uint32_t> Small(int k) const {
        return Cell(L"SI", L"SM", [k](int c) { return CellPos{k * c, 0}; });
    }
    std::vector<std::uint32_t> BuiltIn(int n) const {
        return Cell(L"II", L"IM", [n](int c) { return BuiltInIconCell(n, c).value_or(CellPos{}); });
    }

private:
    template <typename Place>
    std::vector<std::uint32_t> Cell(const wchar_t* image, const wchar_t* mask, Place place) const {
        const BuiltInStrip icons = LoadBuiltInStrip(image, m_size, m_module.get());
        const BuiltInStrip masks = LoadBuiltInStrip(mask, m_size, m_module.get());
        if (!icons || !masks) return {};
        const CellPos at = place(icons.cell);
        const ArgbPicture cell = ResampleArgb(ReadMaskedPicture(icons.picture->dc(), at.x, at.y, icons.cell,
                                                                icons.cell, masks.picture->dc(), at.x, at.y),
                                              m_size, m_size);
        const COLORREF menu = GetSysColor(COLOR_MENU);
        std::vector<std::uint32_t> shown;
        for (const std::uint32_t p : cell.pixels) {
            const int a = static_cast<int>(p >> 24);
            const auto mix = [a](int c, int under) { return c + under * (255 - a) / 255; };
            shown.push_back(RGB(mix((p >> 16) & 0xFF, GetRValue(menu)), mix((p >> 8) & 0xFF, GetGValue(menu)),
                                mix(p & 0xFF, GetBValue(menu))));
        }
        return shown;
    }
    int m_size;
    UniqueModule m_module;
};

class QikoDpi : public QikoTest, public ::testing::WithParamInterface<int> {
protected:
    int dpi() const { return GetParam(); }
    int S(int px) const { return Sc(px, dpi()); }

    HWND StartAtDpi(const std::string& options) {
        screenDpi.emplace(static_cast<DWORD>(dpi()));
        if (!screenDpi->set()) {
            ADD_FAILURE() << "LogPixels could not be set";
            return nullptr;
        }
        HWND bar = StartVisibleBar(Settings(options), folder, qiko);
        // A bar that hides at once is never seen whole.
        if (bar && WindowRect(bar)->top == 0) WaitForBarDrawn(bar);
        Sleep(300);
        return bar;
    }
    void TearDown() override {
        for (int i = 0; i < 3 && !OpenMenus().empty(); ++i) {
            KeyDown(VK_ESCAPE);
            KeyUp(VK_ESCAPE);
            Sleep(150);
        }
        if (qiko && qiko->Running()) {
            PointerAway();
            EXPECT_TRUE(qiko->CloseBar());
        }
        screenDpi.reset();
        QikoTest::TearDown();
    }
    std::wstring Name(const wchar_t* what) const {
        return std::wstring(what) + L"-" + std::to_wstring(dpi());
    }

    std::optional<ScreenDpi> screenDpi;
    std::optional<ProgramFolder> folder;
    std::optional<QikoProcess> qiko;
};

TEST_P(QikoDpi, TheBarsRectangleAndSlotsGrowWithTheScreensScale) {
    HWND bar = StartAtDpi("AutoRed=0");
    ASSERT_NE(bar, nullptr);
    Screenshot(Name(L"bar"));
    const RECT r = *WindowRect(bar);
    // A, the separator, B and the main-menu slot: three buttons and a separator wide, at the
    // right gap of three caption buttons and 4 pixels, all at this DPI.
    const int width = 3 * S(22) + S(12);
    const int gap = 3 * MetricForDpi(SM_CXSIZE, dpi()) + S(4);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.bottom - r.top, S(20));
    EXPECT_EQ(r.right - r.left, width);
    EXPECT_EQ(ScreenWidth() - r.right, gap);

    // Each button starts with its light left edge and ends with its dark right edge; the
    // separator between A and B is flat face around its groove.
    const int y = S(10);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_3DDKSHADOW);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    struct Edge {
        int x;
        COLORREF colour;
        const char* what;
    };
    const Edge edges[] = {
        {0, light, "A's left edge"},
        {S(22) - 1, dark, "A's right edge"},
        {S(22), face, "the separator's left"},
        {S(34) - 1, face, "the separator's right"},
        {S(34), light, "B's left edge"},
        {S(56) - 1, dark, "B's right edge"},
        {S(56), light, "the main-menu slot's left edge"},
        {width - 1, dark, "the main-menu slot's right edge"},
    };
    for (const Edge& e : edges)
        EXPECT_EQ(*ScreenPixel(r.left + e.x, r.top + y), e.colour) << e.what << " at x " << e.x;

    // The icon fills its scaled square: something of it in each quarter of the square, and
    // nothing of it right of the square or below it.
    const RECT square{r.left + S(2), r.top + S(2), r.left + S(2) + S(16), r.top + S(2) + S(16)};
    const auto icon = ScreenArea(square);
    const int side = S(16);
    ASSERT_EQ(icon.size(), static_cast<std::size_t>(side * side));
    for (int qy = 0; qy < 2; ++qy)
        for (int qx = 0; qx < 2; ++qx) {
            int drawn = 0;
            for (int j = qy * side / 2; j < (qy + 1) * side / 2; ++j)
                for (int i = qx * side / 2; i < (qx + 1) * side / 2; ++i)
                    drawn += Near(icon[static_cast<std::size_t>(j * side + i)], face) ? 0 : 1;
            EXPECT_GT(drawn, 0) << "quarter " << qx << "," << qy << " of the icon is empty";
        }
    const RECT besides{square.right, square.top, r.left + S(22) - 2, square.bottom};
    for (COLORREF c : ScreenArea(besides)) ASSERT_TRUE(Near(c, face)) << "the icon reaches past its square";
}

TEST_P(QikoDpi, TheReducedBarLeavesALineAsHighAsTheScaleAndTouchingItsLastRowBringsItBack) {
    HWND bar = StartAtDpi("AutoRed=1\r\nSoftRed=0");
    ASSERT_NE(bar, nullptr);
    PointerAway();
    const int line = S(1);
    ASSERT_TRUE(WaitUntil(
        [&] {
            const auto r = WindowRect(bar);
            return r && r->top == -S(20) && r->bottom == line;
        },
        3000))
        << "top " << WindowRect(bar)->top << " bottom " << WindowRect(bar)->bottom;
    Screenshot(Name(L"line"));
    const RECT r = *WindowRect(bar);
    // The pointer on the line's lowest row: at 96 DPI its only one.
    ASSERT_TRUE(MovePointer(r.left + S(30), line - 1));
    EXPECT_TRUE(WaitUntil(
        [&] {
            const auto now = WindowRect(bar);
            return now && now->top == 0 && now->bottom == S(20);
        },
        2000))
        << "the line did not bring the bar back";
}

TEST_P(QikoDpi, TheMainMenusEntriesAndIconColumnGrowWithTheScreensScale) {
    HWND bar = StartAtDpi("AutoRed=0");
    ASSERT_NE(bar, nullptr);
    const RECT r = *WindowRect(bar);
    // A left click on the main-menu slot: the menu answers the mouse.
    HeldClick(r.left + S(56) + S(11), r.top + S(10));
    ASSERT_TRUE(WaitUntil([] { return !OpenMenus().empty(); }, 3000)) << "no menu opened";
    Sleep(300);
    const RECT menu = *WindowRect(OpenMenus().front());
    const int itemHeight = MenuItemHeightForDpi(dpi());
    ASSERT_GT(itemHeight, 0);
    // Onto the first entry, which has an icon: it is drawn selected.
    ASSERT_TRUE(MovePointer(menu.right - S(20), menu.top + S(4) + itemHeight / 2));
    Sleep(400);
    Screenshot(Name(L"menu"));
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);

    // The selected entry's band is one entry high.
    const int column = menu.right - S(12);
    int top = -1, bottom = -1;
    for (int y = menu.top; y < menu.top + 3 * itemHeight; ++y) {
        if (*ScreenPixel(column, y) == highlight) {
            if (top < 0) top = y;
            bottom = y;
        } else if (top >= 0) {
            break;
        }
    }
    ASSERT_GE(top, 0) << "no entry is drawn selected";
    EXPECT_EQ(bottom - top + 1, itemHeight);

    // Across the middle of the band: the icon's raised frame from x 1 to x 22 of the entry, the
    // icon column's colour after it, and the highlight from x 24 on, all scaled.
    const int y = (top + bottom) / 2;
    int highlightLeft = -1;
    for (int x = menu.left; x < column; ++x)
        if (*ScreenPixel(x, y) == highlight) {
            highlightLeft = x;
            break;
        }
    ASSERT_GE(highlightLeft, 0);
    const int entryLeft = highlightLeft - S(24);
    EXPECT_GE(entryLeft, menu.left);
    EXPECT_EQ(*ScreenPixel(entryLeft + S(1), y), GetSysColor(COLOR_BTNHIGHLIGHT)) << "the frame's left edge";
    EXPECT_EQ(*ScreenPixel(entryLeft + S(22), y), GetSysColor(COLOR_BTNSHADOW)) << "the frame's right edge";
    for (int x = entryLeft + S(22) + 1; x < highlightLeft; ++x)
        EXPECT_EQ(*ScreenPixel(x, y), GetSysColor(COLOR_MENU)) << "the icon column at x " << x - entryLeft;

    // The icons of "&Execute" (small icon 3) and, below the separator, of the Notepad item
    // (built-in icon 57): the artwork stored for their size, not the 16-pixel icons enlarged.
    const int size = S(16);
    const MenuArtwork art(folder->ExePath(), size);
    const int iconTop = static_cast<int>(std::nearbyint((itemHeight - size) / 2.0));
    const int notepadTop = top + itemHeight + static_cast<int>(std::nearbyint(itemHeight / 2.5));
    struct Icon {
        const char* what;
        int entryTop;
        std::vector<std::uint32_t> expected;
    };
    const Icon icons[] = {{"the Execute entry's icon", top, art.Small(3)},
                          {"the Notepad item's icon", notepadTop, art.BuiltIn(57)}};
    for (const Icon& icon : icons) {
        ASSERT_EQ(icon.expected.size(), static_cast<std::size_t>(size * size)) << icon.what;
        const int x0 = entryLeft + S(4), y0 = icon.entryTop + iconTop;
        const auto drawn = ScreenArea(RECT{x0, y0, x0 + size, y0 + size});
        ASSERT_EQ(drawn.size(), icon.expected.size());
        int unlike = 0;
        for (std::size_t i = 0; i < drawn.size(); ++i)
            unlike += Near(drawn[i], static_cast<COLORREF>(icon.expected[i])) ? 0 : 1;
        EXPECT_EQ(unlike, 0) << icon.what << ": " << unlike << " of " << drawn.size() << " pixels differ";
    }
}

INSTANTIATE_TEST_SUITE_P(Dpi, QikoDpi, ::testing::Values(96, 144, 192),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "At" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace e2e
