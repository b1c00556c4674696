#ifndef CAKIT_DRAWING_CADRAWVIEW_H
#define CAKIT_DRAWING_CADRAWVIEW_H

#include "CAKit/basics/CAColor.h"
#include "CAKit/drawing/CAView.h"

namespace CAKit {

// Draws filled convex polygons, each with an optional outline, from its own
// growing buffer of triangles in a GL vertex buffer. Coordinates are in the
// view's local GL space (y up from the view's frame origin); the view keeps a
// zero content size. Clipping views use one as their stencil shape.
class CADrawView : public CAView
{
public:
    // One vertex as the GL buffer holds it (20 bytes).
    struct Vertex {
        GLfloat x, y;
        GLubyte r, g, b, a;
        GLfloat u, v; // (0, 0) inside; the unit edge normal on the outer edge
    };

    static CADrawView* create();

    CADrawView();
    virtual ~CADrawView();

    virtual bool init() override;
    virtual void draw() override;
    virtual void setContentSize(const DExtent& size) override;

    // Appends a convex polygon given in order. Fewer than three vertices or
    // a null pointer draws nothing. Without an outline (border width 0 or a
    // transparent border colour) a half-unit band of the fill colour
    // straddles the edges.
    void drawPolygon(const DPoint* vertices, unsigned int count, const CAColorRGBAF& fillColor, float borderWidth,
                     const CAColorRGBAF& borderColor);
    // Drops every polygon.
    void clear();

    unsigned int getVertexCount() const { return m_uBufferCount; }
    unsigned int getVertexCapacity() const { return m_uBufferCapacity; }
    const Vertex* getVertices() const { return m_pBuffer; }

    virtual void setBlendFunc(_ccBlendFunc blendFunc) override { m_sDrawBlendFunc = blendFunc; }
    virtual _ccBlendFunc getBlendFunc() override { return m_sDrawBlendFunc; }

private:
    bool ensureCapacity(unsigned int count);
    void bindAttributes();

    GLuint m_uVao;
    GLuint m_uVbo;
    unsigned int m_uBufferCapacity;
    unsigned int m_uBufferCount;
    Vertex* m_pBuffer;
    _ccBlendFunc m_sDrawBlendFunc;
    bool m_bBufferDirty;
};

} // namespace CAKit

#endif // CAKIT_DRAWING_CADRAWVIEW_H
