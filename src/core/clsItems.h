#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/item.h"

// Ordered list of items with 0-based indices and a one-level update snapshot.
class clsItems {
public:
    std::wstring ListName;
    std::wstring ItemName;
    std::wstring SectionName;  // "[Button]", brackets included

    void AddItem(const Item& item);
    void AddItemAt(std::int32_t i, const Item& item);
    void AddItemAt(std::int32_t i, Item&& item);
    void AddItemByString(std::wstring_view text);
    void AddItemAtByString(std::int32_t i, std::wstring_view text);

    // Copies item i into out; false (out untouched) when i is out of range.
    bool GetItem(std::int32_t i, Item& out) const;
    std::wstring GetDesc(std::int32_t i) const;
    std::int32_t GetHotkey(std::int32_t i) const;
    void SetDesc(std::int32_t i, std::wstring_view desc);
    void SetItemAt(std::int32_t i, const Item& item);
    // Read-only access for callers that only look (i must be valid).
    const Item& At(std::int32_t i) const { return m_items[static_cast<std::size_t>(i)]; }

    void Clear();
    // Empties the list and hands its items over, so that new ones can be built in their storage.
    std::vector<Item> TakeItems();
    // The same into items, whose (emptied) storage the list goes on with: who swaps back and forth
    // with one kept vector allocates no new storage.
    void ExchangeItems(std::vector<Item>& items);
    void Reserve(std::int32_t count);
    void CopyItem(std::int32_t from, std::int32_t to);
    std::int32_t Count() const { return static_cast<std::int32_t>(m_items.size()); }
    void MoveItem(std::int32_t from, std::int32_t to);
    void RemoveItem(std::int32_t i);

    void UpdateBegin();
    void UpdateCancel();
    void UpdateConfirm();

    bool IsClipboardList() const;
    std::wstring GetItemAsString(std::int32_t i) const;

    // Changes with every change of the items and is never shared by two different contents, so
    // that what is computed from a list (the bar's slot positions) is kept until it changes.
    std::uint64_t Revision() const { return m_revision.value; }

private:
    bool Valid(std::int32_t i) const { return i >= 0 && i < Count(); }
    void Changed() { m_revision.value = RevisionStamp::Next(); }

    // A copy has the same items and keeps the stamp; a list moved from has lost its items and
    // gets a new one.
    struct RevisionStamp {
        static std::uint64_t Next() noexcept;
        RevisionStamp() noexcept = default;
        RevisionStamp(const RevisionStamp&) noexcept = default;
        RevisionStamp& operator=(const RevisionStamp&) noexcept = default;
        RevisionStamp(RevisionStamp&& other) noexcept : value(other.value) { other.value = Next(); }
        RevisionStamp& operator=(RevisionStamp&& other) noexcept {
            value = other.value;
            other.value = Next();
            return *this;
        }
        std::uint64_t value = Next();
    };

    std::vector<Item> m_items;
    std::vector<Item> m_backup;
    bool m_hasBackup = false;
    RevisionStamp m_revision;
};

// Longest stored text a clipboard item can read back from its "Text=" lines.
inline constexpr std::size_t kMaxClipboardText = 66664;

// Reads the text form of one item line by line (without its header line); a
// section header ends the item. Fields the text lacks stay empty or zero.
class ItemTextParser {
public:
    void Feed(std::wstring_view line);
    // The same for a line of ASCII bytes, read as the characters they are.
    void Feed(std::string_view asciiLine);
    // Feed for the usual shape of a line: ASCII bytes starting with a key the item knows and
    // "=", no blank before the key. False, and nothing read, for a line of any other shape.
    bool FeedKeyed(std::string_view asciiLine);
    // The item read so far; the parser starts afresh.
    Item Finish();
    // Before the first line of an item: builds it in spare's storage, so texts that fit
    // the old ones' buffers need no new ones. Nothing of spare's content is kept.
    void Recycle(Item&& spare);

private:
    template <class Char>
    void FeedLine(std::basic_string_view<Char> line);
    template <class Char>
    void AppendText(std::basic_string_view<Char> value);
    template <class Char>
    void ReadActivate(std::basic_string_view<Char> value);
    // Short texts (numbers, headers) as wide text, for the readers that take only that.
    template <class Char>
    std::wstring_view Wide(std::basic_string_view<Char> text);

    Item m_item;
    std::wstring m_text;
    std::wstring m_scratch;
    bool m_sawText = false;
    bool m_stopped = false;
};

// Parses the text form of one item (without its header line), lines ending with CR LF.
Item ParseItemText(std::wstring_view text);
void AppendItemText(std::wstring& out, const Item& item, std::wstring_view sectionName, bool clipboardForm);
// AppendItemText straight into bytes, one per character, when the header and every text
// the form writes are ASCII; false (out untouched) otherwise.
bool AppendAsciiItemText(std::string& out, const Item& item, std::wstring_view sectionName, bool clipboardForm);
// Writes the text form of one item under the given header.
std::wstring FormatItemText(const Item& item, std::wstring_view sectionName, bool clipboardForm);
