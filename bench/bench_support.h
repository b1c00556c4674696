#ifndef ZJ_BENCH_BENCH_SUPPORT_H
#define ZJ_BENCH_BENCH_SUPPORT_H

// Shared by the benchmarks that draw frames of the application on the
// headless surface: the virtual clock the frames run on, the GL view host
// over the surface and an application host that ignores its settings.

#include <sys/time.h>

#include <cstdint>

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

} // namespace BenchKit

#endif // ZJ_BENCH_BENCH_SUPPORT_H
