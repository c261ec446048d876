# The one place the product name and version come from.
set(QIKO_PRODUCT_NAME "Zelvorant")
# The program's own title: message boxes carry it, and a second start finds the bar by it.
set(QIKO_PROGRAM_TITLE "Qiko")
# Who makes it, as the about box names it: a name, a mail address and a web address.
set(QIKO_MAKER_NAME "Zelvorant developers")
set(QIKO_MAKER_MAIL "developers@zelvorant.example")
set(QIKO_MAKER_WEB "https://www.zelvorant.example")
# The version resources of both files carry it.
set(QIKO_COPYRIGHT "Copyright © 2026 the Zelvorant authors")
math(EXPR QIKO_VERSION_MAJOR "${PROJECT_VERSION_MAJOR}")
math(EXPR QIKO_VERSION_MINOR "${PROJECT_VERSION_MINOR}")
# The build number is the version's fourth part.
if("${PROJECT_VERSION_TWEAK}" STREQUAL "")
  set(QIKO_VERSION_BUILD 0)
else()
  math(EXPR QIKO_VERSION_BUILD "${PROJECT_VERSION_TWEAK}")
endif()
set(QIKO_VERSION_STRING "${QIKO_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${CMAKE_BINARY_DIR}/generated/version.h @ONLY)
include_directories(${CMAKE_BINARY_DIR}/generated)
