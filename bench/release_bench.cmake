# Sizes of the release files and the private memory of the release program against the minimal
# Win32 program of the same release build, under Wine; needs the release build (make bench).
if(NOT WIN32)
  set(QIKO_RELEASE_BUILD_DIR "${PROJECT_SOURCE_DIR}/build/release-x64" CACHE PATH "Release build holding qiko.exe")
  add_executable(bench_release release_bench.cpp)
  target_compile_definitions(bench_release PRIVATE
    QIKO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    QIKO_RELEASE_BUILD_DIR="${QIKO_RELEASE_BUILD_DIR}"
    QIKO_BENCH_BUILD_DIR="${CMAKE_BINARY_DIR}"
  )
endif()
