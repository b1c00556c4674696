/*
 * Starts the headless app before each window test, releases the kept views before finishing it
 * afterwards, and draws and reads back single frames on demand.
 */
#include "tests/support/TestKitWindowTest.h"

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAGL.h"

namespace CAKit {
namespace TestKit {

void WindowTest::SetUp()
{
    ASSERT_TRUE(app.start());
    // Drains stale GL errors so the check in frame() sees only errors raised by its own frame.
    while (glGetError() != GL_NO_ERROR)
    {
    }
}

void WindowTest::TearDown()
{
    for (CAView* v : owned)
    {
        v->removeFromSuperview();
        v->release();
    }
    owned.clear();
    app.finish();
}

CACapturedFrame WindowTest::frame()
{
    app.app()->requestRedraw();
    app.tick();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    CACapturedFrame out;
    EXPECT_TRUE(app.capture(out));
    return out;
}

} // namespace TestKit
} // namespace CAKit
