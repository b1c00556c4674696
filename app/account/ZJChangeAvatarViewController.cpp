#include "app/account/ZJChangeAvatarViewController.h"

#include <algorithm>
#include <vector>

#include "CAKit/drawing/CAClippingView.h"
#include "CAKit/drawing/CADrawView.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CARenderImage.h"
#include "CAKit/support/CAFileHelpers.h"
#include "CAKit/support/CCFileUtils.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CAScrollView.h"
#include "app/account/ZJChangeAvatarDelegate.h"
#include "app/common/ZJUtils.h"
#include "app/shell/kit/ZJScreenNavigation.h"
#include "app/shell/widgets/ZJNavigationBar.h"

using namespace CAKit;

const float ZJChangeAvatarViewController::kMaximumZoom = 2.5f;

namespace
{

const CAColorRGBA8 kDimColor = {0, 0, 0, 100};
const CAColorRGBA8 kClear = {255, 255, 255, 0};
const CAColorRGBA8 kConfirmColor = {154, 154, 154, 255};
const float kConfirmSide = 88.0f;

// Every cropper that exists: a receiver that goes withdraws from these.
std::vector<ZJChangeAvatarViewController*>& liveCroppers()
{
    static std::vector<ZJChangeAvatarViewController*>* croppers = new std::vector<ZJChangeAvatarViewController*>();
    return *croppers;
}

} // namespace

ZJChangeAvatarViewController::ZJChangeAvatarViewController()
    : m_pImage(nullptr)
    , m_pMaskView(nullptr)
    , m_pCropView(nullptr)
    , m_pDelegate(nullptr)
    , m_pScrollView(nullptr)
    , m_pConfirmButton(nullptr)
{
    liveCroppers().push_back(this);
}

ZJChangeAvatarViewController::~ZJChangeAvatarViewController()
{
    std::vector<ZJChangeAvatarViewController*>& croppers = liveCroppers();
    croppers.erase(std::remove(croppers.begin(), croppers.end(), this), croppers.end());
    if (m_pConfirmButton != nullptr && m_pConfirmButton->getTarget(CAControlEventTouchUpInside) == this)
    {
        m_pConfirmButton->removeTarget(this, nullptr, CAControlEventTouchUpInside);
    }
    CC_SAFE_RELEASE(m_pImage);
}

void ZJChangeAvatarViewController::removeDelegate(ZJChangeAvatarDelegate* delegate)
{
    if (delegate == nullptr)
    {
        return;
    }
    for (ZJChangeAvatarViewController* cropper : liveCroppers())
    {
        if (cropper->m_pDelegate == delegate)
        {
            cropper->m_pDelegate = nullptr;
        }
    }
}

void ZJChangeAvatarViewController::setImage(CAImage* image)
{
    // The picker lets go of its picture right after handing it over.
    CC_SAFE_RETAIN(image);
    CC_SAFE_RELEASE(m_pImage);
    m_pImage = image;
}

CADrawView* ZJChangeAvatarViewController::createStencil(const DExtent& size)
{
    CADrawView* stencil = CADrawView::create();
    const DPoint corners[4] = {DPoint(0, 0), DPoint(0, size.height), DPoint(size.width, size.height),
                               DPoint(size.width, 0)};
    const CAColorRGBAF none = {0, 0, 0, 0};
    stencil->drawPolygon(corners, 4, none, 2.0f, none);
    stencil->setFrameOrigin(DPoint(0, size.height));
    return stencil;
}

DRect ZJChangeAvatarViewController::cropRect() const
{
    CAView* view = const_cast<ZJChangeAvatarViewController*>(this)->getView();
    const float w = view->getFrame().size.width;
    const float h = view->getFrame().size.height;
    const float s = 2 * w / 3;
    return DRect(w / 6, h / 2 - w / 3, s, s);
}

