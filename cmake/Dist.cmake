# The release archive of this build: build/dist/zelvorant-<version>-<x64|x86>.zip holding one
# folder with the program, the library, the help pages, the pictures' licence and a read-me.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(QIKO_DIST_ARCH x86)
else()
  set(QIKO_DIST_ARCH x64)
endif()
set(QIKO_DIST_DIR "${PROJECT_SOURCE_DIR}/build/dist" CACHE PATH "Where the release archives are left")
foreach(arch x64 x86)
  set(QIKO_DIST_ZIP_${arch} "${QIKO_DIST_DIR}/zelvorant-${QIKO_VERSION_STRING}-${arch}.zip")
endforeach()
set(QIKO_DIST_NAME "zelvorant-${QIKO_VERSION_STRING}-${QIKO_DIST_ARCH}")
set(QIKO_DIST_ZIP "${QIKO_DIST_ZIP_${QIKO_DIST_ARCH}}")
# Only a release build packs; the test build reads the names to check the archive.
if(NOT CMAKE_BUILD_TYPE STREQUAL "Release")
  return()
endif()
configure_file(${PROJECT_SOURCE_DIR}/res/dist/README.txt.in ${CMAKE_BINARY_DIR}/generated/README.txt @ONLY)

file(GLOB_RECURSE qiko_dist_help CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/help/*)
add_custom_command(OUTPUT ${QIKO_DIST_ZIP}
  COMMAND ${CMAKE_COMMAND}
    -DSTAGE=${CMAKE_BINARY_DIR}/dist-stage -DNAME=${QIKO_DIST_NAME} -DZIP=${QIKO_DIST_ZIP}
    -DEXE=$<TARGET_FILE:qiko> -DDLL=$<TARGET_FILE:Qiko> -DHELP=${CMAKE_BINARY_DIR}/help
    -DREADME=${CMAKE_BINARY_DIR}/generated/README.txt
    -DLICENCE=${PROJECT_SOURCE_DIR}/res/bitmaps/LICENCE.txt
    -P ${PROJECT_SOURCE_DIR}/cmake/DistPack.cmake
  DEPENDS qiko Qiko qiko_help ${qiko_dist_help} ${CMAKE_BINARY_DIR}/generated/README.txt
    ${PROJECT_SOURCE_DIR}/res/bitmaps/LICENCE.txt ${PROJECT_SOURCE_DIR}/cmake/DistPack.cmake
  COMMENT "${QIKO_DIST_ZIP}" VERBATIM)
add_custom_target(dist DEPENDS ${QIKO_DIST_ZIP})
