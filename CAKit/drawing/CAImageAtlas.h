#ifndef CAKIT_DRAWING_CAIMAGEATLAS_H
#define CAKIT_DRAWING_CAIMAGEATLAS_H

#include "CAKit/basics/CAObject.h"
#include "CAKit/drawing/CAGL.h"
#include "CAKit/drawing/CAView.h"

namespace CAKit {

class CAImage;

// The vertex store of batched drawing: an array of textured quads over one
// image, kept in GL buffers (a static index buffer, a vertex buffer rewritten
// only when the quads changed) and drawn with one call. Main thread only.
class CAImageAtlas : public CAObject
{
public:
    static CAImageAtlas* createWithImage(CAImage* image, unsigned int capacity);

    CAImageAtlas();
    virtual ~CAImageAtlas();

    bool initWithImage(CAImage* image, unsigned int capacity);

    virtual unsigned int getTotalQuads() { return m_uTotalQuads; }
    virtual unsigned int getCapacity() { return m_uCapacity; }
    virtual CAImage* getImage() { return m_pImage; }
    virtual void setImage(CAImage* image);
    // The quad array; marks the atlas dirty, since the caller may write to it.
    virtual ccV3F_C4B_T2F_Quad* getQuads();
    virtual void setQuads(ccV3F_C4B_T2F_Quad* quads) { m_pQuads = quads; }

    // Index checks: the writers below do nothing for an index at or beyond
    // the capacity (insertQuad: beyond the quads in use).
    void updateQuad(const ccV3F_C4B_T2F_Quad* quad, unsigned int index);
    void insertQuad(const ccV3F_C4B_T2F_Quad* quad, unsigned int index);
    void removeQuadAtIndex(unsigned int index);
    void removeAllQuads() { m_uTotalQuads = 0; }
    // Swaps two quads (the batch view reorders with it).
    void swapQuads(unsigned int first, unsigned int second);
    bool resizeCapacity(unsigned int capacity);
    void drawQuads();
    void drawNumberOfQuads(unsigned int count, unsigned int start);

    bool isDirty() const { return m_bDirty; }

private:
    void fillIndices();
    void setupBuffers();
    void bindAttributes();
    void freeGL();

    unsigned int m_uTotalQuads;
    unsigned int m_uCapacity;
    CAImage* m_pImage;
    ccV3F_C4B_T2F_Quad* m_pQuads;
    GLushort* m_pIndices;
    GLuint m_uVAO;
    GLuint m_uBuffers[2];
    bool m_bDirty;
};

} // namespace CAKit

#endif // CAKIT_DRAWING_CAIMAGEATLAS_H
