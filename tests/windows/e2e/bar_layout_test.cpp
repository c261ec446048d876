// The bar as a person sees it: where qiko.exe puts its slots, what they show, the holes of
// transparent separators, and the cached bar image beside the settings file.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "e2e_support.h"

namespace e2e {
namespace {

// A command line naming no file: a button of it without an icon of its own shows a blank face.
const std::string kOpensNothing = "%QIKO%\\nothing here.exe";

struct Button {
    std::string desc;
    std::string icon;
    std::string path = "%WINDIR%\\notepad.exe";
};

std::string Settings(const std::vector<Button>& buttons, const std::string& options) {
    std::string s = std::string(kSettingsHeader) + "\r\n\r\n";
    for (const Button& b : buttons)
        s += "[Button]\r\nDesc=" + b.desc + "\r\nPath=" + b.path + "\r\nWrkDir=\r\nIcon=" + b.icon +
             "\r\nActivate=0\r\nTitle=\r\nStyle=1\r\nHotkey=0\r\n\r\n";
    return s + "\r\n[Settings]\r\n\r\nAutoRed=0\r\nW4Idle=0\r\n" + options + "\r\n";
}

// Pixels of a screen rectangle or a bitmap, top row first.
struct Pixels {
    int width = 0, height = 0;
    std::vector<COLORREF> p;
    // Rows lie one after the other, so in an image 78 wide the pixel (5, 5) is p[5 * 78 + 5] =
    // p[395]. Nothing checks the range: x and y must lie inside an image that really has pixels.
    COLORREF at(int x, int y) const { return p[static_cast<std::size_t>(y * width + x)]; }
    // Does not clip: the whole w x h rectangle must lie inside the image.
    Pixels crop(int x, int y, int w, int h) const {
        Pixels c{w, h, {}};
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) c.p.push_back(at(x + i, y + j));
        return c;
    }
    // Compares both sizes and every pixel, which lets the tests hold whole images against each
    // other with EXPECT_EQ.
    bool operator==(const Pixels&) const = default;
};

std::string FirstDifference(const Pixels& a, const Pixels& b) {
    // Must come before the loops, which index both images with the size of the first.
    if (a.width != b.width || a.height != b.height) return "sizes differ";
    // Goes row by row from the top, so the topmost difference is named. Colours are printed as
    // decimal COLORREF values with red in the lowest byte: RGB(1, 2, 3) reads 1 + 2 * 256 + 3 *
    // 65536 = 197121.
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.at(x, y) != b.at(x, y))
                return "first at " + std::to_string(x) + "," + std::to_string(y) + ": " +
                       std::to_string(a.at(x, y)) + " vs " + std::to_string(b.at(x, y));
    return "equal";
}

