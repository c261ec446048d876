# Portable files (no Windows header) go to QIKO_PORTABLE_SOURCES, Win32 files to QIKO_WIN32_SOURCES.
list(APPEND QIKO_PORTABLE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/geometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/template_strip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/show_hide_steps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mouse_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drag_rules.cpp
)
list(APPEND QIKO_WIN32_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/timer_procs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frm_buttons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frm_buttons_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frm_buttons_pictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frm_buttons_show_hide.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frm_buttons_mouse.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frm_buttons_popups.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frm_buttons_drag.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bar_tooltip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bar_stacking.cpp
)
