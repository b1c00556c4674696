/*
 * Keeps a CPU array of textured quads and a matching index array, mirrors them into a GL vertex
 * buffer and index buffer, and draws a range of them with one glDrawElements call. The writers
 * (updateQuad, insertQuad, removeQuadAtIndex, swapQuads, getQuads) change only the CPU array and
 * set the dirty flag. drawNumberOfQuads re-uploads the vertex data only when that flag is set,
 * then binds either the VAO or the attributes directly. initWithImage or resizeCapacity must run
 * before drawing, since they allocate the arrays, fill the indices and create the buffers.
 */
#include "CAKit/drawing/CAImageAtlas.h"

#include <cstdlib>
#include <cstring>

#include "CAKit/drawing/CAGLExtensions.h"
#include "CAKit/drawing/CAGLStateCache.h"
#include "CAKit/drawing/CAImage.h"

namespace CAKit {

namespace {

// Every memmove, calloc and buffer size below is counted in whole quads of this many bytes.
const std::size_t kQuadBytes = sizeof(ccV3F_C4B_T2F_Quad);
const std::size_t kVertexStride = sizeof(ccV3F_C4B_T2F);
// bindAttributes hard-codes the offsets 0, 12 and 16 within a 24-byte stride: 3 position floats
// (12 bytes), 4 color bytes, then 2 texture floats (8 bytes); the assertion keeps the struct tied
// to those numbers.
static_assert(sizeof(ccV3F_C4B_T2F) == 24, "the view quad's vertex is 24 bytes");

} // namespace

// On failure the object is released and null is returned; on success the caller gets an
// autoreleased atlas.
CAImageAtlas* CAImageAtlas::createWithImage(CAImage* image, unsigned int capacity)
{
    CAImageAtlas* atlas = new CAImageAtlas();
    if (atlas->initWithImage(image, capacity))
    {
        atlas->autorelease();
        return atlas;
    }
    atlas->release();
    return nullptr;
}

// Zero ids and null arrays mark that nothing exists yet; freeGL and setupBuffers test these zeros.
CAImageAtlas::CAImageAtlas()
    : m_uTotalQuads(0)
    , m_uCapacity(0)
    , m_pImage(nullptr)
    , m_pQuads(nullptr)
    , m_pIndices(nullptr)
    , m_uVAO(0)
    , m_uBuffers{0, 0}
    , m_bDirty(false)
{
}

CAImageAtlas::~CAImageAtlas()
{
    std::free(m_pQuads);
    std::free(m_pIndices);
    freeGL();
    CC_SAFE_RELEASE(m_pImage);
}

// Both buffers are deleted in one call if either exists, and the ids are zeroed so setupBuffers
// generates new ones; the function ends with VAO 0 bound in every case.
void CAImageAtlas::freeGL()
{
    if (m_uBuffers[0] != 0 || m_uBuffers[1] != 0)
    {
        glDeleteBuffers(2, m_uBuffers);
        m_uBuffers[0] = m_uBuffers[1] = 0;
    }
    if (m_uVAO != 0)
    {
        glStateDeleteVAO(m_uVAO);
        m_uVAO = 0;
    }
    glStateBindVAO(0);
}

// The new image is retained before the old one is released, so passing the image already held does
// not drop its count to zero.
bool CAImageAtlas::initWithImage(CAImage* image, unsigned int capacity)
{
    m_uTotalQuads = 0;
    m_uCapacity = capacity;
    CC_SAFE_RETAIN(image);
    CC_SAFE_RELEASE(m_pImage);
    m_pImage = image;
    std::free(m_pQuads);
    std::free(m_pIndices);
    // At least one slot is allocated even for capacity 0, so a null from calloc always means an
    // allocation failure.
    m_pQuads = static_cast<ccV3F_C4B_T2F_Quad*>(std::calloc(capacity ? capacity : 1, kQuadBytes));
    m_pIndices = static_cast<GLushort*>(std::calloc(capacity ? capacity : 1, 6 * sizeof(GLushort)));
    // On failure all state is reset and the image is dropped, leaving an empty atlas that draws
    // nothing.
    if (m_pQuads == nullptr || m_pIndices == nullptr)
    {
        std::free(m_pQuads);
        std::free(m_pIndices);
        m_pQuads = nullptr;
        m_pIndices = nullptr;
        m_uCapacity = 0;
        CC_SAFE_RELEASE_NULL(m_pImage);
        return false;
    }
    // Indices must be filled before setupBuffers uploads them; the dirty flag makes the first draw
    // upload the vertex data.
    fillIndices();
    setupBuffers();
    m_bDirty = true;
    return true;
}

void CAImageAtlas::setImage(CAImage* image)
{
    CC_SAFE_RETAIN(image);
    CC_SAFE_RELEASE(m_pImage);
    m_pImage = image;
}

// The pointer lets the caller write quads, so the atlas is marked dirty on every call.
ccV3F_C4B_T2F_Quad* CAImageAtlas::getQuads()
{
    m_bDirty = true;
    return m_pQuads;
}

// Quad i uses vertices 4i to 4i+3; for example, i = 2 gives indices 8, 9, 10, 11, 10, 9, which are
// two triangles sharing the 9–10 edge. Every slot up to capacity is filled, not just the quads in
// use.
void CAImageAtlas::fillIndices()
{
    for (unsigned int i = 0; i < m_uCapacity; ++i)
    {
        // Quad indices stay within 16 bits up to 16384 quads.
        const GLushort base = static_cast<GLushort>(i * 4);
        GLushort* idx = m_pIndices + i * 6;
        idx[0] = base;
        idx[1] = static_cast<GLushort>(base + 1);
        idx[2] = static_cast<GLushort>(base + 2);
        idx[3] = static_cast<GLushort>(base + 3);
        idx[4] = static_cast<GLushort>(base + 2);
        idx[5] = static_cast<GLushort>(base + 1);
    }
}

// When a VAO is bound, these attribute pointers and the element-array binding are recorded into
// it.
void CAImageAtlas::bindAttributes()
{
    glBindBuffer(GL_ARRAY_BUFFER, m_uBuffers[0]);
    glEnableVertexAttribArray(kCAVertexAttrib_Position);
    glEnableVertexAttribArray(kCAVertexAttrib_Color);
    glEnableVertexAttribArray(kCAVertexAttrib_TexCoords);
    glVertexAttribPointer(kCAVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, kVertexStride, reinterpret_cast<void*>(0));
    glVertexAttribPointer(kCAVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, kVertexStride,
                          reinterpret_cast<void*>(12));
    glVertexAttribPointer(kCAVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, kVertexStride,
                          reinterpret_cast<void*>(16));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_uBuffers[1]);
}

