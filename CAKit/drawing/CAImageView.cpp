/*
 * A view that shows one image, or cycles through a list of images, fitted to its content size
 * according to a scale type. setImage, setContentSize and setImageViewScaleType all lead to
 * updateByImageViewScaleType. That method computes the part of the image to sample and the quad's
 * vertex rectangle, and for two scale types it resizes the view itself; a flag stops a nested call
 * from refitting while a fit is in progress. Asynchronous loading goes through the shared image
 * cache, which later calls asyncFinish with the image.
 */
#include "CAKit/drawing/CAImageView.h"

#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageCache.h"
#include "CAKit/drawing/CAViewAnimation.h"

namespace CAKit {

namespace {

// True only while animations are enabled and a begin block is open; setContentSize then skips
// refitting.
bool isRecordingAnimation()
{
    return CAViewAnimation::areAnimationsEnabled() && CAViewAnimation::areBeginAnimations();
}

} // namespace

CAImageView* CAImageView::create()
{
    CAImageView* view = new CAImageView();
    if (view->init())
    {
        view->autorelease();
        return view;
    }
    view->release();
    return nullptr;
}

// Both init and initWithImage must succeed, otherwise the view is released and null is returned.
CAImageView* CAImageView::createWithImage(CAImage* image)
{
    CAImageView* view = new CAImageView();
    if (view->init() && view->initWithImage(image))
    {
        view->autorelease();
        return view;
    }
    view->release();
    return nullptr;
}

CAImageView* CAImageView::createWithFrame(const DRect& rect)
{
    CAImageView* view = new CAImageView();
    if (view->init())
    {
        view->setFrame(rect);
        view->autorelease();
        return view;
    }
    view->release();
    return nullptr;
}

CAImageView* CAImageView::createWithCenter(const DRect& rect)
{
    CAImageView* view = new CAImageView();
    if (view->init())
    {
        view->setCenter(rect);
        view->autorelease();
        return view;
    }
    view->release();
    return nullptr;
}

// Each animation frame lasts 1/30 s by default; a repeat count of 0 makes update cycle without
// end.
CAImageView::CAImageView()
    : m_eImageViewScaleType(CAImageViewScaleTypeFitImageXY)
    , m_fAnimationDuration(1.0f / 30.0f)
    , m_uAnimationRepeatCount(0)
    , m_bUpdateByScaleType(false)
    , m_fLeft(0.0f)
    , m_fRight(0.0f)
    , m_fBottom(0.0f)
    , m_fTop(0.0f)
    , m_nElapsed(0)
{
}

CAImageView::~CAImageView() {}

bool CAImageView::init()
{
    setImage(nullptr);
    storeImageRect(DRect(0, 0, 0, 0));
    return true;
}

// The color argument is ignored; only the base frame init runs.
bool CAImageView::initWithFrameAndColor(const DRect& rect, const CAColorRGBA8&)
{
    return CAView::initWithFrame(rect);
}

bool CAImageView::initWithCenterAndColor(const DRect& rect, const CAColorRGBA8&)
{
    return CAView::initWithCenter(rect);
}

// A null image leaves an empty image rect.
bool CAImageView::initWithImage(CAImage* image)
{
    setImage(image);
    if (image != nullptr)
    {
        const DExtent& size = image->getContentSize();
        setImageRect(DRect(0, 0, size.width, size.height));
    }
    else
    {
        setImageRect(DRect(0, 0, 0, 0));
    }
    return true;
}

// The source and fitted rects are both set to the whole image, so the fit that follows treats the
// image rect as its own and samples the whole image. A null image changes only the base view.
void CAImageView::setImage(CAImage* image)
{
    CAView::setImage(image);
    if (image != nullptr)
    {
        const DExtent& size = image->getContentSize();
        const DRect whole(0, 0, size.width, size.height);
        storeImageRect(whole);
        m_obSourceRect = whole;
        m_obFittedRect = whole;
        updateByImageViewScaleType();
    }
}

CAImage* CAImageView::getImage()
{
    return CAView::getImage();
}

void CAImageView::setImageViewScaleType(CAImageViewScaleType type)
{
    if (type == m_eImageViewScaleType)
    {
        return;
    }
    m_eImageViewScaleType = type;
    updateByImageViewScaleType();
}

// The view is passed as the target, so the cache holds it until the result is delivered to
// asyncFinish.
void CAImageView::setImageAsync(const std::string& path)
{
    CAImageCache::getInstance()->addImageAsync(path, this, image_loaded_selector(CAImageView::asyncFinish));
}

// An object that is not an image casts to null, and the image is then cleared through the base
// view.
void CAImageView::asyncFinish(CAObject* object)
{
    setImage(dynamic_cast<CAImage*>(object));
}

// While recording an animation, or when the size is unchanged, only the base size is set and no
// refit happens.
void CAImageView::setContentSize(const DExtent& size)
{
    if (isRecordingAnimation() || size.equals(m_obContentSize))
    {
        CAView::setContentSize(size);
        return;
    }
    CAView::setContentSize(size);
    updateByImageViewScaleType();
}

// The scale type is copied before the image, so the fit runs with both in place.
CAView* CAImageView::copy()
{
    CAImageView* view = CAImageView::create();
    if (view == nullptr)
    {
        return nullptr;
    }
    if (m_bFrame)
    {
        view->setFrame(getFrame());
    }
    else
    {
        view->setCenter(getCenter());
    }
    view->setImageViewScaleType(getImageViewScaleType());
    view->setImage(getImage());
    view->setColor(getColor());
    return view;
}

// The four corners use the fitted bounds in local coordinates at the view's z position.
void CAImageView::updateVertexRect()
{
    const float z = m_fZPosition;
    m_sQuad.tl.vertices = {m_fLeft, m_fTop, z};
    m_sQuad.bl.vertices = {m_fLeft, m_fBottom, z};
    m_sQuad.tr.vertices = {m_fRight, m_fTop, z};
    m_sQuad.br.vertices = {m_fRight, m_fBottom, z};
}

// The flag blocks re-entry while setImageRect, setFrame or setCenter run during this fit, and it
// is cleared on both exit paths.
void CAImageView::updateByImageViewScaleType()
{
    CAImage* image = getImage();
    if (image == nullptr || m_bUpdateByScaleType)
    {
        return;
    }
    m_bUpdateByScaleType = true;

    const float w = m_obContentSize.width;
    const float h = m_obContentSize.height;
    // An image rect other than the last fit was set from outside: fit that.
    if (!getImageRect().equals(m_obFittedRect))
    {
        m_obSourceRect = getImageRect();
    }
    DRect rect = m_obSourceRect;
    const float iw = rect.size.width;
    const float ih = rect.size.height;
    if (iw <= 0.0f || ih <= 0.0f)
    {
        m_bUpdateByScaleType = false;
        return;
    }
    // a is the image aspect and v is the view aspect; a zero view height gives v = 0, which skips
    // the inside and crop fits.
    const float a = iw / ih;
    const float v = h > 0.0f ? w / h : 0.0f;

    float W = w;
    float H = h;
    // For example, width 200 and a 400×100 image (a = 4) give H = 50 by vertical fit, while height
    // 100 gives W = 400 by horizontal fit.
    if (m_eImageViewScaleType == CAImageViewScaleTypeFitViewByVertical)
    {
        H = w / a;
    }
    else if (m_eImageViewScaleType == CAImageViewScaleTypeFitViewByHorizontal)
    {
        W = h * a;
    }
    m_fLeft = 0.0f;
    m_fRight = W;
    m_fBottom = 0.0f;
    m_fTop = H;

    // For example, a 200×200 view (v = 1) with a = 2 gives bottom (200 − 100) / 2 = 50 and top 50
    // + 100 − 0.5 = 149.5.
    if (m_eImageViewScaleType == CAImageViewScaleTypeFitImageInside && v > 0.0f)
    {
        if (a > v)
        {
            m_fBottom = (H - W / a) * 0.5f;
            m_fTop = m_fBottom + W / a - 0.5f;
        }
        else if (a < v)
        {
            m_fLeft = (W - a * H) * 0.5f;
            m_fRight = m_fLeft + a * H - 0.5f;
        }
    }
    else if (m_eImageViewScaleType == CAImageViewScaleTypeFitImageCrop && v > 0.0f)
    {
        if (a > v)
        {
            rect.size.width = v * ih;
            rect.origin.x = (iw - v * ih) * 0.5f;
        }
        else if (a < v)
        {
            rect.size.height = iw / v;
            rect.origin.y = (ih - iw / v) * 0.5f;
        }
    }
    m_obFittedRect = rect;
    setImageRect(rect);

    // Only a changed W or H resizes the view, multiplied by its scale and applied to whichever of
    // frame or center the view uses.
    if (!DExtent(W, H).equals(m_obContentSize))
    {
        if (m_bFrame)
        {
            DRect frame = getFrame();
            frame.size = DExtent(W * m_fScaleX, H * m_fScaleY);
            setFrame(frame);
        }
        else
        {
            DRect center = getCenter();
            center.size = DExtent(W * m_fScaleX, H * m_fScaleY);
            setCenter(center);
        }
    }
    updateVertexRect();
    m_bUpdateByScaleType = false;
}

// Elapsed time is kept in integer units of 1/10000 s and resets to 0 when it is not positive or
// too large. At 1/30 s a frame lasts 333.33 units, so 1000 units give f = 3 and, with 4 images,
// index (3 − 1) mod 4 = 2. A negative index becomes 0. Once f reaches images × repeat count, the
// last image is held.
void CAImageView::update(float dt)
{
    const unsigned long n = m_vAnimationImages.size();
    if (n == 0)
    {
        return;
    }
    const double elapsed = static_cast<double>(m_nElapsed) + static_cast<double>(dt) * 10000.0;
    m_nElapsed = elapsed > 0.0 && elapsed < 9.0e18 ? static_cast<long long>(elapsed) : 0;
    const double frameTime = static_cast<double>(m_fAnimationDuration) * 10000.0;
    const double frames = frameTime > 0.0 ? static_cast<double>(m_nElapsed) / frameTime : 0.0;
    const long long f = frames < 9.0e18 ? static_cast<long long>(frames) : 0;
    long long index;
    if (m_uAnimationRepeatCount == 0 || f < static_cast<long long>(n) * m_uAnimationRepeatCount)
    {
        index = (f - 1) % static_cast<long long>(n);
        if (index < 0)
        {
            index = 0;
        }
    }
    else
    {
        index = static_cast<long long>(n) - 1;
    }
    setImage(m_vAnimationImages.at(static_cast<unsigned long>(index)));
}

} // namespace CAKit
