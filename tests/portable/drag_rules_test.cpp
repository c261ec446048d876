#include "bar/drag_rules.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "item_rows.h"

namespace {

constexpr std::int32_t kBut = 22;

// Buttons 0 and 1, a separator 2 (12 wide), button 3; slot 4 is the main menu.
// Lefts: 0, 22, 44, 56, 78; the row ends at 100.
SlotTable Table(const clsItems& row) {
    return SlotTable(row.Count(), kBut, [&](std::int32_t i) { return SlotWidth(row, kBut, i); });
}

TEST(DropIndexAt, TheNearestBoundaryOfEverySlotKind) {
    const clsItems row = Row({L"A", L"B", L"-", L"C"});
    const SlotTable slots = Table(row);
    struct Case {
        std::int32_t x, scroll, expected;
    } cases[] = {
        {0, 0, 0},     // the left half of the first slot
        {9, 0, 0},     // 9 + 1 <= 0 + 11
        {10, 0, 0},    // the last pixel before the first slot's middle
        {11, 0, 1},    // past it: between the first and second button
        {32, 0, 1},    // 33 <= 22 + 11
        {33, 0, 2},    // the boundary before the separator
        {49, 0, 2},    // the separator's middle is 44 + 6
        {50, 0, 3},
        {66, 0, 3},
        {67, 0, 4},    // the main-menu slot's left half: before it, the end of the bar
        {88, 0, 4},
        {89, 0, 5},    // its right half: into the main menu
        {99, 0, 5},
        {500, 0, 5},   // never past the main menu
        {0, 67, 4},    // the scroll offset shifts the window onto the bar image
        {-5, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DropIndexAt(slots, c.scroll, c.x), c.expected) << "x " << c.x << " scroll " << c.scroll;
}

TEST(DropIndexAt, AnEmptyRowHasTheBarsEndAndTheMainMenu) {
    const clsItems row;
    const SlotTable slots = Table(row);
    EXPECT_EQ(DropIndexAt(slots, 0, 10), 0);
    EXPECT_EQ(DropIndexAt(slots, 0, 11), 1);
}

// A scripted drag over the bar: each event's input and the marker steps and effect it gives,
// the marker slot carried from event to event as the bar would.
struct Event {
    DragOverInput in;
    std::uint32_t effect;
    std::vector<MarkerStep> marker;
};

void Replay(const std::vector<Event>& events, const char* name) {
    DragOverState state;
    std::int32_t markerSlot = -1;
    int n = 0;
    for (const Event& e : events) {
        const DragOverResult r = DragOverSteps(e.in, state, markerSlot);
        EXPECT_EQ(r.effect, e.effect) << name << " event " << n;
        EXPECT_EQ(r.marker, e.marker) << name << " event " << n;
        for (MarkerStep step : r.marker) markerSlot = step == MarkerStep::Set ? state.target : -1;
        ++n;
    }
}

DragOverInput Files(std::int32_t index, std::int32_t count = 2) {
    DragOverInput in;
    in.data = DragData::Entries;
    in.entries = count;
    in.index = index;
    return in;
}

DragOverInput OwnButton(std::int32_t index, std::int32_t pressed, bool ctrl = false) {
    DragOverInput in;
    in.data = DragData::Text;
    in.internalDrag = true;
    in.index = index;
    in.pressedIndex = pressed;
    in.ctrl = ctrl;
    return in;
}

using enum MarkerStep;

TEST(DragOverSteps, FilesShowTheMarkerWhereTheyWouldLandAndMoveItAlong) {
    DragOverInput leave = Files(0);
    leave.noPosition = true;
    Replay({{Files(2), kEffectCopy, {Remove, Set, Set}},  // first event: moved there, and the effect is new
            {Files(2), kEffectCopy, {}},                  // the same place: nothing redrawn
            {Files(3), kEffectCopy, {Remove, Set}},
            {leave, kEffectCopy, {Remove, Remove}}},      // no position: the marker goes, the place stays
           "files");
}

TEST(DragOverSteps, MoreThan100FilesAreRefusedWithoutMarker) {
    Replay({{Files(1, 100), kEffectCopy, {Remove, Set, Set}},
            {Files(1, 101), kEffectNone, {Remove}},
            {Files(2, 101), kEffectNone, {Remove}}},
           "101 files");
}

TEST(DragOverSteps, TheOwnButtonMovesWithoutMarkerBesideItselfAndCopiesWithCtrl) {
    // Button 1 is dragged: positions 1 and 2 are right before and after it.
    Replay({{OwnButton(1, 1), kEffectMove, {Remove, Remove}},  // same spot: no marker
            {OwnButton(2, 1), kEffectMove, {Remove}},          // still beside itself
            {OwnButton(3, 1), kEffectMove, {Remove, Set}},     // away from it: the marker shows
            {OwnButton(2, 1), kEffectMove, {Remove}},          // back beside itself
            {OwnButton(2, 1, true), kEffectCopy, {Remove, Set, Set}},  // Ctrl: a copy lands there too
            {OwnButton(2, 1, false), kEffectMove, {Remove}}},  // Ctrl let go
           "own button");
}

TEST(DragOverSteps, RefusedDataAndTheLockedConfigurationShowNothing) {
    DragOverInput foreign;
    foreign.data = DragData::Text;  // text, but no drag of the bar's own
    foreign.index = 2;
    DragOverInput none;
    none.index = 2;
    DragOverInput locked = Files(2);
    locked.noConfig = true;
    DragOverState state;
    const DragOverResult r1 = DragOverSteps(foreign, state, -1);
    EXPECT_EQ(r1.effect, kEffectNone);
    EXPECT_EQ(r1.marker, std::vector<MarkerStep>{Remove});
    EXPECT_TRUE(r1.restoreBar);
    EXPECT_EQ(DragOverSteps(none, state, -1).effect, kEffectNone);
    const DragOverResult r3 = DragOverSteps(locked, state, 3);
    EXPECT_EQ(r3.effect, kEffectNone);
    EXPECT_TRUE(r3.marker.empty());
    EXPECT_FALSE(r3.restoreBar);  // locked: not even the bar slides in
    EXPECT_FALSE(r3.entriesSeen);
}

TEST(DragStarts, OnlyAHeldPressMovedOnItsOwnSlot) {
    DragStartInput base;
    base.leftHeld = true;
    base.downX = 30;
    base.downY = 10;
    base.x = 34;  // 4 pixels right
    base.y = 10;
    base.slotAtX = 1;
    base.pressedSlot = 1;
    struct Case {
        const char* name;
        void (*change)(DragStartInput&);
        bool starts;
    } cases[] = {
        {"moved 4 pixels right", [](DragStartInput&) {}, true},
        {"moved 4 pixels down", [](DragStartInput& in) { in.x = 30, in.y = 14; }, true},
        {"moved 3 pixels only", [](DragStartInput& in) { in.x = 33; }, false},
        {"moved 4 pixels left", [](DragStartInput& in) { in.x = 26; }, true},
        {"no button held", [](DragStartInput& in) { in.leftHeld = false; }, false},
        {"NoDragDropSource", [](DragStartInput& in) { in.noDragDropSource = true; }, false},
        {"a drag already ran during the press", [](DragStartInput& in) { in.startedThisPress = true; }, false},
        {"pressed at x 0", [](DragStartInput& in) { in.downX = 0, in.x = 5; }, false},
        {"pressed at y 0", [](DragStartInput& in) { in.downY = 0, in.y = 5; }, false},
        {"pressed at x 1", [](DragStartInput& in) { in.downX = 1, in.x = 5; }, true},
        {"below the bar", [](DragStartInput& in) { in.y = 21; }, false},
        {"on the bar's last row", [](DragStartInput& in) { in.downY = 15, in.y = 20; }, true},
        {"over another slot", [](DragStartInput& in) { in.slotAtX = 2; }, false},
        {"no slot pressed", [](DragStartInput& in) { in.pressedSlot = -1, in.slotAtX = -1; }, false},
    };
    for (const Case& c : cases) {
        DragStartInput in = base;
        c.change(in);
        EXPECT_EQ(DragStarts(in), c.starts) << c.name;
    }
}

TEST(CompleteDrag, EachEffectWithAndWithoutCtrl) {
    using K = Completion::Kind;
    struct Case {
        std::uint32_t effect;
        bool internal, ctrl;
        std::int32_t source, target;
        K kind;
    } cases[] = {
        {kEffectMove, true, false, 1, 4, K::Remove},      // another program took it as a move
        {kEffectMove, true, true, 1, 4, K::Remove},
        {kEffectCopy, true, false, 1, 4, K::Nothing},     // taken as a copy: the bar stays
        {kEffectCopy, true, true, 1, 4, K::Nothing},
        {kEffectNone, true, false, 1, 4, K::Nothing},     // cancelled
        {kEffectCopyOrMove, true, false, 0, 3, K::Move},  // dropped on the bar
        {kEffectCopyOrMove, true, true, 0, 3, K::Copy},
        {kEffectCopyOrMove, true, false, 2, 2, K::Nothing},  // right before itself
        {kEffectCopyOrMove, true, false, 2, 3, K::Nothing},  // right after itself
        {kEffectCopyOrMove, true, true, 2, 3, K::Copy},      // a copy beside itself is still a copy
        {kEffectCopyOrMove, true, false, 2, 6, K::Move},     // into the main menu
        {kEffectCopyOrMove, false, false, 0, 3, K::Nothing}, // no drag of the bar's own
        {kEffectMove, false, false, 0, 3, K::Nothing},
    };
    for (const Case& c : cases) {
        const Completion done = CompleteDrag(c.effect, c.internal, c.ctrl, c.source, c.target);
        EXPECT_EQ(done.kind, c.kind) << "effect " << c.effect << " ctrl " << c.ctrl << " " << c.source << "->"
                                     << c.target;
        if (c.kind != K::Nothing) {
            EXPECT_EQ(done.from, c.source);
        }
        if (c.kind == K::Copy || c.kind == K::Move) {
            EXPECT_EQ(done.to, c.target);
        }
    }
}

// The bar image as one letter per pixel column: each slot filled with its item's letter. The
// copies from a snapshot must give the picture of the list after the move or copy.
std::wstring Picture(const clsItems& row) {
    std::wstring out;
    for (std::int32_t i = 0; i < row.Count(); ++i)
        out.append(static_cast<std::size_t>(SlotWidth(row, kBut, i)), row.At(i).Desc == L"-" ? L'|' : row.At(i).Desc[0]);
    return out + std::wstring(kBut, L'M');
}

void Apply(std::wstring& image, const std::wstring& snapshot, const std::vector<ImageCopy>& copies) {
    for (const ImageCopy& c : copies) {
        if (image.size() < static_cast<std::size_t>(c.dstX + c.width)) image.resize(static_cast<std::size_t>(c.dstX + c.width), L'?');
        for (std::int32_t k = 0; k < c.width; ++k) image[static_cast<std::size_t>(c.dstX + k)] = snapshot[static_cast<std::size_t>(c.srcX + k)];
    }
}

TEST(MoveImageCopies, GiveThePictureOfTheMovedListEitherWay) {
    const std::vector<std::wstring> descs{L"A", L"B", L"-", L"C", L"D"};
    for (std::int32_t from = 0; from < 5; ++from) {
        for (std::int32_t to = 0; to <= 5; ++to) {
            clsItems row = Row(descs);
            const auto dest = MoveDestination(from, to, row.Count());
            ASSERT_TRUE(dest);
            const SlotTable before = Table(row);
            const std::int32_t xFrom = before.Left(from), w = SlotWidth(row, kBut, from);
            std::wstring image = Picture(row);
            const std::wstring snapshot = image;
            row.MoveItem(from, *dest);
            const std::int32_t xTo = Table(row).Left(*dest);
            Apply(image, snapshot, MoveImageCopies(xFrom, w, xTo));
            EXPECT_EQ(image, Picture(row)) << from << " -> " << to;
        }
    }
}

TEST(MoveDestination, TheMainMenuPastTheLastSlot) {
    EXPECT_EQ(MoveDestination(0, 3, 4), 2);  // the first button past the third becomes the third
    EXPECT_EQ(MoveDestination(3, 0, 4), 0);
    EXPECT_EQ(MoveDestination(1, 4, 4), 3);  // to the end of the bar, before the main-menu slot
    EXPECT_EQ(MoveDestination(1, 5, 4), std::nullopt);
}

TEST(CopyImageCopies, GiveThePictureOfTheListWithTheCopy) {
    const std::vector<std::wstring> descs{L"A", L"-", L"B", L"C"};
    for (std::int32_t from = 0; from < 4; ++from) {
        for (std::int32_t to = 0; to <= 4; ++to) {
            clsItems row = Row(descs);
            const SlotTable before = Table(row);
            const std::int32_t xFrom = before.Left(from), w = SlotWidth(row, kBut, from), xTo = before.Left(to);
            std::wstring image = Picture(row);
            const std::wstring snapshot = image;
            row.CopyItem(from, to);
            Apply(image, snapshot, CopyImageCopies(xFrom, w, xTo, before.Width()));
            EXPECT_EQ(image, Picture(row)) << from << " -> " << to;
        }
    }
}

TEST(DragText, DescriptionCommandLineAndFolderEachWithCrLf) {
    Item item;
    item.Desc = L"Editor";
    item.Path = L"C:\\Windows\\notepad.exe a.txt";
    item.WrkDir = L"C:\\Temp";
    EXPECT_EQ(DragText(item), L"Editor\r\nC:\\Windows\\notepad.exe a.txt\r\nC:\\Temp\r\n");
    EXPECT_EQ(DragText(Item{}), L"\r\n\r\n\r\n");
}

class FakeFiles : public DroppedFileSystem {
public:
    std::set<std::wstring> existing;
    std::map<std::wstring, Shortcut> shortcuts;
    bool Exists(const std::wstring& path) override { return existing.count(path) > 0; }
    std::wstring Description(const std::wstring& path) override {
        if (path.find(L"nodesc") != std::wstring::npos) return L"";
        const auto slash = path.rfind(L'\\');
        std::wstring name = path.substr(slash + 1);
        return name.substr(0, name.rfind(L'.'));
    }
    std::wstring ParentFolder(const std::wstring& path) override { return path.substr(0, path.rfind(L'\\')); }
    std::optional<Shortcut> ReadShortcut(const std::wstring& path) override {
        const auto it = shortcuts.find(path);
        if (it == shortcuts.end()) return std::nullopt;
        return it->second;
    }
};

TEST(ItemFromDroppedFile, FilesFoldersAndShortcuts) {
    FakeFiles sys;
    sys.existing = {L"C:\\Docs\\report.txt", L"C:\\Docs", L"C:\\Tools\\tool.exe", L"C:\\L\\tool.lnk",
                    L"C:\\L\\min.lnk", L"C:\\L\\gone.lnk", L"C:\\L\\junk.lnk", L"C:\\L\\bare.lnk",
                    L"C:\\x\\nodesc-and-a-rather-long-name-beyond-forty-chars.dat"};
    sys.shortcuts[L"C:\\L\\tool.lnk"] = {L"C:\\Tools\\tool.exe", L"C:\\Work", L"-v file", 3};
    sys.shortcuts[L"C:\\L\\min.lnk"] = {L"C:\\Tools\\tool.exe", L"", L"", 7};
    sys.shortcuts[L"C:\\L\\gone.lnk"] = {L"C:\\Nowhere\\old.exe", L"C:\\Nowhere", L"x", 1};
    sys.shortcuts[L"C:\\L\\bare.lnk"] = {L"", L"C:\\Work", L"", 1};

    struct Case {
        std::wstring path;
        bool made;
        std::wstring desc, cmd, folder;
        std::int32_t style;
    } cases[] = {
        {L"C:\\Docs\\report.txt", true, L"report", L"C:\\Docs\\report.txt", L"C:\\Docs", 1},
        {L"C:\\Docs", true, L"Docs", L"C:\\Docs", L"C:", 1},  // a folder opens itself
        {L"C:\\L\\tool.lnk", true, L"tool", L"C:\\Tools\\tool.exe -v file", L"C:\\Work", 3},
        {L"C:\\L\\min.lnk", true, L"min", L"C:\\Tools\\tool.exe", L"", 2},  // minimized, inactive: minimized
        // The target is gone, the file is no shortcut, or it has no target: the shortcut opens itself.
        {L"C:\\L\\gone.lnk", true, L"gone", L"C:\\L\\gone.lnk", L"", 1},
        {L"C:\\L\\junk.lnk", true, L"junk", L"C:\\L\\junk.lnk", L"", 1},
        {L"C:\\L\\bare.lnk", true, L"bare", L"C:\\L\\bare.lnk", L"", 1},
        {L"C:\\x\\nodesc-and-a-rather-long-name-beyond-forty-chars.dat", true,
         std::wstring(L"C:\\x\\nodesc-and-a-rather-long-name-beyond-forty-chars.dat").substr(0, kPathDescriptionChars),
         L"C:\\x\\nodesc-and-a-rather-long-name-beyond-forty-chars.dat", L"C:\\x", 1},
        {L"C:\\Docs\\vanished.txt", false},  // gone between drag and drop
        {L"", false},
    };
    for (const Case& c : cases) {
        const auto item = ItemFromDroppedFile(c.path, L"tool.bmp", sys);
        ASSERT_EQ(item.has_value(), c.made) << std::string(c.path.begin(), c.path.end());
        if (!item) continue;
        EXPECT_EQ(item->Desc, c.desc);
        EXPECT_EQ(item->Path, c.cmd);
        EXPECT_EQ(item->WrkDir, c.folder);
        EXPECT_EQ(item->Style, c.style);
        EXPECT_EQ(item->Icon, L"tool.bmp");
        EXPECT_EQ(item->Activate, 0);
        EXPECT_EQ(item->Title, L"");
        EXPECT_EQ(item->Hotkey, 0);
    }
}

TEST(ItemFromDroppedFile, APathLongerThan260CharactersIsNotTaken) {
    FakeFiles sys;
    const std::wstring at260 = L"C:\\" + std::wstring(253, L'a') + L".txt";
    const std::wstring at261 = L"C:\\" + std::wstring(254, L'a') + L".txt";
    sys.existing = {at260, at261};
    EXPECT_TRUE(ItemFromDroppedFile(at260, L"**003", sys));
    EXPECT_FALSE(ItemFromDroppedFile(at261, L"**003", sys));
}

TEST(ItemFromDroppedFile, ANameNeverReadsAsASeparatorOrAMenuDepth) {
    FakeFiles sys;
    sys.existing = {L"C:\\a\\-.txt", L"C:\\a\\--->x.txt"};
    EXPECT_EQ(ItemFromDroppedFile(L"C:\\a\\-.txt", L"", sys)->Desc, L"_");
    EXPECT_EQ(ItemFromDroppedFile(L"C:\\a\\--->x.txt", L"", sys)->Desc, L"x");
}

TEST(DroppedShellItems, AddressesAndShellNames) {
    const Item url = ItemFromAddress(L"https://www.example.org/a/b?c", L"", L"http.bmp");
    EXPECT_EQ(url.Desc, L"www.example.org");
    EXPECT_EQ(url.Path, L"https://www.example.org/a/b?c");
    EXPECT_EQ(url.WrkDir, L"");
    EXPECT_EQ(url.Style, 1);
    EXPECT_EQ(ItemFromAddress(L"mailto:someone@example.org", L"", L"").Desc, L"someone@example.org");
    EXPECT_EQ(ItemFromAddress(L"www.example.org", L"Example", L"").Desc, L"Example");

    EXPECT_EQ(ShellItemCommandLine(L"::{4234D49B-0245-4DF3-B780-3893943456E1}\\Microsoft.WindowsCalculator_8wekyb3d8bbwe!App"),
              L"shell:AppsFolder\\Microsoft.WindowsCalculator_8wekyb3d8bbwe!App");
    EXPECT_EQ(ShellItemCommandLine(L"::{4234d49b-0245-4df3-b780-3893943456e1}\\App"), L"shell:AppsFolder\\App");
    const std::wstring panel = L"::{26EE0668-A00A-44D7-9371-BEB064C98683}\\0\\::{7B81BE6A-CE2B-4676-A29E-EB907A5126C5}";
    EXPECT_EQ(ShellItemCommandLine(panel), panel);
    const Item shell = ItemFromShellName(panel, L"Programs and Features", L"**003");
    EXPECT_EQ(shell.Desc, L"Programs and Features");
    EXPECT_EQ(shell.Path, panel);
    EXPECT_EQ(ItemFromShellName(panel, L"", L"").Desc, panel.substr(0, kPathDescriptionChars));
}

TEST(SingleLineText, OneLineTrimmedOrNothing) {
    EXPECT_EQ(SingleLineText(L"  https://example.org/ \r\n"), L"https://example.org/");
    EXPECT_EQ(SingleLineText(std::wstring(L"www.example.org\0junk", 20)), L"www.example.org");
    EXPECT_EQ(SingleLineText(L"Editor\r\nC:\\notepad.exe\r\n\r\n"), std::nullopt);
    EXPECT_EQ(SingleLineText(L" \r\n "), std::nullopt);
    EXPECT_EQ(SingleLineText(L""), std::nullopt);
}

}  // namespace
