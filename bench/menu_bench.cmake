# The menu benchmarks: the main menu of the real bar opening against a plain popup menu, the
# menu icons taken from their cache image against a plain load of that file, and the main menu
# built with ten times the entries, all under Wine.
if(WIN32)
  # The menu-open stopwatch, and the baseline program it presses on.
  add_executable(bench_menu_probe menu_open_probe.cpp)
  target_compile_definitions(bench_menu_probe PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
  target_include_directories(bench_menu_probe PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(bench_menu_probe PRIVATE user32 gdi32 winmm)
  target_link_options(bench_menu_probe PRIVATE -static -municode)
  set_target_properties(bench_menu_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  add_executable(bench_menu_plain WIN32 menu_plain.cpp)
  target_compile_definitions(bench_menu_plain PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
  target_include_directories(bench_menu_plain PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(bench_menu_plain PRIVATE user32 gdi32)
  target_link_options(bench_menu_plain PRIVATE -static -municode)
  set_target_properties(bench_menu_plain PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  # The icon-cache stopwatch, with the menus library itself.
  add_executable(bench_menu_icons_probe menu_icons_probe.cpp)
  target_include_directories(bench_menu_icons_probe PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(bench_menu_icons_probe PRIVATE qiko_menus)
  target_link_options(bench_menu_icons_probe PRIVATE -static -municode)
  set_target_properties(bench_menu_icons_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  # The menu-build stopwatch, with the menus library itself.
  add_executable(bench_menu_build_probe menu_build_probe.cpp)
  target_include_directories(bench_menu_build_probe PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(bench_menu_build_probe PRIVATE qiko_menus)
  target_link_options(bench_menu_build_probe PRIVATE -static -municode)
  set_target_properties(bench_menu_build_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
else()
  # QIKO_WINDOWS_BUILD_DIR: set by launch_bench.cmake, included first.
  foreach(name menu_open menu_icons menu_build)
    add_executable(bench_${name} ${name}_bench.cpp)
    target_compile_definitions(bench_${name} PRIVATE
      QIKO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      QIKO_WINDOWS_BUILD_DIR="${QIKO_WINDOWS_BUILD_DIR}"
      QIKO_BENCH_BUILD_DIR="${CMAKE_BINARY_DIR}"
    )
  endforeach()
endif()
