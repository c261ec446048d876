# The editors: the dialogs that edit items, and the run dialog.
list(APPEND QIKO_PORTABLE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/list_editor_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/item_editor_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/icon_chooser_rules.cpp
)
list(APPEND QIKO_WIN32_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/browse_program.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frm_exec.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frm_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/icon_chooser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frm_addb.cpp
)
