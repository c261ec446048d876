#include "editor/item_editor_rules.h"

#include <algorithm>

#include "core/text_rules.h"

std::wstring DepthPrefixOf(std::wstring_view desc) {
    return RepeatText(kDepthPrefix, MenuDepth(desc));
}

ItemEditorFields FieldsForItem(const Item& item) {
    ItemEditorFields fields;
    fields.desc = std::wstring(MenuCaption(item.Desc));
    fields.path = item.Path;
    fields.wrkDir = item.WrkDir;
    fields.activate = item.Activate != 0;
    fields.title = item.Title;
    std::int32_t style = item.Style;
    if (style >= 100) {
        fields.forceWindowState = true;
        style -= 100;
    }
    fields.styleIndex = static_cast<int>(std::clamp<std::int32_t>(style, 0, 3));
    fields.hotkey = item.Hotkey;
    return fields;
}

void CompleteFields(ItemEditorFields& fields, bool pathVisible, const DescriptionRule& makeDescription) {
    fields.path = TrimBlanks(fields.path);
    fields.desc = TrimBlanks(fields.desc);
    fields.wrkDir = TrimBlanks(fields.wrkDir);
    fields.title = TrimBlanks(fields.title);
    if (pathVisible && fields.path.empty() && fields.desc.empty()) fields.desc = kSeparatorDesc;
    if (fields.desc.empty()) {
        fields.desc = makeDescription ? makeDescription(fields.path) : std::wstring();
        if (fields.desc.empty()) fields.desc = fields.path.substr(0, kMaxDescLength);
    }
    if (fields.desc.size() > kMaxDescLength) fields.desc.resize(kMaxDescLength);
}

std::int32_t StyleFromFields(int styleIndex, bool force) {
    const std::int32_t state = styleIndex >= 0 && styleIndex <= 3 ? styleIndex : 1;
    return state + (force ? 100 : 0);
}

ItemEditorOutcome FinishItem(const ItemEditorRequest& request, const std::wstring& depthPrefix,
                             const ItemEditorFields& fields, const std::wstring& icon) {
    ItemEditorOutcome outcome;
    Item& item = outcome.item;
    item.Desc = fields.desc;
    item.Path = fields.path;
    item.WrkDir = fields.wrkDir;
    item.Icon = icon;
    item.Activate = fields.activate ? 1 : 0;
    item.Title = fields.title;
    item.Style = StyleFromFields(fields.styleIndex, fields.forceWindowState);
    item.Hotkey = fields.hotkey;
    const bool adding = request.mode == ItemEditorRequest::Mode::Add;
    if (request.target == ItemEditorRequest::Target::WorkingList) {
        item.Desc = depthPrefix + std::wstring(MenuCaption(fields.desc));
        outcome.listLine = item.Desc;
        RemoveAmpersands(outcome.listLine);
        outcome.placement = adding ? ItemEditorOutcome::Placement::InsertAt : ItemEditorOutcome::Placement::ReplaceAt;
        outcome.index = request.index;
    } else {
        outcome.placement = adding ? ItemEditorOutcome::Placement::InsertAt : ItemEditorOutcome::Placement::ReplaceAt;
        outcome.index = adding ? request.index + 1 : request.index;
    }
    return outcome;
}

std::int32_t ConflictSkipIndex(const ItemEditorRequest& request) {
    return request.mode == ItemEditorRequest::Mode::Edit ? request.index : -1;
}

std::wstring WorkingFolderAfterBrowse(const std::wstring& chosenName, const std::wstring& chosenFolder,
                                      const std::wstring& wrkDir, const WorkingFolderFacts& facts) {
    if (ToLowerText(chosenName).ends_with(L".lnk")) return {};
    if (facts.namesItsOwnParent || !facts.isFolder) return chosenFolder;
    return wrkDir;
}

bool IsNetworkCommandLine(std::wstring_view commandLine) {
    return commandLine.starts_with(L"//") || commandLine.starts_with(L"\\\\");
}

unsigned DrawDelayFor(std::wstring_view commandLine) {
    return IsNetworkCommandLine(commandLine) ? kNetworkDrawDelayMs : kDrawDelayMs;
}
