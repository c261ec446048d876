# Portable files (no Windows header) go to QIKO_PORTABLE_SOURCES, Win32 files to QIKO_WIN32_SOURCES.
list(APPEND QIKO_PORTABLE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/keystroke_script.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hotkey_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hotkey_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/paste_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/clipboard_item_rules.cpp
)
list(APPEND QIKO_WIN32_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/system_key_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/paste.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hotkeys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hotkey_dlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hotkey_field.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frm_add_clp.cpp
)
