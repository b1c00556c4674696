# Lists the GoogleTest suites of a test program and writes one CTest test per
# suite: the suite's tests run one after the other in one process of the
# program, which each of them would otherwise start anew (a sanitized
# program's start, its GL context and fonts cost more than most tests).
# Suites still run side by side, one per core. Run after each link of the
# program:
#   cmake -D EXE=<program> -D OUT=<file> -D PREFIX=<name> -D WORKDIR=<dir>
#         -D XMLDIR=<dir> -D TIMEOUT=<seconds> -D PROPS=<file> -P ZJTestSuites.cmake
# Each test writes its GoogleTest report to XMLDIR/<prefix>.<suite>.xml,
# from which scripts/test reads the time of every single test.

execute_process(
  COMMAND "${EXE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKDIR}"
  TIMEOUT 300
  OUTPUT_VARIABLE listing
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${result}):\n${listing}")
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
foreach(line IN LISTS lines)
  # A suite line: "Suite." or "Prefix/Suite.  # TypeParam = ...", flush left.
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    list(APPEND suites "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(REMOVE_DUPLICATES suites)

set(script "")
set(names)
foreach(suite IN LISTS suites)
  set(name "${PREFIX}.${suite}")
  string(REPLACE "/" "_" file "${name}")
  string(APPEND script
    "add_test([==[${name}]==] [==[${EXE}]==] [==[--gtest_filter=${suite}.*]==]"
    " [==[--gtest_output=xml:${XMLDIR}/${file}.xml]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==]"
    " TIMEOUT ${TIMEOUT})\n")
  list(APPEND names "${name}")
endforeach()
# The program's environment, set on every one of its tests (PROPS sets it
# from the list the CMake code made).
string(APPEND script "set(ZJ_SUITE_TESTS [==[${names}]==])\ninclude([==[${PROPS}]==])\n")
file(WRITE "${OUT}" "${script}")
