#ifndef CAKIT_DRAWING_CABATCHVIEW_H
#define CAKIT_DRAWING_CABATCHVIEW_H

#include <vector>

#include "CAKit/drawing/CAView.h"

namespace CAKit {

class CAImage;
class CAImageAtlas;

// Draws every view below it that shares its image with one draw call: each
// descendant keeps its quad in the batch view's atlas at its position in the
// descendant list, which follows the drawing order of the tree after every
// reorder. The atlas grows by a third when full.
class CABatchView : public CAView
{
public:
    static CABatchView* create();
    static CABatchView* create(CAImage* image, unsigned int capacity = 29);

    CABatchView();
    virtual ~CABatchView();

    virtual bool init() override;
    virtual bool initWithImage(CAImage* image, unsigned int capacity);

    virtual void addSubview(CAView* subview) override;
    virtual void insertSubview(CAView* subview, int z) override;
    virtual void removeSubview(CAView* subview) override;
    virtual void removeAllSubviews() override;
    virtual void reorderSubview(CAView* subview, int z) override;
    virtual void draw() override;
    virtual void visit() override;
    virtual void setBlendFunc(_ccBlendFunc blendFunc) override { m_tBlendFunc = blendFunc; }
    virtual _ccBlendFunc getBlendFunc() override { return m_tBlendFunc; }
    virtual void setImage(CAImage* image) override;
    virtual CAImage* getImage() override;
    virtual void updateBlendFunc() override;
    virtual CAImageAtlas* getImageAtlas() override { return m_pImageAtlas; }
    virtual void setImageAtlas(CAImageAtlas* atlas) override;

    // Puts the atlas in the drawing order of the tree (after insertions or
    // z-order changes; visit calls it).
    virtual void reorderBatch();

    // The batched views in atlas order; a view's atlas index is its position.
    const std::vector<CAView*>& getDescendants() const { return m_vDescendants; }
    // -1 when the view is not in this batch.
    int atlasIndexOf(CAView* view) const;

    // Takes a view and its subviews into the atlas, or lets them go; the
    // views below a batched view call these as their subviews come and go.
    void addViewToBatch(CAView* view);
    void removeViewFromBatch(CAView* view);

private:
    void walk(CAView* view, unsigned int& index);
    void place(CAView* view, unsigned int& index);

    CAImageAtlas* m_pImageAtlas;
    _ccBlendFunc m_tBlendFunc;
    std::vector<CAView*> m_vDescendants; // retained
};

} // namespace CAKit

#endif // CAKIT_DRAWING_CABATCHVIEW_H
