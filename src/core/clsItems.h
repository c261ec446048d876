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
    // The list's items replaced by these, whose storage it takes over as it is (nothing is copied
    // or moved item by item).
    void AdoptItems(std::vector<Item>&& items);
    void Reserve(std::int32_t count);
    // Reads the list anew with each item built in the storage of the one it replaces, so that
    // texts which fit the old buffers need no new ones: BeginRefill, then RefillNext for each
    // item in order (what it returns still holds an old item's content, to be written over),
    // then EndRefill drops what is left of the old items. In between the list is not read.
    void BeginRefill();
    Item& RefillNext();
    void EndRefill();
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
    std::size_t m_refilled = 0;  // items RefillNext has handed out
    RevisionStamp m_revision;
};

// Longest stored text a clipboard item holds, counted as the settings file reads it back: each
// line break as the two characters CR LF.
inline constexpr std::size_t kMaxClipboardText = 66664;

// How much of a clipboard item's text is kept: the whole text when it fits kMaxClipboardText,
// else its first lines that fit together; a first line longer than the limit alone is cut at
// the limit (never between the halves of a character). The reader of the settings file, the
// writer and the legacy import all keep this much, so a text once cut reads back the same.
std::size_t KeptClipboardTextLength(std::wstring_view text);
struct CutText {
    std::wstring text;
    bool wasCut = false;
};
CutText CutClipboardText(std::wstring_view text);

// Reads the text form of one item line by line (without its header line); a
// section header ends the item. Fields the text lacks stay empty or zero.
class ItemTextParser {
public:
    // Starts reading an item into target, whose texts' buffers are reused: nothing of its
    // content survives End, but texts that fit the old ones need no new buffers.
    void Begin(Item& target);
    void Feed(std::wstring_view line);
    // The same for a line of ASCII bytes, read as the characters they are.
    void Feed(std::string_view asciiLine);
    // Feed for the usual shape of a line: ASCII bytes starting with a key the item knows and
    // "=", no blank before the key. False, and nothing read, for a line of any other shape.
    bool FeedKeyed(std::string_view asciiLine);
    // Reads the lines from p on as FeedKeyed would, as long as they are the lines AppendItemText
    // writes, in its order, of ASCII bytes: what nearly every item of a file is. Returns where
    // the first other line begins. The form only guesses the order; any other comes back.
    const char* FeedWrittenLines(const char* p, const char* end, bool clipboardForm);
    // Completes the item begun: fields its lines lacked are empty or zero.
    void End();

private:
    // The texts, as bits of what the item's lines have set.
    enum : unsigned { kDescSet = 1, kPathSet = 2, kWrkDirSet = 4, kIconSet = 8, kTitleSet = 16, kTextSet = 32,
                      kTextCut = 64 };
    template <class Char>
    void FeedLine(std::basic_string_view<Char> line);
    template <class Value>
    void Assign(std::wstring& field, unsigned bit, Value value);
    template <class Char>
    void AppendText(std::basic_string_view<Char> value);
    template <class Char>
    void ReadActivate(std::basic_string_view<Char> value);

    Item* m_item = nullptr;
    unsigned m_set = 0;
    std::wstring m_scratch;
    bool m_stopped = false;
};

// Parses the text form of one item (without its header line), lines ending with CR LF.
Item ParseItemText(std::wstring_view text);
void AppendItemText(std::wstring& out, const Item& item, std::wstring_view sectionName, bool clipboardForm);
// AppendItemText straight into bytes, one per character, when the header and every text
// the form writes are ASCII; false (nothing written) otherwise. The bytes go to out from used on,
// and used moves past them; out's size runs ahead of used and grows in large steps when the room
// beyond used is too small, since a string fills what it grows by before it is written.
bool AppendAsciiItemText(std::string& out, std::size_t& used, const Item& item, std::wstring_view sectionName,
                         bool clipboardForm);
// Writes the text form of one item under the given header.
std::wstring FormatItemText(const Item& item, std::wstring_view sectionName, bool clipboardForm);
