list(APPEND QIKO_PORTABLE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/path_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/execute_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/icon_store_rules.cpp
)
list(APPEND QIKO_WIN32_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/path_rules_win.cpp
  ${CMAKE_CURRENT_LIST_DIR}/execute.cpp
  ${CMAKE_CURRENT_LIST_DIR}/help_page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/icon_store.cpp
)
