#pragma once
// The list editor: one whole item list arranged in a dialog of its own. It works on a copy; OK
// hands the edited list back and the opener puts it in place, so Cancel has nothing to undo.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "core/clsItems.h"
#include "core/program_state.h"
#include "editor/list_editor_rules.h"
#include "win/clsBmpDC.h"
#include "win/foreground.h"
#include "win/modal_dialog.h"
#include "win/win_handles.h"

// What an entry editor is asked by the list editor.
struct ListEntryRequest {
    int list = 0;                     // the list number, 0 … 5
    const clsItems* items = nullptr;  // the working copy as it stands (for the hotkey conflict text)
    // The edited entry, or for adding the line the new one goes in front of (the empty last line
    // appends).
    int index = 0;
    const Item* editing = nullptr;  // the entry as it is; null when adding
    bool opensSubmenu = false;      // the edited entry opens a submenu: the editor shows less
};

// The dialogs that add and edit one entry, handed in by the opener: the item editor for lists 0 to
// 3, the clipboard item editor for 4 and 5. edit returns the entry the user confirmed, nullopt
// when cancelled; any depth prefix of its description is replaced by the line's own depth. Without
// an editor, Add and Edit do nothing.
struct ListEntryEditors {
    std::function<std::optional<Item>(HWND owner, const ListEntryRequest& request)> edit;
};

// The bar's pictures the dialog draws with (null ones are drawn without): the button template
// strip in the bar's colours (168 x 21) for the arrows' faces, and the built-in icon strip with
// its mask for the tool bar.
struct ListEditorPictures {
    HDC templateStrip = nullptr;
    HDC icons = nullptr;
    HDC iconMasks = nullptr;
};

class frmList final : public ModalDialog {
public:
    frmList(const ProgramState& state, ForegroundHistory& foreground, ListEntryEditors editors,
            ListEditorPictures pictures) noexcept;
    ~frmList() override;

    // Takes the edited list at OK, once the dialog is hidden but before its windows are destroyed.
    using AcceptedList = std::function<void(clsItems&& edited)>;

    // Shows the editor of list number list (0 … 5) owned by owner until OK or Cancel: the edited
    // list after OK, nullopt after Cancel, Escape, the close box or a failure. With accepted, OK
    // hands the list to it instead and Show returns nullopt. The state's list is only read.
    std::optional<clsItems> Show(HINSTANCE instance, HWND owner, int list, AcceptedList accepted = {});

    // Largest file "Read from file" reads.
    static constexpr std::uint64_t kMaxFileBytes = 16ull << 20;

protected:
    bool OnInitDialog() override;
    void OnCommand(int id, int code, HWND control) override;
    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

private:
    void Form_Load();
    void Init(int list);
    void FillList();
    // The list box follows the model: the lines of change rewritten, then the whole selection.
    void ShowChange(const LineChange& change);
    void ShowSelection();
    void ReadSelection();
    void lst_Click();
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();
    void cmdAddSep_Click();
    void cmdOK_Click();
    void Cut();
    void Copy();
    void Paste();
    void ReadFromFile();
    void SaveToFile();
    void AddItemsByString(std::wstring_view text);
    void Move(bool up);
    void DepthChange(bool deeper);
    void ArrowAction(int id);
    void Message(std::wstring_view text) const;
    void DrawButton(const DRAWITEMSTRUCT& draw) const;
    void DrawArrowButton(const DRAWITEMSTRUCT& draw, int arrow) const;
    void DrawToolButton(const DRAWITEMSTRUCT& draw, int icon) const;
    void CreateToolTips();
    // The keys the dialog sees before its controls; true when the key was taken.
    bool PreviewKey(const MSG& msg);
    static LRESULT CALLBACK GetMessageHook(int code, WPARAM wp, LPARAM lp) noexcept;

    const ProgramState& m_state;
    ForegroundHistory& m_foreground;
    ListEntryEditors m_editors;
    ListEditorPictures m_pictures;
    int m_list = -1;
    std::optional<ListEditorModel> m_model;
    std::optional<clsItems> m_result;
    AcceptedList m_accepted;
    SurfaceHandle m_faces[2];  // the arrows' normal and pressed faces, 22 x 21
    UniqueBitmap m_arrows[4];  // 16 x 16, black arrows on white: up, down, left, right
    UniqueHook m_keyHook;
    HWND m_tooltip = nullptr;    // owned by the dialog, destroyed with it
    bool m_swallowChar = false;  // the character of a key the dialog took goes nowhere
};
