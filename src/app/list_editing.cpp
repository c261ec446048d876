#include "app/list_editing.h"

#include <optional>
#include <utility>

#include "app/program.h"
#include "bar/frm_buttons.h"
#include "editor/frm_list.h"

namespace {

// The entry editors the list editor opens for adding and editing. The item editor (lists 0 to 3)
// and the clipboard item editor (lists 4 and 5) are not part of the program yet: without them the
// list editor's Add and Edit stay disabled.
ListEntryEditors EntryEditors(Program& program) {
    (void)program;
    return {};
}

}  // namespace

void EditList(Program& program, frmButtons& bar, int list) {
    const BuiltInIconStrips strips = bar.BuiltInIcons();
    frmList dialog(program.state, program.foreground, EntryEditors(program),
                   {bar.TemplateStrip(), strips.icons, strips.masks});
    program.WithdrawHotkeys();
    std::optional<clsItems> edited = dialog.Show(GetModuleHandleW(nullptr), bar.Window(), list);
    if (!edited) {
        program.RegisterHotkeys();
        return;
    }
    program.state.Lists[static_cast<std::size_t>(list)] = std::move(*edited);
    program.ListsChanged(ListBit(list));
}
