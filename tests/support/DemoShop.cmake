# The demo shop as a library (zj_demoshoplib): the shop over the test server
# (DemoShop), its catalogue and member, its labelled pictures (Demo*.cpp).
# Included by this folder's CMakeLists.txt and, in a tree built without the
# tests, by bench/ (after TestServer.cmake).
if(NOT TARGET zj_demoshoplib)
  find_package(PNG REQUIRED)
  find_package(Freetype REQUIRED)
  file(GLOB zj_demoshop_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/Demo*.cpp)
  add_library(zj_demoshoplib STATIC ${zj_demoshop_srcs})
  target_include_directories(zj_demoshoplib PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(zj_demoshoplib PUBLIC zj_testserver app_common PNG::PNG Freetype::Freetype)
  # The labels of the catalogue's pictures are drawn in the bundle's font.
  target_compile_definitions(zj_demoshoplib PRIVATE
    ZJ_DEMOSHOP_FONT_DEFAULT="${ZJ_RESOURCES_DIR}/fonts/Regular.ttf")
endif()
