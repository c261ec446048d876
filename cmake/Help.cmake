# The help pages lie in help/ beside the program: the Windows build copies them next to qiko.exe,
# and the native test run checks them (tools/help_check.py) and the checker itself.
set(QIKO_HELP_DIR ${PROJECT_SOURCE_DIR}/help)

if(WIN32)
  file(GLOB_RECURSE qiko_help_sources CONFIGURE_DEPENDS RELATIVE ${QIKO_HELP_DIR}
    ${QIKO_HELP_DIR}/*.html ${QIKO_HELP_DIR}/*.css)
  set(qiko_help_outputs)
  foreach(rel ${qiko_help_sources})
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/help/${rel}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${QIKO_HELP_DIR}/${rel} ${CMAKE_BINARY_DIR}/help/${rel}
      DEPENDS ${QIKO_HELP_DIR}/${rel}
      COMMENT "help/${rel}" VERBATIM)
    list(APPEND qiko_help_outputs ${CMAKE_BINARY_DIR}/help/${rel})
  endforeach()
  add_custom_target(qiko_help ALL DEPENDS ${qiko_help_outputs})
endif()

if(QIKO_TESTS AND NOT WIN32)
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_FOUND)
    add_test(NAME native.help.pages
      COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/help_check.py ${QIKO_HELP_DIR}
        ${PROJECT_SOURCE_DIR}/src/core/help_topics.cpp)
    add_test(NAME native.help.check_tool
      COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/help/help_check_test.py)
    set_tests_properties(native.help.pages native.help.check_tool PROPERTIES LABELS native)
  endif()
endif()
