/*
 * Turns convex polygons into coloured triangles in a growing CPU array and mirrors that array into
 * one GL vertex buffer. The buffer is uploaded whole only when an append or a clear has marked it
 * dirty. init must run first: it allocates the array and creates the buffer, and where vertex
 * array objects exist it records the attribute layout once. Without them, draw sets the layout on
 * every call. drawPolygon computes a miter offset for each corner. It emits the fill as a triangle
 * fan split into separate triangles, then a band of two triangles per edge whose texture
 * coordinates carry the edge normal.
 */
#include "CAKit/drawing/CADrawView.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <algorithm>
#include <limits>
#include <vector>

#include "CAKit/drawing/CAGLExtensions.h"
#include "CAKit/drawing/CAGLProgram.h"
#include "CAKit/drawing/CAGLStateCache.h"
#include "CAKit/drawing/CAShaderCache.h"

namespace CAKit {

namespace {

static_assert(sizeof(CADrawView::Vertex) == 20, "a draw vertex is 20 bytes");

struct Vec {
    float x, y;
};

Vec sub(Vec a, Vec b)
{
    return {a.x - b.x, a.y - b.y};
}

Vec add(Vec a, Vec b)
{
    return {a.x + b.x, a.y + b.y};
}

Vec mul(Vec a, float s)
{
    return {a.x * s, a.y * s};
}

Vec perp(Vec a)
{
    return {-a.y, a.x};
}

Vec normalise(Vec a)
{
    const float length = std::sqrt(a.x * a.x + a.y * a.y);
    // A zero, NaN or infinite length, as from coincident or extreme points, falls back to the x
    // axis, so no division by zero reaches the offsets.
    if (!(length > 0.0f) || !std::isfinite(length))
    {
        return {1.0f, 0.0f};
    }
    return {a.x / length, a.y / length};
}

float dot(Vec a, Vec b)
{
    return a.x * b.x + a.y * b.y;
}

GLubyte channel(float c)
{
    // Negative values and NaN map to 0. The cast truncates, so 0.5 gives 127 rather than 128.
    if (!(c > 0.0f))
    {
        return 0;
    }
    if (c >= 1.0f)
    {
        return 255;
    }
    return static_cast<GLubyte>(c * 255.0f);
}

// Miter divisor floor: a polygon that turns back on itself would otherwise
// push its outline towards infinity.
const float kMinMiterDivisor = 0.1f;

} // namespace

CADrawView* CADrawView::create()
{
    CADrawView* view = new CADrawView();
    if (view->init())
    {
        view->autorelease();
        return view;
    }
    view->release();
    return nullptr;
}

// The default blend adds the source colour unscaled by its alpha and keeps the destination in
// proportion to the remaining alpha.
CADrawView::CADrawView()
    : m_uVao(0)
    , m_uVbo(0)
    , m_uBufferCapacity(0)
    , m_uBufferCount(0)
    , m_pBuffer(nullptr)
    , m_sDrawBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}
    , m_bBufferDirty(false)
{
}

CADrawView::~CADrawView()
{
    std::free(m_pBuffer);
    m_pBuffer = nullptr;
    if (m_uVbo != 0)
    {
        glDeleteBuffers(1, &m_uVbo);
    }
    if (m_uVao != 0)
    {
        glStateDeleteVAO(m_uVao);
    }
    // Leaves the state cache with no vertex array bound after the view's own one is deleted.
    glStateBindVAO(0);
}

void CADrawView::bindAttributes()
{
    glBindBuffer(GL_ARRAY_BUFFER, m_uVbo);
    glEnableVertexAttribArray(kCAVertexAttrib_Position);
    // The last arguments are offsets into the buffer bound just above, not client pointers. The
    // colour bytes are normalised to 0..1 because of GL_TRUE.
    glVertexAttribPointer(kCAVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(kCAVertexAttrib_Color);
    glVertexAttribPointer(kCAVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, r)));
    glEnableVertexAttribArray(kCAVertexAttrib_TexCoords);
    glVertexAttribPointer(kCAVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, u)));
}

