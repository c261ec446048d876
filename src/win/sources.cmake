# Win32 building blocks under every subsystem.
list(APPEND QIKO_WIN32_SOURCES ${CMAKE_CURRENT_LIST_DIR}/system_library.cpp)
