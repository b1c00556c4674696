/*
 * Keeps every view below the batch view in one retained list whose positions match the quad slots
 * of a single image atlas, so all of them draw with one call. Insertions go through insertSubview
 * into addViewToBatch, which recurses through subviews and appends one quad per view;
 * removeViewFromBatch erases the quad and the list entry together. Before drawing, visit calls
 * reorderBatch, which walks the tree in drawing order and swaps quads until each slot holds the
 * view drawn at that position. draw then refreshes every quad, collapses those that must not show,
 * and hands the atlas the count.
 */
#include "CAKit/drawing/CABatchView.h"

#include <algorithm>
#include <cstring>

#include "CAKit/drawing/CAGLProgram.h"
#include "CAKit/drawing/CAGLStateCache.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageAtlas.h"
#include "CAKit/drawing/CAShaderCache.h"
#include "CAKit/math/kmMatrixStack.h"

namespace CAKit {

CABatchView* CABatchView::create()
{
    CABatchView* batch = new CABatchView();
    // On failed init the new object is released and null returned, so callers never get a
    // half-built batch.
    if (batch->init())
    {
        batch->autorelease();
        return batch;
    }
    batch->release();
    return nullptr;
}

CABatchView* CABatchView::create(CAImage* image, unsigned int capacity)
{
    CABatchView* batch = new CABatchView();
    if (batch->initWithImage(image, capacity))
    {
        batch->autorelease();
        return batch;
    }
    batch->release();
    return nullptr;
}

CABatchView::CABatchView() : m_pImageAtlas(nullptr), m_tBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA} {}

CABatchView::~CABatchView()
{
    // Each batched view loses its back pointer before the release balances the retain taken in
    // addViewToBatch.
    for (CAView* view : m_vDescendants)
    {
        view->setBatchView(nullptr);
        view->release();
    }
    m_vDescendants.clear();
    CC_SAFE_RELEASE(m_pImageAtlas);
}

bool CABatchView::init()
{
    CAImage* image = new CAImage();
    image->autorelease();
    return initWithImage(image, 0);
}

bool CABatchView::initWithImage(CAImage* image, unsigned int capacity)
{
    // Reset to the premultiplied blend, since updateBlendFunc only ever switches to straight alpha
    // and never back.
    m_tBlendFunc = _ccBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    CAImageAtlas* atlas = new CAImageAtlas();
    // Capacity 0 falls back to 29, the same default as create.
    if (!atlas->initWithImage(image, capacity == 0 ? 29 : capacity))
    {
        atlas->release();
        return false;
    }
    // setImageAtlas retains, so this release balances the new above.
    setImageAtlas(atlas);
    atlas->release();
    updateBlendFunc();
    setShaderProgram(CAShaderCache::getInstance()->programForKey(kCCShader_PositionTextureColor));
    return true;
}

void CABatchView::setImageAtlas(CAImageAtlas* atlas)
{
    if (atlas == m_pImageAtlas)
    {
        return;
    }
    // Retain before release keeps a shared reference alive between the two steps.
    CC_SAFE_RETAIN(atlas);
    CC_SAFE_RELEASE(m_pImageAtlas);
    m_pImageAtlas = atlas;
}

void CABatchView::setImage(CAImage* image)
{
    if (m_pImageAtlas != nullptr)
    {
        m_pImageAtlas->setImage(image);
    }
    updateBlendFunc();
}

CAImage* CABatchView::getImage()
{
    return m_pImageAtlas ? m_pImageAtlas->getImage() : nullptr;
}

void CABatchView::updateBlendFunc()
{
    CAImage* image = getImage();
    // A non-premultiplied image needs source alpha as the source factor; otherwise the current
    // blend stays.
    if (image != nullptr && !image->hasPremultipliedAlpha())
    {
        m_tBlendFunc = _ccBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    }
}

