list(APPEND QIKO_PORTABLE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/program_switches.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frm_options_rules.cpp
)
list(APPEND QIKO_WIN32_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/program_start.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_menu_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_transfer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shutdown.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell_hook.cpp
  ${CMAKE_CURRENT_LIST_DIR}/idle_wait.cpp
  ${CMAKE_CURRENT_LIST_DIR}/autostart.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frm_options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/startup_shortcut.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frm_about.cpp
  ${CMAKE_CURRENT_LIST_DIR}/list_editing.cpp
)
