#include "core/legacy_import.h"

#include <climits>

#include "core/numbers.h"
#include "core/text_rules.h"
#include "core/texts.h"

namespace {

constexpr std::wstring_view kFieldMark = L"| ";
constexpr std::wstring_view kLineBreakMark = L"//*CrLf*//";

// The fields of one entry, taken in order up to the next "| ", trimmed; a field the entry
// lacks is empty (the same walk as the command-line rules' NextToken).
class Fields {
public:
    explicit Fields(std::wstring_view text) : m_text(text) {}

    std::wstring Next() {
        if (m_done) return {};
        const auto end = m_text.find(kFieldMark, m_pos);
        if (end == std::wstring_view::npos) return Rest();
        std::wstring field = TrimBlanks(m_text.substr(m_pos, end - m_pos));
        m_pos = end + kFieldMark.size();
        return field;
    }

    // All that is left, marks included, as one field.
    std::wstring Rest() {
        if (m_done) return {};
        m_done = true;
        return TrimBlanks(m_text.substr(m_pos));
    }

private:
    std::wstring_view m_text;
    std::size_t m_pos = 0;
    bool m_done = false;
};

// A decimal number and nothing else (blanks around it allowed).
bool IsNumeric(std::wstring_view text) {
    const std::wstring t = TrimBlanks(text);
    std::size_t i = 0;
    if (i < t.size() && (t[i] == L'+' || t[i] == L'-')) ++i;
    bool digits = false, point = false;
    for (; i < t.size(); ++i) {
        if (t[i] >= L'0' && t[i] <= L'9') {
            digits = true;
        } else if (t[i] == L'.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits;
}

// As the settings file reads it: 255 is the "true" older versions wrote, the rest is limited.
std::uint8_t ActivateOf(std::wstring_view text) {
    std::int32_t a = LeadingInt(text);
    if (a == 255) a = 1;
    return static_cast<std::uint8_t>(Clamp(a, 0, 2));
}

void ReplaceLineBreakMarks(std::wstring& text) {
    for (auto at = text.find(kLineBreakMark); at != std::wstring::npos;
         at = text.find(kLineBreakMark, at + 2))
        text.replace(at, kLineBreakMark.size(), L"\r\n");
}

class ListReader {
public:
    ListReader(LegacySettingsReader& reader, std::wstring_view section)
        : m_reader(reader), m_section(section) {}
    // Entry n's text; empty when it does not exist.
    std::wstring Entry(int n) { return m_reader.Read(kLegacyAppName, m_section, LegacyValueName(n), {}); }

private:
    LegacySettingsReader& m_reader;
    std::wstring_view m_section;
};

void ImportButtons(LegacySettingsReader& reader, clsItems& list) {
    ListReader section(reader, L"Bar");
    std::uint8_t activate = 0;  // an empty field keeps the button before's value
    for (int n = 1; n < INT_MAX; ++n) {
        const std::wstring value = section.Entry(n);
        if (value.empty()) return;
        Fields fields(value);
        Item item;
        item.Desc = fields.Next();
        item.Path = fields.Next();
        // Neither a name nor a command ("| | " and its like) marks the end of the buttons.
        if (item.Desc.empty() && item.Path.empty()) return;
        item.WrkDir = fields.Next();
        item.Icon = fields.Next();
        if (const std::wstring a = fields.Next(); !a.empty()) activate = ActivateOf(a);
        item.Activate = activate;
        item.Title = fields.Next();
        const std::wstring style = fields.Next();
        item.Style = style.empty() ? 1 : LeadingInt(style);
        list.AddItem(item);
        if (item.Desc.empty()) return;
    }
}

void ImportTexts(LegacySettingsReader& reader, std::wstring_view sectionName, int listIndex, clsItems& list,
                 std::vector<CutLegacyText>& cut) {
    ListReader section(reader, sectionName);
    for (int n = 1; n < INT_MAX; ++n) {
        const std::wstring value = section.Entry(n);
        if (value.empty() || value == kFieldMark) return;
        Fields fields(value);
        Item item;
        item.Desc = fields.Next();
        if (item.Desc.empty()) return;
        // The text is all after the name: a "| " typed in it is part of it, not a field of its own.
        item.Path = fields.Rest();
        if (item.Path.empty()) item.Path = L" ";
        ReplaceLineBreakMarks(item.Path);
        // Cut here, where the user is told, and not by the first reading of the settings file.
        if (const std::size_t kept = KeptClipboardTextLength(item.Path); kept < item.Path.size()) {
            item.Path.resize(kept);
            cut.push_back({listIndex, item.Desc});
        }
        list.AddItem(item);
    }
}

void ImportEntries(LegacySettingsReader& reader, std::wstring_view sectionName, clsItems& list) {
    ListReader section(reader, sectionName);
    for (int n = 1; n < INT_MAX; ++n) {
        const std::wstring value = section.Entry(n);
        if (value.empty()) return;
        Fields fields(value);
        Item item;
        item.Desc = fields.Next();
        item.Path = fields.Next();
        item.WrkDir = fields.Next();
        const std::wstring style = fields.Next();
        item.Style = IsNumeric(style) ? LeadingInt(style) : 1;
        if (item.Desc.empty()) return;
        list.AddItem(item);
    }
}

}  // namespace

std::wstring LegacyValueName(int n) {
    std::wstring name = std::to_wstring(n);
    if (name.size() < 2) name.insert(0, 1, L'0');
    return name;
}

void ImportOldOptions(LegacySettingsReader& reader, Options& options) {
    auto read = [&](std::wstring_view name) { return reader.Read(kLegacyAppName, L"Options", name, L"0"); };
    auto flag = [&](std::wstring_view name) { return read(name) != L"0"; };

    options.AutoRed = flag(L"AutoReduce") ? 1 : 0;
    options.AutoRedSaved = options.AutoRed;
    options.SoftRed = flag(L"SoftReduce");
    options.ToolTip = flag(L"ToolTips");
    options.W4Idle = flag(L"Wait4Idle");
    options.TaskbarTop = flag(L"TaskbarOnTop");

    // Above a minute the older versions meant milliseconds.
    std::int32_t delay = LeadingInt(read(L"AutoStartDelay"));
    if (delay > 60) delay /= 1000;
    // Kept in the range the settings file allows, so this run waits as the next one will.
    if (const OptionSpec* row = FindOption(L"ASDelay")) delay = Clamp(delay, row->low, row->high);
    options.ASDelay = delay;

    options.ButH_id = LeadingInt(read(L"Buttonsize"));
    FinishOptionsLoad(options);
}

std::vector<CutLegacyText> ImportOldLists(LegacySettingsReader& reader, ItemLists& lists) {
    std::vector<CutLegacyText> cut;
    for (clsItems& list : lists) list.Clear();
    ImportButtons(reader, lists[kButtonList]);
    ImportTexts(reader, L"ClpMenu", kClipboardList, lists[kClipboardList], cut);
    ImportTexts(reader, L"Clp2Menu", kClipboard2List, lists[kClipboard2List], cut);
    ImportEntries(reader, L"AutoStart", lists[kAutostartList]);
    ImportEntries(reader, L"AutoClose", lists[kAutocloseList]);
    ImportEntries(reader, L"Menu", lists[kMainMenuList]);
    return cut;
}

std::wstring CutTextsNotice(const std::vector<CutLegacyText>& cut, bool english) {
    if (cut.empty()) return {};
    std::wstring notice(Text(TextId::ClipboardTextsCut, english));
    for (const CutLegacyText& entry : cut)
        notice += L"\n" + std::wstring(Text(static_cast<TextId>(static_cast<int>(TextId::ButtonsListName) + entry.list), english)) + L": " + entry.desc;
    return notice;
}
