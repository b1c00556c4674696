# The loopback test server is built on the compiled cpp-httplib, whose
# library and defines (which change its structures' layout) come from its
# pkg-config file. Included wherever zj_testserver is needed; when the test
# kit did not make zj_testserver (tests switched off, as in a benchmark
# build), it is made here from the same sources.
if(NOT TARGET PkgConfig::ZJ_CPPHTTPLIB)
  pkg_check_modules(ZJ_CPPHTTPLIB REQUIRED IMPORTED_TARGET GLOBAL cpp-httplib)
endif()
if(NOT TARGET zj_testserver)
  if(NOT TARGET PkgConfig::ZJ_JSONCPP)
    pkg_check_modules(ZJ_JSONCPP REQUIRED IMPORTED_TARGET GLOBAL jsoncpp)
  endif()
  file(GLOB zj_testserver_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/TestServer*.cpp)
  add_library(zj_testserver STATIC ${zj_testserver_srcs})
  target_include_directories(zj_testserver PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(zj_testserver PUBLIC Threads::Threads PkgConfig::ZJ_JSONCPP)
endif()
get_property(zj_testserver_httplib GLOBAL PROPERTY ZJ_TESTSERVER_HTTPLIB_LINKED)
if(NOT zj_testserver_httplib)
  target_link_libraries(zj_testserver PUBLIC PkgConfig::ZJ_CPPHTTPLIB)
  # Fixtures are found without ZJ_TEST_FIXTURES too (a test binary run by hand).
  target_compile_definitions(zj_testserver PRIVATE
    ZJ_TEST_FIXTURES_DEFAULT="${PROJECT_SOURCE_DIR}/tests/fixtures")
  set_property(GLOBAL PROPERTY ZJ_TESTSERVER_HTTPLIB_LINKED TRUE)
endif()