// Reads a DC's rectangle through a 32-bit DIB, the same way for the screen and for bitmaps.
Pixels ReadDc(HDC source, int x, int y, int w, int h) {
    // Has its size from the start but no pixels until the copy has worked. If GDI fails, the
    // result therefore differs from any full image of that size.
    Pixels out{w, h, {}};
    BITMAPINFO info{};
    // The negative height stores the top row first, and rows of 32-bit pixels need no padding. The
    // bits can so be read as one run of w * h values in the order Pixels uses.
    info.bmiHeader = {sizeof info.bmiHeader, w, -h, 1, 32, BI_RGB};
    void* bits = nullptr;
    UniqueBitmap dib(CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    UniqueMemDc mem(CreateCompatibleDC(source));
    if (!dib || !mem || !bits) return out;
    {
        SelectGuard keep(mem.get(), dib.get());
        BitBlt(mem.get(), 0, 0, w, h, source, x, y, SRCCOPY);
        // GDI may still hold the BitBlt in its batch; the bits are read directly below, so the
        // drawing has to be finished first.
        GdiFlush();
    }
    const auto* px = static_cast<const std::uint32_t*>(bits);
    // A DIB pixel is 0x00RRGGBB while a COLORREF is 0x00BBGGRR, so red and blue change places:
    // 0x00FF8000 becomes RGB(255, 128, 0). The top byte is dropped and cannot make two equal
    // colours differ.
    for (int k = 0; k < w * h; ++k)
        out.p.push_back(RGB((px[k] >> 16) & 0xFF, (px[k] >> 8) & 0xFF, px[k] & 0xFF));
    return out;
}

Pixels Screen(const RECT& r) {
    // Taken from the screen and not from the bar's own DC, so a hole in the bar yields the pixels
    // of whatever window shows through it.
    WindowDc screen(nullptr);
    return ReadDc(screen.get(), r.left, r.top, r.right - r.left, r.bottom - r.top);
}

Pixels ReadBitmapFile(const std::wstring& path) {
    UniqueBitmap bitmap(static_cast<HBITMAP>(
        LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
    BITMAP info{};
    // A missing or unreadable file gives an image of size 0 x 0. Tests can thus poll with a plain
    // comparison, which stays false until the file can be read.
    if (!bitmap || !GetObjectW(bitmap.get(), sizeof info, &info)) return {};
    UniqueMemDc dc(CreateCompatibleDC(nullptr));
    SelectGuard keep(dc.get(), bitmap.get());
    return ReadDc(dc.get(), 0, 0, info.bmWidth, std::abs(info.bmHeight));
}

// The bytes of a bitmap file of the pixels: 24 or 32 bits per pixel, bottom-up or top-down.
std::string BitmapFileBytes(const Pixels& px, int bitCount = 24, bool topDown = false) {
    const int bytesPerPixel = bitCount / 8;
    // Rows in a bitmap file are padded to a multiple of four bytes: 22 pixels at 24 bits take 66
    // bytes and are stored in 68.
    const int stride = (px.width * bytesPerPixel + 3) / 4 * 4;
    std::string bits(static_cast<std::size_t>(stride * px.height), '\0');
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x) {
            const COLORREF c = px.at(x, y);
            // Bottom-up files store the last row first, so of 20 rows the top one (y 0) goes to
            // row 19.
            const int row = topDown ? y : px.height - 1 - y;
            char* p = &bits[static_cast<std::size_t>(row * stride + x * bytesPerPixel)];
            // The file holds blue, green, red. At 32 bits the fourth byte of each pixel keeps the
            // zero it was filled with.
            p[0] = static_cast<char>(GetBValue(c));
            p[1] = static_cast<char>(GetGValue(c));
            p[2] = static_cast<char>(GetRValue(c));
        }
    BITMAPINFOHEADER info{sizeof info, px.width, topDown ? -px.height : px.height, 1,
                          static_cast<WORD>(bitCount), BI_RGB, static_cast<DWORD>(bits.size())};
    // The pixels start right behind the two headers, at 14 + 40 = 54 bytes. The test with damaged
    // files counts on this offset when it cuts a file after its first row.
    BITMAPFILEHEADER header{0x4D42, 0, 0, 0, sizeof header + sizeof info};
    header.bfSize = header.bfOffBits + static_cast<DWORD>(bits.size());
    std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
    bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
    return bytes + bits;
}

// A 24-bit bitmap file of the pixels, as the program writes its cache.
bool WriteBitmapFile(const ProgramFolder& folder, const std::wstring& name, const Pixels& px) {
    return folder.WriteBytes(name, BitmapFileBytes(px));
}

std::optional<FILETIME> WriteTime(const std::wstring& path) {
    // Empty when the file cannot be queried. Callers that dereference the result at once rely on
    // the file being there already.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    return data.ftLastWriteTime;
}

bool SetWriteTime(const std::wstring& path, FILETIME time, std::int64_t plusSeconds) {
    ULARGE_INTEGER v{{time.dwLowDateTime, time.dwHighDateTime}};
    // File times count units of 100 nanoseconds, ten million to a second. A negative offset
    // becomes a huge unsigned number, and the wrapping addition then subtracts: -30 sets the time
    // back by 300,000,000 units.
    v.QuadPart += static_cast<ULONGLONG>(plusSeconds * 10'000'000);
    const FILETIME when{v.LowPart, v.HighPart};
    // Opens only a file that exists and asks for no more than the right to change attributes,
    // which is enough for SetFileTime. The contents stay untouched.
    UniqueFile file(CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr));
    return file && SetFileTime(file.get(), nullptr, nullptr, &when);
}

// The file was written since it had the time `before` (read from its attributes, without
// opening it: an open reader could be what keeps the program from writing it).
bool WrittenSince(const std::wstring& path, const FILETIME& before) {
    const auto now = WriteTime(path);
    return now && CompareFileTime(&*now, &before) != 0;
}

// A file's bytes mapped into this process, as a picture viewer holds the file it shows.
class MappedFile {
public:
    explicit MappedFile(const std::wstring& path) {
        UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        if (!file) return;
        UniqueKernelHandle mapping(CreateFileMappingW(file.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
        if (mapping) m_view = MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0);
    }
    ~MappedFile() {
        if (m_view) UnmapViewOfFile(m_view);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    explicit operator bool() const { return m_view != nullptr; }

private:
    void* m_view = nullptr;
};

// The program's built-in icons, read from its file.
class BuiltInIcons {
public:
    explicit BuiltInIcons(const std::wstring& exe)
        : m_module(LoadLibraryExW(exe.c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {
        // The module is opened in the initialiser list, before these calls. If that failed, both
        // images stay empty and ok() is false; Over must then not be called, as it would crop from
        // an empty image.
        m_icons = Load(L"II");
        m_masks = Load(L"IM");
    }
    // Both sheets hold 100 icons of 16 pixels in a row, hence the width of 1600.
    bool ok() const { return m_icons.width == 1600 && m_masks.width == 1600; }
    // Icon n over `under` (16 x 16): where the mask is white the slot shows through.
    Pixels Over(int n, const Pixels& under) const {
        // Icons are numbered from 1, 100 to a row. Icon 100 lies at x 1584, y 0, the end of the
        // first row, and icon 101 at x 0, y 16, the start of the second.
        const int x = 16 * ((n - 1) % 100), y = 16 * ((n - 1) / 100);
        Pixels icon = m_icons.crop(x, y, 16, 16);
        const Pixels mask = m_masks.crop(x, y, 16, 16);
        for (std::size_t k = 0; k < icon.p.size(); ++k)
            if (mask.p[k] == RGB(255, 255, 255)) icon.p[k] = under.p[k];
        return icon;
    }

private:
    Pixels Load(const wchar_t* name) {
        if (!m_module) return {};
        UniqueBitmap bitmap(
            static_cast<HBITMAP>(LoadImageW(m_module.get(), name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
        BITMAP info{};
        if (!bitmap || !GetObjectW(bitmap.get(), sizeof info, &info)) return {};
        UniqueMemDc dc(CreateCompatibleDC(nullptr));
        SelectGuard keep(dc.get(), bitmap.get());
        return ReadDc(dc.get(), 0, 0, info.bmWidth, std::abs(info.bmHeight));
    }
    UniqueModule m_module;
    Pixels m_icons, m_masks;
};

Pixels Solid(int w, int h, COLORREF c) {
    return Pixels{w, h, std::vector<COLORREF>(static_cast<std::size_t>(w * h), c)};
}

int RightGap() {
    // The space of three caption buttons and 4 pixels more; with buttons 36 pixels wide the gap is
    // 112.
    return 3 * GetSystemMetrics(SM_CXSIZE) + 4;
}

// The expected edge colours come from the system, so the tests follow the colour scheme in use.
// They are read once when the test program starts and stay the same for the whole run.
const COLORREF kFace = GetSysColor(COLOR_BTNFACE);
const COLORREF kShadow = GetSysColor(COLOR_BTNSHADOW);
const COLORREF kHighlight = GetSysColor(COLOR_BTNHIGHLIGHT);
const COLORREF kDark = GetSysColor(COLOR_3DDKSHADOW);

// Keeps one program folder and one running qiko.exe for a test. Starting again in the same folder
// keeps its settings and cached image, while StartWith makes a new folder. Tests that run several
// cases close the bar and reset qiko after each, so that the next start meets no earlier bar and
// TearDown has nothing to close twice.
class QikoBar : public QikoTest {
protected:
    // Starts qiko.exe with the settings and waits for its bar at the top edge, drawn.
    HWND StartWith(const std::string& settings) {
        folder = MakeFolder({true, settings});
        if (!folder) return nullptr;
        return StartFolder();
    }
    // Starts the same folder again.
    HWND Restart() {
        // A bar that fails to close is reported, but the start still goes ahead.
        if (qiko && !qiko->CloseBar()) ADD_FAILURE() << "the bar did not close";
        return StartFolder();
    }
    HWND StartFolder() {
        PointerAway();
        qiko = QikoProcess::Start(*folder);
        if (!qiko) return nullptr;
        HWND bar = qiko->WaitForShownBar();
        // Painted once the screen under its first slot is no longer the desktop's black.
        if (bar) WaitUntil([&] { return ScreenPixel(WindowRect(bar)->left + 10, 1) != RGB(0, 0, 0); }, 3000);
        // The wait above looks at a single pixel, so the rest of the row gets a moment to follow.
        // Its result is not checked: a bar that never painted is still returned, and the tests'
        // own pixel checks then fail.
        Sleep(200);
        return bar;
    }
    void TearDown() override {
        if (qiko) {
            EXPECT_TRUE(qiko->CloseBar());
        }
    }
    std::optional<ProgramFolder> folder;
    std::optional<QikoProcess> qiko;
};

struct PlacementCase {
    const char* what;
    std::vector<Button> buttons;
    std::string options;
    // A button or the main-menu slot takes 22 pixels, 21 when flat, and a separator 12. Two
    // buttons and a separator make 22 + 12 + 22 + 22 = 78 with the main-menu slot, or 21 + 12 + 21
    // + 21 = 75 flat.
    int width;     // of the whole row
    int rightGap;  // 0: the system's rule
};

TEST_F(QikoBar, RowEndsTheRightGapLeftOfTheScreensEdge) {
    const std::vector<PlacementCase> cases = {
        {"only the main-menu slot", {}, "", 22, 0},
        {"buttons and a separator", {{"A", ""}, {"-", ""}, {"B", ""}}, "", 78, 0},
        {"flat buttons", {{"A", ""}, {"-", ""}, {"B", ""}}, "ButFlat=1\r\n", 75, 0},
        {"forced gap", {{"A", ""}}, "ForcedBarRight=100\r\n", 44, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HWND bar = StartWith(Settings(c.buttons, c.options));
        ASSERT_NE(bar, nullptr);
        const RECT r = *WindowRect(bar);
        const int gap = c.rightGap ? c.rightGap : RightGap();
        // The right side of a window rectangle is exclusive, so the bar's last pixel column lies
        // just left of the gap.
        EXPECT_EQ(r.right, ScreenWidth() - gap);
        EXPECT_EQ(r.right - r.left, c.width);
        EXPECT_EQ(r.top, 0);
        EXPECT_EQ(r.bottom, 20);
        EXPECT_TRUE(qiko->CloseBar());
        qiko.reset();
    }
}

TEST_F(QikoBar, SlotsShowTheirFacesSeparatorsAndIcons) {
    HWND bar = StartWith(
        Settings({{"A", "**1"}, {"-", ""}, {"B", "**101"}, {"C", "**100"}, {"D", "", kOpensNothing}}, "SepColor=0\r\n"));
    ASSERT_NE(bar, nullptr);
    Screenshot(L"row");
    const RECT r = *WindowRect(bar);
    ASSERT_EQ(r.right - r.left, 122);
    const Pixels px = Screen(r);
    BuiltInIcons icons(folder->ExePath());
    ASSERT_TRUE(icons.ok());
    const Pixels face16 = Solid(16, 16, kFace);
    struct SlotIcon {
        int x, icon;  // icon 0: none
    } slots[] = {{0, 1}, {34, 101}, {56, 100}, {78, 0}, {100, 57}};
    for (const SlotIcon& s : slots) {
        SCOPED_TRACE("slot at " + std::to_string(s.x));
        // Raised: light top and left, dark right and bottom.
        EXPECT_EQ(px.at(s.x, 0), kHighlight);
        EXPECT_EQ(px.at(s.x, 10), kHighlight);
        EXPECT_EQ(px.at(s.x + 10, 0), kHighlight);
        EXPECT_EQ(px.at(s.x + 21, 10), kDark);
        EXPECT_EQ(px.at(s.x + 10, 19), kDark);
        EXPECT_EQ(px.at(s.x + 20, 10), kShadow);
        const Pixels icon = px.crop(s.x + 2, 2, 16, 16);
        const Pixels want = s.icon ? icons.Over(s.icon, face16) : face16;
        EXPECT_EQ(icon, want) << FirstDifference(icon, want);
    }
    EXPECT_NE(icons.Over(100, face16), icons.Over(101, face16));
    // The separator: button face with its groove near x 5.
    EXPECT_EQ(px.at(22 + 1, 10), kFace);
    EXPECT_EQ(px.at(22 + 5, 10), kShadow);
    EXPECT_EQ(px.at(22 + 6, 10), kHighlight);
    EXPECT_EQ(px.at(22 + 10, 10), kFace);
}

struct LookCase {
    const char* what;
    std::string options;
    // The icon is centred with the half pixel rounded down: (20 - 16) / 2 and (21 - 16) / 2 both
    // give 2, and (19 - 16) / 2 gives 1.
    int height, butWidth, iconTop;
};

TEST_F(QikoBar, FlatAndHeightChoicesChangeTheSlots) {
    const std::vector<LookCase> cases = {
        {"height 20", "ButH_id=0\r\n", 20, 22, 2},
        {"height 21", "ButH_id=1\r\n", 21, 22, 2},
        {"height 19", "ButH_id=2\r\n", 19, 22, 1},
        {"flat, height 20", "ButFlat=1\r\nButH_id=0\r\n", 20, 21, 2},
        {"flat, height 19", "ButFlat=1\r\nButH_id=2\r\n", 19, 21, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HWND bar = StartWith(Settings({{"A", "**7"}, {"B", "", kOpensNothing}}, c.options));
        ASSERT_NE(bar, nullptr);
        const RECT r = *WindowRect(bar);
        EXPECT_EQ(r.bottom - r.top, c.height);
        EXPECT_EQ(r.right - r.left, 3 * c.butWidth);
        const Pixels px = Screen(r);
        BuiltInIcons icons(folder->ExePath());
        const Pixels icon = px.crop(2, c.iconTop, 16, 16);
        EXPECT_EQ(icon, icons.Over(7, Solid(16, 16, kFace)))
            << FirstDifference(icon, icons.Over(7, Solid(16, 16, kFace)));
        const int b = c.butWidth;  // slot B
        if (c.butWidth == 21) {
            // Flat: no frame at all, only face.
            EXPECT_EQ(px.crop(b, 0, b, c.height), Solid(b, c.height, kFace));
        } else {
            EXPECT_EQ(px.at(b + 21, 5), kDark) << "right edge";
            EXPECT_EQ(px.at(b + 10, c.height - 1), c.height == 19 ? kShadow : kDark) << "bottom edge";
            // The lowest bar touches the screen's top edge, so its top edge is face.
            EXPECT_EQ(px.at(b + 10, 0), c.height == 19 ? kFace : kHighlight) << "top edge";
            EXPECT_EQ(px.at(b, 5), kHighlight) << "left edge";
        }
        EXPECT_TRUE(qiko->CloseBar());
        qiko.reset();
    }
}

// A plain window of one colour, standing where the bar is, below it.
class ColourWindow {
public:
    ColourWindow(const RECT& r, COLORREF colour) : m_brush(CreateSolidBrush(colour)) {
        // The class is registered on first use only, since a second registration of the same name
        // would fail. It has no background brush of its own; each window sets one below.
        static const ATOM cls = [] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = DefWindowProcW;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = L"QikoE2eColourWindow";
            return RegisterClassW(&wc);
        }();
        (void)cls;
        // Reaches 40 pixels further down than the given rectangle, so a strip of it remains
        // visible under the bar.
        m_wnd.reset(CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, L"QikoE2eColourWindow", L"below",
                                    WS_POPUP, r.left, r.top, r.right - r.left, r.bottom - r.top + 40, nullptr,
                                    nullptr, GetModuleHandleW(nullptr), nullptr));
        // Has to happen before the window is shown, so that the first erase already uses the
        // colour. The brush belongs to the class and not to the single window, so two of these
        // windows alive at once would share the later colour.
        SetClassLongPtrW(m_wnd.get(), GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(m_brush.get()));
        ShowWindow(m_wnd.get(), SW_SHOWNOACTIVATE);
        UpdateWindow(m_wnd.get());
    }
    HWND get() const { return m_wnd.get(); }

private:
    // Declared before the window and therefore destroyed after it: the window never outlives the
    // brush it is erased with.
    UniqueBrush m_brush;
    UniqueWindow m_wnd;
};

TEST_F(QikoBar, TransparentSeparatorsAreHolesShowingTheWindowBelow) {
    constexpr COLORREF kMagenta = RGB(255, 0, 255);
    for (int sepColor : {4, 0}) {
        SCOPED_TRACE("SepColor " + std::to_string(sepColor));
        // Where the bar of three slots will stand; put there first, so that the bar comes in front.
        const int right = ScreenWidth() - RightGap();
        ColourWindow below({right - 78, 0, right, 20}, kMagenta);
        ASSERT_NE(below.get(), nullptr);
        ASSERT_TRUE(WaitUntil([&] { return ScreenPixel(right - 40, 30) == kMagenta; }, 3000));
        HWND bar = StartWith(
            Settings({{"A", "", kOpensNothing}, {"-", ""}, {"B", "", kOpensNothing}},
                     "SepColor=" + std::to_string(sepColor) + "\r\n"));
        ASSERT_NE(bar, nullptr);
        const RECT r = *WindowRect(bar);
        ASSERT_EQ(r.right, right);
        Sleep(300);
        if (sepColor == 4) Screenshot(L"holes");
        const Pixels px = Screen(r);
        EXPECT_EQ(px.at(5, 5), kFace) << "a button";
        EXPECT_EQ(px.at(22 + 6, 10), sepColor == 4 ? kMagenta : kHighlight) << "the separator";
        EXPECT_EQ(px.at(40, 5), kFace) << "the button after it";

        UniqueRegion region(CreateRectRgn(0, 0, 0, 0));
        const int kind = GetWindowRgn(bar, region.get());
        if (sepColor == 4) {
            ASSERT_NE(kind, ERROR) << "the bar has a region";
            EXPECT_TRUE(PtInRegion(region.get(), 5, 5));
            EXPECT_FALSE(PtInRegion(region.get(), 22, 5));
            EXPECT_FALSE(PtInRegion(region.get(), 33, 5));
            EXPECT_TRUE(PtInRegion(region.get(), 28, 20)) << "the line below the slots stays whole";
            EXPECT_TRUE(PtInRegion(region.get(), 34, 5));
        } else {
            EXPECT_EQ(kind, ERROR) << "no region without holes";
        }
        EXPECT_TRUE(qiko->CloseBar());
        qiko.reset();
    }
}

TEST_F(QikoBar, BarImageCachedAtOneStartIsUsedAtTheNext) {
    HWND bar = StartWith(Settings({{"A", "**24"}, {"-", ""}, {"B", "**28"}, {"C", "**31"}}, ""));
    ASSERT_NE(bar, nullptr);
    // The first start records the screen's colours, so it saves with the bar image beside.
    ASSERT_TRUE(WaitUntil([&] { return folder->Exists(L"qiko.bmp"); }, 5000)) << "no cached bar image";
    Sleep(300);
    const RECT r = *WindowRect(bar);
    const Pixels drawn = Screen({r.left, r.top, r.right, r.top + 20});
    const Pixels cached = ReadBitmapFile(folder->File(L"qiko.bmp"));
    EXPECT_EQ(cached, drawn) << "the cache holds the drawn bar: " << FirstDifference(cached, drawn);
    const auto iniTime = WriteTime(folder->File(L"qiko.ini"));
    ASSERT_TRUE(iniTime);

    bar = Restart();
    ASSERT_NE(bar, nullptr);
    const Pixels fromCache = Screen({r.left, r.top, r.right, r.top + 20});
    EXPECT_EQ(fromCache, drawn) << FirstDifference(fromCache, drawn);
    Sleep(kTimerRunsMs);
    const auto iniTimeAfter = WriteTime(folder->File(L"qiko.ini"));
    ASSERT_TRUE(iniTimeAfter);
    EXPECT_EQ(CompareFileTime(&*iniTimeAfter, &*iniTime), 0)
        << "a bar taken from its cache has nothing to save";

    // A cache a pixel different from the drawn bar tells whether it was taken.
    Pixels planted = drawn;
    planted.p[static_cast<std::size_t>(5 * planted.width + 5)] = RGB(1, 2, 3);
    struct Case {
        const char* what;
        std::int64_t offsetSeconds;
        bool taken;
    } cases[] = {{"written with the settings", 2, true}, {"30 seconds older", -30, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(qiko->CloseBar());
        qiko.reset();
        ASSERT_TRUE(WriteBitmapFile(*folder, L"qiko.bmp", planted));
        ASSERT_TRUE(
            SetWriteTime(folder->File(L"qiko.bmp"), *WriteTime(folder->File(L"qiko.ini")), c.offsetSeconds));
        const FILETIME plantedTime = *WriteTime(folder->File(L"qiko.bmp"));
        bar = Restart();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(ScreenPixel(r.left + 5, 5) == RGB(1, 2, 3), c.taken);
        EXPECT_EQ(ScreenPixel(r.left + 6, 5), drawn.at(6, 5));
        if (!c.taken) {
            // Drawn anew, so the next save writes the cache anew. Read only once written: reading
            // the planted file maps it, and a save that comes meanwhile cannot replace it.
            EXPECT_TRUE(WaitUntil(
                [&] {
                    return WrittenSince(folder->File(L"qiko.bmp"), plantedTime) &&
                           ReadBitmapFile(folder->File(L"qiko.bmp")) == drawn;
                },
                15000))
                << "the stale cache was not replaced";
        }
    }
}

TEST_F(QikoBar, BarImageHeldOpenAtASaveIsWrittenByALaterOne) {
    HWND bar = StartWith(Settings({{"A", "**24"}, {"-", ""}, {"B", "**28"}}, ""));
    ASSERT_NE(bar, nullptr);
    const std::wstring image = folder->File(L"qiko.bmp"), ini = folder->File(L"qiko.ini");
    ASSERT_TRUE(WaitUntil([&] { return folder->Exists(L"qiko.bmp"); }, 5000)) << "no cached bar image";
    Sleep(300);
    const RECT r = *WindowRect(bar);
    const Pixels drawn = Screen({r.left, r.top, r.right, r.top + 20});
    ASSERT_TRUE(qiko->CloseBar());
    qiko.reset();

    // A stale image, so that the next start draws the bar and saves its image anew; and another
    // screen's colours recorded, so that the start has a change of its own to save.
    Pixels planted = drawn;
    planted.p[static_cast<std::size_t>(5 * planted.width + 5)] = RGB(1, 2, 3);
    ASSERT_TRUE(WriteBitmapFile(*folder, L"qiko.bmp", planted));
    std::string settings = *folder->ReadBytes(L"qiko.ini");
    const std::size_t depth = settings.find("\r\nLastBitsPerPixel=");
    ASSERT_NE(depth, std::string::npos);
    settings.replace(depth + 19, settings.find("\r\n", depth + 19) - (depth + 19), "1");
    ASSERT_TRUE(folder->WriteBytes(L"qiko.ini", settings));
    const FILETIME iniTime = *WriteTime(ini);
    ASSERT_TRUE(SetWriteTime(image, iniTime, -30));
    const FILETIME plantedTime = *WriteTime(image);
    {
        // A viewer shows the old image through the start's save.
        MappedFile viewer(image);
        ASSERT_TRUE(viewer);
        bar = Restart();
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return WrittenSince(ini, iniTime); }, 15000)) << "the start did not save";
        // The image follows the settings in the same save; this is well past it.
        Sleep(1000);
    }
    EXPECT_TRUE(WaitUntil([&] { return WrittenSince(image, plantedTime) && ReadBitmapFile(image) == drawn; }, 15000))
        << "the image held open at the save was not written by a later one";
}

TEST_F(QikoBar, DamagedCachedBarImageIsDrawnAfreshAndTheAutostartStillRuns) {
    std::string settings =
        Settings({{"A", "**24"}, {"-", ""}, {"B", "**28"}, {"C", "**31"}}, "ASDelay=0\r\nASPause=0\r\n");
    // Settings() writes only buttons, so the autostart item is put in just ahead of the [Settings]
    // section.
    settings.insert(settings.find("[Settings]"),
                    "[AutostartItem]\r\nDesc=Started\r\nPath=%QIKO%\\started.exe\r\nWrkDir=%QIKO%\r\nIcon=\r\n"
                    "Activate=0\r\nTitle=\r\nStyle=1\r\nHotkey=0\r\n\r\n\r\n");
    folder = MakeFolder({true, settings});
    ASSERT_TRUE(folder);
    ASSERT_TRUE(CopyFileW(WindowsPath(QIKO_RECORDER_EXE).c_str(), folder->File(L"started.exe").c_str(), FALSE))
        << "recorder could not be copied from " << QIKO_RECORDER_EXE;
    // The recorder writes started.exe.rec beside itself and ends at once.
    SetEnvironmentVariableW(L"QIKO_RECORDER_OUT", nullptr);
    SetEnvironmentVariableW(L"QIKO_RECORDER_STAY", nullptr);
    SetEnvironmentVariableW(L"QIKO_RECORDER_RUNS", nullptr);
    // The recorder's output file is the sign that the item ran. Each case below deletes it before
    // the next start, as otherwise the file of an earlier run would count.
    auto autostartRan = [&] { return WaitUntil([&] { return folder->Exists(L"started.exe.rec"); }, 10000); };

    HWND bar = StartFolder();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(autostartRan()) << "the autostart item did not run without a cache";
    ASSERT_TRUE(WaitUntil([&] { return folder->Exists(L"qiko.bmp"); }, 5000)) << "no cached bar image";
    Sleep(300);
    const RECT r = *WindowRect(bar);
    const RECT row{r.left, r.top, r.right, r.top + 20};
    const Pixels drawn = Screen(row);

    // A pixel different from the drawn bar tells whether a damaged file was shown.
    Pixels planted = drawn;
    planted.p[static_cast<std::size_t>(5 * planted.width + 5)] = RGB(1, 2, 3);
    const std::string whole = BitmapFileBytes(drawn);
    // The first two files end too early: the row is 100 pixels wide, so one is 54 + 300 = 354
    // bytes long, and the other stops at byte 30, inside the second header. The last two are
    // complete images in another layout and carry the planted pixel, which would show if they were
    // used.
    const struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut short after its first row", whole.substr(0, 54 + (drawn.width * 3 + 3) / 4 * 4)},
        {"cut short inside its headers", whole.substr(0, 30)},
        {"32 bits per pixel", BitmapFileBytes(planted, 32)},
        {"stored top-down", BitmapFileBytes(planted, 24, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(qiko->CloseBar());
        qiko.reset();
        ASSERT_TRUE(folder->WriteBytes(L"qiko.bmp", c.bytes));
        // Two seconds newer than the settings, the age at which a good cache is taken. Only the
        // contents of the file are then left as a reason to refuse it.
        ASSERT_TRUE(SetWriteTime(folder->File(L"qiko.bmp"), *WriteTime(folder->File(L"qiko.ini")), 2));
        ASSERT_TRUE(DeleteFileW(folder->File(L"started.exe.rec").c_str()));
        bar = StartFolder();
        ASSERT_NE(bar, nullptr) << "the bar did not come up";
        const Pixels shown = Screen(row);
        EXPECT_EQ(shown, drawn) << "not drawn afresh: " << FirstDifference(shown, drawn);
        EXPECT_TRUE(autostartRan()) << "the autostart item did not run";
    }
    Screenshot(L"drawn-afresh");
}

TEST_F(QikoBar, BarWiderThanTheCacheHoldsIsDrawnAtEveryStart) {
    // 1,440 buttons and 160 separators: 33,622 pixels, wider than any cached image may be.
    std::vector<Button> buttons;
    // Every tenth entry is a separator. The width is 1440 * 22 + 160 * 12 = 33,600, and the
    // main-menu slot adds 22.
    for (int i = 1; i <= 1600; ++i) buttons.push_back(i % 10 == 0 ? Button{"-", ""} : Button{"B", "**24"});
    folder = MakeFolder({true, Settings(buttons, "")});
    ASSERT_TRUE(folder);
    // An image of an earlier bar lies beside the settings.
    ASSERT_TRUE(WriteBitmapFile(*folder, L"qiko.bmp", Solid(22, 20, RGB(1, 2, 3))));
    // Taken before the start, so any later change of the time means that the program has saved.
    const auto iniTime = WriteTime(folder->File(L"qiko.ini"));
    HWND bar = StartFolder();
    ASSERT_NE(bar, nullptr);
    const RECT r = *WindowRect(bar);
    // The row is far wider than the screen, so the bar is cut at the left edge while its right end
    // keeps the usual gap.
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, ScreenWidth() - RightGap());
    // The right-hand part of the row shows, the main-menu slot last.
    EXPECT_EQ(ScreenPixel(r.right - 20, 0), kHighlight);
    // The last slot begins 22 pixels before the right end, so this is its column 21, the dark
    // outer edge.
    EXPECT_EQ(ScreenPixel(r.right - 1, 10), kDark);
    const Pixels drawn = Screen({r.left, r.top, r.right, r.top + 20});
    EXPECT_NE(drawn.at(5, 5), RGB(1, 2, 3));
    // The first start saves the screen's colours; the image goes rather than being written.
    ASSERT_TRUE(WaitUntil(
        [&] {
            const auto now = WriteTime(folder->File(L"qiko.ini"));
            return now && iniTime && CompareFileTime(&*now, &*iniTime) != 0;
        },
        15000))
        << "the settings were not saved";
    EXPECT_TRUE(WaitUntil([&] { return !folder->Exists(L"qiko.bmp"); }, 3000)) << "a cache was written";

    bar = Restart();
    ASSERT_NE(bar, nullptr);
    // With no image on disk this start has to draw the row itself, and it must come out the same
    // as before.
    const Pixels again = Screen({r.left, r.top, r.right, r.top + 20});
    EXPECT_EQ(again, drawn) << FirstDifference(again, drawn);
    Sleep(kTimerRunsMs);
    EXPECT_FALSE(folder->Exists(L"qiko.bmp"));
}

TEST_F(QikoBar, DisplayAndMetricsChangesLayTheBarOutAgain) {
    HWND bar = StartWith(Settings({{"A", "**3"}, {"B", ""}}, ""));
    ASSERT_NE(bar, nullptr);
    const RECT placed = *WindowRect(bar);
    // Moves the bar from outside and waits until it really stands at x 100. Otherwise a bar that
    // had not moved yet could pass for one that came back.
    auto displaced = [&] {
        SetWindowPos(bar, nullptr, 100, 0, 300, 20, SWP_NOZORDER | SWP_NOACTIVATE);
        return WaitUntil([&] { return WindowRect(bar)->left == 100; }, 2000);
    };
    auto backInPlace = [&](DWORD ms) {
        return WaitUntil(
            [&] {
                const auto now = WindowRect(bar);
                return now && EqualRect(&*now, &placed) != 0;
            },
            ms);
    };

    ASSERT_TRUE(displaced());
    // The check without any message comes first: it shows that a return to the place further down
    // is the work of the message.
    EXPECT_FALSE(backInPlace(1500)) << "the position timer alone does not move the bar";
    // The next tick, 200 ms after the message, lays the bar out anew.
    PostMessageW(bar, WM_DISPLAYCHANGE, 24, MAKELPARAM(ScreenWidth(), ScreenHeight()));
    EXPECT_TRUE(backInPlace(1000)) << "not laid out again after a display change";

    // New caption-button metrics move the right end at once.
    ASSERT_TRUE(displaced());
    // A message with a text in lParam cannot be posted, only sent.
    DWORD_PTR result = 0;
    // Sent with a time limit, so a program that hangs makes the test fail instead of blocking it.
    ASSERT_TRUE(SendMessageTimeoutW(bar, WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0, SMTO_ABORTIFHUNG, 2000,
                                    &result));
    EXPECT_TRUE(WaitUntil([&] { return WindowRect(bar)->right == placed.right; }, 1000));
}

TEST_F(QikoBar, TenButtonsMakeAClassicRow) {
    HWND bar = StartWith(Settings({{"Program", "**1"},
                                   {"Folder", "**4"},
                                   {"Browser", "**24"},
                                   {"-", ""},
                                   {"Editor", "**28"},
                                   {"Terminal", "**31"},
                                   {"Calculator", "**29"},
                                   {"-", ""},
                                   {"Computer", "**6"},
                                   {"Trash", "**9"},
                                   {"Mail", "**25"},
                                   {"Home", "**7"}},
                                  ""));
    ASSERT_NE(bar, nullptr);
    Screenshot(L"ten-buttons");
    const RECT r = *WindowRect(bar);
    // Ten buttons and the main-menu slot at 22 pixels, two separators at 12: 266 in all.
    EXPECT_EQ(r.right - r.left, 11 * 22 + 2 * 12);
    EXPECT_EQ(r.right, ScreenWidth() - RightGap());
    // The pictures of the buttons lie in their slots: the row is not one colour.
    const Pixels px = Screen(r);
    std::vector<COLORREF> colours(px.p.begin(), px.p.end());
    // std::unique drops only equal neighbours, so the colours must be sorted before the distinct
    // ones can be counted.
    std::sort(colours.begin(), colours.end());
    EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 40);
}

}  // namespace
}  // namespace e2e
