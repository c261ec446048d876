// The bar image as the layout builds it, read back from its surfaces: templates, icons,
// pressed, raised and marked looks, the region's holes and the cached image. The window
// stands above the screen's top edge, where the real bar waits for its first show, so
// nothing here covers another test's windows.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "bar/frm_buttons_layout.h"
#include "bar/frm_buttons_mouse.h"
#include "bar/frm_buttons_popups.h"
#include "bar/frm_buttons_pictures.h"
#include "win/builtin_strips.h"
#include "win/clsBmpDC.h"
#include "win/dpi.h"
#include "win/gdi_draw.h"
#include "bar/frm_buttons.h"
#include "bar/geometry.h"
#include "bar/template_strip.h"
#include "launch/path_rules_win.h"
#include "core/dib_file.h"
#include "core/dpi_scale.h"
#include "core/lists.h"
#include "core/options.h"
#include "core/program_state.h"
#include "bar/bar_host.h"
#include "bar_test_peer.h"
#include "null_bar_host.h"
#include "core/settings_store.h"
#include "../temp_folder.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// A picture as rows of colours, top row first.
struct Picture {
    int width = 0, height = 0;
    std::vector<COLORREF> pixels;
    // Row by row from the top: with a width of 16, x 2 and y 1 give index 18. The range is not
    // checked, so callers have to stay inside.
    COLORREF at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
    // Compares both sizes as well as the colours, so a 12 x 20 picture does not equal a 20 x 12
    // one of the same colour.
    bool operator==(const Picture&) const = default;
};

// GetPixel gives CLR_INVALID outside the surface, so a read that runs over the edge shows up as a
// colour no drawn pixel has.
Picture Read(HDC dc, int x, int y, int width, int height) {
    Picture p{width, height, {}};
    p.pixels.reserve(static_cast<std::size_t>(width * height));
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i) p.pixels.push_back(GetPixel(dc, x + i, y + j));
    return p;
}

// The first differing pixel, for a readable failure.
std::string FirstDifference(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height) return "sizes differ";
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.at(x, y) != b.at(x, y))
                return "at " + std::to_string(x) + "," + std::to_string(y) + ": " +
                       std::to_string(a.at(x, y)) + " vs " + std::to_string(b.at(x, y));
    return "equal";
}

