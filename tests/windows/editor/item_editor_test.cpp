// The item editor in-process with its real template: compositions in the preview by pixel and
// the icon file OK stores for them, a browsed icon file added to the strip and found again, and
// the strip driven from the keyboard.
#include "item_editor_fixture.h"

#include "core/dib_file.h"
#include "editor/frm_addb_ids.h"
#include "launch/icon_store.h"
#include "win/builtin_strips.h"
#include "win/dib_file_win.h"
#include "win/win_file_system.h"

namespace {

void SetCtrl(bool down) {
    BYTE keys[256]{};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = down ? 0x80 : 0;
    keys[VK_LCONTROL] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

// A click on the strip's cell of icon N at the strip's scroll position.
void ClickCell(frmAddB& dialog, std::int32_t number) {
    const int x = (number - dialog.Chooser().ScrollPosition() - 1) * kCellWidth + kCellWidth / 2;
    HWND strip = dialog.Chooser().Strip();
    SendMessageW(strip, WM_LBUTTONDOWN, GetKeyState(VK_CONTROL) < 0 ? MK_CONTROL | MK_LBUTTON : MK_LBUTTON,
                 MAKELPARAM(x, kChooserStripHeight / 2));
    SendMessageW(strip, WM_LBUTTONUP, 0, MAKELPARAM(x, kChooserStripHeight / 2));
}

// The preview's 16 x 16 pixels as they are on the screen.
std::vector<COLORREF> PreviewPixels(HWND editor) {
    HWND preview = GetDlgItem(editor, IDC_ADDB_PREVIEW);
    RedrawWindow(preview, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    HDC dc = GetDC(preview);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < kIconSize; ++y)
        for (int x = 0; x < kIconSize; ++x) pixels.push_back(GetPixel(dc, x, y));
    ReleaseDC(preview, dc);
    return pixels;
}

// Built-in icon N as the program's resources hold it: colours and mask.
IconPicture BuiltInIcon(int number) {
    const BuiltInStrip icons = LoadBuiltInStrip(L"II", kIconSize), masks = LoadBuiltInStrip(L"IM", kIconSize);
    IconPicture icon;
    const auto cell = BuiltInIconCell(number);
    if (!icons || !masks || !cell) return icon;
    const auto colours = ReadDcPixels(icons.picture->dc(), cell->x, cell->y, kIconSize, kIconSize);
    const auto mask = ReadDcPixels(masks.picture->dc(), cell->x, cell->y, kIconSize, kIconSize);
    if (!colours || !mask) return icon;
    icon.colours = colours->pixels;
    for (std::uint32_t m : mask->pixels) icon.transparent.push_back((m & 0xFFFFFF) == 0xFFFFFF);
    return icon;
}

COLORREF AsColorRef(std::uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// Two built-in icons and a pixel where only the first is opaque and one where only the second is.
struct Pair {
    int first, second;
    int onlyFirst = -1, onlySecond = -1, neither = -1;
};
Pair FindPair(const IconPicture& a, const IconPicture& b, int first, int second) {
    Pair p{first, second};
    for (int i = 0; i < kIconSize * kIconSize; ++i) {
        const bool ta = a.transparent[static_cast<std::size_t>(i)], tb = b.transparent[static_cast<std::size_t>(i)];
        if (!ta && tb && p.onlyFirst < 0) p.onlyFirst = i;
        if (ta && !tb && p.onlySecond < 0) p.onlySecond = i;
        if (ta && tb && p.neither < 0) p.neither = i;
    }
    return p;
}

TEST_F(ItemEditor, CtrlClickLaysTheIconOverThePreviewAndOkStoresTheComposition) {
    // Icon 5 opens chosen; Ctrl+click on icon 30 lays it over.
    const IconPicture base = BuiltInIcon(5), top = BuiltInIcon(30);
    ASSERT_FALSE(base.Empty());
    ASSERT_FALSE(top.Empty());
    const Pair pair = FindPair(base, top, 5, 30);
    ASSERT_GE(pair.onlyFirst, 0);
    ASSERT_GE(pair.onlySecond, 0);
    std::vector<COLORREF> before, plain, composed;
    const auto outcome = Run(ItemEditorRequest::Mode::Edit, 0, [&](HWND editor, frmAddB& dialog) {
        EXPECT_EQ(dialog.Chooser().Selection(), 5);
        before = PreviewPixels(editor);
        SetCtrl(true);
        ClickCell(dialog, 30);
        SetCtrl(false);
        EXPECT_EQ(dialog.Chooser().Selection(), kComposedIcon);
        composed = PreviewPixels(editor);
        PostMessageW(editor, WM_COMMAND, IDOK, 0);
    });
    ASSERT_EQ(before.size(), 256u);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(before[static_cast<std::size_t>(pair.onlyFirst)], AsColorRef(base.colours[static_cast<std::size_t>(pair.onlyFirst)]));
    EXPECT_EQ(before[static_cast<std::size_t>(pair.onlySecond)], face) << "icon 5 is transparent there";
    ASSERT_EQ(composed.size(), 256u);
    EXPECT_EQ(composed[static_cast<std::size_t>(pair.onlyFirst)], AsColorRef(base.colours[static_cast<std::size_t>(pair.onlyFirst)]))
        << "the first icon stays where the second is transparent";
    EXPECT_EQ(composed[static_cast<std::size_t>(pair.onlySecond)], AsColorRef(top.colours[static_cast<std::size_t>(pair.onlySecond)]))
        << "the second icon shows where it is opaque";
    if (pair.neither >= 0) EXPECT_EQ(composed[static_cast<std::size_t>(pair.neither)], face);

    ASSERT_TRUE(outcome);
    const std::wstring& icon = outcome->item.Icon;
    ASSERT_FALSE(icon.starts_with(L"**")) << "the composition is stored as a file";
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(IconFilePath(state.AppPath, icon), bytes));
    const auto stored = IconFromFileBytes(bytes);
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->transparent[static_cast<std::size_t>(pair.onlyFirst)]);
    EXPECT_FALSE(stored->transparent[static_cast<std::size_t>(pair.onlySecond)]) << "the masks' union";
    EXPECT_EQ(stored->colours[static_cast<std::size_t>(pair.onlySecond)], top.colours[static_cast<std::size_t>(pair.onlySecond)]);
}

// Writes a 16 x 16 icon file of one colour.
std::string IcoFile(std::uint32_t bgr) {
    std::string out;
    auto put16 = [&](std::uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); };
    auto put32 = [&](std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    const std::uint32_t imageBytes = 40 + 16 * 16 * 4 + 16 * 4;
    put16(0), put16(1), put16(1);
    out += static_cast<char>(16), out += static_cast<char>(16), out += '\0', out += '\0';
    put16(1), put16(32), put32(imageBytes), put32(22);
    put32(40), put32(16), put32(32), put16(1), put16(32), put32(0), put32(16 * 16 * 4), put32(0), put32(0), put32(0),
        put32(0);
    for (int i = 0; i < 256; ++i) put32(0xFF000000u | bgr);
    for (int i = 0; i < 16; ++i) put32(0);
    return out;
}

TEST_F(ItemEditor, ABrowsedIconFileIsAddedAtTheStripsEndAndChosenAgainOnTheSecondBrowse) {
    const std::wstring ico = folder / L"star.ico";
    ASSERT_TRUE(WinFileSystem().Rewrite(ico, IcoFile(0x0000FF)));
    std::int32_t maxBefore = 0, firstChoice = 0, maxAfterFirst = 0, secondChoice = 0, maxAfterSecond = 0;
    std::wstring reference;
    Run(ItemEditorRequest::Mode::Add, 1, [&](HWND editor, frmAddB& dialog) {
        IconChooser& chooser = dialog.Chooser();
        maxBefore = chooser.IconMax();
        BrowseIcon(editor, ico);
        firstChoice = chooser.Selection();
        maxAfterFirst = chooser.IconMax();
        reference = chooser.Names().Reference(firstChoice);
        // Another choice in between, so the second browse has to find the file.
        ClickCell(dialog, chooser.ScrollPosition() + 1);
        BrowseIcon(editor, ico);
        secondChoice = chooser.Selection();
        maxAfterSecond = chooser.IconMax();
    });
    EXPECT_EQ(maxBefore, kBuiltInIconCount) << "no icon files at first";
    EXPECT_EQ(maxAfterFirst, maxBefore + 1) << "the browsed icon is added";
    EXPECT_EQ(firstChoice, maxAfterFirst) << "and chosen at the end of the strip";
    EXPECT_FALSE(reference.empty());
    EXPECT_FALSE(reference.starts_with(L"**"));
    EXPECT_TRUE(GetFileAttributesW(IconFilePath(state.AppPath, reference).c_str()) != INVALID_FILE_ATTRIBUTES)
        << "stored in the icon folder";
    EXPECT_EQ(maxAfterSecond, maxAfterFirst) << "the second browse adds nothing";
    EXPECT_EQ(secondChoice, firstChoice) << "it chooses the same entry";
}

TEST_F(ItemEditor, TheStripIsATabStopWhoseKeysMoveTheSelection) {
    struct Step {
        WORD key;
        std::int32_t selection;
        std::int32_t scroll;
    };
    // The item's icon 5 is chosen as the editor opens; a page is the 12 cells shown.
    const Step steps[] = {{VK_RIGHT, 6, 0},   {VK_LEFT, 5, 0},   {VK_NEXT, 17, 5},  {VK_END, 200, 188},
                          {VK_PRIOR, 188, 187}, {VK_HOME, 1, 0}, {VK_LEFT, 1, 0}};
    std::vector<std::pair<std::int32_t, std::int32_t>> seen;
    bool tabbed = false;
    Run(ItemEditorRequest::Mode::Edit, 0, [&](HWND editor, frmAddB& dialog) {
        HWND strip = dialog.Chooser().Strip();
        SetFocus(strip);
        tabbed = (GetWindowLongPtrW(strip, GWL_STYLE) & WS_TABSTOP) != 0 && GetFocus() == strip;
        (void)editor;
        for (const Step& step : steps) {
            // Through the dialog manager, which hands arrows only to a control that asks for them.
            PostMessageW(strip, WM_KEYDOWN, step.key, 0);
            PostMessageW(strip, WM_KEYUP, step.key, 0xC0000000);
            Pump(100);
            seen.emplace_back(dialog.Chooser().Selection(), dialog.Chooser().ScrollPosition());
        }
    });
    EXPECT_TRUE(tabbed);
    ASSERT_EQ(seen.size(), std::size(steps));
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].first, steps[i].selection) << "step " << i;
        EXPECT_EQ(seen[i].second, steps[i].scroll) << "step " << i;
    }
}

