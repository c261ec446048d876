/*
 * Checks the rules around a hotkey held as one integer, with the key code in the low byte and the
 * modifiers in the bits above it. The tests follow that value into its registration, into the
 * identifier it is registered under, from a pressed identifier back to what should run, and into
 * the names and conflict texts shown to the user. FakeKeyNames replaces the system's key names, so
 * results do not depend on the keyboard in use. The HotkeyConflict fixture refills its lists
 * before each test.
 */
#include "input/hotkey_rules.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/lists.h"

namespace {

// The system's side of the names: scan code = key code + 0x100 (only the low byte is asked
// for), names by the query's lParam.
class FakeKeyNames : public KeyNameSource {
public:
    // Keyed by the complete query, so a lookup with a wrong scan code or extended bit finds
    // nothing and yields an empty name.
    std::map<std::int32_t, std::wstring> names;  // lParam -> name
    std::wstring decimal = L".";
    // Mutable because the const SystemKeyName records its calls here; a test can then prove that
    // the system was not asked.
    mutable std::vector<std::int32_t> asked;

    // The added 0x100 must be masked off by the query: Name stores its entries under the bare key
    // code, and they are found only if both lead to the same lParam.
    std::uint32_t ScanCode(std::uint8_t vk) const override { return vk + 0x100u; }
    std::wstring SystemKeyName(std::int32_t lParam) const override {
        asked.push_back(lParam);
        const auto it = names.find(lParam);
        return it == names.end() ? std::wstring() : it->second;
    }
    std::wstring DecimalSeparator() const override { return decimal; }
    // The name the system gives the key vk.
    void Name(std::uint8_t vk, std::wstring name) { names[KeyNameQuery(vk, vk)] = std::move(name); }
};

Item WithHotkey(std::wstring desc, std::int32_t hotkey) {
    Item item;
    item.Desc = std::move(desc);
    item.Hotkey = hotkey;
    return item;
}

}  // namespace

TEST(HotkeyValue, EntryControlLayoutSwapsShiftAndAltAndNothingElse) {
    struct Case {
        std::int32_t value, corrected;
    };
    // Shift and Alt trade the bits 0x400 and 0x100. 0x641 is Ctrl 0x200, 0x400 and key 0x41, and
    // becomes 0x341; 0x941 keeps its 0x800 and becomes 0xC41. With both bits set, as in
    // 0x7FFF0500, the swap changes nothing.
    for (const Case c : {Case{0x441, 0x141}, {0x141, 0x441}, {0x641, 0x341}, {0x200, 0x200}, {0x941, 0xC41},
                         {0, 0}, {0x7FFF0500, 0x7FFF0500}})
        EXPECT_EQ(GetCorrectedHK(c.value), c.corrected) << std::hex << c.value;
    // A swap undoes itself, so applying it twice must return each 16-bit value unchanged.
    for (std::int32_t v = 0; v <= 0xFFFF; ++v) ASSERT_EQ(GetCorrectedHK(GetCorrectedHK(v)), v) << v;
}

TEST(HotkeyValue, RegistrationTakesTheModifiersAndTheKey) {
    struct Case {
        std::int32_t value;
        std::optional<HotkeyRegistration> registration;
    };
    // The modifiers are the four bits above the key byte: 0x641 splits into 6, which is Ctrl 2
    // plus Shift 4, and key 0x41. A key byte of zero gives no registration, whatever modifiers are
    // set.
    const std::vector<Case> cases{
        {0x641, HotkeyRegistration{kModControl | kModShift, 0x41}},
        {0x141, HotkeyRegistration{kModAlt, 0x41}},
        {0x870, HotkeyRegistration{kModWin, 0x70}},
        {0x41, HotkeyRegistration{0, 0x41}},
        {0, std::nullopt},
        {0x600, std::nullopt},  // modifiers without a key
        // Bits above the four modifiers (repeat suppression among them) are not passed on.
        {0x400641, HotkeyRegistration{kModControl | kModShift, 0x41}},
        {0xF041, HotkeyRegistration{0, 0x41}},
    };
    for (const Case& c : cases) EXPECT_EQ(RegistrationOf(c.value), c.registration) << std::hex << c.value;
    // The way back: modifiers 6 shifted up by eight bits, plus key 0x41, give 0x641.
    EXPECT_EQ(MakeHotkey(0x41, kModControl | kModShift), 0x641);
}