// Existing buffer ids are reused. A VAO is created only when the extension reports support. VAO 0
// is bound during the uploads so that no VAO records these bindings; both buffers are sized for
// the full capacity.
void CAImageAtlas::setupBuffers()
{
    if (m_uBuffers[0] == 0)
    {
        glGenBuffers(2, m_uBuffers);
    }
    if (m_uVAO == 0 && CAGLExtensions::hasVertexArrayObject())
    {
        CAGLExtensions::genVertexArraysOES(1, &m_uVAO);
    }
    glStateBindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, m_uBuffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kQuadBytes * m_uCapacity), m_pQuads, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_uBuffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(GLushort) * 6 * m_uCapacity), m_pIndices,
                 GL_STATIC_DRAW);
    // The attribute layout is recorded once here, so a draw with a VAO only has to bind it.
    if (m_uVAO != 0)
    {
        glStateBindVAO(m_uVAO);
        bindAttributes();
        glStateBindVAO(0);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// The index may lie past the quads in use; the total then grows to index + 1, and the slots
// between keep their zeroed contents. For example, total 3 and an update at 7 give a total of 8.
void CAImageAtlas::updateQuad(const ccV3F_C4B_T2F_Quad* quad, unsigned int index)
{
    if (quad == nullptr || index >= m_uCapacity)
    {
        return;
    }
    m_pQuads[index] = *quad;
    if (index + 1 > m_uTotalQuads)
    {
        m_uTotalQuads = index + 1;
    }
    m_bDirty = true;
}

// The call needs a free slot and index ≤ total, where index == total appends. For example, with
// total 5 an insert at 2 shifts 3 quads up by one; memmove is used because the source and
// destination ranges overlap.
void CAImageAtlas::insertQuad(const ccV3F_C4B_T2F_Quad* quad, unsigned int index)
{
    if (quad == nullptr || m_uTotalQuads >= m_uCapacity || index > m_uTotalQuads)
    {
        return;
    }
    const unsigned int moving = m_uTotalQuads - index;
    if (moving > 0)
    {
        std::memmove(m_pQuads + index + 1, m_pQuads + index, moving * kQuadBytes);
    }
    m_pQuads[index] = *quad;
    ++m_uTotalQuads;
    m_bDirty = true;
}

// Removing the last quad moves nothing; with total 5, removing index 1 moves 3 quads down.
void CAImageAtlas::removeQuadAtIndex(unsigned int index)
{
    if (index >= m_uTotalQuads)
    {
        return;
    }
    const unsigned int moving = m_uTotalQuads - index - 1;
    if (moving > 0)
    {
        std::memmove(m_pQuads + index, m_pQuads + index + 1, moving * kQuadBytes);
    }
    --m_uTotalQuads;
    m_bDirty = true;
}

// Bounds are checked against capacity, not against the quads in use, and the total is not changed.
void CAImageAtlas::swapQuads(unsigned int first, unsigned int second)
{
    if (first >= m_uCapacity || second >= m_uCapacity || first == second)
    {
        return;
    }
    const ccV3F_C4B_T2F_Quad tmp = m_pQuads[first];
    m_pQuads[first] = m_pQuads[second];
    m_pQuads[second] = tmp;
    m_bDirty = true;
}

// Shrinking below the quads in use trims the total. The index array is reallocated only if the
// quad array succeeded; if either step fails, both arrays are freed and the counts are zeroed,
// while the image and GL buffers are kept.
bool CAImageAtlas::resizeCapacity(unsigned int capacity)
{
    if (capacity == m_uCapacity)
    {
        return true;
    }
    // 16-bit indices: 16384 quads at most.
    if (capacity > 16384)
    {
        return false;
    }
    const unsigned int old = m_uCapacity;
    if (m_uTotalQuads > capacity)
    {
        m_uTotalQuads = capacity;
    }
    // At least one slot is allocated, as in initWithImage.
    const std::size_t n = capacity ? capacity : 1;
    void* quads = std::realloc(m_pQuads, n * kQuadBytes);
    if (quads != nullptr)
    {
        m_pQuads = static_cast<ccV3F_C4B_T2F_Quad*>(quads);
    }
    void* indices = quads ? std::realloc(m_pIndices, n * 6 * sizeof(GLushort)) : nullptr;
    if (indices != nullptr)
    {
        m_pIndices = static_cast<GLushort*>(indices);
    }
    if (quads == nullptr || indices == nullptr)
    {
        std::free(m_pQuads);
        std::free(m_pIndices);
        m_pQuads = nullptr;
        m_pIndices = nullptr;
        m_uCapacity = 0;
        m_uTotalQuads = 0;
        return false;
    }
    m_uCapacity = capacity;
    if (capacity > old)
    {
        // Slots gained from growth are zeroed; for example, growing from 10 to 16 clears 6 quads.
        std::memset(m_pQuads + old, 0, (capacity - old) * kQuadBytes);
    }
    fillIndices();
    setupBuffers();
    m_bDirty = true;
    return true;
}

void CAImageAtlas::drawQuads()
{
    drawNumberOfQuads(m_uTotalQuads, 0);
}

// The count is clipped to the slots left after start; for example, capacity 10, start 8 and count
// 5 draw 2 quads.
void CAImageAtlas::drawNumberOfQuads(unsigned int count, unsigned int start)
{
    if (count == 0 || m_pQuads == nullptr || start >= m_uCapacity)
    {
        return;
    }
    if (count > m_uCapacity - start)
    {
        count = m_uCapacity - start;
    }
    // Image data that exists but has no texture yet is uploaded here, on the first draw.
    if (m_pImage != nullptr && !m_pImage->isTextureUploaded() && m_pImage->getData() != nullptr)
    {
        m_pImage->uploadTexture(); // made before any GL context
    }
    glStateBindTexture2D(m_pImage ? m_pImage->getTextureName() : 0);
    // The buffer is re-specified at full capacity with no data, then the first start + count quads
    // are written. For example, start 4 and count 3 write 7 × 96 = 672 bytes.
    if (m_bDirty)
    {
        // The whole range in use is rewritten (from the first quad).
        const std::size_t bytes = static_cast<std::size_t>(start + count) * kQuadBytes;
        glStateBindVAO(0);
        glBindBuffer(GL_ARRAY_BUFFER, m_uBuffers[0]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kQuadBytes * m_uCapacity), nullptr, GL_DYNAMIC_DRAW);
        if (CAGLExtensions::hasMapBuffer())
        {
            void* mapped = CAGLExtensions::mapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES);
            // A failed map returns without drawing and leaves the dirty flag set, so the next draw
            // tries the upload again.
            if (mapped == nullptr)
            {
                CAGLExtensions::unmapBufferOES(GL_ARRAY_BUFFER);
                glBindBuffer(GL_ARRAY_BUFFER, 0);
                return;
            }
            std::memcpy(mapped, m_pQuads, bytes);
            CAGLExtensions::unmapBufferOES(GL_ARRAY_BUFFER);
        }
        else
        {
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), m_pQuads);
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        m_bDirty = false;
    }
    if (m_uVAO != 0)
    {
        glStateBindVAO(m_uVAO);
    }
    else
    {
        // Through the state cache, so that it knows which arrays are on.
        glStateEnableVertexAttribs(kCAVertexAttribFlag_PosColorTex);
        bindAttributes();
    }
    // The offset is in bytes into the index buffer: start 4 gives 4 × 6 × 2 = 48, and count × 6
    // indices are drawn.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT,
                   reinterpret_cast<void*>(static_cast<std::size_t>(start) * 6 * sizeof(GLushort)));
    // Bindings are undone afterwards so later GL code does not inherit this atlas's buffers or
    // VAO.
    if (m_uVAO == 0)
    {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    else
    {
        glStateBindVAO(0);
    }
}

} // namespace CAKit
