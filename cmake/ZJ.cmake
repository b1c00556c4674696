# Helpers shared by every folder's CMakeLists.txt.

# The bundle: fonts copied at configure time (cmake/ZJFonts.cmake), images
# drawn at build time (target zj_images, scripts/imagegen/).
set(ZJ_RESOURCES_DIR "${PROJECT_SOURCE_DIR}/resources")

# Programs are linked with LLVM's linker when the compiler can use it: the
# sanitized test programs are large, and it links them in a third of the time
# GNU ld takes (scripts/setup installs it; without it GNU ld links).
option(ZJ_USE_LLD "Link with lld when it is installed" ON)
if(ZJ_USE_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld ZJ_LINKER_LLD)
  if(ZJ_LINKER_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# Precompiled headers. The standard library headers nearly every library
# source starts with are compiled once per tree (zj_pch_library) and taken
# from there by every zj_library target; the test programs do the same with
# GoogleTest's header (zj_pch_test, tests/CMakeLists.txt). GCC takes a
# precompiled header only where the compile's options, -O level and the
# macros it was made with match, so each is made beside the targets that use
# it, with no definitions of their own (extra ones in a target are harmless).
# ccache caches these compiles only with sloppiness pch_defines,time_macros.
option(ZJ_PRECOMPILE_HEADERS "Compile the headers every library and test starts with once per tree" ON)
if(ZJ_PRECOMPILE_HEADERS)
  add_library(zj_pch_library OBJECT ${PROJECT_SOURCE_DIR}/cmake/ZJPrecompiled.cpp)
  target_precompile_headers(zj_pch_library PRIVATE
    <algorithm> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <functional> <map> <memory> <set> <string>
    <utility> <vector>)
endif()

# zj_precompiled(<target> <host>)
# The target's C++ sources start with the headers precompiled in host.
function(zj_precompiled target host)
  if(ZJ_PRECOMPILE_HEADERS AND TARGET ${host})
    target_precompile_headers(${target} REUSE_FROM ${host})
  endif()
endfunction()

# zj_library(<target> [ROOMS <folders...>] [DEPS <targets...>])
# A static library from every .cpp (and .c) in the calling folder and in
# each of its ROOMS, subfolders that sort a large folder's units by kind.
function(zj_library target)
  cmake_parse_arguments(ARG "" "" "ROOMS;DEPS" ${ARGN})
  set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(room ${ARG_ROOMS})
    list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${room}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${room}/*.c)
  endforeach()
  file(GLOB srcs CONFIGURE_DEPENDS ${patterns})
  if(NOT srcs)
    message(STATUS "${target}: no sources yet, skipped")
    return()
  endif()
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  zj_precompiled(${target} zj_pch_library)
endfunction()

# The test programs' own sources are compiled without UBSan's checks in a
# sanitized tree, keeping ASan: most of a test's compile time went to
# instrumenting its own assertion code (GoogleTest's macros and matchers
# expand to many checked calls and casts), and the checks there find nothing
# the tests are for. What they test (CAKit, the app's libraries) and the
# shared test kit (tests/support) keep both, and the programs link both
# runtimes, so undefined behaviour in the code under test still fails the
# test. zj_pch_test is compiled with the same options, or GCC would not take
# its precompiled header.
set(ZJ_TEST_SOURCE_OPTIONS)
if(ZJ_SANITIZE)
  set(ZJ_TEST_SOURCE_OPTIONS -fno-sanitize=undefined)
endif()

# zj_test(<target> [ROOMS <folders...>] [DEPS <targets...>] [ENV <VAR=value...>])
# One test program from every .cpp in the calling folder and in its ROOMS (as
# for zj_library); each GoogleTest suite becomes one CTest test named
# <target>.<suite>, whose tests run in one process (cmake/ZJTestSuites.cmake
# lists them after each link). Each suite writes its GoogleTest report to
# <build>/test-reports/.
set(ZJ_SUITE_TIMEOUT 1800 CACHE STRING "Seconds a test suite may run before CTest stops it as hung")
function(zj_test target)
  cmake_parse_arguments(ARG "" "" "ROOMS;DEPS;ENV" ${ARGN})
  set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(room ${ARG_ROOMS})
    list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${room}/*.cpp)
  endforeach()
  file(GLOB srcs CONFIGURE_DEPENDS ${patterns})
  if(NOT srcs)
    message(STATUS "${target}: no sources yet, skipped")
    return()
  endif()
  add_executable(${target} ${srcs})
  target_compile_options(${target} PRIVATE ${ZJ_TEST_SOURCE_OPTIONS})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  zj_precompiled(${target} zj_pch_test)
  # Tests read the bundle (ZJ_BUNDLE_DIR): its images come first.
  add_dependencies(${target} zj_images)

  set(suites_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(props_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_properties.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D EXE=$<TARGET_FILE:${target}> -D OUT=${suites_file} -D PREFIX=${target}
            -D WORKDIR=${CMAKE_CURRENT_BINARY_DIR} -D XMLDIR=${CMAKE_BINARY_DIR}/test-reports
            -D TIMEOUT=${ZJ_SUITE_TIMEOUT} -D PROPS=${props_file}
            -P ${PROJECT_SOURCE_DIR}/cmake/ZJTestSuites.cmake
    BYPRODUCTS ${suites_file}
    VERBATIM)
  # The environment is a list: set it on the listed tests from a file of its
  # own, which the suites file includes after defining them.
  set(env ${ZJ_TEST_ENV} ${ARG_ENV})
  file(WRITE ${props_file}
    "if(ZJ_SUITE_TESTS)\n"
    "  set_tests_properties(\${ZJ_SUITE_TESTS} PROPERTIES ENVIRONMENT \"${env}\")\n"
    "endif()\n")
  file(WRITE ${include_file}
    "if(EXISTS \"${suites_file}\")\n"
    "  include(\"${suites_file}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# zj_bench(<target> [DEPS <targets...>])
function(zj_bench target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  # <target>.cpp and its parts <target>_*.cpp (bench_text must not take in
  # bench_textinput.cpp, a program of its own).
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${target}.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/${target}_*.cpp)
  add_executable(${target} ${srcs})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  add_dependencies(${target} zj_images)
endfunction()

# zj_bundle(<executable>)
# The executable finds its bundle as resources/ beside itself: a link to the
# source tree's resources/ folder, made after each link of the program, and
# the images drawn before it.
function(zj_bundle target)
  add_dependencies(${target} zj_images)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E create_symlink ${ZJ_RESOURCES_DIR} $<TARGET_FILE_DIR:${target}>/resources
    VERBATIM)
endfunction()
