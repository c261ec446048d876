#pragma once
// The clipboard item editor: one entry of a clipboard menu, with its description, text, paste
// mode and hotkey. It changes nothing of its caller's; it returns the entry for the caller to
// put in place.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "core/clsItems.h"
#include "core/lists.h"
#include "core/program_state.h"
#include "input/clipboard_item_rules.h"
#include "input/hotkey_field.h"
#include "win/foreground.h"
#include "win/modal_dialog.h"

// What the list editor hands the clipboard item editor.
struct ClipboardEditRequest {
    // The list editor's working copy of the clipboard list it shows (it must outlive the
    // dialog), and that list's number (kClipboardList or kClipboard2List): the hotkey's conflict
    // label looks there instead of at the stored list.
    const clsItems* list = nullptr;
    std::int32_t listNumber = kClipboardList;
    // The list editor's current line. Editing: the entry edited. Adding: the entry the new one
    // goes in front of, whose depth it takes; the list's count (or any index past its end) adds at
    // the end, at the top level.
    std::int32_t index = 0;
    bool edit = false;
    // Editing: the entry opens a submenu, so the dialog shows only its description and hotkey;
    // its text is kept as it was.
    bool opensSubmenu = false;
};

class frmAddClp final : public ModalDialog {
public:
    frmAddClp(const ProgramState& state, ForegroundHistory& foreground,
              const ClipboardEditRequest& request) noexcept
        : m_state(state), m_foreground(foreground), m_request(request) {}

    // Shows the dialog owned by owner until OK or Cancel; the entry OK made.
    std::optional<::Item> Show(HINSTANCE instance, HWND owner);

protected:
    bool OnInitDialog() override;
    void OnCommand(int id, int code, HWND control) override;
    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

private:
    void Form_Load();
    void Form_Activate();
    void FillForm();
    void ShowFields(const ClipboardFields& fields);
    ClipboardFields ReadFields() const;
    void MakeRootItemDlg();
    void chkAutoPaste_Click();
    void optPasteType_Click();
    void InsertKey();
    std::wstring HotkeyConflictOf(std::int32_t value) const;
    void cmdHelp_Click() const;
    void cmdOK_Click();
    bool TextFits();

    const ProgramState& m_state;
    ForegroundHistory& m_foreground;
    ClipboardEditRequest m_request;
    HWND m_owner = nullptr;
    HotkeyField m_hotkey;
    std::wstring m_depthPrefix;
    bool m_textShown = true;
    std::optional<::Item> m_result;
};

// Opens the clipboard item editor owned by owner (the list editor), for a new entry or the one at
// request.index. Returns the entry OK made, its description carrying its depth prefix: the caller
// inserts a new one at request.index (in front of the current line) or puts an edited one in the
// place of the old, and shows its line. None after Cancel or the close box, and when there is no
// list, or no entry at the index to edit. The caller withdraws the program's hotkeys meanwhile.
std::optional<Item> EditClipboardItem(HWND owner, const ProgramState& state, ForegroundHistory& foreground,
                                      const ClipboardEditRequest& request);
