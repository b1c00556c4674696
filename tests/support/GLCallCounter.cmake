# The GL call counter (GLCallCounter.cpp). Its definitions take the place of
# the GL library's entry points in the program that links it, so it is an
# object library: linked in whole, whatever the link order. Included by the
# tests and the benchmarks that count GL calls; made once per tree.
if(NOT TARGET zj_glcounter)
  add_library(zj_glcounter OBJECT ${CMAKE_CURRENT_LIST_DIR}/GLCallCounter.cpp)
  target_include_directories(zj_glcounter PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(zj_glcounter PUBLIC ${CMAKE_DL_LIBS})
endif()
