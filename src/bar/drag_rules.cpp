#include "bar/drag_rules.h"

#include <algorithm>
#include <cstdlib>

#include "core/text_rules.h"

std::int32_t DropIndexAt(const SlotTable& slots, std::int32_t scrollOffset, std::int32_t x) {
    const std::int32_t last = slots.Count() + 1;
    const std::int64_t point = static_cast<std::int64_t>(x) + scrollOffset + 1;
    // The slots' middles grow from left to right, so the first one at or right of the point is
    // found by halving.
    std::int32_t low = 0, high = last;
    while (low < high) {
        const std::int32_t mid = low + (high - low) / 2;
        const std::int32_t left = slots.Left(mid);
        const std::int32_t width = slots.Left(mid + 1) - left;
        if (point <= static_cast<std::int64_t>(left) + width / 2)
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

DragOverResult DragOverSteps(const DragOverInput& in, DragOverState& state, std::int32_t markerSlot) {
    DragOverResult out;
    if (in.noConfig) return out;
    out.restoreBar = true;
    const auto remove = [&] {
        out.marker.push_back(MarkerStep::Remove);
        markerSlot = -1;
    };
    const auto set = [&] {
        if (state.target < 0) return;
        out.marker.push_back(MarkerStep::Set);
        markerSlot = state.target;
    };
    const bool entries = in.data == DragData::Entries;
    std::uint32_t effect = kEffectNone;
    if (entries) {
        effect = in.entries <= kMaxDroppedEntries ? kEffectCopy : kEffectNone;
        out.entriesSeen = true;
        if (in.noPosition)
            remove();
        else
            state.target = in.index;
    } else if (in.data == DragData::Text && in.internalDrag) {
        if (!in.noPosition) state.target = in.index;
        effect = in.ctrl ? kEffectCopy : kEffectMove;
    }
    out.effect = effect;
    const bool sameSpot = state.target == in.pressedIndex || state.target == in.pressedIndex + 1;
    if (effect != kEffectNone) {
        if (state.target != markerSlot) {
            remove();
            if ((!entries && (effect == kEffectCopy || !sameSpot)) || (entries && !in.noPosition)) set();
        }
        if (effect != state.lastEffect) {
            if (effect == kEffectCopy)
                set();
            else if (sameSpot)
                remove();
        }
    } else {
        remove();
    }
    state.lastEffect = effect;
    return out;
}

bool DragStarts(const DragStartInput& in) {
    if (!in.leftHeld || in.noDragDropSource || in.startedThisPress) return false;
    if (in.downX <= 0 || in.downY <= 0 || in.pressedSlot < 0) return false;
    const bool moved = std::abs(in.x - in.downX) > kDragStartDistance || std::abs(in.y - in.downY) > kDragStartDistance;
    return moved && in.y <= in.barHeight && in.slotAtX == in.pressedSlot;
}

Completion CompleteDrag(std::uint32_t effect, bool internalDrag, bool ctrl, std::int32_t source, std::int32_t target) {
    Completion out;
    if (!internalDrag || source < 0) return out;
    if (effect == kEffectMove) {
        out.kind = Completion::Kind::Remove;
        out.from = source;
    } else if (effect == kEffectCopyOrMove && target >= 0) {
        if (ctrl) {
            out = {Completion::Kind::Copy, source, target};
        } else if (target != source && target != source + 1) {
            out = {Completion::Kind::Move, source, target};
        }
    }
    return out;
}

std::optional<std::int32_t> MoveDestination(std::int32_t from, std::int32_t to, std::int32_t count) {
    if (to > count) return std::nullopt;
    return from < to ? to - 1 : to;
}

std::vector<ImageCopy> MoveImageCopies(std::int32_t xFrom, std::int32_t w, std::int32_t xTo) {
    std::vector<ImageCopy> copies{{xFrom, w, xTo}};
    if (xFrom >= xTo)
        copies.push_back({xTo, xFrom - xTo, xTo + w});
    else
        copies.push_back({xFrom + w, xTo - xFrom, xFrom});
    return copies;
}

std::vector<ImageCopy> CopyImageCopies(std::int32_t xFrom, std::int32_t w, std::int32_t xTo, std::int32_t rowEnd) {
    return {{xTo, std::max(0, rowEnd - xTo), xTo + w}, {xFrom, w, xTo}};
}

std::wstring DragText(const Item& item) {
    return item.Desc + L"\r\n" + item.Path + L"\r\n" + item.WrkDir + L"\r\n";
}

namespace {

std::wstring LowerExtension(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    const std::size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return {};
    return ToLowerText(std::wstring_view(path).substr(dot + 1));
}

Item PlainItem(std::wstring desc, std::wstring path, std::wstring folder, const std::wstring& iconField) {
    Item item;
    item.Desc = std::move(desc);
    item.Path = std::move(path);
    item.WrkDir = std::move(folder);
    item.Icon = iconField;
    item.Activate = 0;
    item.Style = 1;
    item.Hotkey = 0;
    return item;
}

// A description never reads as a separator or a menu depth on the bar or in the menus.
std::wstring SafeDescription(std::wstring desc) {
    while (desc.starts_with(kDepthPrefix)) desc.erase(0, kDepthPrefix.size());
    if (desc == kSeparatorDesc) desc = L"_";
    return desc;
}

}  // namespace

std::wstring DescriptionOrPath(const std::wstring& description, const std::wstring& path) {
    return SafeDescription(TrimBlanks(description).empty() ? path.substr(0, kPathDescriptionChars) : description);
}

std::optional<Item> ItemFromDroppedFile(const std::wstring& path, const std::wstring& iconField,
                                        DroppedFileSystem& sys) {
    if (path.empty() || path.size() > kMaxDroppedPath || !sys.Exists(path)) return std::nullopt;
    const std::wstring description = DescriptionOrPath(sys.Description(path), path);
    if (LowerExtension(path) != L"lnk") return PlainItem(description, path, sys.ParentFolder(path), iconField);

    const auto shortcut = sys.ReadShortcut(path);
    std::wstring commandLine = shortcut ? TrimBlanks(shortcut->target) : std::wstring{};
    std::wstring folder = shortcut ? shortcut->workingFolder : std::wstring{};
    Item item = PlainItem(description, {}, {}, iconField);
    item.Style = shortcut ? shortcut->showCommand : 1;
    if (item.Style == 7) item.Style = 2;
    if (item.Style < 0 || item.Style > 10) item.Style = 1;
    // No target (a shortcut to a shell item, a damaged file) or one that is gone: the shell opens
    // the shortcut itself, which finds a moved target or says what is wrong.
    if (commandLine.empty() || !sys.Exists(commandLine)) {
        item.Path = path;
        return item;
    }
    if (shortcut && !TrimBlanks(shortcut->arguments).empty()) commandLine += L" " + shortcut->arguments;
    item.Path = std::move(commandLine);
    item.WrkDir = std::move(folder);
    return item;
}

Item ItemFromAddress(const std::wstring& address, const std::wstring& title, const std::wstring& iconField) {
    std::wstring desc = TrimBlanks(title);
    if (desc.empty()) {
        // The host names an address best: "https://www.example.org/a" is "www.example.org".
        std::wstring_view rest(address);
        if (const auto scheme = rest.find(L"://"); scheme != std::wstring_view::npos) rest.remove_prefix(scheme + 3);
        else if (const auto colon = rest.find(L':'); colon != std::wstring_view::npos && colon < 8)
            rest.remove_prefix(colon + 1);  // mailto:someone
        rest = rest.substr(0, rest.find_first_of(L"/?#"));
        desc.assign(rest.substr(0, kPathDescriptionChars));
    }
    return PlainItem(DescriptionOrPath(desc, address), address, {}, iconField);
}

std::wstring ShellItemCommandLine(const std::wstring& parsingName) {
    static constexpr std::wstring_view kAppsFolder = L"::{4234D49B-0245-4DF3-B780-3893943456E1}\\";
    if (parsingName.size() > kAppsFolder.size() &&
        ToLowerText(std::wstring_view(parsingName).substr(0, kAppsFolder.size())) == ToLowerText(kAppsFolder))
        return L"shell:AppsFolder\\" + parsingName.substr(kAppsFolder.size());
    return parsingName;
}

Item ItemFromShellName(const std::wstring& parsingName, const std::wstring& displayName,
                       const std::wstring& iconField) {
    return PlainItem(DescriptionOrPath(displayName, parsingName), ShellItemCommandLine(parsingName), {}, iconField);
}

std::optional<std::wstring> SingleLineText(std::wstring_view text) {
    static constexpr std::wstring_view kEnds = L" \t\r\n";
    text = text.substr(0, text.find(L'\0'));
    const std::size_t first = text.find_first_not_of(kEnds);
    if (first == std::wstring_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(kEnds) - first + 1);
    if (text.find_first_of(L"\r\n") != std::wstring_view::npos) return std::nullopt;
    return std::wstring(text);
}