bool CADrawView::init()
{
    m_sDrawBlendFunc = _ccBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    setShaderProgram(CAShaderCache::getInstance()->programForKey(kCCShader_PositionLengthTexureColor));
    // A fresh view holds 0 vertices, so this grows the capacity from 0 to 0 + max(0, 512) = 512.
    if (!ensureCapacity(512))
    {
        return false;
    }
    if (CAGLExtensions::hasVertexArrayObject())
    {
        CAGLExtensions::genVertexArraysOES(1, &m_uVao);
    }
    glGenBuffers(1, &m_uVbo);
    glStateBindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, m_uVbo);
    // GPU storage is sized to the whole capacity. The dirty flag set below makes draw upload again
    // on its first call.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(Vertex) * m_uBufferCapacity), m_pBuffer,
                 GL_STREAM_DRAW);
    if (m_uVao != 0)
    {
        // The VAO records the attribute pointers while the buffer is bound, so draw then only has
        // to bind the VAO.
        glStateBindVAO(m_uVao);
        bindAttributes();
        glStateBindVAO(0);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    m_bBufferDirty = true;
    return true;
}

bool CADrawView::ensureCapacity(unsigned int count)
{
    // The sum is done in 64 bits, so a large request cannot wrap around.
    if (m_uBufferCount + static_cast<unsigned long long>(count) <= m_uBufferCapacity)
    {
        return true;
    }
    // The capacity at least doubles: 512 with a request for 100 more grows to 1024. A request
    // bigger than the capacity grows it by the request itself, e.g. 512 + 2000 = 2512. This is
    // always enough because the count never exceeds the capacity.
    const unsigned long long grown =
        m_uBufferCapacity + static_cast<unsigned long long>(std::max(m_uBufferCapacity, count));
    // Growth is refused when its byte size would pass the unsigned int range, so the byte counts
    // computed later stay exact.
    if (grown > std::numeric_limits<unsigned int>::max() / sizeof(Vertex))
    {
        return false;
    }
    // On failure realloc leaves the old block in place, so the view keeps the polygons it already
    // has.
    void* buffer = std::realloc(m_pBuffer, static_cast<size_t>(grown) * sizeof(Vertex));
    if (buffer == nullptr)
    {
        return false;
    }
    m_pBuffer = static_cast<Vertex*>(buffer);
    m_uBufferCapacity = static_cast<unsigned int>(grown);
    return true;
}

void CADrawView::clear()
{
    m_uBufferCount = 0;
    m_bBufferDirty = true;
    // The allocation and the GPU buffer keep their capacity; only the count drops.
    requestRedraw();
}