// A 24-bit bitmap file painted by colorAt(x, y).
template <typename F>
bool WriteBmp(const std::wstring& path, int width, int height, F colorAt) {
    // Rows of a bitmap file are padded to a multiple of four bytes: a width of 1 gives 3 bytes and
    // a stride of 4, a width of 16 stays at 48.
    const int stride = (width * 3 + 3) / 4 * 4;
    std::vector<unsigned char> bits(static_cast<std::size_t>(stride * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const COLORREF c = colorAt(x, y);
            // The file holds its rows bottom first, so y 0 of 16 rows lands in row 15, and each
            // pixel as blue, green, red.
            unsigned char* p = &bits[static_cast<std::size_t>((height - 1 - y) * stride + x * 3)];
            p[0] = GetBValue(c);
            p[1] = GetGValue(c);
            p[2] = GetRValue(c);
        }
    BITMAPINFOHEADER info{sizeof info, width, height, 1, 24, BI_RGB, static_cast<DWORD>(bits.size())};
    // The pixels begin after the two headers, at 14 + 40 = 54 bytes; a 16 x 16 picture thus makes
    // a file of 54 + 768 = 822 bytes.
    BITMAPFILEHEADER header{0x4D42, 0, 0, 0, sizeof header + sizeof info};
    header.bfSize = header.bfOffBits + static_cast<DWORD>(bits.size());
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD n = 0;
    bool ok = WriteFile(file, &header, sizeof header, &n, nullptr) &&
              WriteFile(file, &info, sizeof info, &n, nullptr) &&
              WriteFile(file, bits.data(), static_cast<DWORD>(bits.size()), &n, nullptr);
    CloseHandle(file);
    return ok;
}

// An empty picture comes back for a file that cannot be loaded, which equals no drawn bar. The DIB
// section keeps the file's own colours instead of converting them to the screen's format.
Picture ReadBmpFile(const std::wstring& path) {
    HBITMAP bitmap = static_cast<HBITMAP>(
        LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    if (!bitmap) return {};
    BITMAP info{};
    GetObjectW(bitmap, sizeof info, &info);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    Picture p = Read(dc, 0, 0, info.bmWidth, info.bmHeight);
    // A bitmap still selected into a device context cannot be deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return p;
}

// To be called after the content is written, since writing sets the time anew. The null arguments
// leave the creation and access times alone.
bool SetWriteTime(const std::wstring& path, const FILETIME& time) {
    HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool ok = SetFileTime(file, nullptr, nullptr, &time) != 0;
    CloseHandle(file);
    return ok;
}

FILETIME WriteTime(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

// A FILETIME counts units of 100 nanoseconds, ten million to a second. Negative seconds work too:
// -20 becomes a huge unsigned value, and the addition wraps round to 200,000,000 units less.
FILETIME Later(FILETIME t, std::int64_t seconds) {
    ULARGE_INTEGER v{{t.dwLowDateTime, t.dwHighDateTime}};
    v.QuadPart += static_cast<ULONGLONG>(seconds * 10'000'000);
    return {v.LowPart, v.HighPart};
}

// Face and separator depend on the options and are passed in; the other colours come from the
// system. A paint not listed yields CLR_INVALID, which no pixel of the strip can have, so it
// counts as wrong.
COLORREF PaintColor(StripPaint paint, COLORREF face, COLORREF separator) {
    switch (paint) {
        case StripPaint::Shadow:
            return GetSysColor(COLOR_BTNSHADOW);
        case StripPaint::Face:
            return face;
        case StripPaint::Highlight:
            return GetSysColor(COLOR_BTNHIGHLIGHT);
        case StripPaint::DarkShadow:
            return GetSysColor(COLOR_3DDKSHADOW);
        case StripPaint::Separator:
            return separator;
        default:
            return CLR_INVALID;
    }
}

// The item editor as the bar sees it: each call answers the item set for it (nothing: the user
// cancelled) and records the slot it was opened for and whether a release over the bar meanwhile
// ran anything.
class EditorHost final : public NullBarHost {
public:
    std::optional<Item> EditButton(int i) override { return Opened(i, false); }
    std::optional<Item> AddButton(int i) override { return Opened(i, true); }
    void RunSlot(int i, bool) override { ran.push_back(i); }
    ButtonMenuChoice ShowButtonMenu() override { return menuChoice; }
    void MenusOutdated() override { ++menusOutdated; }

    frmButtons* bar = nullptr;
    ButtonMenuChoice menuChoice = ButtonMenuChoice::None;  // what the button context menu answers
    std::optional<Item> answer;
    int openedFor = -1;
    bool openedToAdd = false;
    std::int32_t editingSlotSeen = -1;
    std::vector<int> ran;
    int menusOutdated = 0;

private:
    std::optional<Item> Opened(int i, bool adding) {
        openedFor = i;
        openedToAdd = adding;
        if (bar) {
            editingSlotSeen = bar->EditingSlot();
            // A release over the edited slot while the editor is open must not run it.
            bar->Form_MouseUp(kLeftButton, 0, bar->ButtonLeft(i) + 3, 3);
        }
        return answer;
    }
};

struct Slot {
    std::wstring desc;
    std::wstring icon;
    std::wstring path;  // the item's command line
};

class BarPictures : public ::testing::Test {
protected:
    void SetUp() override {
        state.Opt.ForcedColor3DFace = -1;
        state.AppPath = folder.path();
        state.IniPath = folder / L"qiko.ini";
        CreateDirectoryW(IconsPath().c_str(), nullptr);
        ASSERT_TRUE(frmButtons::RegisterClasses(GetModuleHandleW(nullptr)));
        // The real bar window, where it waits before its first show: above the screen.
        program.bar = &bar;
        window = bar.Create(GetModuleHandleW(nullptr));
        ASSERT_NE(window, nullptr);
        ShowWindow(window, SW_SHOWNOACTIVATE);
        bar.RefreshBarRect();
        bar.LoadAllResBMPs();
        ASSERT_NE(peer.hIntIcons, nullptr) << "the built-in bitmaps are resources of the program";
    }
    void TearDown() override {
        DestroyWindow(window);
        // The bar's end asks the thread to quit; later tests pump messages on it.
        MSG quit;
        while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW((IconsPath() + L"\\*").c_str(), &data);
        if (find != INVALID_HANDLE_VALUE) {
            do DeleteFileW((IconsPath() + L"\\" + data.cFileName).c_str());
            while (FindNextFileW(find, &data));
            FindClose(find);
        }
        RemoveDirectoryW(IconsPath().c_str());
    }

    std::wstring IconsPath() const { return folder / L"Icons"; }

    // The bar as the first show builds it, without the cache unless asked.
    void Build(const std::vector<Slot>& slots, bool tryCache = false) {
        state.Lists[kButtonList].Clear();
        for (const Slot& s : slots) {
            Item item;
            item.Desc = s.desc;
            item.Icon = s.icon;
            item.Path = s.path;
            state.Lists[kButtonList].AddItem(item);
        }
        bar.CreateBitmapHDCs();
        bar.ButBmpCreate();
        peer.ButWidth = ButWidthFor(state.Opt.ButFlat);
        bar.BarCreate(tryCache);
        bar.BarResize(0);
    }

    // Slot i of the bar image, peer.BarHeight rows.
    Picture SlotPicture(int i) {
        return Read(peer.hBar, bar.ButtonLeft(i), 0, bar.ButtonWidth(i), peer.BarHeight);
    }
    Picture StripCell(int x, int width) const { return Read(peer.m_buttonStrip, x, 0, width, peer.BarHeight); }

    // pic with the 16 x 16 icon place of a slot replaced by `icon`.
    static Picture WithIcon(Picture pic, const Picture& icon, int x, int y) {
        for (int j = 0; j < icon.height; ++j)
            for (int i = 0; i < icon.width; ++i)
                pic.pixels[static_cast<std::size_t>((y + j) * pic.width + x + i)] = icon.at(i, j);
        return pic;
    }
    // Built-in icon n drawn over `under`: the mask's white keeps what was there.
    Picture BuiltIn(int n, const Picture& under) const {
        const auto cell = BuiltInIconCell(n);
        Picture icon = Read(peer.hIntIcons, cell->x, cell->y, kIconSize, kIconSize);
        const Picture mask = Read(peer.hIntMasks, cell->x, cell->y, kIconSize, kIconSize);
        for (std::size_t k = 0; k < icon.pixels.size(); ++k)
            if (mask.pixels[k] == kWhite) icon.pixels[k] = under.pixels[k];
        return icon;
    }

    TempFolder folder{L"qiko-bar-pictures"};
    ProgramState state;
    EditorHost program;
    frmButtons bar{program, state};
    frmButtonsTestPeer peer{bar};
    HWND window = nullptr;
};

struct StripCase {
    bool flat;
    // Choice 0 draws a groove on the button face; the others fill the separators with one colour:
    // 1 the desktop's, 2 the active caption's, 3 black, 4 a grey that the transparent separators
    // use.
    std::int32_t sepColor;
    std::int32_t forcedFace;
    COLORREF separator;  // CLR_INVALID: the system's button face
};

TEST_F(BarPictures, TemplateStripIsDrawnPixelForPixelAsItsStepsSay) {
    const StripCase cases[] = {
        {false, 0, -1, CLR_INVALID},
        {true, 0, -1, CLR_INVALID},
        {false, 3, -1, kBlack},
        {false, 4, -1, RGB(190, 191, 192)},
        {false, 1, -1, GetSysColor(COLOR_DESKTOP)},
        {false, 2, 0x00336699, GetSysColor(COLOR_ACTIVECAPTION)},
    };
    for (const StripCase& c : cases) {
        SCOPED_TRACE("flat " + std::to_string(c.flat) + " SepColor " + std::to_string(c.sepColor) +
                     " forced face " + std::to_string(c.forcedFace));
        state.Opt.ButFlat = c.flat;
        state.Opt.SepColor = c.sepColor;
        state.Opt.ForcedColor3DFace = c.forcedFace;
        bar.ButBmpCreate();
        ASSERT_NE(peer.m_buttonStrip, nullptr);
        const std::vector<StripPaint> expected =
            PaintStrip(TemplateStripSteps(ButWidthFor(c.flat), c.sepColor == 0));
        const COLORREF separator = c.separator == CLR_INVALID ? GetSysColor(COLOR_BTNFACE) : c.separator;
        // A forced face is the colour value itself, as the settings file holds it.
        const COLORREF face =
            c.forcedFace == -1 ? GetSysColor(COLOR_BTNFACE) : static_cast<COLORREF>(c.forcedFace);
        const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW),
                       dark = GetSysColor(COLOR_3DDKSHADOW);
        // Points read off the drawing rules by hand, apart from the steps the code draws from:
        // the raised cell's edges and face, the pressed cell's edges, the far cells, a groove.
        const struct {
            int x, y;
            COLORREF want;
        } spots[] = {
            {0, 0, light},
            {5, 5, face},
            {5, 19, dark},
            {5, 20, light},
            {20, 10, shadow},
            {21, 10, dark},
            {22, 5, shadow},
            {30, 10, face},
            {23, 19, light},
            {65, 10, dark},
            {66, 10, dark},
            {88, 10, light},
            {100, 5, face},
            {109, 10, dark},
            {140, 10, separator},
            {150, 0, separator},
            {167, 20, separator},
            {137, 10, c.sepColor == 0 ? shadow : separator},
            {138, 10, c.sepColor == 0 ? light : separator},
        };
        for (const auto& spot : spots)
            EXPECT_EQ(GetPixel(peer.m_buttonStrip, spot.x, spot.y), spot.want) << "at " << spot.x << "," << spot.y;
        int wrong = 0;
        for (int y = 0; y < kStripHeight; ++y)
            for (int x = 0; x < kStripWidth; ++x) {
                const COLORREF want =
                    PaintColor(expected[static_cast<std::size_t>(y * kStripWidth + x)], face, separator);
                const COLORREF got = GetPixel(peer.m_buttonStrip, x, y);
                if (got != want && ++wrong <= 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << got << " not " << want;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(BarPictures, SlotsAreCutFromTheStripForTheirHeight) {
    struct Case {
        std::int32_t butHId;
        int height, normalX, pressedX, separatorX, iconTop;
    } cases[] = {
        {0, 20, 0, 22, 144, 2},
        {1, 21, 44, 66, 156, 2},
        {2, 19, 88, 110, 132, 1},
        {7, 20, 0, 22, 144, 2},  // an unknown choice is the first
    };
    ASSERT_TRUE(WriteBmp(IconsPath() + L"\\red.bmp", 16, 16, [](int, int) { return RGB(200, 0, 0); }));
    for (const Case& c : cases) {
        SCOPED_TRACE("ButH_id " + std::to_string(c.butHId));
        state.Opt.ButH_id = c.butHId;
        Build({{L"A", L"red.bmp"}, {L"-", L""}, {L"B", L""}});
        EXPECT_EQ(peer.BarHeight, c.height);
        EXPECT_EQ(peer.IconTop, c.iconTop);
        EXPECT_EQ(state.Opt.ButH_id, c.butHId == 7 ? 0 : c.butHId);
        const Picture empty = SlotPicture(2);
        EXPECT_EQ(empty, StripCell(c.normalX, 22)) << FirstDifference(empty, StripCell(c.normalX, 22));
        EXPECT_EQ(SlotPicture(1), StripCell(c.separatorX, 12));
        // The icon covers exactly its 16 x 16 place at peer.IconTop.
        const Picture red(16, 16, std::vector<COLORREF>(256, RGB(200, 0, 0)));
        EXPECT_EQ(SlotPicture(0), WithIcon(StripCell(c.normalX, 22), red, 2, c.iconTop));
        // The window's last row is the reduced bar's line, in the background colour.
        EXPECT_EQ(peer.BarRect.height, c.height + 1);
        EXPECT_EQ(GetPixel(bar.WindowImage(), 5, c.height), GetSysColor(COLOR_BTNFACE));

        bar.ButtonDrawPress(2);
        EXPECT_EQ(SlotPicture(2), StripCell(c.pressedX, 22))
            << "a pressed slot without icon is the pressed cell";
        bar.ButtonDrawUnPress();
        peer.PressedIndex = -1;
    }
}

TEST_F(BarPictures, FlatSlotsAreFaceWithSeparatorsStillCut) {
    state.Opt.ButFlat = true;
    state.Opt.ForcedColor3DFace = 0x00446688;
    Build({{L"A", L""}, {L"-", L""}, {L"B", L""}});
    EXPECT_EQ(peer.ButWidth, 21);
    EXPECT_EQ(peer.BarWidth, 75);
    const Picture face(21, 20, std::vector<COLORREF>(21 * 20, RGB(0x88, 0x66, 0x44)));
    EXPECT_EQ(SlotPicture(0), face) << "no frame, no icon";
    EXPECT_EQ(SlotPicture(1), StripCell(144, 12));
    const Picture under(16, 16, std::vector<COLORREF>(16 * 16, RGB(0x88, 0x66, 0x44)));
    EXPECT_EQ(SlotPicture(3), WithIcon(face, BuiltIn(kMainMenuIconNumber, under), 2, 2));
}

TEST_F(BarPictures, BuiltInIconsComeFromTheirCellsThroughTheirMasks) {
    Build({{L"first row end", L"**100"},
           {L"second row", L"**101"},
           {L"not a number", L"**x"},
           {L"past the strip", L"**201"},
           {L"one", L"**1"}});
    const Picture normal = StripCell(0, 22);
    const Picture under = Read(peer.m_normalButton, 2, peer.IconTop, 16, 16);
    EXPECT_EQ(SlotPicture(0), WithIcon(normal, BuiltIn(100, under), 2, 2));
    EXPECT_EQ(SlotPicture(1), WithIcon(normal, BuiltIn(101, under), 2, 2));
    EXPECT_EQ(SlotPicture(2), normal) << "\"**x\" draws no icon";
    EXPECT_EQ(SlotPicture(3), normal) << "numbers past 200 draw no icon";
    EXPECT_EQ(SlotPicture(4), WithIcon(normal, BuiltIn(1, under), 2, 2));
    EXPECT_EQ(SlotPicture(5), WithIcon(normal, BuiltIn(kMainMenuIconNumber, under), 2, 2))
        << "the main-menu slot";
    EXPECT_NE(BuiltIn(100, under), BuiltIn(101, under));
}

TEST_F(BarPictures, IconFilesAreOpaqueUnlessTheyCarryTheirMask) {
    // A narrow picture is opaque, white included; a wide one keeps the bar where its mask is white.
    auto stripes = [](int x, int y) { return (x + y) % 3 == 0 ? kWhite : RGB(10, 20 + x, 30 + y); };
    ASSERT_TRUE(WriteBmp(IconsPath() + L"\\opaque.bmp", 16, 16, stripes));
    // Twice as wide as high: icon on the left, mask on the right. Mask column 18, row 5 is black
    // as 2 < 5, so icon pixel 2,5 is drawn; pixel 5,2 is masked out and keeps the bar.
    ASSERT_TRUE(WriteBmp(IconsPath() + L"\\masked.bmp", 32, 16, [&](int x, int y) {
        return x < 16 ? stripes(x, y) : ((x - 16) < y ? kBlack : kWhite);
    }));
    ASSERT_TRUE(
        WriteBmp(IconsPath() + L"\\QikoMainMenu.bmp", 16, 16, [](int x, int) { return RGB(0, 0, 10 * x); }));
    Build({{L"opaque", L"opaque.bmp"}, {L"masked", L"masked.bmp"}, {L"missing", L"missing.bmp"}});
    const Picture normal = StripCell(0, 22);
    Picture opaque(16, 16, {}), masked(16, 16, {}), menu(16, 16, {});
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            opaque.pixels.push_back(stripes(x, y));
            masked.pixels.push_back(x < y ? stripes(x, y) : normal.at(x + 2, y + 2));
            menu.pixels.push_back(RGB(0, 0, 10 * x));
        }
    EXPECT_EQ(SlotPicture(0), WithIcon(normal, opaque, 2, 2))
        << FirstDifference(SlotPicture(0), WithIcon(normal, opaque, 2, 2));
    EXPECT_EQ(SlotPicture(1), WithIcon(normal, masked, 2, 2))
        << FirstDifference(SlotPicture(1), WithIcon(normal, masked, 2, 2));
    EXPECT_EQ(SlotPicture(2), normal) << "a missing file leaves the slot without icon";
    EXPECT_EQ(SlotPicture(3), WithIcon(normal, menu, 2, 2)) << "QikoMainMenu.bmp replaces icon 57";
}

TEST_F(BarPictures, PressingMovesTheIconAndReleasingRestoresEveryPixel) {
    Build({{L"A", L"**24"}, {L"-", L""}, {L"B", L"**28"}});
    const Picture beforeWindow = Read(bar.WindowImage(), 0, 0, peer.BarWidth, peer.BarHeight);
    const Picture beforeBar = Read(peer.hBar, 0, 0, peer.BarWidth, peer.BarHeight);
    const int x = bar.ButtonLeft(2);

    bar.ButtonDrawPress(2);
    EXPECT_EQ(peer.PressedIndex, 2);
    EXPECT_TRUE(peer.DrawnPressed);
    const Picture pressed = Read(bar.WindowImage(), x, 0, 22, peer.BarHeight);
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i)
            ASSERT_EQ(pressed.at(3 + i, peer.IconTop + 1 + j), beforeWindow.at(x + 2 + i, peer.IconTop + j))
                << "icon pixel " << i << "," << j << " one right and one down";
    EXPECT_EQ(pressed.at(0, 5), GetSysColor(COLOR_BTNSHADOW)) << "sunken left edge";
    EXPECT_EQ(Read(peer.hBar, x, 0, 22, peer.BarHeight), pressed) << "the bar image holds the pressed look too";

    bar.ButtonDrawUnPress();
    EXPECT_FALSE(peer.DrawnPressed);
    EXPECT_EQ(Read(bar.WindowImage(), 0, 0, peer.BarWidth, peer.BarHeight), beforeWindow);
    EXPECT_EQ(Read(peer.hBar, 0, 0, peer.BarWidth, peer.BarHeight), beforeBar);
    peer.PressedIndex = -1;

    bar.ButtonDrawPress(1);
    EXPECT_EQ(peer.PressedIndex, 1) << "a separator is held";
    EXPECT_EQ(Read(bar.WindowImage(), 0, 0, peer.BarWidth, peer.BarHeight), beforeWindow)
        << "but nothing changes on screen";
    bar.ButtonDrawUnPress();
    EXPECT_FALSE(peer.DrawnPressed);
}

TEST_F(BarPictures, FlatHoverFrameIsRaisedAndErasedAgain) {
    state.Opt.ButFlat = true;
    Build({{L"A", L""}, {L"B", L""}});
    const Picture before = Read(bar.WindowImage(), 0, 0, peer.BarWidth, peer.BarHeight);
    bar.RaiseButton(1, true);
    EXPECT_EQ(peer.RaisedIndex, 1);
    const int left = bar.ButtonLeft(1), right = bar.ButtonRight(1);
    EXPECT_EQ(GetPixel(bar.WindowImage(), left, 5), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(GetPixel(bar.WindowImage(), left + 5, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(GetPixel(bar.WindowImage(), right, 5), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(GetPixel(bar.WindowImage(), left + 5, peer.BarHeight - 1), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(GetPixel(peer.hBar, right, 5), GetSysColor(COLOR_BTNSHADOW));
    bar.RaiseButton(1, false);
    EXPECT_EQ(peer.RaisedIndex, -1);
    EXPECT_EQ(Read(bar.WindowImage(), 0, 0, peer.BarWidth, peer.BarHeight), before);
}

TEST_F(BarPictures, RowWiderThanTheScreenShowsItsRightPartAndGrowsByRepeating) {
    state.Opt.AutoRed = 1;  // placed reduced: only its line touches the screen
    std::vector<Slot> slots(80, Slot{L"x", L"**5"});
    slots[3] = {L"-", L""};
    Build(slots);
    const int s = GetSystemMetrics(SM_CXSCREEN), r = 3 * GetSystemMetrics(SM_CXSIZE) + 4;
    ASSERT_GT(peer.BarWidth, s);
    bar.setBarPos();
    EXPECT_EQ(peer.BarRect.left, 0);
    EXPECT_EQ(peer.BarRect.top, -peer.BarHeight);
    EXPECT_EQ(peer.BarRect.height, peer.BarHeight + 1);
    EXPECT_EQ(peer.BarRect.width, s - r);
    EXPECT_EQ(peer.ScrollOffset, peer.BarWidth - (s - r));
    EXPECT_EQ(Read(bar.WindowImage(), 0, 0, 200, peer.BarHeight),
              Read(peer.hBar, peer.ScrollOffset, 0, 200, peer.BarHeight));
    EXPECT_EQ(bar.ButtonAt(peer.BarRect.width - 1), state.Lists[kButtonList].Count())
        << "the main-menu slot ends the window";

    const int old = peer.BarWidth;
    const Picture image = Read(peer.hBar, 0, 0, old, peer.BarHeight);
    bar.HBarResize(old + 2 * peer.ButWidth);
    EXPECT_EQ(peer.BarWidth, old + 2 * peer.ButWidth);
    EXPECT_EQ(Read(peer.hBar, 0, 0, old, peer.BarHeight), image);
    EXPECT_EQ(Read(peer.hBar, old, 0, 2 * peer.ButWidth, peer.BarHeight),
              Read(peer.hBar, 0, 0, 2 * peer.ButWidth, peer.BarHeight));
}

TEST_F(BarPictures, TransparentSeparatorsAreHolesTheMarkerBridges) {
    state.Opt.SepColor = 4;
    Build({{L"-", L""}, {L"A", L""}, {L"-", L""}, {L"B", L""}});
    ASSERT_EQ(peer.ScrollOffset, 0);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    auto inRegion = [&](int x, int y) {
        EXPECT_NE(GetWindowRgn(window, region), ERROR);
        return PtInRegion(region, x, y) != 0;
    };
    EXPECT_TRUE(inRegion(5, 5)) << "a leading separator stays";
    EXPECT_TRUE(inRegion(20, 5));
    EXPECT_FALSE(inRegion(34, 5)) << "the second separator is a hole";
    EXPECT_FALSE(inRegion(45, 10));
    EXPECT_TRUE(inRegion(40, peer.BarHeight)) << "the line under the hole stays";
    EXPECT_TRUE(inRegion(46, 5));
    EXPECT_TRUE(inRegion(89, 5)) << "the main-menu slot's end";
    EXPECT_FALSE(inRegion(90, 5));

    // Before the separator the marker stands in its hole: its region is added there.
    peer.MarkerTarget = 2;
    const Picture before = Read(bar.WindowImage(), 0, 0, peer.BarWidth, peer.BarHeight);
    bar.MarkerSet();
    EXPECT_EQ(peer.MarkerIndex, 2);
    const int mx = MarkerLeft(bar.ButtonLeft(2), peer.ButWidth);  // 23
    EXPECT_TRUE(inRegion(mx + 11, 10)) << "the marker's stem shows through the hole";
    EXPECT_EQ(GetPixel(bar.WindowImage(), mx + 10, 10), kBlack) << "I-beam stem";
    EXPECT_EQ(GetPixel(bar.WindowImage(), mx + 8, 17), kBlack) << "the foot drawn up for a lower bar";
    EXPECT_EQ(GetPixel(bar.WindowImage(), mx + 2, 10), before.at(mx + 2, 10)) << "white leaves the bar";
    bar.MarkerRemove();
    EXPECT_EQ(peer.MarkerIndex, -1);
    EXPECT_FALSE(inRegion(mx + 11, 10));
    EXPECT_EQ(Read(bar.WindowImage(), 0, 0, peer.BarWidth, peer.BarHeight), before);
    DeleteObject(region);
}

TEST_F(BarPictures, EndMarkerStandsBesideTheMainMenuSlot) {
    Build({{L"A", L""}});
    const Picture before = Read(bar.WindowImage(), 0, 0, peer.BarWidth, peer.BarHeight);
    peer.MarkerTarget = 2;  // past the main-menu slot
    bar.MarkerSet();
    const int mx = MarkerLeft(bar.ButtonLeft(2), peer.ButWidth);
    EXPECT_EQ(GetPixel(bar.WindowImage(), mx + 1, peer.BarHeight - 2), kBlack) << "the triangle's foot";
    EXPECT_EQ(GetPixel(bar.WindowImage(), mx + 11, 7), kBlack) << "its tip";
    EXPECT_EQ(GetPixel(bar.WindowImage(), mx + 15, 7), before.at(mx + 15, 7));
    bar.MarkerRemove();
    EXPECT_EQ(Read(bar.WindowImage(), 0, 0, peer.BarWidth, peer.BarHeight), before);
}

TEST_F(BarPictures, CachedImageIsTakenOnlyWhenItBelongsToTheSettingsFile) {
    const std::vector<Slot> slots = {{L"A", L"**24"}, {L"-", L""}, {L"B", L"**28"}};
    Build(slots);
    const Picture drawn = Read(peer.hBar, 0, 0, peer.BarWidth, peer.BarHeight);
    const std::wstring cache = BarCachePathOf(state.IniPath);
    ASSERT_TRUE(WriteBmp(state.IniPath, 1, 1, [](int, int) { return kBlack; }));  // any settings file

    bar.WriteCacheImages(cache);
    ASSERT_EQ(ReadBmpFile(cache), drawn) << "the cache file is the bar image";

    // A cache file a pixel different from the drawn bar shows whether it was taken.
    auto plant = [&](FILETIME when, int width) {
        ASSERT_TRUE(WriteBmp(cache, width, peer.BarHeight, [&](int x, int y) {
            return x == 5 && y == 5 ? RGB(1, 2, 3) : (x < drawn.width ? drawn.at(x, y) : kBlack);
        }));
        ASSERT_TRUE(SetWriteTime(cache, when));
    };
    const FILETIME ini = WriteTime(state.IniPath);
    struct Case {
        const char* what;
        FILETIME when;
        int width;
        bool taken;
    } cases[] = {
        {"written with the settings", Later(ini, 3), peer.BarWidth, true},
        {"20 seconds older", Later(ini, -20), peer.BarWidth, false},
        {"10 seconds newer", Later(ini, 10), peer.BarWidth, false},
        {"another width", ini, peer.BarWidth + 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plant(c.when, c.width);
        Build(slots, true);
        EXPECT_EQ(GetPixel(peer.hBar, 5, 5) == RGB(1, 2, 3), c.taken);
        EXPECT_EQ(GetPixel(peer.hBar, 6, 5), drawn.at(6, 5));
    }
    DeleteFileW(cache.c_str());
    Build(slots, true);
    EXPECT_EQ(Read(peer.hBar, 0, 0, peer.BarWidth, peer.BarHeight), drawn) << "no cache: drawn";
}

TEST_F(BarPictures, CacheIsNotWrittenWhileTheBarIsHiddenOrPressed) {
    Build({{L"A", L"**24"}});
    const std::wstring cache = BarCachePathOf(state.IniPath);
    bar.ButtonDrawPress(0);
    bar.WriteCacheImages(cache);
    EXPECT_EQ(GetFileAttributesW(cache.c_str()), INVALID_FILE_ATTRIBUTES) << "pressed";
    bar.ButtonDrawUnPress();
    peer.PressedIndex = -1;
    ShowWindow(window, SW_HIDE);
    bar.WriteCacheImages(cache);
    EXPECT_EQ(GetFileAttributesW(cache.c_str()), INVALID_FILE_ATTRIBUTES) << "hidden";
    ShowWindow(window, SW_SHOWNOACTIVATE);
    state.Exiting = true;
    bar.WriteCacheImages(cache);
    state.Exiting = false;
    EXPECT_EQ(GetFileAttributesW(cache.c_str()), INVALID_FILE_ATTRIBUTES) << "exiting";
    bar.WriteCacheImages(cache);
    EXPECT_NE(GetFileAttributesW(cache.c_str()), INVALID_FILE_ATTRIBUTES);
    DeleteFileW(cache.c_str());
}

// A save at the start may come while the bar is still hidden; the pictures it could not cache are
// owed to a later save, asked for once they may be cached.
TEST_F(BarPictures, ASaveThatCouldNotCacheThePicturesAsksForOneMoreOnceTheyCan) {
    Build({{L"A", L"**24"}});
    const std::wstring cache = BarCachePathOf(state.IniPath);
    // Cleared first, so that a flag found later was set by SaveStep.
    state.SavePending = false;
    ShowWindow(window, SW_HIDE);
    EXPECT_FALSE(bar.WriteCacheImages(cache));
    bar.SaveStep();
    EXPECT_FALSE(state.SavePending) << "still hidden: nothing to gain from a save";
    ShowWindow(window, SW_SHOWNOACTIVATE);
    bar.SaveStep();
    // Either outcome will do: SaveStep asked for a save, or the cache file is there already.
    EXPECT_TRUE(state.SavePending || GetFileAttributesW(cache.c_str()) != INVALID_FILE_ATTRIBUTES)
        << "the owed pictures were not asked for";
    // Written once, nothing more is owed.
    state.SavePending = false;
    EXPECT_TRUE(bar.WriteCacheImages(cache));
    bar.SaveStep();
    EXPECT_FALSE(state.SavePending);
    DeleteFileW(cache.c_str());
}

TEST_F(BarPictures, RebuildingReplacesSurfacesInsteadOfAddingThem) {
    Build({{L"A", L"**24"}, {L"-", L""}});
    const std::size_t held = BmpDCs.Count();
    for (int k = 0; k < 3; ++k) {
        bar.LoadAllResBMPs();
        Build({{L"A", L"**24"}, {L"-", L""}, {L"B", L"**2"}});
        bar.HBarResize(peer.BarWidth + 22);
        peer.MarkerTarget = 1;
        bar.MarkerSet();
        bar.MarkerRemove();
    }
    EXPECT_EQ(BmpDCs.Count(), held);
}

}  // namespace

namespace {

// The pointer is moved: these run with the desktop to themselves.
class BarScrollingAtTheEdge : public BarPictures {};

TEST_F(BarScrollingAtTheEdge, WideRowScrollsWhileThePointerRestsOnAnEdge) {
    state.Opt.AutoRed = 1;  // reduced: only the line is on the screen
    Build(std::vector<Slot>(70, Slot{L"x", L"**9"}));
    bar.setBarPos();
    const int s = GetSystemMetrics(SM_CXSCREEN), room = s - (3 * GetSystemMetrics(SM_CXSIZE) + 4);
    const int rightmost = peer.BarWidth - room;
    ASSERT_EQ(peer.ScrollOffset, rightmost);
    ASSERT_EQ(peer.BarRect.width, room);

    // Left edge: scrolled to the row's start, the window widening to the whole screen.
    ASSERT_TRUE(SetCursorPos(0, 5));
    bar.BarMoveLeftRight();
    EXPECT_EQ(peer.ScrollOffset, 0);
    EXPECT_EQ(peer.BarRect.left, 0);
    EXPECT_EQ(peer.BarRect.width, s);
    EXPECT_FALSE(state.BarBusy);
    EXPECT_EQ(Read(bar.WindowImage(), 0, 0, 100, peer.BarHeight), Read(peer.hBar, 0, 0, 100, peer.BarHeight));

    // Right edge: back to the row's end, the right gap free again.
    ASSERT_TRUE(SetCursorPos(s - 1, 5));
    bar.BarMoveLeftRight();
    EXPECT_EQ(peer.ScrollOffset, rightmost);
    EXPECT_EQ(peer.BarRect.width, room);
    EXPECT_EQ(Read(bar.WindowImage(), 0, 0, 100, peer.BarHeight),
              Read(peer.hBar, rightmost, 0, 100, peer.BarHeight));

    // Away from the edges nothing moves.
    ASSERT_TRUE(SetCursorPos(s / 2, 300));
    bar.BarMoveLeftRight();
    EXPECT_EQ(peer.ScrollOffset, rightmost);
}

}  // namespace

namespace {

TEST_F(BarPictures, RemovingASlotClosesTheGapAndSavesTheListLater) {
    state.Opt.AutoRed = 1;
    Build({{L"A", L"**5"}, {L"B", L"**6"}, {L"-", L""}, {L"C", L"**7"}});
    const int oldWidth = peer.BarWidth;
    const Picture separator = SlotPicture(2), c = SlotPicture(3), menu = SlotPicture(4);
    const Picture a = SlotPicture(0);
    state.SavePending = false;

    bar.Button_Remove(1);
    ASSERT_EQ(state.Lists[kButtonList].Count(), 3);
    EXPECT_EQ(state.Lists[kButtonList].GetDesc(1), L"-");
    EXPECT_EQ(state.Lists[kButtonList].GetDesc(2), L"C");
    EXPECT_EQ(peer.BarWidth, oldWidth - peer.ButWidth);
    EXPECT_EQ(SlotPicture(0), a);
    EXPECT_EQ(SlotPicture(1), separator) << FirstDifference(SlotPicture(1), separator);
    EXPECT_EQ(SlotPicture(2), c) << FirstDifference(SlotPicture(2), c);
    EXPECT_EQ(SlotPicture(3), menu) << "the main-menu slot did not move up";
    EXPECT_EQ(Read(bar.WindowImage(), 0, 0, peer.BarWidth, peer.BarHeight),
              Read(peer.hBar, 0, 0, peer.BarWidth, peer.BarHeight))
        << "the window does not show the new row";
    EXPECT_TRUE(state.SavePending) << "the removal was not marked for saving";

    // Out of range: nothing happens.
    bar.Button_Remove(7);
    bar.Button_Remove(-1);
    EXPECT_EQ(state.Lists[kButtonList].Count(), 3);
    state.SavePending = false;
}

std::vector<Item> ItemsOf(const clsItems& list) {
    std::vector<Item> items;
    for (std::int32_t i = 0; i < list.Count(); ++i) items.push_back(list.At(i));
    return items;
}

// The last removal can be undone once: the item goes back to its slot whole, the row looks as it
// did; with fewer buttons left than stood before it, it goes to the row's end.
TEST_F(BarPictures, ARemovedButtonIsRestoredToItsSlotOnce) {
    Build({{L"A", L"**5"}, {L"B", L"**6"}, {L"-", L""}, {L"C", L"**7"}});
    Item b;
    ASSERT_TRUE(state.Lists[kButtonList].GetItem(1, b));
    b.Hotkey = 0x0241;
    b.WrkDir = L"C:\\work";
    state.Lists[kButtonList].SetItemAt(1, b);
    const std::vector<Item> whole = ItemsOf(state.Lists[kButtonList]);
    const Picture row = Read(peer.hBar, 0, 0, peer.BarWidth, peer.BarHeight);
    const int width = peer.BarWidth;
    EXPECT_EQ(bar.RemovedItem(), nullptr);

    bar.Button_Remove(1);
    ASSERT_NE(bar.RemovedItem(), nullptr);
    EXPECT_EQ(*bar.RemovedItem(), b);
    state.SavePending = false;
    EXPECT_TRUE(bar.RestoreRemoved());
    EXPECT_EQ(ItemsOf(state.Lists[kButtonList]), whole) << "the list is not as before the removal";
    EXPECT_EQ(peer.BarWidth, width);
    EXPECT_EQ(Read(peer.hBar, 0, 0, peer.BarWidth, peer.BarHeight), row);
    EXPECT_EQ(Read(bar.WindowImage(), 0, 0, peer.BarWidth, peer.BarHeight), row) << "the window does not show it";
    EXPECT_TRUE(state.SavePending);
    EXPECT_EQ(bar.RemovedItem(), nullptr) << "a restore is used up";
    EXPECT_FALSE(bar.RestoreRemoved());
    EXPECT_EQ(state.Lists[kButtonList].Count(), 4);

    // Only the last removal counts; the row shrank behind it meanwhile.
    bar.Button_Remove(3);
    bar.Button_Remove(2);
    bar.Button_Remove(1);
    EXPECT_TRUE(bar.RestoreRemoved());
    EXPECT_EQ(state.Lists[kButtonList].Count(), 2);
    EXPECT_EQ(state.Lists[kButtonList].GetDesc(1), L"B");
    bar.Button_Remove(1);
    bar.Button_Remove(0);
    bar.RememberRemoved(5, b);
    EXPECT_TRUE(bar.RestoreRemoved());
    ASSERT_EQ(state.Lists[kButtonList].Count(), 1);
    EXPECT_EQ(state.Lists[kButtonList].GetDesc(0), L"B") << "a slot past the row's end is its end";

    bar.Button_Remove(0);
    bar.ForgetRemoved();
    EXPECT_FALSE(bar.RestoreRemoved());
    EXPECT_EQ(state.Lists[kButtonList].Count(), 0);
    state.SavePending = false;
}

// The editor's answer goes onto the bar by the bar's own doing; a click on the bar while the
// editor is open runs nothing. Opening the editor hands the front around, so these tests have
// the desktop to themselves.
class BarEditing : public BarPictures {
protected:
    // Every slot of the bar image and the list's descriptions.
    std::vector<Picture> Slots() {
        std::vector<Picture> slots;
        for (int i = 0; i <= state.Lists[kButtonList].Count(); ++i) slots.push_back(SlotPicture(i));
        return slots;
    }
    std::vector<std::wstring> Descs() const {
        std::vector<std::wstring> descs;
        for (int i = 0; i < state.Lists[kButtonList].Count(); ++i) descs.push_back(state.Lists[kButtonList].GetDesc(i));
        return descs;
    }
    static Item MakeItem(const wchar_t* desc, const wchar_t* icon) {
        Item item;
        item.Desc = desc;
        item.Path = L"notepad.exe";
        item.Icon = icon;
        return item;
    }
};

TEST_F(BarEditing, AnAddedButtonGoesRightAfterTheClickedOneAndTheBarGrowsByItsSlot) {
    Build({{L"A", L"**5"}, {L"B", L"**6"}, {L"C", L"**7"}});
    const int oldWidth = peer.BarWidth;
    state.SavePending = false;
    program.answer = MakeItem(L"D", L"**8");

    // Ctrl + right click on the third button, "Add Button" in its menu.
    program.menuChoice = ButtonMenuChoice::Add;
    bar.ButtonModifierClick(2, kRightButton);

    EXPECT_EQ(program.openedFor, 2);
    EXPECT_TRUE(program.openedToAdd);
    EXPECT_EQ(program.editingSlotSeen, 2) << "the bar did not know its slot was being edited";
    EXPECT_TRUE(program.ran.empty()) << "a release while the editor was open ran a button";
    EXPECT_EQ(bar.EditingSlot(), -1);
    EXPECT_EQ(Descs(), (std::vector<std::wstring>{L"A", L"B", L"C", L"D"}));
    EXPECT_EQ(peer.BarWidth, oldWidth + peer.ButWidth);
    EXPECT_TRUE(state.SavePending) << "the new button was not marked for saving";
    const std::vector<Picture> shown = Slots();
    EXPECT_EQ(Read(bar.WindowImage(), 0, 0, peer.BarWidth, peer.BarHeight),
              Read(peer.hBar, 0, 0, peer.BarWidth, peer.BarHeight))
        << "the window does not show the new row";

    // The same four buttons built from the list show the same row.
    Build({{L"A", L"**5"}, {L"B", L"**6"}, {L"C", L"**7"}, {L"D", L"**8"}});
    const std::vector<Picture> built = Slots();
    ASSERT_EQ(shown.size(), built.size());
    for (std::size_t i = 0; i < built.size(); ++i) EXPECT_EQ(shown[i], built[i]) << "slot " << i;
}

TEST_F(BarEditing, AnEditedButtonReplacesItsSlotAndTheRowShowsItsNewIcon) {
    Build({{L"A", L"**5"}, {L"B", L"**6"}, {L"C", L"**7"}});
    state.SavePending = false;
    program.answer = MakeItem(L"B2", L"**9");

    // Ctrl + left click: the editor for the slot, the slot drawn pressed meanwhile.
    bar.ButtonModifierClick(1, kLeftButton);

    EXPECT_EQ(program.openedFor, 1);
    EXPECT_FALSE(program.openedToAdd);
    EXPECT_EQ(program.editingSlotSeen, 1);
    EXPECT_TRUE(program.ran.empty()) << "a release while the editor was open ran a button";
    EXPECT_EQ(Descs(), (std::vector<std::wstring>{L"A", L"B2", L"C"}));
    Item edited;
    ASSERT_TRUE(state.Lists[kButtonList].GetItem(1, edited));
    EXPECT_EQ(edited.Icon, L"**9");
    EXPECT_EQ(peer.PressedIndex, -1);
    const std::vector<Picture> shown = Slots();

    Build({{L"A", L"**5"}, {L"B2", L"**9"}, {L"C", L"**7"}});
    const std::vector<Picture> built = Slots();
    ASSERT_EQ(shown.size(), built.size());
    for (std::size_t i = 0; i < built.size(); ++i)
        EXPECT_EQ(shown[i], built[i]) << "slot " << i << ": " << FirstDifference(shown[i], built[i]);
}

// The context menu's Remove and then its Restore: the row and the list as they were.
TEST_F(BarEditing, TheButtonMenusRestoreBringsBackWhatItsRemoveTookAway) {
    Build({{L"A", L"**5"}, {L"B", L"", L"notepad.exe"}, {L"C", L"**7"}});
    const std::vector<Item> whole = ItemsOf(state.Lists[kButtonList]);
    const std::vector<Picture> before = Slots();
    program.menuChoice = ButtonMenuChoice::Remove;
    bar.ButtonModifierClick(1, kRightButton);
    EXPECT_EQ(Descs(), (std::vector<std::wstring>{L"A", L"C"}));
    program.menuChoice = ButtonMenuChoice::Restore;
    bar.ButtonModifierClick(0, kRightButton);
    EXPECT_EQ(ItemsOf(state.Lists[kButtonList]), whole);
    EXPECT_EQ(peer.PressedIndex, -1);
    const std::vector<Picture> after = Slots();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[i], before[i]) << "slot " << i << ": " << FirstDifference(after[i], before[i]);
    EXPECT_NE(before[1], StripCell(0, 22)) << "the restored button shows its program's icon";
    EXPECT_TRUE(program.ran.empty());
}

TEST_F(BarEditing, ACancelledEditorLeavesTheListAndTheRowAsTheyWere) {
    Build({{L"A", L"**5"}, {L"-", L""}, {L"C", L"**7"}});
    const std::vector<Picture> before = Slots();
    const int width = peer.BarWidth;
    state.SavePending = false;
    program.answer.reset();

    bar.ButtonModifierClick(0, kLeftButton);
    program.menuChoice = ButtonMenuChoice::Add;
    bar.ButtonModifierClick(2, kRightButton);
    program.menuChoice = ButtonMenuChoice::Edit;
    bar.ButtonModifierClick(2, kRightButton);
    EXPECT_EQ(program.openedFor, 2);

    EXPECT_EQ(Descs(), (std::vector<std::wstring>{L"A", L"-", L"C"}));
    EXPECT_EQ(peer.BarWidth, width);
    EXPECT_FALSE(state.SavePending);
    const std::vector<Picture> after = Slots();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[i], before[i]) << "slot " << i << ": " << FirstDifference(after[i], before[i]);
}

}  // namespace

namespace {

// Away from 96 DPI: the cells cut to the scaled sizes keep the strip's one-pixel edges, and an
// icon file is resampled and drawn through its mask.
TEST_F(BarPictures, OnLargerScreensSlotsGrowWithTheirEdgesAndIconsKeepTheirMasks) {
    const COLORREF red = RGB(200, 30, 40);
    // The left half of the icon opaque red, the right half transparent orange.
    ASSERT_TRUE(WriteBmp(IconsPath() + L"\\half.bmp", 32, 16, [&](int x, int) {
        if (x >= 16) return x - 16 < 8 ? kBlack : kWhite;
        return x < 8 ? red : RGB(255, 128, 0);
    }));
    for (int dpi : {144, 192}) {
        SCOPED_TRACE(dpi);
        const auto s = [dpi](int px) { return MulDiv(px, dpi, 96); };
        peer.Dpi = dpi;
        bar.LoadAllResBMPs();
        Build({{L"A", L"half.bmp"}, {L"-", L""}, {L"B", L"**57"}});
        ASSERT_EQ(peer.BarHeight, s(20));
        ASSERT_EQ(bar.ButtonLeft(1), s(22));
        ASSERT_EQ(bar.ButtonLeft(2), s(34));
        ASSERT_EQ(peer.BarWidth, 3 * s(22) + s(12));
        const int h = peer.BarHeight, mid = h / 2, w = s(22);
        const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
        const COLORREF dark = GetSysColor(COLOR_3DDKSHADOW), face = GetSysColor(COLOR_BTNFACE);
        for (int i : {0, 2}) {
            const int left = bar.ButtonLeft(i);
            EXPECT_EQ(GetPixel(peer.hBar, left, mid), light) << "left edge of slot " << i;
            EXPECT_EQ(GetPixel(peer.hBar, left + w - 2, mid), shadow) << "inner right edge of slot " << i;
            EXPECT_EQ(GetPixel(peer.hBar, left + w - 1, mid), dark) << "right edge of slot " << i;
            EXPECT_EQ(GetPixel(peer.hBar, left + w - 3, h - 1), dark) << "bottom edge of slot " << i;
            EXPECT_EQ(GetPixel(peer.hBar, left + w - 3, 0), light) << "top edge of slot " << i;
            EXPECT_EQ(GetPixel(peer.hBar, left + 1, h - 3), face) << "face inside slot " << i;
        }
        // The separator: face with one groove of a shadow and a light column.
        int shadows = 0, lights = 0;
        for (int x = s(22); x < s(34); ++x) {
            const COLORREF c = GetPixel(peer.hBar, x, mid);
            shadows += c == shadow ? 1 : 0;
            lights += c == light ? 1 : 0;
            EXPECT_TRUE(c == shadow || c == light || c == face) << "separator column " << x;
        }
        EXPECT_EQ(shadows, 1);
        EXPECT_EQ(lights, 1);
        // The icon file at its scaled size: red where its mask is black, the slot's face where
        // it is white, the orange never.
        const int size = s(16), x0 = s(2), y0 = s(2);
        EXPECT_EQ(GetPixel(peer.hBar, x0 + size / 4, y0 + size / 2), red);
        EXPECT_EQ(GetPixel(peer.hBar, x0 + 3 * size / 4, y0 + size / 2), face);
        EXPECT_EQ(GetPixel(peer.hBar, x0 + size - 1, y0 + size - 1), face);
        for (int y = y0; y < y0 + size; ++y)
            for (int x = x0; x < x0 + size; ++x) ASSERT_NE(GetPixel(peer.hBar, x, y), RGB(255, 128, 0));
        // The built-in icon fills its scaled square and stays inside it.
        int drawn = 0;
        for (int y = y0; y < y0 + size; ++y)
            for (int x = bar.ButtonLeft(2) + x0; x < bar.ButtonLeft(2) + x0 + size; ++x)
                drawn += GetPixel(peer.hBar, x, y) != face ? 1 : 0;
        EXPECT_GT(drawn, size * size / 4);
        for (int y = y0; y < y0 + size; ++y)
            EXPECT_EQ(GetPixel(peer.hBar, bar.ButtonLeft(2) + x0 + size, y), face)
                << "right of the icon, row " << y;
    }
}

// The picture blended over an opaque colour, as AlphaBlend does with premultiplied pixels.
COLORREF Over(std::uint32_t p, COLORREF under) {
    const std::uint32_t keep = 255 - (p >> 24);
    const auto channel = [&](int shift, int below) {
        return static_cast<int>(((p >> shift) & 0xFF) + (static_cast<std::uint32_t>(below) * keep + 127) / 255);
    };
    return RGB(channel(16, GetRValue(under)), channel(8, GetGValue(under)), channel(0, GetBValue(under)));
}

int Distance(COLORREF a, COLORREF b) {
    return std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                     std::abs(GetBValue(a) - GetBValue(b))});
}

// An icon file stored with a larger companion: cells above 16 pixels are drawn from the
// companion resampled, not from the 16-pixel file blown up; at 96 DPI the file alone counts.
TEST_F(BarPictures, OnLargerScreensAnIconFileIsDrawnFromItsLargerCompanion) {
    const COLORREF red = RGB(200, 30, 40);
    const auto inside16 = [](int x, int y) { return x >= 2 && x < 14 && y >= 2 && y < 14; };
    ASSERT_TRUE(WriteBmp(IconsPath() + L"\\sized.bmp", 32, 16, [&](int x, int y) {
        if (x >= 16) return inside16(x - 16, y) ? kBlack : kWhite;
        return inside16(x, y) ? red : kWhite;
    }));
    // Blue shading down, a half covered edge inside a transparent border.
    ArgbPicture large{32, 32, {}};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool border = x < 4 || y < 4 || x >= 28 || y >= 28;
            const std::uint32_t alpha = border ? 0 : (x == 4 || y == 4 || x == 27 || y == 27) ? 128 : 255;
            const std::uint32_t blue = (100 + 4u * static_cast<std::uint32_t>(y)) * alpha / 255;
            const std::uint32_t green = 40u * alpha / 255;
            large.pixels.push_back(alpha << 24 | green << 8 | blue);
        }
    const std::string companion = EncodeArgbDibFile(large);
    HANDLE file = CreateFileW((IconsPath() + L"\\sized.bmp.icon32").c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, companion.data(), static_cast<DWORD>(companion.size()), &written, nullptr);
    CloseHandle(file);
    ASSERT_EQ(written, companion.size());
    std::vector<std::uint32_t> colours;
    std::vector<bool> transparent;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            colours.push_back(inside16(x, y) ? 0xC81E28u : 0xFFFFFFu);
            transparent.push_back(!inside16(x, y));
        }
    const ArgbPicture small = MaskedToArgb(16, 16, colours, transparent);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);

    for (int dpi : {144, 192}) {
        SCOPED_TRACE(dpi);
        peer.Dpi = dpi;
        bar.LoadAllResBMPs();
        Build({{L"A", L"sized.bmp"}});
        const int size = MulDiv(16, dpi, 96), x0 = bar.ButtonLeft(0) + MulDiv(2, dpi, 96), y0 = peer.IconTop;
        const ArgbPicture fromCompanion = ResampleArgb(large, size, size);
        const ArgbPicture blownUp = ResampleArgb(small, size, size);
        int unlikeCompanion = 0, unlikeBlownUp = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const COLORREF drawn = GetPixel(peer.hBar, x0 + x, y0 + y);
                unlikeCompanion += Distance(drawn, Over(fromCompanion.At(x, y), face)) > 3 ? 1 : 0;
                unlikeBlownUp += Distance(drawn, Over(blownUp.At(x, y), face)) > 48 ? 1 : 0;
            }
        EXPECT_EQ(unlikeCompanion, 0) << "the slot is not the companion resampled";
        EXPECT_GT(unlikeBlownUp, size * size / 3) << "the slot looks like the 16-pixel file blown up";
    }

    // At 96 DPI the file pixel for pixel, companion or not.
    peer.Dpi = 96;
    bar.LoadAllResBMPs();
    Build({{L"A", L"sized.bmp"}});
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(GetPixel(peer.hBar, bar.ButtonLeft(0) + 2 + x, peer.IconTop + y), inside16(x, y) ? red : face)
                << x << "," << y;
}

// An item without an icon of its own (none given, a file that is gone, a number past the
// built-in ones) shows the icon the shell gives for what it opens, at the cell's size; its icon
// field stays as it was. Separators and items that open nothing stay as they were.
TEST_F(BarPictures, ItemsWithoutAnIconShowTheShellsIconForWhatTheyOpen) {
    const std::wstring windows = GetWindowsFolder();
    const std::wstring notepad = windows + L"\\notepad.exe";
    ASSERT_NE(GetFileAttributesW(notepad.c_str()), INVALID_FILE_ATTRIBUTES);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    for (int dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        peer.Dpi = dpi;
        bar.LoadAllResBMPs();
        Build({{L"empty", L"", notepad},
               {L"past the strip", L"**999", folder.path()},
               {L"gone", L"missing.bmp", notepad},
               {L"not a number", L"**x", L"%WINDIR%\\notepad.exe"},
               {L"document", L"", windows + L"\\win.ini"},
               {L"-", L"", notepad},
               {L"nothing found", L"", folder / L"absent.exe"},
               {L"built-in", L"**5", notepad}});
        const int size = MulDiv(16, dpi, 96), left = MulDiv(2, dpi, 96), top = peer.IconTop;
        const auto unlike = [&](int slot, const ArgbPicture& icon) {
            int differing = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    differing +=
                        Distance(GetPixel(peer.hBar, bar.ButtonLeft(slot) + left + x, top + y), Over(icon.At(x, y), face)) > 3;
            return differing;
        };
        const ArgbPicture notepadIcon = ReadFileIconArgb(notepad, L"", state.AppPath, size);
        const ArgbPicture folderIcon = ReadFileIconArgb(folder.path(), L"", state.AppPath, size);
        const ArgbPicture documentIcon = ReadFileIconArgb(windows + L"\\win.ini", L"", state.AppPath, size);
        ASSERT_EQ(notepadIcon.width, size);
        ASSERT_EQ(folderIcon.width, size);
        ASSERT_EQ(documentIcon.width, size);
        ASSERT_GT(unlike(0, folderIcon), size * size / 10) << "the program's and the folder's icons must differ";
        EXPECT_EQ(unlike(0, notepadIcon), 0) << "an empty icon field";
        EXPECT_EQ(unlike(1, folderIcon), 0) << "a built-in number past the strip, on a folder";
        EXPECT_EQ(unlike(2, notepadIcon), 0) << "an icon file that is gone";
        EXPECT_EQ(unlike(3, notepadIcon), 0) << "\"**x\" with a command line to expand";
        EXPECT_EQ(unlike(4, documentIcon), 0) << "a document";
        const Picture normal = StripCell(0, 22);
        if (dpi == 96) {
            EXPECT_EQ(SlotPicture(5), StripCell(144, 12)) << "a separator stays a separator";
            EXPECT_EQ(SlotPicture(6), normal) << "a command line naming nothing shows a blank face";
            const Picture under = Read(peer.m_normalButton, 2, peer.IconTop, 16, 16);
            EXPECT_EQ(SlotPicture(7), WithIcon(normal, BuiltIn(5, under), 2, 2)) << "its own icon first";
        }
        // Nothing but the icon's square changed: right of it the face shows.
        for (int y = top; y < top + size; ++y)
            ASSERT_EQ(GetPixel(peer.hBar, bar.ButtonLeft(0) + left + size, y), face) << "row " << y;
        Item first;
        ASSERT_TRUE(state.Lists[kButtonList].GetItem(1, first));
        EXPECT_EQ(first.Icon, L"**999") << "the icon field is kept";
    }
    peer.Dpi = 96;
    bar.LoadAllResBMPs();
}

// At 192 DPI a built-in icon is the stored 32-pixel artwork, not its 16-pixel picture blown up.
TEST_F(BarPictures, OnLargerScreensBuiltInIconsComeFromTheLargerArtwork) {
    peer.Dpi = 192;
    bar.LoadAllResBMPs();
    Build({{L"B", L"**57"}});
    const BuiltInStrip art = LoadBuiltInStrip(L"II", 32), mask = LoadBuiltInStrip(L"IM", 32);
    ASSERT_TRUE(art && mask);
    ASSERT_EQ(art.cell, 32);
    const int cellX = 56 * 32, x0 = bar.ButtonLeft(0) + 4, y0 = 4;
    const auto differs = [](COLORREF a, COLORREF b, int by) {
        return std::abs(GetRValue(a) - GetRValue(b)) > by || std::abs(GetGValue(a) - GetGValue(b)) > by ||
               std::abs(GetBValue(a) - GetBValue(b)) > by;
    };
    int opaque = 0, unlikeArt = 0, unlikeBlownUp = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            if (GetPixel(mask.picture->dc(), cellX + x, y) != RGB(0, 0, 0)) continue;
            ++opaque;
            const COLORREF drawn = GetPixel(peer.hBar, x0 + x, y0 + y);
            unlikeArt += differs(drawn, GetPixel(art.picture->dc(), cellX + x, y), 8) ? 1 : 0;
            unlikeBlownUp += differs(drawn, GetPixel(peer.hIntIcons, 56 * 16 + x / 2, y / 2), 48) ? 1 : 0;
        }
    ASSERT_GT(opaque, 200);
    EXPECT_LT(unlikeArt, opaque / 50) << "the drawn icon is not the 32-pixel artwork";
    EXPECT_GT(unlikeBlownUp, opaque / 5) << "the drawn icon looks like the 16-pixel one enlarged";
}

TEST_F(BarPictures, ADpiChangeRebuildsTheBarAtTheNewSizesAndBackWithoutLeakingSurfaces) {
    state.Opt.AutoRed = 1;  // placed at the top edge, only the line shows
    Build({{L"A", L"**24"}, {L"-", L""}, {L"B", L"**2"}});
    ASSERT_EQ(peer.BarHeight, 20);
    const std::size_t held = BmpDCs.Count();
    const Picture at96 = Read(peer.hBar, 0, 0, peer.BarWidth, peer.BarHeight);

    RECT suggested{0, 0, 100, 100};
    SendMessageW(window, 0x02E0, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(peer.Dpi, 192);
    EXPECT_EQ(peer.BarHeight, 40);
    EXPECT_EQ(peer.BarWidth, 3 * 44 + 24);
    EXPECT_EQ(peer.BarRect.top, -40) << "reduced at the new height";
    EXPECT_EQ(peer.BarRect.height, 42) << "with a line of two pixels";
    EXPECT_EQ(GetPixel(peer.hBar, 43, 20), GetSysColor(COLOR_3DDKSHADOW)) << "A's right edge moved out";

    SendMessageW(window, 0x02E0, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(peer.BarHeight, 20);
    EXPECT_EQ(peer.BarRect.height, 21);
    EXPECT_EQ(Read(peer.hBar, 0, 0, peer.BarWidth, peer.BarHeight), at96) << "exactly the 96-DPI bar again";
    EXPECT_EQ(BmpDCs.Count(), held) << "the scaled pictures went with their DPI";
}

TEST_F(BarPictures, AChangeOfTheAppsColourModeHasTheMenusBuiltAnewAndNoOtherSettingChangeDoes) {
    Build({{L"A", L"**24"}});
    const Picture before = Read(peer.hBar, 0, 0, peer.BarWidth, peer.BarHeight);
    const wchar_t* others[] = {nullptr, L"", L"Policy", L"intl", L"Environment", L"ImmersiveColorSetting"};
    for (const wchar_t* area : others) {
        SendMessageW(window, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(area));
        EXPECT_EQ(program.menusOutdated, 0) << (area ? static_cast<int>(area[0]) : -1);
    }
    SendMessageW(window, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"));
    EXPECT_EQ(program.menusOutdated, 1);
    EXPECT_EQ(Read(peer.hBar, 0, 0, peer.BarWidth, peer.BarHeight), before) << "the bar's picture changed";
}

TEST_F(BarPictures, AfterADisplayChangeTheBarTakesItsScreensDpiAgain) {
    state.Opt.AutoRed = 1;  // placed at the top edge, only the line shows
    // Built for a screen of 144 DPI that this one no longer is.
    peer.Dpi = 144;
    bar.LoadAllResBMPs();
    Build({{L"A", L"**24"}, {L"B", L"**2"}});
    ASSERT_EQ(peer.BarHeight, 30);
    const int screenDpi = WindowDpi(window);
    ASSERT_NE(screenDpi, 144);

    SendMessageW(window, WM_DISPLAYCHANGE, 32,
                 MAKELPARAM(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
    bar.timPos_Timer();  // the re-layout the display change asked for
    EXPECT_EQ(peer.Dpi, screenDpi);
    EXPECT_EQ(peer.BarHeight, MulDiv(20, screenDpi, 96));
    EXPECT_EQ(peer.BarWidth, 3 * MulDiv(22, screenDpi, 96));
}

}  // namespace
