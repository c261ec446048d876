list(APPEND QIKO_PORTABLE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/path_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/execute_rules.cpp
)
list(APPEND QIKO_WIN32_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/command_line_win.cpp
  ${CMAKE_CURRENT_LIST_DIR}/execute.cpp
)
