// The item editor of the real qiko.exe, opened from the bar as a person does (Ctrl+click on a
// button, the button menu's Add Button): what OK puts on the bar, into the settings file and the
// Icons folder, and that Cancel and the close box change nothing.
#include "options_e2e.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "core/dib_file.h"
#include "core/dpi_scale.h"
#include "editor/frm_addb_ids.h"
#include "screen_dpi.h"

namespace e2e {
namespace {

// Three buttons running recorders; the first shows built-in icon 3, the others icon 2.
std::string EditorSettings() {
    return std::string(kSettingsHeader) + "\r\n\r\n" + Section("[Button]", "First", "%QIKO%\\first.exe", "**3") +
           Section("[Button]", "Second", "%QIKO%\\second.exe") + Section("[Button]", "Third", "%QIKO%\\third.exe") +
           "\r\n[Settings]\r\n\r\nW4Idle=0\r\nAutoRed=0\r\nToolTip=1\r\nButFlat=0\r\nForcedLanguage=2\r\n\r\n";
}

class QikoItemEditor : public QikoMenus {
protected:
    HWND StartEditorBar() {
        if (!Prepare(EditorSettings())) return nullptr;
        const std::wstring recorder = WindowsPath(QIKO_RECORDER_EXE);
        for (const wchar_t* program : {L"third.exe", L"fourth.exe"})
            if (!CopyFileW(recorder.c_str(), folder->File(program).c_str(), FALSE)) return nullptr;
        return Start();
    }
    // Ctrl+click on button i: the editor of that button.
    HWND OpenEditorFor(int i) {
        const POINT p = ButtonSlot(i);
        MovePointer(p.x, p.y);
        Sleep(200);
        Click(p.x, p.y, MouseButton::Left, kCtrl);
        HWND editor = nullptr;
        WaitUntil([&] { return (editor = FindDialog(qiko->Id(), L"Edit Item")) != nullptr; }, 5000);
        if (editor) Sleep(300);
        return editor;
    }
    HWND Control(HWND editor, int id) const { return GetDlgItem(editor, id); }
    void SetField(HWND editor, int id, const std::wstring& text) const {
        SendMessageTimeoutW(Control(editor, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                            SMTO_ABORTIFHUNG, 2000, nullptr);
    }
    // The icon area of button i on the screen.
    std::vector<COLORREF> IconOf(int i) const {
        const POINT p = ButtonSlot(i);
        const RECT icon{p.x - kButWidth / 2 + 2, barRect.top + 2, p.x - kButWidth / 2 + 18, barRect.top + 18};
        return ScreenArea(icon);
    }
    std::string Saved() const { return folder->ReadBytes(L"qiko.ini").value_or(""); }
};

TEST_F(QikoItemEditor, CtrlClickEditsTheThirdButtonAndOkReachesTheBarAndTheFileWithin2s) {
    HWND bar = StartEditorBar();
    ASSERT_NE(bar, nullptr);
    const auto firstIcon = IconOf(0), thirdIcon = IconOf(2);
    ASSERT_NE(firstIcon, thirdIcon) << "set-up: icons 3 and 2 look alike";

    HWND editor = OpenEditorFor(2);
    ASSERT_NE(editor, nullptr) << "Ctrl+click opened no editor";
    EXPECT_EQ(TextOf(Control(editor, IDC_ADDB_DESC)), L"Third");
    EXPECT_EQ(TextOf(Control(editor, IDC_ADDB_PATH)), L"%QIKO%\\third.exe");
    Screenshot(L"editor");
    SetField(editor, IDC_ADDB_DESC, L"Changed");
    SetField(editor, IDC_ADDB_PATH, L"%QIKO%\\fourth.exe");
    // Built-in icon 3 is the strip's third cell, the strip at its start (icon 2 is chosen).
    const RECT strip = *WindowRect(Control(editor, IDC_ADDB_STRIP));
    Click(strip.left + 1 + 2 * 22 + 11, strip.top + 1 + 12);
    Sleep(200);
    ASSERT_TRUE(PressButton(editor, IDOK)) << "OK did not close the editor";
    const DWORD closed = GetTickCount();

    std::string saved;
    EXPECT_TRUE(WaitUntil(
        [&] {
            saved = Saved();
            return saved.find("Desc=Changed") != std::string::npos;
        },
        3000))
        << saved;
    EXPECT_LE(GetTickCount() - closed, 2000u) << "the file was written late";
    EXPECT_NE(saved.find("Desc=Changed\r\nPath=%QIKO%\\fourth.exe\r\nWrkDir=%QIKO%\r\nIcon=**03\r\n"),
              std::string::npos)
        << saved;
    EXPECT_EQ(saved.find("Desc=Third"), std::string::npos);

    // The bar draws the new icon, and its tooltip and click follow the new item.
    PointerAway();
    EXPECT_TRUE(WaitUntil([&] { return IconOf(2) == firstIcon; }, 2000)) << "the new icon is not on the bar";
    const POINT third = ButtonSlot(2);
    MovePointer(third.x, third.y);
    HWND tip = nullptr;
    EXPECT_TRUE(WaitUntil(
        [&] {
            tip = TooltipOf(qiko->Id());
            return tip && IsWindowVisible(tip) && TooltipText(tip, qiko->Id()).find(L"Changed") != std::wstring::npos;
        },
        4000))
        << "the tooltip does not show the new description";
    Sleep(500);
    Click(third.x, third.y);
    EXPECT_TRUE(WaitUntil([&] { return Runs(L"fourth.exe") >= 1; }, 5000)) << "the click did not run the new command";
    EXPECT_EQ(Runs(L"third.exe"), 0);
}

TEST_F(QikoItemEditor, AddAfterTheThirdButtonPutsTheNewButtonFourthWithTheProgramsIconStored) {
    HWND bar = StartEditorBar();
    ASSERT_NE(bar, nullptr);
    const POINT third = ButtonSlot(2);
    MovePointer(third.x, third.y);
    Sleep(200);
    Click(third.x, third.y, MouseButton::Right, kCtrl);
    ASSERT_TRUE(WaitUntil([] { return !OpenMenus().empty(); }, 3000)) << "no button menu";
    Sleep(200);
    // "Add Button" is the first of its three entries.
    const RECT menu = *WindowRect(OpenMenus().front());
    MovePointer(menu.left + 40, menu.top + 10);
    Sleep(200);
    Click(menu.left + 40, menu.top + 10);
    HWND editor = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (editor = FindDialog(qiko->Id(), L"Add Item")) != nullptr; }, 5000))
        << "Add Button opened no editor";
    Sleep(300);
    EXPECT_EQ(TextOf(Control(editor, IDC_ADDB_DESC)), L"");
    SetField(editor, IDC_ADDB_PATH, L"%QIKO%\\fourth.exe");
    ASSERT_TRUE(PressButton(editor, IDOK));

