#include "app/list_editing.h"

#include <optional>
#include <utility>

#include "app/program.h"
#include "bar/frm_buttons.h"
#include "editor/frm_addb.h"
#include "editor/frm_list.h"
#include "input/frm_add_clp.h"

namespace {

// The entry editors the list editor opens for adding and editing: the clipboard item editor for
// the two clipboard lists, the item editor for the others. Each edits the list editor's working
// copy only through what it returns.
ListEntryEditors EntryEditors(Program& program, frmButtons& bar) {
    return {[&program, &bar](HWND owner, const ListEntryRequest& request) -> std::optional<Item> {
        if (request.list == kClipboardList || request.list == kClipboard2List) {
            ClipboardEditRequest clipboard;
            clipboard.list = request.items;
            clipboard.listNumber = request.list;
            clipboard.index = request.index;
            clipboard.edit = request.editing != nullptr;
            clipboard.opensSubmenu = request.opensSubmenu;
            return EditClipboardItem(owner, program.state, program.foreground, clipboard);
        }
        ItemEditorRequest item;
        item.mode = request.editing ? ItemEditorRequest::Mode::Edit : ItemEditorRequest::Mode::Add;
        item.target = ItemEditorRequest::Target::WorkingList;
        item.listNumber = request.list;
        item.list = request.items;
        item.index = request.index;
        item.submenuEntry = request.opensSubmenu;
        const BuiltInIconStrips strips = bar.BuiltInIcons();
        frmAddB dialog(program.state, program.foreground, program.launcher, {strips.icons, strips.masks});
        const std::optional<ItemEditorOutcome> outcome = dialog.Show(GetModuleHandleW(nullptr), owner, item);
        if (!outcome) return std::nullopt;
        return outcome->item;
    }};
}

}  // namespace

void EditList(Program& program, frmButtons& bar, int list) {
    const BuiltInIconStrips strips = bar.BuiltInIcons();
    frmList dialog(program.state, program.foreground, EntryEditors(program, bar),
                   {bar.TemplateStrip(), strips.icons, strips.masks});
    program.WithdrawHotkeys();
    // The list goes in place and the bar follows as soon as the dialog is hidden, ahead of its
    // windows' destruction. The dialog's loop dispatches nothing after OK, so nothing the bar
    // does here can reach the dialog again.
    bool accepted = false;
    dialog.Show(GetModuleHandleW(nullptr), bar.Window(), list, [&](clsItems&& edited) {
        accepted = true;
        program.state.Lists[static_cast<std::size_t>(list)] = std::move(edited);
        program.ListsChanged(ListBit(list));
    });
    if (accepted) return;
    program.RegisterHotkeys();
}
