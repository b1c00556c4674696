#include "app/mine/ZJAboutUsViewController.h"

#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/widgets/CAScrollView.h"
#include "app/mine/ZJMineBuildSettings.h"
#include "app/shell/kit/ZJLabelFactory.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJScreenNavigation.h"
#include "app/shell/widgets/ZJNavigationBar.h"

using namespace CAKit;

namespace
{

const float kCodeSide = 400.0f;
const CAColorRGBA8 kNoticeColor = {166, 166, 166, 255};

} // namespace

std::string ZJAboutUsViewController::rightsNotice()
{
    return std::string(ZJ_RIGHTS_NOTICE_LINE1) + "\n" + ZJ_RIGHTS_NOTICE_LINE2;
}

ZJAboutUsViewController::ZJAboutUsViewController()
    : m_pScrollView(nullptr)
{
}

ZJAboutUsViewController::~ZJAboutUsViewController()
{
}

void ZJAboutUsViewController::viewDidLoad()
{
    const DExtent size = getView()->getFrame().size;
    const float W = size.width;
    const float H = size.height;

    m_pScrollView = CAScrollView::createWithFrame(DRect(0, ZJNavigationBar::kHeight, W, H - ZJNavigationBar::kHeight));
    m_pScrollView->setBackgroundColor(ZJPalette::kPageGrey);
    m_pScrollView->setShowsScrollIndicators(false);
    m_pScrollView->setBounceHorizontal(false);
    getView()->addSubview(m_pScrollView);

    // The code's middle sits in the middle of the screen.
    const float codeMiddle = H / 2.0f - ZJNavigationBar::kHeight;
    CAImageView* code = CAImageView::createWithCenter(DRect(W / 2.0f, codeMiddle, kCodeSide, kCodeSide));
    code->setImage(CAImage::create("zj/barcode_download.png"));
    m_pScrollView->addSubview(code);

    const float captionTop = codeMiddle + kCodeSide / 2.0f + 50.0f;
    m_pScrollView->addSubview(ZJLabelFactory::make(DRect(0, captionTop, W, 80), 28, ZJPalette::kMainText,
                                                   CATextAlignmentCenter,
                                                   CAVerticalTextAlignmentCenter,
                                                   "扫描二维码\n您的朋友就可下载客户端"));

    const float captionBottom = captionTop + 80.0f;
    if (captionBottom - (H - ZJNavigationBar::kHeight) <= 0.01f)
    {
        m_pScrollView->setBounceVertical(false);
    }
    else
    {
        m_pScrollView->setScrollContentSize(DExtent(W, captionBottom));
        m_pScrollView->setBounceVertical(true);
    }

    ZJScreenNavigation::addBackBar(getView(), "关于我们");

    m_pScrollView->addSubview(ZJLabelFactory::make(DRect(0, H - 250.0f, W, 100), 24, kNoticeColor,
                                                   CATextAlignmentCenter,
                                                   CAVerticalTextAlignmentCenter, rightsNotice()));
}

void ZJAboutUsViewController::viewDidUnload()
{
}