    std::string saved;
    ASSERT_TRUE(WaitUntil(
        [&] {
            saved = Saved();
            return saved.find("Path=%QIKO%\\fourth.exe") != std::string::npos;
        },
        3000))
        << saved;
    const auto third_at = saved.find("Desc=Third"), fourth_at = saved.find("Path=%QIKO%\\fourth.exe");
    EXPECT_LT(third_at, fourth_at) << "the new button is not after the third";
    EXPECT_EQ(saved.find("[Button]", fourth_at), std::string::npos) << "the new button is not the last";
    const std::string icon = SettingOf(saved.substr(fourth_at - 40), "Icon");
    EXPECT_EQ(icon, "fourth.bmp") << saved;
    EXPECT_TRUE(folder->Exists(L"Icons\\fourth.bmp")) << "the program's icon was not stored";
    const auto bytes = folder->ReadBytes(L"Icons\\fourth.bmp");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->substr(0, 2), "BM");
    EXPECT_TRUE(WaitUntil([&] { return WindowRect(bar)->right - WindowRect(bar)->left == barRect.right - barRect.left + kButWidth; },
                          2000))
        << "the bar did not grow by a slot";
}

TEST_F(QikoItemEditor, CancelAndTheCloseBoxLeaveTheFileByteForByte) {
    HWND bar = StartEditorBar();
    ASSERT_NE(bar, nullptr);
    Sleep(kTimerRunsMs);
    const std::string before = Saved();
    ASSERT_FALSE(before.empty());

    HWND editor = OpenEditorFor(2);
    ASSERT_NE(editor, nullptr);
    SetField(editor, IDC_ADDB_DESC, L"Not kept");
    ASSERT_TRUE(PressButton(editor, IDCANCEL));
    Sleep(kTimerRunsMs);
    EXPECT_EQ(Saved(), before) << "Cancel changed the settings file";

    editor = OpenEditorFor(2);
    ASSERT_NE(editor, nullptr);
    SetField(editor, IDC_ADDB_DESC, L"Not kept either");
    PostMessageW(editor, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(editor) || !IsWindowVisible(editor); }, 3000));
    Sleep(kTimerRunsMs);
    EXPECT_EQ(Saved(), before) << "the close box changed the settings file";
    EXPECT_EQ(Runs(L"third.exe"), 0);
}

// A premultiplied picture over the colour under, as COLORREFs row by row.
std::vector<COLORREF> Over(const ArgbPicture& picture, COLORREF under) {
    std::vector<COLORREF> shown;
    for (const std::uint32_t p : picture.pixels) {
        const int keep = 255 - static_cast<int>(p >> 24);
        const auto mix = [keep](std::uint32_t c, int below) {
            return static_cast<BYTE>(std::min(255, static_cast<int>(c & 0xFF) + (below * keep + 127) / 255));
        };
        shown.push_back(RGB(mix(p >> 16, GetRValue(under)), mix(p >> 8, GetGValue(under)), mix(p, GetBValue(under))));
    }
    return shown;
}

