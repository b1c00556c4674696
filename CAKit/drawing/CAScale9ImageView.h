#ifndef CAKIT_DRAWING_CASCALE9IMAGEVIEW_H
#define CAKIT_DRAWING_CASCALE9IMAGEVIEW_H

#include "CAKit/drawing/CAView.h"

namespace CAKit {

class CABatchView;
class CAImage;
class CAImageView;

// Stretches an image to any size without distorting its border: a cap-inset
// rectangle cuts the image into nine slices; corners keep their size, edges
// stretch along one axis and the centre along both. The slices are image
// views drawn together by one batch view, the view's only subview.
class CAScale9ImageView : public CAView
{
public:
    static CAScale9ImageView* create();
    static CAScale9ImageView* createWithImage(CAImage* image);
    static CAScale9ImageView* createWithFrame(const DRect& rect);
    static CAScale9ImageView* createWithCenter(const DRect& rect);

    CAScale9ImageView();
    virtual ~CAScale9ImageView();

    virtual bool init() override;
    virtual bool initWithFrameAndColor(const DRect& rect, const CAColorRGBA8& color) override;
    virtual bool initWithCenterAndColor(const DRect& rect, const CAColorRGBA8& color) override;
    virtual void draw() override;
    virtual CAView* copy() override;
    virtual void setColor(const CAColorRGBA8& color) override;
    virtual void updateDisplayedColor(const CAColorRGBA8& color) override;
    virtual void setContentSize(const DExtent& size) override;
    virtual void setImage(CAImage* image) override;

    virtual bool initWithImage(CAImage* image);
    // The centre slice in image pixels; the zero rectangle stands for the
    // middle third. Insets reaching past the image are cut to it.
    virtual void setCapInsets(const DRect& capInsets);
    virtual void setInsetLeft(float value);
    virtual void setInsetTop(float value);
    virtual void setInsetRight(float value);
    virtual void setInsetBottom(float value);
    virtual const DExtent& getOriginalSize() { return m_obOriginalSize; }
    virtual const DRect& getCapInsets() { return m_obCapInsets; }
    virtual float getInsetLeft() { return m_fInsetLeft; }
    virtual float getInsetTop() { return m_fInsetTop; }
    virtual float getInsetRight() { return m_fInsetRight; }
    virtual float getInsetBottom() { return m_fInsetBottom; }

    CABatchView* getBatchViewOfSlices() const { return m_pScale9ImageView; }
    // Slices in the order top-left, top, top-right, left, centre, right,
    // bottom-left, bottom, bottom-right; null before the first image.
    CAImageView* getSlice(int index) const;
    const DRect& getSliceRect(int index) const { return m_aSliceRects[index]; }

protected:
    void rebuildSlices(CAImage* image);
    void updateCapInsetsFromInsets();
    void reslice();
    void layoutSlices();

    DExtent m_obOriginalSize;
    DRect m_obCapInsets;
    float m_fInsetLeft;
    float m_fInsetTop;
    float m_fInsetRight;
    float m_fInsetBottom;
    CABatchView* m_pScale9ImageView;
    CAImageView* m_pSlices[9];
    DRect m_aSliceRects[9];
    bool m_bUpdating;
};

} // namespace CAKit

#endif // CAKIT_DRAWING_CASCALE9IMAGEVIEW_H
