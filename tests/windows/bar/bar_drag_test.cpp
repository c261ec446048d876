// Drag and drop on the real bar window, driven through its registered drop target with data
// objects as other programs hand them over, and through its own drag loop replayed by the test.
// The window stands above the screen's top edge, where the real bar waits for its first show.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bar/bar_host.h"
#include "bar/drag_rules.h"
#include "bar/frm_buttons.h"
#include "bar/frm_buttons_mouse.h"
#include "bar/geometry.h"
#include "core/icon_field.h"
#include "core/lists.h"
#include "core/program_state.h"
#include "launch/icon_store.h"
#include "launch/path_rules_win.h"
#include "win/ole_session.h"
#include "win/shell_links.h"
#include "bar_test_peer.h"
#include "null_bar_host.h"
#include "../temp_folder.h"
#include "../test_data_object.h"

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<COLORREF> pixels;
    bool operator==(const Picture&) const = default;
};

Picture Read(HDC dc, int x, int y, int width, int height) {
    Picture p{width, height, {}};
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i) p.pixels.push_back(GetPixel(dc, x + i, y + j));
    return p;
}

// A host that writes down what the bar asks of it; it can fail the way a program might.
class DragHost : public NullBarHost {
public:
    std::vector<ListMask> listsChanged;
    int hotkeyRegistrations = 0;
    bool throwOnLists = false;
    void ListsChanged(ListMask mask) override {
        if (throwOnLists) throw std::runtime_error("the menus could not be built");
        listsChanged.push_back(mask);
    }
    void RegisterHotkeys() override { ++hotkeyRegistrations; }
};

constexpr DWORD kAnyEffect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;

