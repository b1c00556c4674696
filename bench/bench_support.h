#ifndef ZJ_BENCH_BENCH_SUPPORT_H
#define ZJ_BENCH_BENCH_SUPPORT_H

// Shared by the benchmarks that draw frames of the application on the
// headless surface: the virtual clock the frames run on, the GL view host
// over the surface and an application host that ignores its settings; and
// by the memory benchmarks: the process's resident size and goods pictures
// to serve.

#include <sys/time.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAGL.h"
#include "CAKit/platform/linux/CAHeadlessSurface.h"

namespace BenchKit {

// The virtual time in microseconds; a benchmark advances it a frame at a
// time and hands virtualTimeOfDay to CAApplication::setTimeSource.
inline std::int64_t s_nowMicros = 1000000;

inline int virtualTimeOfDay(struct timeval* now)
{
    now->tv_sec = static_cast<time_t>(s_nowMicros / 1000000);
    now->tv_usec = static_cast<suseconds_t>(s_nowMicros % 1000000);
    return 0;
}

// The application's GL view over a headless surface of the design size;
// counts the frames it presents.
class BenchGLView : public CAKit::CAGLViewHost
{
public:
    BenchGLView(CAKit::CAHeadlessSurface* surface, float designWidth, float designHeight)
        : m_pSurface(surface)
        , m_designSize(designWidth, designHeight)
    {
    }
    CAKit::DExtent getDesignSize() override { return m_designSize; }
    void applyViewport(float x, float y, float w, float h) override
    {
        glViewport(static_cast<GLint>(x), static_cast<GLint>(y), static_cast<GLsizei>(w), static_cast<GLsizei>(h));
    }
    void checkContext() override
    {
        if (!m_pSurface->isCurrent())
        {
            m_pSurface->makeCurrent();
        }
    }
    void swapBuffers() override
    {
        ++swaps;
        m_pSurface->present();
    }
    void end() override {}

    std::uint64_t swaps = 0;

private:
    CAKit::CAHeadlessSurface* m_pSurface;
    CAKit::DExtent m_designSize;
};

class BenchHost : public CAKit::CAApplicationHost
{
public:
    void setAnimationInterval(double) override {}
    void setStatusBarStyle(int) override {}
};

// The process's resident set size, in MB.
inline double residentMB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.compare(0, 6, "VmRSS:") == 0)
        {
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
        }
    }
    return 0.0;
}

// A goods picture as JPEG bytes: gradients and noise, so the file is of a
// usual size. Encoded with libjpeg directly, so that making it leaves no
// image or texture of the framework behind.
inline std::string goodsJpeg(int side, int seed)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(side) * side * 3);
    unsigned noise = 12345u + static_cast<unsigned>(seed) * 7919u;
    for (int y = 0; y < side; ++y)
    {
        for (int x = 0; x < side; ++x)
        {
            noise = noise * 1103515245u + 12345u;
            unsigned char* px = &pixels[(static_cast<size_t>(y) * side + x) * 3];
            px[0] = static_cast<unsigned char>((x * 255 / side + seed * 5 + ((noise >> 16) & 15)) & 0xFF);
            px[1] = static_cast<unsigned char>(y * 255 / side);
            px[2] = static_cast<unsigned char>(((x + y) * 128 / side + seed * 11) & 0xFF);
        }
    }
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&cinfo, &out, &outSize);
    cinfo.image_width = static_cast<JDIMENSION>(side);
    cinfo.image_height = static_cast<JDIMENSION>(side);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 85, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height)
    {
        JSAMPROW row = &pixels[static_cast<size_t>(cinfo.next_scanline) * side * 3];
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string bytes(reinterpret_cast<const char*>(out), outSize);
    std::free(out);
    return bytes;
}

} // namespace BenchKit

#endif // ZJ_BENCH_BENCH_SUPPORT_H
