/*
 * Draws solid single-colour shapes through one shader program that is held, with its colour and
 * point-size uniform locations, in file-level state. Every draw call first runs the init, which
 * does its work only once, so after drawPrimitivesFree the next draw simply fetches the program
 * again. Vertices are passed to GL from the caller's own array as pairs of floats.
 */
#include "CAKit/drawing/CADrawPrimitives.h"

#include "CAKit/drawing/CAGLProgram.h"
#include "CAKit/drawing/CAGLStateCache.h"
#include "CAKit/drawing/CAShaderCache.h"

namespace CAKit {

static_assert(sizeof(DPoint) == 2 * sizeof(float), "DPoint arrays are handed to GL as float pairs");

namespace {

bool s_initialised = false;
CAGLProgram* s_shader = nullptr;
GLint s_colorLocation = -1;
GLint s_pointSizeLocation = -1;

} // namespace

void drawPrimitivesInit()
{
    // The flag is set even when the program lookup returns null, so a failed lookup is not retried
    // until drawPrimitivesFree clears the flag.
    if (s_initialised)
    {
        return;
    }
    s_shader = CAShaderCache::getInstance()->programForKey(kCCShader_Position_uColor);
    CC_SAFE_RETAIN(s_shader);
    if (s_shader != nullptr)
    {
        s_colorLocation = s_shader->getUniformLocationForName("u_color");
        s_pointSizeLocation = s_shader->getUniformLocationForName("u_pointSize");
    }
    s_initialised = true;
}

void drawPrimitivesFree()
{
    CC_SAFE_RELEASE_NULL(s_shader);
    s_colorLocation = -1;
    s_pointSizeLocation = -1;
    s_initialised = false;
}

void drawSolidPolygon(const DPoint* points, unsigned int count, const CAColorRGBAF& color)
{
    drawPrimitivesInit();
    // Without the program the uniform locations stay -1, so nothing is drawn at all.
    if (s_shader == nullptr || points == nullptr || count == 0)
    {
        return;
    }
    s_shader->use();
    s_shader->setUniformsForBuiltins();
    s_shader->setUniformFloat4(s_colorLocation, color.r, color.g, color.b, color.a);
    glStateEnableVertexAttribs(kCAVertexAttribFlag_Position);
    glVertexAttribPointer(kCAVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, points);
    // The fan joins point 0 to each later edge, which fills a convex polygon. Four points give the
    // triangles (0,1,2) and (0,2,3).
    glDrawArrays(GL_TRIANGLE_FAN, 0, static_cast<GLsizei>(count));
}

void drawSolidRect(const DPoint& origin, const DPoint& destination, const CAColorRGBAF& color)
{
    // The corners run around the rectangle in order, so the fan from origin covers it whichever
    // corner is which.
    const DPoint vertices[4] = {
        origin,
        DPoint(destination.x, origin.y),
        destination,
        DPoint(origin.x, destination.y),
    };
    drawSolidPolygon(vertices, 4, color);
}

} // namespace CAKit