class BarDragDrop : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ole.Active());
        state.Opt.ForcedColor3DFace = -1;
        state.Opt.AutoRed = 0;  // the bar stays where it is while things are dragged over it
        state.AppPath = folder.path();
        state.IniPath = folder / L"qiko.ini";
        CreateDirectoryW(IconsPath().c_str(), nullptr);
        ASSERT_TRUE(frmButtons::RegisterClasses(GetModuleHandleW(nullptr)));
        window = bar.Create(GetModuleHandleW(nullptr));
        ASSERT_NE(window, nullptr);
        ShowWindow(window, SW_SHOWNOACTIVATE);
        bar.RefreshBarRect();
        bar.LoadAllResBMPs();
        ASSERT_NE(peer.DropTarget(), nullptr) << "the bar is no drop target";
    }
    void TearDown() override {
        if (IsWindow(window)) DestroyWindow(window);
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

    static Item Button(const std::wstring& desc, const std::wstring& icon) {
        Item item;
        item.Desc = desc;
        item.Path = L"C:\\Programs\\" + desc + L".exe";
        item.WrkDir = L"C:\\Work\\" + desc;
        item.Icon = icon;
        item.Style = 1;
        return item;
    }

    // The bar built from these buttons, as the first show builds it.
    void Build(const std::vector<std::wstring>& descs) {
        state.Lists[kButtonList].Clear();
        int icon = 5;
        for (const auto& d : descs) state.Lists[kButtonList].AddItem(Button(d, d == L"-" ? L"" : L"**" + std::to_wstring(icon++)));
        Rebuild();
        state.SavePending = false;
    }
    void Rebuild() {
        bar.CreateBitmapHDCs();
        bar.ButBmpCreate();
        bool tryCache = false;
        bar.BarCreate(tryCache);
        bar.BarResize(0);
    }

    std::vector<std::wstring> Descs(int list = kButtonList) const {
        std::vector<std::wstring> out;
        for (int i = 0; i < state.Lists[list].Count(); ++i) out.push_back(state.Lists[list].GetDesc(i));
        return out;
    }
    Picture SlotPicture(int i) { return Read(peer.hBar, bar.ButtonLeft(i), 0, bar.ButtonWidth(i), peer.BarHeight); }
    std::vector<Picture> Slots() {
        std::vector<Picture> out;
        for (int i = 0; i <= state.Lists[kButtonList].Count(); ++i) out.push_back(SlotPicture(i));
        return out;
    }
    // The row as the bar shows it now equals the row built afresh from the list.
    void ExpectRowAsBuilt(const char* what) {
        const std::vector<Picture> shown = Slots();
        const Picture window = Read(bar.WindowImage(), 0, 0, peer.BarRect.width, peer.BarHeight);
        Rebuild();
        const std::vector<Picture> built = Slots();
        ASSERT_EQ(shown.size(), built.size()) << what;
        for (std::size_t i = 0; i < built.size(); ++i) EXPECT_EQ(shown[i], built[i]) << what << ": slot " << i;
        EXPECT_EQ(window, Read(bar.WindowImage(), 0, 0, peer.BarRect.width, peer.BarHeight))
            << what << ": the window does not show the row";
    }

    // Window x of the boundary before slot i, and of the main-menu slot's right half.
    int BoundaryX(int i) { return bar.ButtonLeft(i) - peer.ScrollOffset; }
    int MenuRightHalfX() {
        const int count = state.Lists[kButtonList].Count();
        return bar.ButtonLeft(count) + peer.ButWidth / 2 + 2 - peer.ScrollOffset;
    }
    POINTL At(int x) {
        RECT rc{};
        GetWindowRect(window, &rc);
        return {rc.left + x, rc.top + 5};
    }
    DWORD Enter(IDataObject* data, int x, DWORD keys = MK_LBUTTON, HRESULT* hr = nullptr) {
        DWORD effect = kAnyEffect;
        const HRESULT r = peer.DropTarget()->DragEnter(data, keys, At(x), &effect);
        if (hr) *hr = r;
        return effect;
    }
    DWORD Over(int x, DWORD keys = MK_LBUTTON) {
        DWORD effect = kAnyEffect;
        peer.DropTarget()->DragOver(keys, At(x), &effect);
        return effect;
    }
    DWORD DropAt(IDataObject* data, int x, DWORD keys = 0, HRESULT* hr = nullptr) {
        DWORD effect = kAnyEffect;
        const HRESULT r = peer.DropTarget()->Drop(data, keys, At(x), &effect);
        if (hr) *hr = r;
        return effect;
    }
    // A file dropped at window x the way the shell drops it: enter, a move, the drop.
    DWORD DropFiles(const std::vector<std::wstring>& files, int x) {
        auto data = TestDataObject::Make();
        data->Files(files);
        Enter(data.get(), x);
        Over(x);
        return DropAt(data.get(), x);
    }
    std::wstring MakeFile(const std::wstring& name, const std::string& bytes = "text") {
        const std::wstring path = folder / name;
        HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD n = 0;
        WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
        CloseHandle(f);
        return path;
    }
    // The picture of an icon file in the icon folder.
    IconPicture StoredIcon(const std::wstring& field) const {
        const IconRef ref = ParseIconField(field);
        HBITMAP bitmap = static_cast<HBITMAP>(LoadImageW(nullptr, (IconsPath() + L"\\" + ref.file).c_str(), IMAGE_BITMAP,
                                                         0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
        if (!bitmap) return {};
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        IconPicture picture = IconPictureFromStrip(dc);
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
        return picture;
    }
    bool IconFileExists(const std::wstring& field) const {
        const IconRef ref = ParseIconField(field);
        return ref.kind == IconRef::Kind::File && GetFileAttributesW((IconsPath() + L"\\" + ref.file).c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    OleSession ole;
    TempFolder folder{L"qiko-bar-drag"};
    ProgramState state;
    DragHost host;
    frmButtons bar{host, state};
    frmButtonsTestPeer peer{bar};
    HWND window = nullptr;
};

std::wstring NotepadPath() {
    wchar_t windows[MAX_PATH];
    GetWindowsDirectoryW(windows, MAX_PATH);
    return std::wstring(windows) + L"\\notepad.exe";
}

TEST_F(BarDragDrop, TwoFilesAtTheBoundaryBetweenButtonsTwoAndThreeBecomeButtonsThreeAndFour) {
    Build({L"A", L"B", L"C", L"D"});
    const int oldWidth = peer.BarWidth;
    const Picture emptyButton = Read(peer.m_normalButton, 0, 0, peer.ButWidth, peer.BarHeight);
    const std::wstring notepad = NotepadPath(), text = MakeFile(L"notes.txt");
    auto data = TestDataObject::Make();
    data->Files({notepad, text});

    EXPECT_EQ(Enter(data.get(), BoundaryX(2)), static_cast<DWORD>(DROPEFFECT_COPY)) << "files are taken as a copy";
    EXPECT_EQ(peer.MarkerIndex, 2) << "the marker does not show where the files will land";
    EXPECT_EQ(Over(BoundaryX(2) + 3), static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_EQ(peer.MarkerIndex, 2);
    EXPECT_EQ(DropAt(data.get(), BoundaryX(2) + 3), static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_EQ(peer.MarkerIndex, -1);

    EXPECT_EQ(Descs()[0], L"A");
    EXPECT_EQ(Descs()[1], L"B");
    ASSERT_EQ(Descs().size(), 6u);
    EXPECT_EQ(Descs()[4], L"C");
    EXPECT_EQ(Descs()[5], L"D");
    const Item& first = state.Lists[kButtonList].At(2);
    const Item& second = state.Lists[kButtonList].At(3);
    EXPECT_EQ(first.Path, notepad);
    EXPECT_EQ(second.Path, text);
    EXPECT_EQ(second.Desc, L"Notes");
    EXPECT_EQ(second.WrkDir, folder.path() + L"\\");
    EXPECT_EQ(second.Style, 1);
    EXPECT_TRUE(IconFileExists(first.Icon)) << "no icon file for the program: " << std::string(first.Icon.begin(), first.Icon.end());
    EXPECT_TRUE(IconFileExists(second.Icon)) << "no icon file for the document";
    // Each icon file holds the shell's icon of its file.
    for (const auto& [item, file] : {std::pair{&first, notepad}, std::pair{&second, text}}) {
        const auto shell = ReadFileIcon(file, folder.path(), folder.path());
        ASSERT_TRUE(shell);
        EXPECT_TRUE(SameSmallIcon(StoredIcon(item->Icon), *shell)) << "the icon file is not the file's icon";
    }
    EXPECT_NE(SlotPicture(2), emptyButton) << "the program's slot shows no icon";
    EXPECT_NE(SlotPicture(3), emptyButton) << "the document's slot shows no icon";
    EXPECT_EQ(peer.BarWidth, oldWidth + 2 * peer.ButWidth);
    EXPECT_TRUE(state.SavePending) << "the new buttons are not saved a second later";
    EXPECT_GE(host.hotkeyRegistrations, 1) << "the later buttons' hotkeys keep their old identifiers";
    ExpectRowAsBuilt("after the drop");
}

TEST_F(BarDragDrop, AFileOnTheMainMenuSlotsRightHalfGoesToTheEndOfTheMainMenu) {
    Build({L"A", L"B"});
    state.Lists[kMainMenuList].AddItem(Button(L"Menu entry", L"**9"));
    const int oldWidth = peer.BarWidth;
    RECT before{};
    GetWindowRect(window, &before);
    const std::wstring text = MakeFile(L"list.txt");
    auto data = TestDataObject::Make();
    data->Files({text});

    Enter(data.get(), MenuRightHalfX());
    EXPECT_EQ(peer.MarkerIndex, 3) << "the end marker does not show past the main-menu slot";
    EXPECT_EQ(DropAt(data.get(), MenuRightHalfX()), static_cast<DWORD>(DROPEFFECT_COPY));

    EXPECT_EQ(Descs(), (std::vector<std::wstring>{L"A", L"B"}));
    ASSERT_EQ(state.Lists[kMainMenuList].Count(), 2);
    EXPECT_EQ(state.Lists[kMainMenuList].At(1).Path, text);
    EXPECT_EQ(host.listsChanged, (std::vector<ListMask>{ListBit(kMainMenuList)})) << "the menus were not rebuilt";
    EXPECT_EQ(peer.BarWidth, oldWidth);
    RECT after{};
    GetWindowRect(window, &after);
    EXPECT_EQ(after.right - after.left, before.right - before.left) << "the bar changed its width";
    EXPECT_EQ(peer.MarkerIndex, -1);
    ExpectRowAsBuilt("after a drop into the main menu");
}

TEST_F(BarDragDrop, TooManyFilesTheLockedConfigurationAndForeignTextAreRefused) {
    const std::wstring text = MakeFile(L"one.txt");
    struct Case {
        const char* name;
        std::function<void(TestDataObject&)> fill;
        bool noConfig;
    } cases[] = {
        {"101 files", [&](TestDataObject& d) { d.Files(std::vector<std::wstring>(101, text)); }, false},
        {"/noconfig", [&](TestDataObject& d) { d.Files({text}); }, true},
        {"text from another program", [](TestDataObject& d) { d.Text(L"Editor\r\nC:\\notepad.exe\r\n\r\n"); }, false},
        {"a single line that is no address", [](TestDataObject& d) { d.Text(L"just some words"); }, false},
        {"nothing the bar reads", [](TestDataObject& d) { d.Add(L"Some Private Format", "x"); }, false},
    };
    for (const Case& c : cases) {
        Build({L"A", L"B", L"C"});
        state.NoConfig = c.noConfig;
        auto data = TestDataObject::Make();
        c.fill(*data.get());
        EXPECT_EQ(Enter(data.get(), BoundaryX(1)), static_cast<DWORD>(DROPEFFECT_NONE)) << c.name;
        EXPECT_EQ(peer.MarkerIndex, -1) << c.name << ": a marker for a drop that is refused";
        EXPECT_EQ(Over(BoundaryX(2)), static_cast<DWORD>(DROPEFFECT_NONE)) << c.name;
        EXPECT_EQ(DropAt(data.get(), BoundaryX(2)), static_cast<DWORD>(DROPEFFECT_NONE)) << c.name;
        EXPECT_EQ(Descs(), (std::vector<std::wstring>{L"A", L"B", L"C"})) << c.name;
        EXPECT_EQ(state.Lists[kMainMenuList].Count(), 0) << c.name;
        EXPECT_FALSE(state.SavePending) << c.name;
        ExpectRowAsBuilt(c.name);
    }
    // 100 files are still taken.
    Build({L"A"});
    state.NoConfig = false;
    auto hundred = TestDataObject::Make();
    hundred->Files(std::vector<std::wstring>(100, text));
    EXPECT_EQ(Enter(hundred.get(), BoundaryX(1)), static_cast<DWORD>(DROPEFFECT_COPY));
    DropAt(hundred.get(), BoundaryX(1));
    EXPECT_EQ(state.Lists[kButtonList].Count(), 101);
}

TEST_F(BarDragDrop, BadFilesGiveAWorkingButtonOrNothing) {
    const std::wstring docs = folder / L"Docs";
    CreateDirectoryW(docs.c_str(), nullptr);
    const std::wstring junkLink = MakeFile(L"junk.lnk", "this is no shortcut");
    const std::wstring goneLink = folder / L"gone.lnk";
    ShortcutFields fields;
    fields.target = folder / L"gone.exe";
    ASSERT_TRUE(CreateShortcut(L"gone", goneLink, fields));
    const std::wstring foreign = MakeFile(L"\x03A9mega \x0444\x0430\x0439\x043B.txt");
    const std::wstring tooLong = L"C:\\" + std::wstring(258, L'x') + L".txt";
    struct Case {
        const char* name;
        std::wstring path;
        bool makesButton;
        std::wstring commandLine;
    } cases[] = {
        {"a folder", docs, true, docs},
        {"a file that vanished", folder / L"vanished.txt", false, L""},
        {"a path of more than 260 characters", tooLong, false, L""},
        {"a .lnk file that is no shortcut", junkLink, true, junkLink},
        {"a shortcut whose target is gone", goneLink, true, goneLink},
        {"a name outside the ANSI code page", foreign, true, foreign},
    };
    for (const Case& c : cases) {
        Build({L"A", L"B"});
        EXPECT_EQ(DropFiles({c.path}, BoundaryX(1)), static_cast<DWORD>(DROPEFFECT_COPY)) << c.name;
        ASSERT_EQ(state.Lists[kButtonList].Count(), c.makesButton ? 3 : 2) << c.name;
        if (c.makesButton) {
            const Item& made = state.Lists[kButtonList].At(1);
            EXPECT_EQ(made.Path, c.commandLine) << c.name;
            EXPECT_FALSE(made.Desc.empty()) << c.name;
            EXPECT_TRUE(made.Icon == L"**003" || IconFileExists(made.Icon)) << c.name << ": an icon field naming no file";
        } else {
            EXPECT_FALSE(state.SavePending) << c.name;
        }
        ExpectRowAsBuilt(c.name);
    }
    Build({L"A"});
    DropFiles({foreign}, BoundaryX(1));
    EXPECT_EQ(state.Lists[kButtonList].At(1).Desc, L"\x03A9mega \x0444\x0430\x0439\x043B");
}

TEST_F(BarDragDrop, TheMarkerFollowsTheDragAndGoesWhenItLeaves) {
    Build({L"A", L"B", L"C"});
    auto data = TestDataObject::Make();
    data->Files({MakeFile(L"m.txt")});
    std::vector<int> seen;
    Enter(data.get(), BoundaryX(1));
    seen.push_back(peer.MarkerIndex);
    Over(BoundaryX(3));
    seen.push_back(peer.MarkerIndex);
    Over(MenuRightHalfX());
    seen.push_back(peer.MarkerIndex);
    Over(BoundaryX(3) + 1);
    seen.push_back(peer.MarkerIndex);
    peer.DropTarget()->DragLeave();
    seen.push_back(peer.MarkerIndex);
    EXPECT_EQ(seen, (std::vector<int>{1, 3, 4, 3, -1}));
    EXPECT_FALSE(state.SavePending) << "a drag that dropped nothing changed the settings";
    ExpectRowAsBuilt("after the drag left");
}

// Drags of the bar's own buttons: the test plays the drag loop, over the bar and out of it.
struct DragCase {
    const char* name;
    int source;
    int boundary;         // drop before this slot; -1: past the main-menu slot's middle; -2: elsewhere
    bool ctrl;
    DWORD elsewhere;      // the effect another program's target gives (boundary -2)
    std::vector<std::wstring> buttons;
    std::vector<std::wstring> menu;
};

TEST_F(BarDragDrop, TheCompletionOfAButtonsDragForEachEffectWithAndWithoutCtrl) {
    const std::vector<std::wstring> row{L"A", L"B", L"-", L"C"};
    const DragCase cases[] = {
        {"the first to the end of the bar", 0, 4, false, 0, {L"B", L"-", L"C", L"A"}, {}},
        {"the first past the second", 0, 2, false, 0, {L"B", L"A", L"-", L"C"}, {}},
        {"with Ctrl past the second", 0, 2, true, 0, {L"A", L"B", L"A", L"-", L"C"}, {}},
        {"the last before the first", 3, 0, false, 0, {L"C", L"A", L"B", L"-"}, {}},
        {"with Ctrl the last before the first", 3, 0, true, 0, {L"C", L"A", L"B", L"-", L"C"}, {}},
        {"right before itself", 1, 1, false, 0, row, {}},
        {"right after itself", 1, 2, false, 0, row, {}},
        {"with Ctrl right after itself", 1, 2, true, 0, {L"A", L"B", L"B", L"-", L"C"}, {}},
        {"into the main menu", 1, -1, false, 0, {L"A", L"-", L"C"}, {L"B"}},
        {"with Ctrl into the main menu", 1, -1, true, 0, row, {L"B"}},
        {"taken by another program as a move", 1, -2, false, DROPEFFECT_MOVE, {L"A", L"-", L"C"}, {}},
        {"taken by another program as a copy", 1, -2, false, DROPEFFECT_COPY, row, {}},
        {"with Ctrl taken as a copy", 1, -2, true, DROPEFFECT_COPY, row, {}},
        {"cancelled", 1, -2, false, DROPEFFECT_NONE, row, {}},
    };
    for (const DragCase& c : cases) {
        Build(row);
        state.Lists[kMainMenuList].Clear();
        host.listsChanged.clear();
        const Item dragged = state.Lists[kButtonList].At(c.source);
        std::wstring offeredWide, offeredAnsi;
        DWORD allowed = 0;
        int loops = 0;
        peer.DragLoopFn = [&](IDataObject* data, IDropSource* source, DWORD allowedEffects) -> DWORD {
            ++loops;
            allowed = allowedEffects;
            offeredWide = DataText(data, CF_UNICODETEXT);
            offeredAnsi = DataText(data, CF_TEXT);
            const DWORD keys = MK_LBUTTON | (c.ctrl ? MK_CONTROL : 0);
            const int x = c.boundary >= 0 ? BoundaryX(c.boundary) : MenuRightHalfX();
            DWORD effect = allowedEffects;
            peer.DropTarget()->DragEnter(data, keys, At(BoundaryX(c.source) + 5), &effect);
            source->GiveFeedback(effect);
            effect = allowedEffects;
            peer.DropTarget()->DragOver(keys, At(x), &effect);
            source->GiveFeedback(effect);
            if (c.boundary == -2) {
                peer.DropTarget()->DragLeave();
                source->GiveFeedback(c.elsewhere);
                return c.elsewhere;
            }
            EXPECT_EQ(source->QueryContinueDrag(FALSE, keys & ~MK_LBUTTON), DRAGDROP_S_DROP);
            effect = allowedEffects;
            peer.DropTarget()->Drop(data, keys & ~MK_LBUTTON, At(x), &effect);
            return effect;
        };
        // The press on the button, then a move of 5 pixels with the button held.
        const int downX = BoundaryX(c.source) + 6;
        bar.butPress(c.source);
        peer.MouseDownSlot = c.source;
        peer.MouseDownPoint = {downX, 8};
        bar.Form_MouseMove(kLeftButton, kNoShift, downX + 5, 8);

        EXPECT_EQ(loops, 1) << c.name << ": the drag did not start";
        EXPECT_EQ(allowed, static_cast<DWORD>(DROPEFFECT_COPY | DROPEFFECT_MOVE)) << c.name;
        EXPECT_EQ(offeredWide, DragText(dragged)) << c.name;
        EXPECT_EQ(offeredAnsi, DragText(dragged)) << c.name;
        EXPECT_EQ(Descs(), c.buttons) << c.name;
        EXPECT_EQ(Descs(kMainMenuList), c.menu) << c.name;
        EXPECT_EQ(host.listsChanged.empty(), c.menu.empty()) << c.name;
        EXPECT_EQ(peer.PressedIndex, -1) << c.name;
        EXPECT_EQ(peer.MarkerIndex, -1) << c.name;
        EXPECT_FALSE(peer.Drag.Dragging()) << c.name;
        EXPECT_EQ(state.SavePending, c.buttons != row || !c.menu.empty()) << c.name;
        ExpectRowAsBuilt(c.name);

        // The same press does not start a second drag; a move without the button ends it.
        bar.butPress(0);
        peer.MouseDownSlot = 0;
        peer.MouseDownPoint = {BoundaryX(0) + 6, 8};
        bar.Form_MouseMove(kLeftButton, kNoShift, BoundaryX(0) + 11, 8);
        EXPECT_EQ(loops, 1) << c.name << ": a second drag during the same press";
        bar.ButtonDrawUnPress();
        peer.PressedIndex = -1;
        bar.Form_MouseMove(kNoButton, kNoShift, BoundaryX(0) + 11, 8);
        EXPECT_EQ(peer.Drag.phase, BarDrag::Phase::None) << c.name;
    }
}

TEST_F(BarDragDrop, APressAtXOrYZeroOrWithNoDragDropSourceNeverStartsADrag) {
    struct Case {
        const char* name;
        int slot;
        POINT down;
        POINT move;
        bool noSource;
        bool starts;
    } cases[] = {
        {"moved 5 pixels right", 1, {28, 8}, {33, 8}, false, true},
        {"moved 4 pixels down", 1, {28, 8}, {28, 12}, false, true},
        {"moved 3 pixels", 1, {28, 8}, {31, 8}, false, false},
        {"moved onto the next slot", 1, {40, 8}, {46, 8}, false, false},
        {"pressed at x 0", 0, {0, 8}, {6, 8}, false, false},
        {"pressed at y 0", 1, {28, 0}, {34, 0}, false, false},
        {"moved below the bar", 1, {28, 15}, {28, 24}, false, false},
        {"NoDragDropSource", 1, {28, 8}, {33, 8}, true, false},
    };
    for (const Case& c : cases) {
        Build({L"A", L"B", L"C"});
        state.Opt.NoDragDropSource = c.noSource;
        int loops = 0;
        peer.DragLoopFn = [&](IDataObject*, IDropSource*, DWORD) -> DWORD {
            ++loops;
            return DROPEFFECT_NONE;
        };
        peer.Drag.phase = BarDrag::Phase::None;
        bar.butPress(c.slot);
        peer.MouseDownSlot = c.slot;
        peer.MouseDownPoint = c.down;
        bar.Form_MouseMove(kLeftButton, kNoShift, c.move.x, c.move.y);
        EXPECT_EQ(loops, c.starts ? 1 : 0) << c.name;
        bar.ButtonDrawUnPress();
        peer.PressedIndex = -1;
        EXPECT_EQ(Descs(), (std::vector<std::wstring>{L"A", L"B", L"C"})) << c.name;
    }
    // Files are still dropped with NoDragDropSource on.
    Build({L"A", L"B", L"C"});
    state.Opt.NoDragDropSource = true;
    EXPECT_EQ(DropFiles({MakeFile(L"still.txt")}, BoundaryX(1)), static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_EQ(state.Lists[kButtonList].Count(), 4);
}

TEST_F(BarDragDrop, AFailingHostMakesTheDropFailAndTheBarLivesOn) {
    Build({L"A", L"B"});
    host.throwOnLists = true;
    auto data = TestDataObject::Make();
    data->Files({MakeFile(L"x.txt")});
    Enter(data.get(), MenuRightHalfX());
    HRESULT hr = S_OK;
    EXPECT_EQ(DropAt(data.get(), MenuRightHalfX(), 0, &hr), static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_TRUE(FAILED(hr)) << "a failure inside the drop was reported as success";
    EXPECT_TRUE(IsWindow(window));
    host.throwOnLists = false;
    EXPECT_EQ(DropFiles({folder / L"x.txt"}, BoundaryX(1)), static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_EQ(state.Lists[kButtonList].Count(), 3);
}

TEST_F(BarDragDrop, ADragOverAfterTheWindowIsGoneIsUnexpected) {
    Build({L"A"});
    IDropTarget* target = peer.DropTarget();
    target->AddRef();
    auto data = TestDataObject::Make();
    data->Files({MakeFile(L"late.txt")});
    DestroyWindow(window);
    EXPECT_EQ(peer.DropTarget(), nullptr) << "the bar stayed registered after its window went";
    DWORD effect = kAnyEffect;
    EXPECT_EQ(target->DragEnter(data.get(), MK_LBUTTON, POINTL{5, 5}, &effect), E_UNEXPECTED);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    effect = kAnyEffect;
    EXPECT_EQ(target->DragOver(MK_LBUTTON, POINTL{5, 5}, &effect), E_UNEXPECTED);
    EXPECT_EQ(target->Drop(data.get(), 0, POINTL{5, 5}, &effect), E_UNEXPECTED);
    EXPECT_EQ(target->DragLeave(), E_UNEXPECTED);
    EXPECT_EQ(target->Release(), 0u) << "the target outlived its last reference";
    EXPECT_EQ(state.Lists[kButtonList].Count(), 1);
}

TEST_F(BarDragDrop, ALinkFromABrowserBecomesAButtonThatOpensTheAddress) {
    const std::wstring address = L"https://www.example.org/page";
    IconLocation location;
    const bool classIcon = GetUrlDefaultIcon(address, location) && ReadFileIconAt(location.file, location.index);
    struct Case {
        const char* name;
        std::function<void(TestDataObject&)> fill;
    } cases[] = {
        {"UniformResourceLocatorW", [&](TestDataObject& d) { d.Add(L"UniformResourceLocatorW", TestDataObject::WideBytes(address)); }},
        {"UniformResourceLocator", [&](TestDataObject& d) { d.Add(L"UniformResourceLocator", std::string(address.begin(), address.end()) + '\0'); }},
        {"text that is an address", [&](TestDataObject& d) { d.Text(L"  " + address + L"\r\n"); }},
    };
    for (const Case& c : cases) {
        Build({L"A", L"B"});
        auto data = TestDataObject::Make();
        c.fill(*data.get());
        EXPECT_EQ(Enter(data.get(), BoundaryX(1)), static_cast<DWORD>(DROPEFFECT_COPY)) << c.name;
        EXPECT_EQ(DropAt(data.get(), BoundaryX(1)), static_cast<DWORD>(DROPEFFECT_COPY)) << c.name;
        ASSERT_EQ(state.Lists[kButtonList].Count(), 3) << c.name;
        const Item& made = state.Lists[kButtonList].At(1);
        EXPECT_EQ(made.Path, address) << c.name;
        EXPECT_EQ(made.Desc, L"www.example.org") << c.name;
        EXPECT_EQ(made.WrkDir, L"") << c.name;
        if (classIcon)
            EXPECT_TRUE(IconFileExists(made.Icon)) << c.name << ": the address class's icon was not stored";
        else
            EXPECT_EQ(made.Icon, L"**003") << c.name;
        ExpectRowAsBuilt(c.name);
    }
}

TEST_F(BarDragDrop, AShellItemWithoutAPathBecomesAButtonThatOpensItByItsShellName) {
    PIDLIST_ABSOLUTE panel = nullptr;
    ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_CONTROLS, &panel), S_OK);
    wchar_t path[MAX_PATH] = {};
    ASSERT_FALSE(SHGetPathFromIDListW(panel, path) && path[0]) << "the Control Panel has a path here";
    PWSTR parsing = nullptr;
    ASSERT_EQ(SHGetNameFromIDList(panel, SIGDN_DESKTOPABSOLUTEPARSING, &parsing), S_OK);
    const std::wstring parsingName = parsing;
    CoTaskMemFree(parsing);
    SHFILEINFOW info{};
    const bool hasIcon = SHGetFileInfoW(reinterpret_cast<LPCWSTR>(panel), 0, &info, sizeof info,
                                        SHGFI_PIDL | SHGFI_ICON | SHGFI_SMALLICON) != 0 && info.hIcon;
    if (info.hIcon) DestroyIcon(info.hIcon);

    Build({L"A", L"B"});
    auto data = TestDataObject::Make();
    data->Add(CFSTR_SHELLIDLIST, TestDataObject::IdListBytes({panel}));
    CoTaskMemFree(panel);
    EXPECT_EQ(Enter(data.get(), BoundaryX(2)), static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_EQ(DropAt(data.get(), BoundaryX(2)), static_cast<DWORD>(DROPEFFECT_COPY));
    ASSERT_EQ(state.Lists[kButtonList].Count(), 3);
    const Item& made = state.Lists[kButtonList].At(2);
    EXPECT_EQ(made.Path, ShellItemCommandLine(parsingName));
    EXPECT_TRUE(made.Path.starts_with(L"::{")) << std::string(made.Path.begin(), made.Path.end());
    EXPECT_FALSE(made.Desc.empty());
    if (hasIcon)
        EXPECT_TRUE(IconFileExists(made.Icon)) << "the shell item's icon was not stored";
    else
        EXPECT_EQ(made.Icon, L"**003");
    ExpectRowAsBuilt("after a shell item");
}

}  // namespace
