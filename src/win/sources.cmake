# The Win32 platform: knows no feature of the bar.
list(APPEND QIKO_PORTABLE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/recent_foreground.cpp
  ${CMAKE_CURRENT_LIST_DIR}/timer_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/process_match.cpp
)
list(APPEND QIKO_WIN32_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/system_library.cpp
  ${CMAKE_CURRENT_LIST_DIR}/process_settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/legacy_registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_win.cpp
  ${CMAKE_CURRENT_LIST_DIR}/win_file_system.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dib_file_win.cpp
  ${CMAKE_CURRENT_LIST_DIR}/message_box.cpp
  ${CMAKE_CURRENT_LIST_DIR}/do_events.cpp
  ${CMAKE_CURRENT_LIST_DIR}/system_version.cpp
  ${CMAKE_CURRENT_LIST_DIR}/foreground.cpp
  ${CMAKE_CURRENT_LIST_DIR}/clsBmpDC.cpp
  ${CMAKE_CURRENT_LIST_DIR}/clsCallBackTimer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gdi_draw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dpi.cpp
  ${CMAKE_CURRENT_LIST_DIR}/monitors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scaled_picture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tooltip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edit_completion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_utils.cpp
  ${CMAKE_CURRENT_LIST_DIR}/processes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell_links.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ole_session.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/builtin_strips.cpp
  ${CMAKE_CURRENT_LIST_DIR}/clipboard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input_send.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modal_dialog.cpp
)
