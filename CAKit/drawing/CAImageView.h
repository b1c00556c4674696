#ifndef CAKIT_DRAWING_CAIMAGEVIEW_H
#define CAKIT_DRAWING_CAIMAGEVIEW_H

#include <string>

#include "CAKit/basics/CAVector.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAView.h"

namespace CAKit {

enum CAImageViewScaleType {
    CAImageViewScaleTypeFitImageXY = 0, // stretch
    CAImageViewScaleTypeFitImageCrop = 1,
    CAImageViewScaleTypeFitImageInside = 2,
    CAImageViewScaleTypeFitViewByHorizontal = 3,
    CAImageViewScaleTypeFitViewByVertical = 4,
};

// Shorter names of the same values.
const CAImageViewScaleType CAImageViewScaleType_Stretch = CAImageViewScaleTypeFitImageXY;
const CAImageViewScaleType CAImageViewScaleType_CropFill = CAImageViewScaleTypeFitImageCrop;
const CAImageViewScaleType CAImageViewScaleType_FitInside = CAImageViewScaleTypeFitImageInside;
const CAImageViewScaleType CAImageViewScaleType_FitViewWidth = CAImageViewScaleTypeFitViewByHorizontal;
const CAImageViewScaleType CAImageViewScaleType_FitViewHeight = CAImageViewScaleTypeFitViewByVertical;

// A view that shows an image fitted into its bounds by a scale type. It can
// load its image asynchronously through the image cache and can cycle
// through a list of images (schedule its update to run the animation).
class CAImageView : public CAView
{
public:
    static CAImageView* create();
    static CAImageView* createWithImage(CAImage* image);
    static CAImageView* createWithFrame(const DRect& rect);
    static CAImageView* createWithCenter(const DRect& rect);

    CAImageView();
    virtual ~CAImageView();

    virtual void update(float dt) override;
    virtual bool init() override;
    virtual bool initWithFrameAndColor(const DRect& rect, const CAColorRGBA8& color) override;
    virtual bool initWithCenterAndColor(const DRect& rect, const CAColorRGBA8& color) override;
    virtual CAView* copy() override;
    virtual void setContentSize(const DExtent& size) override;
    virtual void setImage(CAImage* image) override;
    virtual CAImage* getImage() override;
    virtual void updateVertexRect() override;

    virtual bool initWithImage(CAImage* image);
    // Loads path through the image cache's loader thread; the view is kept
    // alive until the image arrives, which then replaces the current one.
    virtual void setImageAsync(const std::string& path);
    virtual CAImageViewScaleType getImageViewScaleType() { return m_eImageViewScaleType; }
    virtual void setImageViewScaleType(CAImageViewScaleType type);
    virtual CAVector<CAImage*> getAnimationImages() { return m_vAnimationImages; }
    virtual void setAnimationImages(const CAVector<CAImage*>& images) { m_vAnimationImages = images; }
    virtual float getAnimationDuration() { return m_fAnimationDuration; }
    virtual void setAnimationDuration(float duration) { m_fAnimationDuration = duration; }
    virtual unsigned int getAnimationRepeatCount() { return m_uAnimationRepeatCount; }
    virtual void setAnimationRepeatCount(unsigned int count) { m_uAnimationRepeatCount = count; }
    virtual void asyncFinish(CAObject* object);
    virtual void updateByImageViewScaleType();

    // Where the image quad lies in the view (points, y upwards).
    float getDrawnLeft() const { return m_fLeft; }
    float getDrawnRight() const { return m_fRight; }
    float getDrawnBottom() const { return m_fBottom; }
    float getDrawnTop() const { return m_fTop; }

protected:
    CAImageViewScaleType m_eImageViewScaleType;
    CAVector<CAImage*> m_vAnimationImages;
    float m_fAnimationDuration;
    unsigned int m_uAnimationRepeatCount;
    bool m_bUpdateByScaleType;
    float m_fLeft;
    float m_fRight;
    float m_fBottom;
    float m_fTop;
    long long m_nElapsed; // ten-thousandths of a second; an int would overflow after 59 hours

private:
    // The part of the image the scale type fits (the whole image after
    // setImage), and the image rect the last fit produced from it: a crop is
    // always cut from the source, never from the previous crop.
    DRect m_obSourceRect;
    DRect m_obFittedRect;
};

} // namespace CAKit

#endif // CAKIT_DRAWING_CAIMAGEVIEW_H
