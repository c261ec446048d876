# The list-editor benchmark: the editor opened on 10,000 buttons against a minimal list box of
# the same lines, and its OK after a block move against a plain settings save, all under Wine.
if(WIN32)
  add_executable(bench_list_editor_probe list_editor_probe.cpp $<TARGET_OBJECTS:qiko_dialog_resources>)
  target_include_directories(bench_list_editor_probe PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(bench_list_editor_probe PRIVATE qiko_editor)
  target_link_options(bench_list_editor_probe PRIVATE -static -municode)
  set_target_properties(bench_list_editor_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
else()
  # QIKO_WINDOWS_BUILD_DIR: set by launch_bench.cmake, included first.
  add_executable(bench_list_editor list_editor_bench.cpp)
  target_compile_definitions(bench_list_editor PRIVATE
    QIKO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    QIKO_WINDOWS_BUILD_DIR="${QIKO_WINDOWS_BUILD_DIR}"
    QIKO_BENCH_BUILD_DIR="${CMAKE_BINARY_DIR}"
  )
endif()