TEST(HotkeyIds, ItemsAndMainMenuStayInTheRangeLeftToPrograms) {
    // An identifier is the list number times 0x1000 plus the index, so list 4, item 3 gives 0x4003
    // and a list has room for the indexes 0 to 4095.
    EXPECT_EQ(ItemHotkeyId(4, 3), 0x4003);
    EXPECT_EQ(ItemHotkeyId(0, 0), 0);
    EXPECT_EQ(ItemHotkeyId(5, 4095), 0x5FFF);
    // The main menu takes the number of buttons as its identifier, the first one after the last
    // button.
    EXPECT_EQ(MainMenuHotkeyId(5), 5);
    EXPECT_EQ(MainMenuHotkeyId(0), 0);
    // No identifier that another list's item or the probe would use.
    EXPECT_EQ(ItemHotkeyId(0, 4096), std::nullopt);
    EXPECT_EQ(MainMenuHotkeyId(4096), std::nullopt);
    // List 6 and negative numbers are refused too, which keeps 0x5FFF the highest item identifier.
    EXPECT_EQ(ItemHotkeyId(6, 0), std::nullopt);
    EXPECT_EQ(ItemHotkeyId(-1, 0), std::nullopt);
    EXPECT_EQ(ItemHotkeyId(2, -1), std::nullopt);
    EXPECT_LE(*ItemHotkeyId(5, 4095), kLastProgramHotkeyId);
    // The probe lies above the item identifiers yet within the program range, so it can never
    // collide with an item's registration.
    EXPECT_GT(kProbeHotkeyId, *ItemHotkeyId(5, 4095));
    EXPECT_LE(kProbeHotkeyId, kLastProgramHotkeyId);
    EXPECT_GE(kProbeHotkeyId, 0);
}

