# Portable files (no Windows header) go to QIKO_PORTABLE_SOURCES, Win32 files to QIKO_WIN32_SOURCES.
list(APPEND QIKO_PORTABLE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/menu_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_menu_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menu_icon_sheet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menu_palette.cpp
)
list(APPEND QIKO_WIN32_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/clsDIPMenu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/item_menus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menu_icons.cpp
)