TEST_F(ItemEditor, OkWithOnlyACommandLineStoresTheProgramsIconAndCancelReturnsNothing) {
    const auto outcome = Run(ItemEditorRequest::Mode::Add, 1, [&](HWND editor, frmAddB&) {
        SetDlgItemTextW(editor, IDC_ADDB_PATH, program.c_str());
        PostMessageW(editor, WM_COMMAND, IDOK, 0);
    });
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->placement, ItemEditorOutcome::Placement::InsertAt);
    EXPECT_EQ(outcome->index, 2);
    EXPECT_EQ(outcome->item.Path, program);
    EXPECT_FALSE(outcome->item.Desc.empty());
    EXPECT_EQ(outcome->item.Style, 1);
    EXPECT_EQ(outcome->item.Hotkey, 0);
    EXPECT_TRUE(outcome->item.Icon.ends_with(L".bmp")) << testing::PrintToString(outcome->item.Icon);
    EXPECT_TRUE(GetFileAttributesW(IconFilePath(state.AppPath, outcome->item.Icon).c_str()) != INVALID_FILE_ATTRIBUTES);

    bool ran = false;
    const auto cancelled = Run(ItemEditorRequest::Mode::Edit, 0,
                               [&](HWND editor, frmAddB&) { SetDlgItemTextW(editor, IDC_ADDB_DESC, L"changed"); }, &ran);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(cancelled);
}

