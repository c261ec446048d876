# The settings benchmark for the Windows build: the stopwatch runs under Wine.
if(WIN32)
  add_executable(bench_settings_probe settings_probe.cpp)
  target_include_directories(bench_settings_probe PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(bench_settings_probe PRIVATE qiko_win)
  target_link_options(bench_settings_probe PRIVATE -static -municode)
  set_target_properties(bench_settings_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
else()
  set(QIKO_WINDOWS_BUILD_DIR "${PROJECT_SOURCE_DIR}/build/windows" CACHE PATH "Windows build holding qiko.exe")
  add_executable(bench_settings_windows settings_wine_bench.cpp)
  target_compile_definitions(bench_settings_windows PRIVATE
    QIKO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    QIKO_WINDOWS_BUILD_DIR="${QIKO_WINDOWS_BUILD_DIR}"
    QIKO_BENCH_BUILD_DIR="${CMAKE_BINARY_DIR}"
  )
endif()
