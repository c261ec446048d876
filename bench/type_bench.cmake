# The typing benchmark: a clipboard item's text typed by the real bar into another program's edit
# box, against the same text pasted by the bar and posted straight into the box, all under Wine.
if(WIN32)
  # The stopwatch.
  add_executable(bench_type_probe type_probe.cpp)
  target_compile_definitions(bench_type_probe PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
  target_include_directories(bench_type_probe PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests/windows/input)
  target_link_libraries(bench_type_probe PRIVATE user32 winmm)
  target_link_options(bench_type_probe PRIVATE -static -municode)
  set_target_properties(bench_type_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  # The input tests' form, built here too so that the benchmark needs no test build.
  add_executable(bench_type_target ${PROJECT_SOURCE_DIR}/tests/windows/input/input_target.cpp)
  target_compile_definitions(bench_type_target PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
  target_link_options(bench_type_target PRIVATE -static -municode)
  set_target_properties(bench_type_target PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
else()
  # QIKO_WINDOWS_BUILD_DIR: set by launch_bench.cmake, included first.
  add_executable(bench_type type_bench.cpp)
  target_compile_definitions(bench_type PRIVATE
    QIKO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    QIKO_WINDOWS_BUILD_DIR="${QIKO_WINDOWS_BUILD_DIR}"
    QIKO_BENCH_BUILD_DIR="${CMAKE_BINARY_DIR}"
  )
endif()
