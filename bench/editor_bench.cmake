# The item editor benchmark: the editor opening with 1,000 icon files against a minimal program
# loading them, and a redraw of its strip while scrolling, under Wine.
if(WIN32)
  # The stopwatch, with the editor library and the program's resources (its template, icons).
  get_source_file_property(qiko_rc_depends ${CMAKE_BINARY_DIR}/generated/qiko.rc DIRECTORY ${PROJECT_SOURCE_DIR}/src
    OBJECT_DEPENDS)
  set_source_files_properties(${CMAKE_BINARY_DIR}/generated/qiko.rc PROPERTIES OBJECT_DEPENDS "${qiko_rc_depends}")
  add_executable(bench_editor_probe editor_open_probe.cpp ${CMAKE_BINARY_DIR}/generated/qiko.rc)
  target_include_directories(bench_editor_probe PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(bench_editor_probe PRIVATE qiko_editor)
  target_link_options(bench_editor_probe PRIVATE -static -municode)
  set_target_properties(bench_editor_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
else()
  # QIKO_WINDOWS_BUILD_DIR: set by launch_bench.cmake, included first.
  add_executable(bench_editor editor_bench.cpp)
  target_compile_definitions(bench_editor PRIVATE
    QIKO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    QIKO_WINDOWS_BUILD_DIR="${QIKO_WINDOWS_BUILD_DIR}"
    QIKO_BENCH_BUILD_DIR="${CMAKE_BINARY_DIR}"
  )
endif()
