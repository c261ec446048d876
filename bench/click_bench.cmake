# The click and hotkey benchmarks: a click on the real bar, or the button's global hotkey, until its
# program starts, against ExecuteCommand, both under Wine. They share one stopwatch, which starts the
# launch benchmark's target.
if(WIN32)
  # The stopwatch, with the executor itself.
  add_executable(bench_click_probe click_probe.cpp)
  target_include_directories(bench_click_probe PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(bench_click_probe PRIVATE qiko_launch)
  target_link_options(bench_click_probe PRIVATE -static -municode)
  set_target_properties(bench_click_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
else()
  # QIKO_WINDOWS_BUILD_DIR: set by launch_bench.cmake, included first.
  foreach(way click hotkey)
    add_executable(bench_${way} click_bench.cpp)
    target_compile_definitions(bench_${way} PRIVATE
      QIKO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      QIKO_WINDOWS_BUILD_DIR="${QIKO_WINDOWS_BUILD_DIR}"
      QIKO_BENCH_BUILD_DIR="${CMAKE_BINARY_DIR}"
    )
  endforeach()
  target_compile_definitions(bench_hotkey PRIVATE QIKO_BENCH_HOTKEY)
endif()
