#ifndef ZJ_TESTS_SUPPORT_GLCALLCOUNTER_H
#define ZJ_TESTS_SUPPORT_GLCALLCOUNTER_H

#include <cstdint>

// GL calls made by this program so far. GLCallCounter.cpp takes the place of
// the GL library's entry points that the frame path uses (for every call made
// from the program that links it, the framework's static libraries included)
// and forwards each call to the library's own, counting it. Linked by the
// tests and benchmarks that count GL calls (GLCallCounter.cmake).
std::uint64_t glCallCount();

#endif // ZJ_TESTS_SUPPORT_GLCALLCOUNTER_H
