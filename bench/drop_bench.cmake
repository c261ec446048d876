# The drop benchmark: 100 shortcuts dropped on the real bar against drawing their icons alone,
# under Wine.
if(WIN32)
  add_executable(bench_drop_probe drop_probe.cpp)
  target_include_directories(bench_drop_probe PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(bench_drop_probe PRIVATE qiko_bar)
  target_link_options(bench_drop_probe PRIVATE -static -municode)
  set_target_properties(bench_drop_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
else()
  # QIKO_WINDOWS_BUILD_DIR: set by launch_bench.cmake, included first.
  add_executable(bench_drop drop_bench.cpp)
  target_compile_definitions(bench_drop PRIVATE
    QIKO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    QIKO_WINDOWS_BUILD_DIR="${QIKO_WINDOWS_BUILD_DIR}"
    QIKO_BENCH_BUILD_DIR="${CMAKE_BINARY_DIR}"
  )
endif()