void CADrawView::drawPolygon(const DPoint* vertices, unsigned int count, const CAColorRGBAF& fillColor,
                             float borderWidth, const CAColorRGBAF& borderColor)
{
    // This bound keeps 9 * count - 6 within unsigned int.
    if (vertices == nullptr || count < 3 || count > (std::numeric_limits<unsigned int>::max() - 6) / 9)
    {
        return;
    }
    // An outline needs both a visible colour and a positive width. Otherwise the fill is pulled in
    // by half a unit, and a half-unit band of the fill colour straddles each edge.
    const bool outline = borderColor.a > 0.0f && borderWidth > 0.0f;
    const float inset = outline ? 0.0f : 0.5f;
    // (count - 2) fill triangles plus two triangles per edge give 3(count - 2) + 6count = 9count -
    // 6. A square needs 6 + 24 = 30 vertices.
    const unsigned int needed = 9 * count - 6;
    if (!ensureCapacity(needed))
    {
        return;
    }

    std::vector<Vec> points(count), offsets(count), normals(count);
    for (unsigned int i = 0; i < count; ++i)
    {
        points[i] = {vertices[i].x, vertices[i].y};
    }
    for (unsigned int i = 0; i < count; ++i)
    {
        const Vec prev = points[(i + count - 1) % count];
        const Vec cur = points[i];
        const Vec next = points[(i + 1) % count];
        // Unit normals of the incoming and outgoing edges, each edge direction rotated a quarter
        // turn.
        const Vec in = normalise(perp(sub(cur, prev)));
        const Vec out = normalise(perp(sub(next, cur)));
        // dot + 1 is 2 for a straight corner and shrinks as the corner sharpens. (in + out) / (dot
        // + 1) is the miter vector, whose projection on each normal is 1. For a right angle, in =
        // (0,1) and out = (1,0) give divisor 1 and offset (1,1). The floor caps its length where
        // the outline turns back.
        const float divisor = std::max(dot(in, out) + 1.0f, kMinMiterDivisor);
        offsets[i] = mul(add(in, out), 1.0f / divisor);
        normals[i] = out;
    }

    const GLubyte fr = channel(fillColor.r), fg = channel(fillColor.g), fb = channel(fillColor.b),
                  fa = channel(fillColor.a);
    const GLubyte br = channel(borderColor.r), bg = channel(borderColor.g), bb = channel(borderColor.b),
                  ba = channel(borderColor.a);
    // Vertices are written straight into the array; ensureCapacity has already made room for
    // needed of them.
    Vertex* cursor = m_pBuffer + m_uBufferCount;
    auto vertex = [&](Vec p, GLubyte r, GLubyte g, GLubyte b, GLubyte a, Vec uv) {
        *cursor++ = Vertex{p.x, p.y, r, g, b, a, uv.x, uv.y};
    };

    const Vec zero = {0.0f, 0.0f};
    // The fan from vertex 0 is split into separate triangles because draw uses GL_TRIANGLES.
    for (unsigned int i = 2; i < count; ++i)
    {
        vertex(sub(points[0], mul(offsets[0], inset)), fr, fg, fb, fa, zero);
        vertex(sub(points[i - 1], mul(offsets[i - 1], inset)), fr, fg, fb, fa, zero);
        vertex(sub(points[i], mul(offsets[i], inset)), fr, fg, fb, fa, zero);
    }
    // The band spans w on each side of every edge along the miter offsets: the border width when
    // outlined, otherwise 0.5.
    const float w = outline ? borderWidth : 0.5f;
    for (unsigned int i = 0; i < count; ++i)
    {
        const unsigned int j = (i + 1) % count;
        const Vec inner0 = sub(points[i], mul(offsets[i], w));
        const Vec inner1 = sub(points[j], mul(offsets[j], w));
        const Vec outer0 = add(points[i], mul(offsets[i], w));
        const Vec outer1 = add(points[j], mul(offsets[j], w));
        const Vec n = normals[i];
        // With an outline, uv is minus the edge normal on one side and the normal on the other, so
        // it runs across the band; without an outline it is zero everywhere.
        const Vec innerUV = outline ? mul(n, -1.0f) : zero;
        const GLubyte r = outline ? br : fr, g = outline ? bg : fg, b = outline ? bb : fb, a = outline ? ba : fa;
        // Two triangles per edge: (inner0, inner1, outer1) and (inner0, outer0, outer1).
        vertex(inner0, r, g, b, a, innerUV);
        vertex(inner1, r, g, b, a, innerUV);
        vertex(outer1, r, g, b, a, n);
        vertex(inner0, r, g, b, a, innerUV);
        vertex(outer0, r, g, b, a, n);
        vertex(outer1, r, g, b, a, n);
    }
    m_uBufferCount += needed;
    m_bBufferDirty = true;
    requestRedraw();
}

void CADrawView::draw()
{
    if (m_pShaderProgram == nullptr || m_uVbo == 0)
    {
        return;
    }
    glStateEnable(static_cast<unsigned int>(m_eGLServerState));
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    glStateBlendFunc(m_sDrawBlendFunc.src, m_sDrawBlendFunc.dst);
    // The whole capacity is uploaded, not just the count, so the GPU storage follows the array
    // after it grows.
    if (m_bBufferDirty)
    {
        glStateBindVAO(0);
        glBindBuffer(GL_ARRAY_BUFFER, m_uVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(Vertex) * m_uBufferCapacity), m_pBuffer,
                     GL_STREAM_DRAW);
        m_bBufferDirty = false;
    }
    // An empty view still reaches the upload above, so a clear takes effect on the GPU.
    if (m_uBufferCount == 0)
    {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return;
    }
    if (m_uVao != 0)
    {
        glStateBindVAO(m_uVao);
    }
    else
    {
        // Without a VAO the state cache enables the three arrays and the pointers are set again on
        // every draw.
        glStateEnableVertexAttribs(kCAVertexAttribFlag_PosColorTex);
        bindAttributes();
    }
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_uBufferCount));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (m_uVao != 0)
    {
        glStateBindVAO(0);
    }
}

void CADrawView::setContentSize(const DExtent&)
{
    // Whatever size is asked for is ignored; the content size stays 0 x 0.
    CAView::setContentSize(DExtent(0, 0));
}

} // namespace CAKit