int CABatchView::atlasIndexOf(CAView* view) const
{
    // Linear search; the position is also the quad's atlas slot, because adds and removals keep
    // list and atlas in step.
    auto it = std::find(m_vDescendants.begin(), m_vDescendants.end(), view);
    return it == m_vDescendants.end() ? -1 : static_cast<int>(it - m_vDescendants.begin());
}

void CABatchView::addSubview(CAView* subview)
{
    CAView::addSubview(subview);
}

void CABatchView::insertSubview(CAView* subview, int z)
{
    if (subview == nullptr)
    {
        return;
    }
    // Only a view newly parented here is batched; re-inserting an existing child would otherwise
    // add its quad twice.
    const bool wasChild = subview->getSuperview() == this;
    CAView::insertSubview(subview, z);
    // Checked after the base call, in case the base class did not take the view.
    if (subview->getSuperview() == this && !wasChild && m_pImageAtlas != nullptr)
    {
        addViewToBatch(subview);
    }
}

void CABatchView::addViewToBatch(CAView* view)
{
    // The quad is appended at the end, so reorderBatch must rebuild the order before the next
    // draw.
    m_bReorderChildDirty = true;
    view->setBatchView(this);
    view->setImageAtlas(m_pImageAtlas);
    view->setDirty(true);
    // Grows by a third, rounded: capacity 29 becomes (116 + 4) / 3 = 40.
    if (m_pImageAtlas->getTotalQuads() == m_pImageAtlas->getCapacity())
    {
        m_pImageAtlas->resizeCapacity((m_pImageAtlas->getCapacity() * 4 + 4) / 3);
    }
    // The list's own reference, dropped in removeViewFromBatch or the destructor.
    view->retain();
    m_vDescendants.push_back(view);
    m_pImageAtlas->insertQuad(&view->getQuad(), static_cast<unsigned int>(m_vDescendants.size() - 1));
    CAVector<CAView*> subviews(view->getSubviews());
    for (CAView* subview : subviews)
    {
        addViewToBatch(subview);
    }
}

void CABatchView::removeViewFromBatch(CAView* view)
{
    // Found before erasing; -1 means the view was not batched, but its subviews are still walked.
    const int index = atlasIndexOf(view);
    if (index >= 0)
    {
        if (m_pImageAtlas != nullptr)
        {
            m_pImageAtlas->removeQuadAtIndex(static_cast<unsigned int>(index));
        }
        m_vDescendants.erase(m_vDescendants.begin() + index);
    }
    if (view->getBatchView() == this || view->getBatchView() == nullptr)
    {
        view->setBatchView(nullptr); // not when another batch has taken it since
    }
    CAVector<CAView*> subviews(view->getSubviews());
    for (CAView* subview : subviews)
    {
        removeViewFromBatch(subview);
    }
    if (index >= 0)
    {
        view->release(); // last: the batch may have been its only owner
    }
}

void CABatchView::removeSubview(CAView* subview)
{
    if (subview == nullptr || subview->getSuperview() != this)
    {
        return;
    }
    // Keeps the subview alive across removeViewFromBatch, whose release may drop the last
    // reference before the base class detaches it.
    subview->retain();
    removeViewFromBatch(subview);
    CAView::removeSubview(subview);
    subview->release();
}

void CABatchView::removeAllSubviews()
{
    // Subtrees are unbatched while still attached; removeAllQuads then clears anything left in the
    // atlas.
    CAVector<CAView*> subviews(m_obSubviews);
    for (CAView* subview : subviews)
    {
        removeViewFromBatch(subview);
    }
    CAView::removeAllSubviews();
    if (m_pImageAtlas != nullptr)
    {
        m_pImageAtlas->removeAllQuads();
    }
}

void CABatchView::reorderSubview(CAView* subview, int z)
{
    if (subview == nullptr || subview->getZOrder() == z)
    {
        return;
    }
    CAView::reorderSubview(subview, z);
}