void ZJChangeAvatarViewController::viewDidLoad()
{
    CAView* view = getView();
    const float w = view->getFrame().size.width;
    const float h = view->getFrame().size.height;
    const DRect square = cropRect();
    const float s = square.size.width;

    m_pCropView = CAClippingView::create();
    m_pCropView->setStencil(createStencil(DExtent(s, s)));
    m_pCropView->setFrame(square);
    m_pCropView->setInverted(false);
    m_pCropView->setClippingEnabled(false);
    view->addSubview(m_pCropView);

    DExtent pictureSize(s, s);
    float fitScale = 1.0f;
    if (m_pImage != nullptr)
    {
        pictureSize = m_pImage->getContentSize();
        if (pictureSize.width > pictureSize.height)
        {
            fitScale = pictureSize.height > 0 ? s / pictureSize.height : 1.0f;
        }
        else
        {
            fitScale = pictureSize.width > 0 ? s / pictureSize.width : 1.0f;
        }
    }

    m_pScrollView = CAScrollView::createWithFrame(DRect(0, 0, s, s));
    m_pScrollView->setScrollContentSize(pictureSize);
    m_pScrollView->setMinimumZoomScale(fitScale);
    m_pScrollView->setMaximumZoomScale(kMaximumZoom);
    m_pScrollView->setBackgroundColor(kClear);
    m_pScrollView->setShowsScrollIndicators(false);
    m_pScrollView->setBounces(false);
    m_pScrollView->setDisplayOutsideBounds(true);
    m_pCropView->addSubview(m_pScrollView);

    const DExtent content = m_pScrollView->getScrollContentSize();
    CAImageView* picture = CAImageView::createWithFrame(DRect(0, 0, content.width, content.height));
    picture->setImageViewScaleType(CAImageViewScaleTypeFitImageInside);
    picture->setImage(m_pImage);
    m_pScrollView->addSubview(picture);

    m_pMaskView = CAClippingView::create();
    m_pMaskView->setStencil(createStencil(DExtent(s, s)));
    m_pMaskView->setFrame(square);
    m_pMaskView->setInverted(true);
    m_pMaskView->setTouchEnabled(false);
    view->addSubview(m_pMaskView);
    CAView* overlay = CAView::createWithColor(kDimColor);
    overlay->setFrame(DRect(-(w / 6), -(h / 2 - w / 3), w, h));
    m_pMaskView->addSubview(overlay);

    ZJNavigationBar* bar = new ZJNavigationBar(true);
    bar->init();
    bar->setLeftButtonVisible(true, true);
    bar->setNavigationController(ZJScreenNavigation::rootNavigation());
    bar->setTitle(unicode_to_utf8(L"修剪图片"));
    view->addSubview(bar);
    bar->release();

    m_pConfirmButton = CAButton::createWithFrame(DRect(w - 98, ZJNavigationBar::kHeight - kConfirmSide, kConfirmSide,
                                                       kConfirmSide),
                                                 CAButtonTypeCustom);
    m_pConfirmButton->setTitleForState(CAControlStateAll, unicode_to_utf8(L"确定"));
    m_pConfirmButton->setTitleFontSize(30);
    m_pConfirmButton->setTitleColorForState(CAControlStateAll, kConfirmColor);
    m_pConfirmButton->addTarget(this, control_selector(ZJChangeAvatarViewController::onConfirmClicked),
                                CAControlEventTouchUpInside);
    bar->addSubview(m_pConfirmButton);
}

void ZJChangeAvatarViewController::viewDidUnload()
{
    if (m_pConfirmButton != nullptr && m_pConfirmButton->getTarget(CAControlEventTouchUpInside) == this)
    {
        m_pConfirmButton->removeTarget(this, nullptr, CAControlEventTouchUpInside);
    }
    m_pConfirmButton = nullptr;
    m_pScrollView = nullptr;
    m_pMaskView = nullptr;
    m_pCropView = nullptr;
}

void ZJChangeAvatarViewController::onConfirmClicked(CAControl* control, DPoint point)
{
    (void)control;
    (void)point;
    if (m_pCropView == nullptr)
    {
        return;
    }
    const float w = getView()->getFrame().size.width;

    // What lies inside the square, as placed and zoomed.
    CAImage* kept = nullptr;
    const int side = static_cast<int>(2 * w / 3);
    if (side > 0)
    {
        if (CARenderImage* render = CARenderImage::create(side, side))
        {
            m_pCropView->setClippingEnabled(true);
            render->renderView(m_pCropView);
            m_pCropView->setClippingEnabled(false);
            CAImage* crop = render->getImageView() != nullptr ? render->getImageView()->getImage() : nullptr;
            if (crop != nullptr)
            {
                kept = crop->createReducedCopy();
            }
        }
    }

    std::string path;
    if (kept != nullptr)
    {
        const std::string folder = CCFileUtils::getInstance()->getWritablePath() + "image/";
        CAFileHelpers::makePrivateFolders(folder);
        path = folder + "avator-" + getCurrentTimeMillis() + ".jpg";
        // Written beside its name and renamed into place: a failed save
        // leaves nothing behind.
        if (!kept->saveToFile(path, false))
        {
            path.clear();
        }
    }
    m_sSavedPath = path;

    // Retained over the pop: the popped screen is only autoreleased, but the
    // receiver runs after it.
    retain();
    ZJScreenNavigation::popIfTop(this);
    if (!path.empty() && m_pDelegate != nullptr)
    {
        m_pDelegate->onAvatarChanged(kept, path);
    }
    release();
}