TEST(HotkeyIds, PressedIdentifierNamesWhatToRun) {
    using K = HotkeyTarget::Kind;
    struct Case {
        // The current number of buttons is needed to tell the main menu from a button: with five
        // of them, 5 is the menu and 3 is a button.
        std::int32_t id, buttons;
        HotkeyTarget target;
    };
    // Identifiers in lists 4 and 5 paste, those in the lists before them run. One that belongs to
    // neither an item nor the menu gives a default-constructed target.
    const std::vector<Case> cases{
        {5, 5, {K::OpenMainMenu, 0, 5}},
        {0, 0, {K::OpenMainMenu, 0, 0}},  // no buttons left
        {3, 5, {K::RunItem, 0, 3}},
        {0x1002, 5, {K::RunItem, 1, 2}},
        {0x1005, 5, {K::RunItem, 1, 5}},  // the main-menu rule is the buttons list's only
        {0x3000, 5, {K::RunItem, 3, 0}},
        {0x4003, 5, {K::PasteClipboardItem, 4, 3}},
        {0x5FFF, 5, {K::PasteClipboardItem, 5, 4095}},
        {0x6000, 5, {}},
        {kProbeHotkeyId, 5, {}},
        {-1, 5, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(TargetOfHotkeyId(c.id, c.buttons), c.target) << std::hex << c.id;
    for (std::int32_t k = 0; k < kListCount; ++k)
        for (std::int32_t i : {0, 1, 4095}) {
            // The indexes tried avoid 7, the number of buttons passed here; in list 0 that
            // identifier would mean the main menu and the round trip would not hold.
            const HotkeyTarget t = TargetOfHotkeyId(*ItemHotkeyId(k, i), 7);
            EXPECT_EQ(t.list, k);
            EXPECT_EQ(t.index, i);
        }
}

TEST(HotkeyIds, RegistrationsCoverEveryListThenTheMainMenu) {
    ItemLists lists;
    lists[0].AddItem(WithHotkey(L"Editor", 0));
    lists[0].AddItem(WithHotkey(L"Mail", 0x641));
    lists[0].AddItem(WithHotkey(L"Calc", 0x641));  // the same hotkey: both are tried
    lists[1].AddItem(WithHotkey(L"Menu entry", 0x600));  // no key: never registered
    for (int i = 0; i < 4; ++i) lists[4].AddItem(WithHotkey(L"Clip", i == 3 ? 0x141 : 0));
    lists[5].AddItem(WithHotkey(L"Clip2", 0x270));
    // Identifiers follow the position in the list, not the count of hotkeys: Editor has none, yet
    // Mail still gets 1. The main menu comes last and takes 3, after three buttons.
    EXPECT_EQ(HotkeysToRegister(lists, 0x24D),
              (std::vector<HotkeyEntry>{{1, 0x641}, {2, 0x641}, {0x4003, 0x141}, {0x5000, 0x270}, {3, 0x24D}}));

    // Without buttons the main menu takes identifier 0; without its hotkey it takes none.
    ItemLists empty;
    EXPECT_EQ(HotkeysToRegister(empty, 0x24D), (std::vector<HotkeyEntry>{{0, 0x24D}}));
    EXPECT_TRUE(HotkeysToRegister(empty, 0).empty());
}

TEST(KeyNames, QueryCarriesTheExtendedBitOnlyWhereItTellsKeysApart) {
    struct Case {
        std::uint8_t vk;
        bool extended;
    };
    // Letters and digits lie in the asked-with-the-bit range too.
    for (const Case c : {Case{0x41, true}, {0x30, true}, {0x0D, false}, {0x1B, false}, {0x20, false}, {0x70, false}, {0x7B, false}, {0x91, false},
                         {0xA0, false}, {0xA1, false}, {0xA6, false}, {0x03, true}, {0x0C, true}, {0x21, true},
                         {0x25, true}, {0x2E, true}, {0x5B, true}, {0x90, true}, {0xA2, true}, {0xA5, true}}) {
        // The scan code belongs in bits 16 to 23 and the extended flag in bit 24, checked
        // separately so a failure shows which one is wrong.
        const std::int32_t q = KeyNameQuery(c.vk, 0x1E);
        EXPECT_EQ(q & 0x00FF0000, 0x1E << 16) << std::hex << int{c.vk};
        EXPECT_EQ((q & (1 << 24)) != 0, c.extended) << std::hex << int{c.vk};
    }
    // Without the mask, 0x11C would spill its upper bit into bit 24 and mark Enter as extended,
    // which the table above rules out.
    EXPECT_EQ(KeyNameQuery(0x0D, 0x11C), 0x1C << 16);  // the scan code's low byte only
}

TEST(KeyNames, KeypadFixedPrintScreenNoneOtherKeysFromTheSystem) {
    FakeKeyNames system;
    system.Name(0x41, L"a");
    system.Name(0xDE, L"\u00e4");
    system.Name(0x0D, L"Enter");
    system.Name(0x2C, L"Print");
    system.Name(0x60, L"Num 0");
    system.decimal = L" ,\0garbage";
    // Assigning the literal stops at its first NUL and leaves a blank and a comma. This puts a
    // real NUL at position 2, so the separator must be both cut and trimmed to become a plain
    // comma.
    system.decimal.insert(2, 1, L'\0');

    // The system's "Num 0" is ignored: keypad names are fixed and the same in both languages,
    // apart from the decimal key, which uses the separator.
    EXPECT_EQ(KeyName(0x60, system, true), L"0 (Num)");
    EXPECT_EQ(KeyName(0x69, system, true), L"9 (Num)");
    EXPECT_EQ(KeyName(0x6A, system, true), L"* (Num)");
    EXPECT_EQ(KeyName(0x6C, system, true), L", (Num)");
    EXPECT_EQ(KeyName(0x6D, system, true), L"- (Num)");
    EXPECT_EQ(KeyName(0x6F, system, true), L"/ (Num)");
    EXPECT_EQ(KeyName(0x6E, system, true), L", (Num)");  // the user's separator, trimmed, to its NUL
    // Empty although the fake does name this key.
    EXPECT_EQ(KeyName(0x2C, system, true), L"");
    EXPECT_EQ(KeyName(0x41, system, true), L"A");  // one character: upper case
    EXPECT_EQ(KeyName(0xDE, system, false), L"\u00c4");
    EXPECT_EQ(KeyName(0x0D, system, false), L"Enter");  // the system's name wins over the own one
    // The keypad never asks the system.
    system.asked.clear();
    // The log is cleared first because the letter and Enter lookups above have already filled it.
    KeyName(0x65, system, true);
    EXPECT_TRUE(system.asked.empty());
}

TEST(KeyNames, HotkeyNamesInBothLanguagesCtrlShiftAltInThatOrder) {
    // Every lookup comes back empty, so the names expected below are the program's own, in the
    // language asked for.
    FakeKeyNames none;  // a system that names no key
    struct Case {
        std::int32_t value;
        std::wstring english, german;
    };
    // The order of the modifiers is fixed and differs from that of their bits: 0x741 has Alt in
    // the lowest bit, yet Alt is written last.
    const std::vector<Case> cases{
        {0x641, L"Ctrl+Shift+A", L"Strg+Umschalt+A"},
        {0x341, L"Ctrl+Alt+A", L"Strg+Alt+A"},
        {0x741, L"Ctrl+Shift+Alt+A", L"Strg+Umschalt+Alt+A"},
        {0x141, L"Alt+A", L"Alt+A"},
        {0x841, L"A", L"A"},  // the Win flag is not shown
        {0x270, L"Ctrl+F1", L"Strg+F1"},
        {0x287, L"Ctrl+F24", L"Strg+F24"},
        {0x20D, L"Ctrl+Enter", L"Strg+Eingabe"},
        {0x62E, L"Ctrl+Shift+Delete", L"Strg+Umschalt+Entf"},
        {0x225, L"Ctrl+Left", L"Strg+Nach-links"},
        {0x208, L"Ctrl+Backspace", L"Strg+R\u00fccktaste"},
        {0x235, L"Ctrl+5", L"Strg+5"},
        {0x264, L"Ctrl+4 (Num)", L"Strg+4 (Num)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HotkeyName(c.value, none, true), c.english) << std::hex << c.value;
        EXPECT_EQ(HotkeyName(c.value, none, false), c.german) << std::hex << c.value;
    }
    // A system that names its keys is followed, in its own language.
    FakeKeyNames german;
    // Modifier names are looked up like any other key, under 0x11 for Ctrl and 0x10 for Shift.
    // They win even though English is asked for below, and the single letter is still raised to
    // upper case.
    german.Name(0x11, L"STRG");
    german.Name(0x10, L"UMSCHALT");
    german.Name(0x41, L"a");
    EXPECT_EQ(HotkeyName(0x641, german, true), L"STRG+UMSCHALT+A");
}

TEST(KeyNames, ForeignHotkeyEntryLeadsWithModifiersAndKeyInHex) {
    // Modifiers 6 and key 0x41 make 641. Small values are padded to three digits, as in 008, so
    // entries compared as text come out in the order of their values.
    EXPECT_EQ(ForeignHotkeyEntry(6, 0x41, L"Ctrl+Shift+A"), L"641 Ctrl+Shift+A");
    EXPECT_EQ(ForeignHotkeyEntry(0, 0x08, L"Backspace"), L"008 Backspace");
    EXPECT_EQ(ForeignHotkeyEntry(7, 0xFE, L"x"), L"7FE x");
}

// Holds a small set of lists with known owners for each hotkey. A test can call Fill again to
// switch the language of the list names; the lists are emptied first so that items do not pile up.
class HotkeyConflict : public testing::Test {
protected:
    void SetUp() override { Fill(true); }
    void Fill(bool english) {
        lists = {};
        NameLists(lists, english);
        lists[0].AddItem(WithHotkey(L"Editor", 0x641));
        lists[0].AddItem(WithHotkey(L"-", 0));
        lists[0].AddItem(WithHotkey(L"", 0x655));  // no description, still holds its hotkey
        lists[1].AddItem(WithHotkey(L"Mail", 0x642));
        lists[1].AddItem(WithHotkey(L"--->Sub", 0x643));
        lists[1].AddItem(WithHotkey(L"Second", 0x642));
        lists[4].AddItem(WithHotkey(L"Greeting", 0x141));
    }
    // Asks for the owner of a hotkey as an editor would. The list number and index name the item
    // being edited, and index -1 means that no item is. A list passed in replaces the stored one
    // for that number, and elsewhere says that another program holds the hotkey.
    std::wstring Text(std::int32_t hotkey, std::int32_t listNumber, std::int32_t index, bool english = true,
                      bool elsewhere = false, const clsItems* list = nullptr) {
        HotkeyConflictQuery q{hotkey, listNumber, list ? list : &lists[listNumber], index, elsewhere};
        return HotkeyConflictText(q, lists, kMenuHotkey, english);
    }
    // No item from Fill uses this value, so a hit on it can come only from the main menu or from
    // an item that a test adds.
    static constexpr std::int32_t kMenuHotkey = 0x24D;
    ItemLists lists;
};

TEST_F(HotkeyConflict, NamesTheFirstOwnerWithoutItsDepthPrefix) {
    // Zero means no hotkey and must not match the "-" entry, whose value is also zero.
    EXPECT_EQ(Text(0, 0, -1), L"");
    EXPECT_EQ(Text(0x641, 0, -1), L"Used by Buttons \"Editor\"");
    EXPECT_EQ(Text(0x642, 0, -1), L"Used by Main Menu Item \"Mail\"");  // the first of two
    EXPECT_EQ(Text(0x643, 0, -1), L"Used by Main Menu Item \"Sub\"");
    EXPECT_EQ(Text(0x141, 0, -1), L"Used by Clipboard Item \"Greeting\"");
    EXPECT_EQ(Text(0x655, 0, -1), L"Used by Buttons \"\"");
    EXPECT_EQ(Text(0x777, 0, -1), L"");
    Fill(false);
    EXPECT_EQ(Text(0x642, 0, -1, false), L"Belegt mit Hauptmen\u00fc-Eintrag \"Mail\"");
    EXPECT_EQ(Text(0x641, 0, -1, false), L"Belegt mit Button \"Editor\"");
}

TEST_F(HotkeyConflict, EditedItemIsSkippedAndItsListsWorkingCopyIsSearched) {
    EXPECT_EQ(Text(0x641, 0, 0), L"");          // the edited button itself
    // Mail at index 0 is being edited and is passed over, so the search goes on to the other owner
    // of 0x642 at index 2.
    EXPECT_EQ(Text(0x642, 1, 0), L"Used by Main Menu Item \"Second\"");
    EXPECT_EQ(Text(0x641, 1, 0), L"Used by Buttons \"Editor\"");  // other lists skip none

    clsItems working = lists[4];
    working.SetItemAt(0, WithHotkey(L"Changed", 0x999));
    // The stored list 4 still holds 0x141, so an empty answer proves that the working copy was
    // searched in its place. Index 1 lies past its only item, so nothing is skipped.
    EXPECT_EQ(Text(0x141, 4, 1, true, false, &working), L"");
    EXPECT_EQ(Text(0x999, 4, 1, true, false, &working), L"Used by Clipboard Item \"Changed\"");
    EXPECT_EQ(Text(0x999, 0, -1), L"");  // elsewhere the stored lists count
}

TEST_F(HotkeyConflict, MainMenuHotkeyOnlyFromAnItemEditor) {
    EXPECT_EQ(Text(kMenuHotkey, 0, -1), L"");  // the options dialog edits that very hotkey
    // Index 1 means that a button is being edited, so the main menu's hotkey now counts as taken.
    EXPECT_EQ(Text(kMenuHotkey, 0, 1), L"Used by Buttons \"Open Main Menu\"");
    EXPECT_EQ(Text(kMenuHotkey, 4, 0), L"Used by Buttons \"Open Main Menu\"");
    Fill(false);
    EXPECT_EQ(Text(kMenuHotkey, 1, 0, false), L"Belegt mit Button \"\u00d6ffnen Hauptmen\u00fc\"");
    // A button using it too is named instead.
    lists[0].AddItem(WithHotkey(L"Menu too", kMenuHotkey));
    EXPECT_EQ(Text(kMenuHotkey, 0, -1, false), L"Belegt mit Button \"Menu too\"");
}

// The flag is only a fallback: an item that holds the hotkey is named first, and without a hotkey
// there is no conflict to report.
TEST_F(HotkeyConflict, HotkeyHeldByAnotherProgramIsNamedWhenNoItemHoldsIt) {
    EXPECT_EQ(Text(0x777, 0, -1, true, true), L"Used by Windows or another program");
    EXPECT_EQ(Text(0x777, 0, -1, false, true), L"Belegt von Windows oder einem anderen Programm");
    EXPECT_EQ(Text(0x641, 0, -1, true, true), L"Used by Buttons \"Editor\"");
    EXPECT_EQ(Text(0, 0, -1, true, true), L"");
}

// A keystroke script finds a key by its name, so a name that two keys share sends the wrong one.
TEST(OwnKeyName, NoTwoKeysShareANameInOneLanguage) {
    for (const bool english : {true, false}) {
        std::map<std::wstring, int> seen;
        // Keys run upwards, so 0x10 to 0x12 are stored before their left-hand twins and the
        // exception needs checking in one direction only.
        for (int vk = 0; vk < 256; ++vk) {
            const std::wstring name = OwnKeyName(static_cast<std::uint8_t>(vk), english);
            if (name.empty()) continue;
            // The first key to use a name stays in the map, so a later clash can report both key
            // codes.
            const auto [it, fresh] = seen.emplace(name, vk);
            // A modifier and its left-hand key are one key to a script, as to the system.
            const bool leftTwin = (it->second == 0x10 && vk == 0xA0) || (it->second == 0x11 && vk == 0xA2) ||
                                  (it->second == 0x12 && vk == 0xA4);
            EXPECT_TRUE(fresh || leftTwin) << "keys " << it->second << " and " << vk << " share a name, english=" << english;
        }
    }
}
