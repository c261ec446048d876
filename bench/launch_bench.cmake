# The launch benchmark: the executor's start of a program against CreateProcessW, both under Wine.
if(WIN32)
  # The stopwatch, with the executor itself.
  add_executable(bench_launch_probe launch_probe.cpp)
  target_include_directories(bench_launch_probe PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(bench_launch_probe PRIVATE qiko_launch)
  target_link_options(bench_launch_probe PRIVATE -static -municode)
  set_target_properties(bench_launch_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  # The started program: no C runtime, so its entry point is the first of its code that runs.
  add_executable(bench_launch_target launch_target.cpp)
  target_compile_definitions(bench_launch_target PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
  target_compile_options(bench_launch_target PRIVATE -fno-exceptions -fno-rtti -fno-stack-protector -fno-asynchronous-unwind-tables)
  # 32-bit C names carry a leading underscore.
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(QIKO_LAUNCH_TARGET_ENTRY _LaunchTargetEntry)
  else()
    set(QIKO_LAUNCH_TARGET_ENTRY LaunchTargetEntry)
  endif()
  target_link_options(bench_launch_target PRIVATE -nostdlib -nostartfiles -Wl,-e,${QIKO_LAUNCH_TARGET_ENTRY}
    -Wl,--subsystem,windows)
  target_link_libraries(bench_launch_target PRIVATE kernel32)
  set_target_properties(bench_launch_target PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
else()
  set(QIKO_WINDOWS_BUILD_DIR "${PROJECT_SOURCE_DIR}/build/windows" CACHE PATH "Windows build holding qiko.exe")
  add_executable(bench_launch launch_bench.cpp)
  target_compile_definitions(bench_launch PRIVATE
    QIKO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    QIKO_WINDOWS_BUILD_DIR="${QIKO_WINDOWS_BUILD_DIR}"
    QIKO_BENCH_BUILD_DIR="${CMAKE_BINARY_DIR}"
  )
endif()