void CABatchView::place(CAView* view, unsigned int& index)
{
    const int old = atlasIndexOf(view);
    // Swaps only when the view is batched, not yet in its slot and the slot exists; index advances
    // in every case.
    if (old >= 0 && static_cast<unsigned int>(old) != index && index < m_vDescendants.size())
    {
        if (m_pImageAtlas != nullptr)
        {
            m_pImageAtlas->swapQuads(static_cast<unsigned int>(old), index);
        }
        std::swap(m_vDescendants[static_cast<size_t>(old)], m_vDescendants[index]);
    }
    ++index;
}

// Drawing order: subviews with negative z, then the view, then the rest. Subviews at z -1, 0, 2
// give -1, view, 0, 2; with only negative subviews the view comes last.
void CABatchView::walk(CAView* view, unsigned int& index)
{
    const CAVector<CAView*>& subviews = view->getSubviews();
    if (subviews.empty())
    {
        place(view, index);
        return;
    }
    bool placed = false;
    for (CAView* subview : subviews)
    {
        if (!placed && subview->getZOrder() >= 0)
        {
            place(view, index);
            placed = true;
        }
        walk(subview, index);
    }
    if (!placed)
    {
        place(view, index);
    }
}

void CABatchView::reorderBatch()
{
    if (!m_bReorderChildDirty)
    {
        return;
    }
    // Sorted first so walk visits subviews in z order; the second level is sorted only while
    // running.
    CAView::sortAllSubviews();
    if (isRunning())
    {
        for (CAView* subview : m_obSubviews)
        {
            subview->sortAllSubviews();
        }
    }
    // Slots fill from 0 in visit order, so afterwards slot i holds the i-th view drawn.
    unsigned int index = 0;
    CAVector<CAView*> subviews(m_obSubviews);
    for (CAView* subview : subviews)
    {
        walk(subview, index);
    }
    m_bReorderChildDirty = false;
}

void CABatchView::visit()
{
    if (!m_bVisible)
    {
        return;
    }
    // Reorder precedes drawing so quads match the tree; the push and pop keep this transform from
    // reaching siblings.
    kmGLPushMatrix();
    reorderBatch();
    applyTransform();
    draw();
    kmGLPopMatrix();
}

void CABatchView::draw()
{
    if (m_pImageAtlas == nullptr || m_vDescendants.empty() || m_pShaderProgram == nullptr)
    {
        return;
    }
    glStateEnable(static_cast<unsigned int>(m_eGLServerState));
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    // Every descendant recomputes its quad (positions follow any geometry
    // change), then the atlas takes the quads that changed.
    for (CAView* view : m_vDescendants)
    {
        view->setDirty(true);
    }
    CAVector<CAView*> subviews(m_obSubviews);
    for (CAView* subview : subviews)
    {
        subview->updateTransform();
    }
    ccV3F_C4B_T2F_Quad* quads = m_pImageAtlas->getQuads();
    // Bounded by capacity so writes never pass the atlas's quad array.
    for (size_t i = 0; i < m_vDescendants.size() && i < m_pImageAtlas->getCapacity(); ++i)
    {
        CAView* view = m_vDescendants[i];
        ccV3F_C4B_T2F_Quad quad = view->getQuad();
        // A view taken out of the tree below this one draws nothing.
        CAView* ancestor = view->getSuperview();
        // Climbs toward the batch view; reaching null means the view left this tree.
        while (ancestor != nullptr && ancestor != this)
        {
            ancestor = ancestor->getSuperview();
        }
        if (ancestor == nullptr || view->getImage() == nullptr || !view->isVisible())
        {
            // All four corners collapse to the origin, so the quad covers no pixels yet keeps its
            // slot.
            std::memset(&quad.tl.vertices, 0, sizeof(quad.tl.vertices));
            quad.bl.vertices = quad.tr.vertices = quad.br.vertices = quad.tl.vertices;
        }
        quads[i] = quad;
    }
    glStateBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
    // Same bound as the copy loop, starting at quad 0.
    m_pImageAtlas->drawNumberOfQuads(static_cast<unsigned int>(std::min<size_t>(m_vDescendants.size(),
                                                                                 m_pImageAtlas->getCapacity())),
                                     0);
}

} // namespace CAKit