TEST(ItemEditorFiles, IconFilesAreReadWithTheirMaskOrOpaque) {
    DibPixels strip{32, 16, std::vector<std::uint32_t>(32 * 16, 0xFFFFFFu)};
    strip.pixels[0] = 0x123456u;  // icon pixel (0, 0) ...
    strip.pixels[16] = 0x000000u;  // ... opaque
    const auto masked = IconFromFileBytes(EncodeDibFile(strip));
    ASSERT_TRUE(masked);
    EXPECT_EQ(masked->colours[0], 0x123456u);
    EXPECT_FALSE(masked->transparent[0]);
    EXPECT_TRUE(masked->transparent[1]);

    const DibPixels plain{16, 16, std::vector<std::uint32_t>(256, 0x00FF00u)};
    const auto opaque = IconFromFileBytes(EncodeDibFile(plain));
    ASSERT_TRUE(opaque);
    EXPECT_EQ(opaque->colours[255], 0x00FF00u);
    EXPECT_FALSE(opaque->transparent[255]);

    // Another size, or bytes that are no bitmap, give an empty cell.
    EXPECT_FALSE(IconFromFileBytes(EncodeDibFile(DibPixels{20, 16, std::vector<std::uint32_t>(320, 0)})));
    EXPECT_FALSE(IconFromFileBytes("BM not really"));
    std::string cut = EncodeDibFile(strip);
    cut.resize(cut.size() - 10);
    EXPECT_FALSE(IconFromFileBytes(cut));
}

TEST(ItemEditorFiles, AWorkingFolderWithItsTrailingBackslashIsKeptByABrowseWithoutItReplaced) {
    TempFolder folder(L"qiko-wrkdir");
    const std::wstring tools = folder.path();
    const std::wstring app = L"C:\\nowhere";
    struct Case {
        const char* name;
        std::wstring wrkDir;
        std::wstring want;
    } cases[] = {
        {"with the backslash: kept", tools + L"\\", tools + L"\\"},
        {"without: replaced", tools, L"D:\\Data"},
        {"missing: replaced", tools + L"\\missing\\", L"D:\\Data"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WorkingFolderAfterBrowse(L"app.exe", L"D:\\Data", c.wrkDir, WorkingFolderFactsOnSystem(c.wrkDir, app)),
                  c.want)
            << c.name;
}

}  // namespace
