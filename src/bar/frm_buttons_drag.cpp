// Drag and drop on the bar: files, addresses and shell items dropped on it become buttons (or
// main-menu items past the main-menu slot's middle), a button dragged along the bar moves (with
// Ctrl: is copied) and a button taken by another program as a move leaves the bar.
#include <windowsx.h>

#include <algorithm>
#include <map>
#include <utility>

#include "bar/drag_rules.h"
#include "bar/frm_buttons.h"
#include "bar/frm_buttons_mouse.h"
#include "core/icon_field.h"
#include "core/lists.h"
#include "launch/icon_store.h"
#include "launch/path_rules.h"
#include "launch/path_rules_win.h"
#include "win/clsBmpDC.h"
#include "win/ole_drag.h"
#include "win/shell_links.h"

namespace {

constexpr wchar_t kNoIcon[] = L"**003";

// Ctrl as the drag reports it, or as the keyboard has it now: a drag loop that reads the thread's
// keyboard state misses a key pressed while another window has the focus.
bool CtrlHeld(DWORD keys) {
    return (keys & MK_CONTROL) != 0 || GetAsyncKeyState(VK_CONTROL) < 0;
}
constexpr std::int32_t kNoIconNumber = 3;

// The wait cursor for as long as this lives.
class WaitCursor {
public:
    explicit WaitCursor(bool on) noexcept : m_on(on), m_previous(on ? SetCursor(LoadCursorW(nullptr, IDC_WAIT)) : nullptr) {}
    ~WaitCursor() {
        if (m_on) SetCursor(m_previous ? m_previous : LoadCursorW(nullptr, IDC_ARROW));
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool m_on;
    HCURSOR m_previous;
};

// The real system for one drop, which asks the shell once for the program of each name: the
// descriptions of many files in one folder try the same leading part of their paths ("C:\My
// Files\program 1.lnk" first tries "C:\My").
class DropPathSystem final : public PathSystem {
public:
    explicit DropPathSystem(const std::wstring& appPath) : m_system(appPath) {}
    bool Exists(const std::wstring& path) override { return m_system.Exists(path); }
    bool IsFolder(const std::wstring& path) override { return m_system.IsFolder(path); }
    std::wstring Environment(const std::wstring& name) override { return m_system.Environment(name); }
    std::wstring ProgramFor(const std::wstring& file, const std::wstring& folder) override {
        const auto key = std::make_pair(file, folder);
        if (const auto found = m_programs.find(key); found != m_programs.end()) return found->second;
        std::wstring program = m_system.ProgramFor(file, folder);
        m_programs.emplace(key, program);
        return program;
    }
    std::wstring StoredFileName(const std::wstring& path) override { return m_system.StoredFileName(path); }

private:
    WinPathSystem m_system;
    std::map<std::pair<std::wstring, std::wstring>, std::wstring> m_programs;
};

// The real files behind a dropped file's item, for the program in appPath.
class WinDroppedFiles final : public DroppedFileSystem {
public:
    explicit WinDroppedFiles(const std::wstring& appPath) : m_appPath(appPath), m_paths(appPath) {}
    bool Exists(const std::wstring& path) override { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
    std::wstring Description(const std::wstring& path) override { return MakeDescription(path, m_paths); }
    std::wstring ParentFolder(const std::wstring& path) override { return GetParentFolderOnSystem(path); }
    std::optional<Shortcut> ReadShortcut(const std::wstring& path) override {
        ShortcutFields fields;
        const TextExpander expand = [this](std::wstring_view text) { return ExpandVariablesOnSystem(text, m_appPath); };
        if (!ReadShortcutExpanded(path, fields, expand)) return std::nullopt;
        return Shortcut{fields.target, fields.workingFolder, fields.arguments, fields.showCommand};
    }

private:
    const std::wstring& m_appPath;
    DropPathSystem m_paths;
};

}  // namespace

std::int32_t frmButtons::DropIndexAt(int x) {
    return ::DropIndexAt(m_slots.Of(Buttons(), ButWidth, Metrics.separatorWidth), ScrollOffset, x);
}

POINT frmButtons::ClientPoint(POINT screen) const {
    if (m_wnd) ScreenToClient(m_wnd, &screen);
    return screen;
}

std::pair<DragData, std::int32_t> frmButtons::ClassifyDragData(const DragPayload& data) const {
    if (const std::size_t n = data.EntryCount(); n > 0)
        return {DragData::Entries, static_cast<std::int32_t>(std::min<std::size_t>(n, 1u << 30))};
    if (!data.hasText) return {DragData::None, 0};
    // Text from elsewhere is taken only when it is one address (a link dragged as text).
    if (!Drag.Dragging()) {
        const auto line = SingleLineText(data.text);
        if (line && IsUrl(*line)) return {DragData::Entries, 1};
    }
    return {DragData::Text, 0};
}

DWORD frmButtons::DragEnter(const DragPayload& data, DWORD keys, POINT screen) {
    std::tie(Drag.data, Drag.entries) = ClassifyDragData(data);
    const POINT p = ClientPoint(screen);
    return Form_OLEDragOver(keys, p.x, p.y, false);
}

DWORD frmButtons::DragOver(DWORD keys, POINT screen) {
    const POINT p = ClientPoint(screen);
    return Form_OLEDragOver(keys, p.x, p.y, false);
}

void frmButtons::DragLeave() {
    Form_OLEDragOver(0, 0, 0, true);
    Drag.data = DragData::None;
    Drag.entries = 0;
}

DWORD frmButtons::Drop(const DragPayload& data, DWORD keys, POINT screen) {
    const POINT p = ClientPoint(screen);
    const DWORD effect = Form_OLEDragDrop(data, keys, p.x, p.y);
    Drag.data = DragData::None;
    Drag.entries = 0;
    return effect;
}

void frmButtons::GiveFeedback(DWORD effect) {
    Form_OLEGiveFeedback(effect);
}

DWORD frmButtons::Form_OLEDragOver(DWORD keys, int x, int y, bool noPosition) {
    if (!m_wnd || m_state.NoConfig) return kEffectNone;
    scrollRestore(false);
    RefreshBarRect();
    // Only a row wider than the screen scrolls at the screen's edges.
    if (BarRect.left == Screen.left) BarMoveLeftRight();
    StartBarTimers();
    DragOverInput in;
    in.data = Drag.data;
    in.entries = Drag.entries;
    in.internalDrag = Drag.Dragging();
    in.ctrl = CtrlHeld(keys);
    in.noPosition = noPosition || (x == 0 && y == 0);
    in.index = DropIndexAt(x);
    in.pressedIndex = PressedIndex;
    const DragOverResult result = DragOverSteps(in, Drag.over, MarkerIndex);
    if (result.entriesSeen) Drag.lastOverTick = GetTickCount64();
    for (const MarkerStep step : result.marker) {
        if (step == MarkerStep::Remove) {
            MarkerRemove();
        } else {
            MarkerTarget = Drag.over.target;
            MarkerSet();
        }
    }
    return result.effect;
}

void frmButtons::Form_OLEGiveFeedback(DWORD effect) {
    if (effect == DROPEFFECT_NONE && MarkerIndex >= 0) MarkerRemove();
}

DWORD frmButtons::Form_OLEDragDrop(const DragPayload& data, DWORD keys, int x, int y) {
    MarkerRemove();
    if (!m_wnd || m_state.NoConfig) return kEffectNone;
    const auto [kind, entries] = ClassifyDragData(data);
    if (kind == DragData::Text && Drag.Dragging()) {
        // The bar's own button: the completion of its drag does the work.
        Drag.droppedWithCtrl = CtrlHeld(keys);
        return kEffectCopyOrMove;
    }
    if (kind != DragData::Entries || entries > kMaxDroppedEntries) return kEffectNone;
    DropEntries(data, DropIndexAt(x));
    return kEffectCopy;
}

std::vector<std::pair<Item, IconPicture>> frmButtons::ItemsFromPayload(const DragPayload& data) {
    const std::wstring& appPath = m_state.AppPath;
    std::vector<std::pair<Item, IconPicture>> items;
    WinDroppedFiles files(appPath);
    // One look at the icon folder for the whole drop, however many files it holds.
    IconStoreSession store(appPath);
    for (const std::wstring& path : data.files) {
        std::optional<Item> item = ItemFromDroppedFile(path, kNoIcon, files);
        if (!item) continue;
        std::optional<IconPicture> picture = ReadFileIcon(path, files.ParentFolder(path), appPath);
        if (picture) item->Icon = store.Store(*picture, item->Path);
        items.emplace_back(std::move(*item), picture ? std::move(*picture) : IconPicture{});
    }
    for (const DroppedShellItem& shellItem : data.shellItems) {
        Item item = ItemFromShellName(shellItem.parsingName, shellItem.displayName, kNoIcon);
        const ShellItemIcons icons = ReadShellItemIcons(shellItem);
        IconPicture picture = IconPictureFromIcons(icons.small.get(), icons.large.get());
        if (!picture.Empty()) item.Icon = store.Store(picture, item.Path);
        items.emplace_back(std::move(item), std::move(picture));
    }
    std::vector<std::wstring> addresses = data.addresses;
    if (addresses.empty() && data.files.empty() && data.shellItems.empty() && data.hasText)
        if (const auto line = SingleLineText(data.text); line && IsUrl(*line)) addresses.push_back(*line);
    for (const std::wstring& raw : addresses) {
        const auto address = SingleLineText(raw);
        if (!address || address->size() > kMaxDroppedPath * 8) continue;
        Item item = ItemFromAddress(*address, L"", kNoIcon);
        IconLocation location;
        std::optional<IconPicture> picture;
        if (GetUrlDefaultIcon(*address, location)) picture = ReadFileIconAt(location.file, location.index);
        if (picture) item.Icon = store.Store(*picture, *address, location.index);
        items.emplace_back(std::move(item), picture ? std::move(*picture) : IconPicture{});
    }
    return items;
}

void frmButtons::DropEntries(const DragPayload& data, std::int32_t p) {
    const WaitCursor wait(static_cast<std::int32_t>(data.EntryCount()) > kWaitCursorEntries);
    // Every item is whole before the bar or a list changes: a failure leaves both as they were.
    std::vector<std::pair<Item, IconPicture>> items = ItemsFromPayload(data);
    clsItems& buttons = m_state.Lists[kButtonList];
    const std::int32_t count = buttons.Count();
    const auto n = static_cast<std::int32_t>(items.size());
    if (n > 0 && p <= count) {
        const std::int32_t rowEnd = BarContentWidth(), xp = ButtonLeft(p), room = n * ButWidth;
        HBarResize(rowEnd + room);
        if (hBar) {
            const SurfaceHandle rest = BmpDCs.NewSurface(std::max(1, rowEnd - xp), Metrics.surfaceHeight);
            if (rest) {
                BitBlt(rest.get(), 0, 0, rowEnd - xp, Metrics.surfaceHeight, hBar, xp, 0, SRCCOPY);
                BitBlt(hBar, xp + room, 0, rowEnd - xp, Metrics.surfaceHeight, rest.get(), 0, 0, SRCCOPY);
            }
        }
        // At 96 DPI the icon is drawn from the picture in hand; larger cells need the stored
        // file's larger companion.
        const SurfaceHandle strip = Dpi == kBaseDpi ? BmpDCs.NewSurface(kIconFileWidth, kIconFileHeight) : SurfaceHandle{};
        for (std::int32_t k = 0; k < n; ++k) {
            auto& [item, picture] = items[static_cast<std::size_t>(k)];
            const bool stored = ParseIconField(item.Icon).kind == IconRef::Kind::File;
            buttons.AddItemAt(p + k, std::move(item));
            DrawEmptyButton(p + k);
            if (strip && stored && DrawIconPicture(strip.get(), picture))
                Blt_IconWithMask2hBar(p + k, strip.get());
            else
                DrawItemIcon(p + k);
        }
        BarResize(room);
        // The later buttons and the main menu moved along, and their hotkeys' identifiers with them.
        m_host.RegisterHotkeys();
    } else if (n > 0) {
        clsItems& menu = m_state.Lists[kMainMenuList];
        for (auto& entry : items) menu.AddItem(std::move(entry.first));
        m_host.ListsChanged(ListBit(kMainMenuList));
    }
    if (n > 0) RequestSave();
    StartBarTimers();
    ReleaseCaptureNow();
}

ComPtr<IDataObject> frmButtons::Form_OLEStartDrag(DWORD& allowedEffects) {
    StopBarTimers();
    allowedEffects = kEffectCopyOrMove;
    Item item;
    if (!Buttons().GetItem(PressedIndex, item)) return {};
    ComPtr<IDataObject> data = MakeTextDataObject(DragText(item));
    if (!data || !hBar) return data;
    // The button's icon under the pointer, where the system can show a drag image.
    const int size = Metrics.iconSize;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof info.bmiHeader, size, -size, 1, 32, BI_RGB};
    void* bits = nullptr;
    UniqueBitmap picture(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    UniqueMemDc dc(CreateCompatibleDC(nullptr));
    if (!picture || !dc || !bits) return data;
    {
        const HGDIOBJ old = SelectObject(dc.get(), picture.get());
        BitBlt(dc.get(), 0, 0, size, size, hBar, ButtonLeft(PressedIndex) + Metrics.iconLeft, IconTop, SRCCOPY);
        SelectObject(dc.get(), old);
    }
    GdiFlush();
    auto* pixel = static_cast<std::uint32_t*>(bits);
    for (int k = 0; k < size * size; ++k) pixel[k] |= 0xFF000000u;  // opaque
    SetDragImage(data.get(), std::move(picture), SIZE{size, size}, POINT{size / 2, size / 2});
    return data;
}

void frmButtons::StartButtonDrag() {
    Drag.phase = BarDrag::Phase::Dragging;
    Drag.source = PressedIndex;
    Drag.over = {};
    Drag.droppedWithCtrl = false;
    DWORD allowed = kEffectNone;
    const ComPtr<IDataObject> data = Form_OLEStartDrag(allowed);
    const ComPtr<OwnedDropSource> source = MakeDropSource(*this);
    DWORD effect = kEffectNone;
    if (data && source && m_dragLoop) effect = m_dragLoop(data.get(), source.get(), allowed);
    if (source) source->Disconnect();
    Form_OLECompleteDrag(effect);
}

void frmButtons::Form_OLECompleteDrag(DWORD effect) {
    MarkerRemove();
    ButtonDrawUnPress();
    SimMouseMoveOutSide();
    const std::int32_t count = Buttons().Count();
    const Completion done = CompleteDrag(effect, Drag.Dragging(), Drag.droppedWithCtrl, Drag.source, Drag.over.target);
    switch (done.kind) {
        case Completion::Kind::Remove:
            Button_Remove(done.from);
            break;
        case Completion::Kind::Copy: {
            const std::int32_t w = ButtonWidth(done.to);
            Button_Copy(done.from, done.to);
            if (done.to <= count) BarResize(w);
            break;
        }
        case Completion::Kind::Move:
            Button_Move(done.from, done.to);
            SetRgn();
            break;
        case Completion::Kind::Nothing:
            break;
    }
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    PressedIndex = -1;
    // The press stays "dragged" until the next move without a held button.
    Drag.phase = BarDrag::Phase::Held;
    Drag.source = -1;
    if (m_state.Opt.ToolTip) Hide_ToolTip(BarTip);
    StartBarTimers();
    ReleaseCaptureNow();
    m_host.RegisterHotkeys();
}

void frmButtons::Button_Move(std::int32_t from, std::int32_t to) {
    clsItems& buttons = m_state.Lists[kButtonList];
    if (from < 0 || from >= buttons.Count() || to < 0) return;
    const auto destination = MoveDestination(from, to, buttons.Count());
    if (!destination) {
        m_state.Lists[kMainMenuList].AddItem(buttons.At(from));
        m_host.ListsChanged(ListBit(kMainMenuList));
        Button_Remove(from);
        // The item lives on in the main menu: bringing it back would make a second one.
        ForgetRemoved();
        return;
    }
    const std::int32_t w = ButtonWidth(from), xFrom = ButtonLeft(from);
    const SurfaceHandle snapshot = BmpDCs.NewSurface(std::max(1, BarWidth), Metrics.surfaceHeight);
    if (snapshot && hBar) BitBlt(snapshot.get(), 0, 0, BarWidth, Metrics.surfaceHeight, hBar, 0, 0, SRCCOPY);
    buttons.MoveItem(from, *destination);
    const std::int32_t xTo = ButtonLeft(*destination);
    if (snapshot && hBar)
        for (const ImageCopy& c : MoveImageCopies(xFrom, w, xTo))
            BitBlt(hBar, c.dstX, 0, c.width, Metrics.surfaceHeight, snapshot.get(), c.srcX, 0, SRCCOPY);
    BarRedraw(true);
    RequestSave();
}

void frmButtons::Button_Copy(std::int32_t from, std::int32_t to) {
    clsItems& buttons = m_state.Lists[kButtonList];
    if (from < 0 || from >= buttons.Count() || to < 0) return;
    if (to > buttons.Count()) {
        m_state.Lists[kMainMenuList].AddItem(buttons.At(from));
        m_host.ListsChanged(ListBit(kMainMenuList));
        RequestSave();
        return;
    }
    const std::int32_t w = ButtonWidth(from), xFrom = ButtonLeft(from), xTo = ButtonLeft(to);
    const std::int32_t rowEnd = BarContentWidth();
    const SurfaceHandle snapshot = BmpDCs.NewSurface(std::max(1, BarWidth), Metrics.surfaceHeight);
    if (snapshot && hBar) BitBlt(snapshot.get(), 0, 0, BarWidth, Metrics.surfaceHeight, hBar, 0, 0, SRCCOPY);
    buttons.CopyItem(from, to);
    HBarResize(BarContentWidth());
    if (snapshot && hBar)
        for (const ImageCopy& c : CopyImageCopies(xFrom, w, xTo, rowEnd))
            BitBlt(hBar, c.dstX, 0, c.width, Metrics.surfaceHeight, snapshot.get(), c.srcX, 0, SRCCOPY);
    RequestSave();
}
