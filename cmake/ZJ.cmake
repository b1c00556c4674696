# Helpers shared by every folder's CMakeLists.txt.

# The bundle: fonts copied at configure time (cmake/ZJFonts.cmake), images
# drawn at build time (target zj_images, scripts/imagegen/).
set(ZJ_RESOURCES_DIR "${PROJECT_SOURCE_DIR}/resources")

# zj_library(<target> [DEPS <targets...>])
# A static library from every .cpp (and .c) in the calling folder.
function(zj_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(NOT srcs)
    message(STATUS "${target}: no sources yet, skipped")
    return()
  endif()
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

# zj_test(<target> [DEPS <targets...>] [ENV <VAR=value...>])
# One test program from every .cpp in the calling folder; each GoogleTest
# case becomes one CTest test.
function(zj_test target)
  cmake_parse_arguments(ARG "" "" "DEPS;ENV" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    message(STATUS "${target}: no sources yet, skipped")
    return()
  endif()
  add_executable(${target} ${srcs})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  # Tests read the bundle (ZJ_BUNDLE_DIR): its images come first.
  add_dependencies(${target} zj_images)
  gtest_discover_tests(${target}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 120)
  # The environment is a list, and a list does not survive being passed
  # through gtest_discover_tests' PROPERTIES (only its first entry would
  # arrive). Set it on the discovered tests from an include file that CTest
  # reads after the discovered list.
  set(env ${ZJ_TEST_ENV} ${ARG_ENV})
  set(props_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_properties.cmake)
  file(WRITE ${props_file}
    "if(${target}_TESTS)\n"
    "  set_tests_properties(\${${target}_TESTS} PROPERTIES ENVIRONMENT \"${env}\" TIMEOUT 300)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${props_file})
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