// The 16-pixel icon of a 32 x 16 icon file (its mask at the right, white = transparent) over the colour.
std::vector<COLORREF> SmallOver(const DibPixels& file, COLORREF under) {
    std::vector<COLORREF> shown;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const std::uint32_t c = file.pixels[static_cast<std::size_t>(y) * 32 + x];
            const bool clear = (file.pixels[static_cast<std::size_t>(y) * 32 + 16 + x] & 0xFFFFFF) == 0xFFFFFF;
            shown.push_back(clear ? under : RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF));
        }
    return shown;
}

// Each pixel of a square picture as a 2 x 2 block.
std::vector<COLORREF> Doubled(const std::vector<COLORREF>& picture, int size) {
    std::vector<COLORREF> out(static_cast<std::size_t>(4 * size * size));
    for (int y = 0; y < 2 * size; ++y)
        for (int x = 0; x < 2 * size; ++x)
            out[static_cast<std::size_t>(y * 2 * size + x)] = picture[static_cast<std::size_t>(y / 2 * size + x / 2)];
    return out;
}

// The mean difference of two pictures, per channel and pixel.
double Distance(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
    if (a.size() != b.size() || a.empty()) return 1e9;
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += std::abs(GetRValue(a[i]) - GetRValue(b[i])) + std::abs(GetGValue(a[i]) - GetGValue(b[i])) +
               std::abs(GetBValue(a[i]) - GetBValue(b[i]));
    return sum / (3.0 * static_cast<double>(a.size()));
}

TEST_F(QikoItemEditor, AtTwiceTheDpiAButtonAddedForAProgramShowsItsThirtyTwoPixelIcon) {
    constexpr int kDpi = 192;
    const auto S = [](int px) { return MulDiv(px, kDpi, 96); };
    wchar_t system[MAX_PATH]{};
    GetSystemDirectoryW(system, MAX_PATH);
    const std::wstring program = std::wstring(system) + L"\\notepad.exe";
    ScreenDpi dpi(kDpi);
    ASSERT_TRUE(dpi.set()) << "LogPixels could not be set";
    HWND bar = StartEditorBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(barRect.bottom - barRect.top, S(20)) << "the bar does not run at " << kDpi << " DPI";
    const POINT third{barRect.left + 2 * S(kButWidth) + S(kButWidth) / 2, barRect.top + S(10)};
    MovePointer(third.x, third.y);
    Sleep(200);
    Click(third.x, third.y, MouseButton::Right, kCtrl);
    ASSERT_TRUE(WaitUntil([] { return !OpenMenus().empty(); }, 3000)) << "no button menu";
    Sleep(200);
    // "Add Button" is the first entry.
    const RECT menu = *WindowRect(OpenMenus().front());
    MovePointer(menu.left + S(40), menu.top + S(10));
    Sleep(200);
    Click(menu.left + S(40), menu.top + S(10));
    HWND editor = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (editor = FindDialog(qiko->Id(), L"Add Item")) != nullptr; }, 5000))
        << "Add Button opened no editor";
    Sleep(300);
    SetField(editor, IDC_ADDB_PATH, program);
    ASSERT_TRUE(PressButton(editor, IDOK));
    ASSERT_TRUE(WaitUntil([&] { return Saved().find("notepad.exe") != std::string::npos; }, 3000)) << Saved();

    // The program's icon as the editor stored it: at 16 pixels, and its 32-pixel companion.
    const auto file = folder->ReadBytes(L"Icons\\notepad.bmp");
    const auto companion = folder->ReadBytes(L"Icons\\notepad.bmp.icon32");
    ASSERT_TRUE(file && companion) << "the program's icon was not stored with its companion";
    const auto small = DecodeDibFile(*file, 32, 16);
    const auto large = DecodeArgbDibFile(*companion, 32, 32);
    ASSERT_TRUE(small && large);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const auto thirtyTwo = Over(*large, face);
    const auto blownUp = Doubled(SmallOver(*small, face), 16);
    ASSERT_GT(Distance(thirtyTwo, blownUp), 4.0) << "set-up: the program's two icons look alike when doubled";

    // The new fourth slot's icon square, once the bar has grown by it.
    PointerAway();
    ASSERT_TRUE(WaitUntil([&] { return WindowRect(bar)->right - WindowRect(bar)->left >= 5 * S(kButWidth); }, 3000));
    Sleep(500);
    const RECT now = *WindowRect(bar);
    const RECT square{now.left + 3 * S(kButWidth) + S(2), now.top + S(2), now.left + 3 * S(kButWidth) + S(18),
                      now.top + S(18)};
    const auto shown = ScreenArea(square);
    Screenshot(L"editor-added-192");
    ASSERT_EQ(shown.size(), thirtyTwo.size());
    const double toLarge = Distance(shown, thirtyTwo), toSmall = Distance(shown, blownUp);
    EXPECT_LT(toLarge, 3.0) << "the slot is not the 32-pixel icon (mean difference " << toLarge << ")";
    EXPECT_LT(toLarge * 2, toSmall) << "the slot looks more like the 16-pixel icon blown up";
}

}  // namespace
}  // namespace e2e
