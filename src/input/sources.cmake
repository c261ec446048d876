# Portable files (no Windows header) go to QIKO_PORTABLE_SOURCES, Win32 files to QIKO_WIN32_SOURCES.
list(APPEND QIKO_PORTABLE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/keystroke_script.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hotkey_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/paste_rules.cpp
)
