#ifndef ZJ_TESTS_APP_SHELL_GLCALLCOUNTER_H
#define ZJ_TESTS_APP_SHELL_GLCALLCOUNTER_H

#include <cstdint>

// GL calls made by this test program so far. GLCallCounter.cpp takes the
// place of the GL library's entry points that the frame path uses and
// forwards each call to the library's own, counting it.
std::uint64_t glCallCount();

#endif // ZJ_TESTS_APP_SHELL_GLCALLCOUNTER_H
