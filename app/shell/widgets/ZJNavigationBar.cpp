#include "app/shell/widgets/ZJNavigationBar.h"

#include <algorithm>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAFTFontCache.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAScale9ImageView.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CANavigationController.h"

using namespace CAKit;

namespace
{

// The band of the button and the title, below the status area.
const float kBandHeight = 88.0f;
const float kBandTop = ZJNavigationBar::kHeight - kBandHeight;
const int kTitleFontSize = 36;
const int kLineOnTop = 0xffffff;
const CAColorRGBA8 kBarColor = {250, 250, 250, 255};
const CAColorRGBA8 kLineColor = {208, 208, 208, 255};
const CAColorRGBA8 kTitleColor = {37, 37, 37, 255};

CAImageView* buttonBackground(const char* path)
{
    return CAImageView::createWithImage(CAImage::create(path));
}

} // namespace

ZJNavigationBar* ZJNavigationBar::addBackBar(CAView* parent, const std::string& title,
                                             CANavigationController* navigation)
{
    ZJNavigationBar* bar = new ZJNavigationBar(true);
    bar->init();
    bar->setLeftButtonVisible(true, true);
    bar->setNavigationController(navigation);
    bar->setTitle(title);
    parent->addSubview(bar);
    bar->release();
    return bar;
}

ZJNavigationBar::ZJNavigationBar(bool showBottomLine)
    : m_pNavigationController(nullptr)
    , m_pBackgroundView(nullptr)
    , m_pTitleLabel(nullptr)
    , m_pLeftButton(nullptr)
    , m_pBottomLine(nullptr)
    , m_bShowBottomLine(showBottomLine)
    , m_bHoldsController(false)
{
}

ZJNavigationBar::~ZJNavigationBar()
{
    dropController();
}

bool ZJNavigationBar::init()
{
    if (!CAView::init())
    {
        return false;
    }
    CAApplication* application = CAApplication::getApplication();
    const float width = application != nullptr ? application->getWinSize().width : 0.0f;

    setColor(kBarColor);

    m_pBackgroundView = CAScale9ImageView::createWithFrame(DRect(0, 0, width, kHeight));
    addSubview(m_pBackgroundView);

    setContentSize(DExtent(width, kHeight));

    // Just below the bar's lower edge.
    m_pBottomLine = CAView::createWithFrame(DRect(0, kHeight, width, 1));
    m_pBottomLine->setColor(kLineColor);
    insertSubview(m_pBottomLine, kLineOnTop);
    m_pBottomLine->setVisible(m_bShowBottomLine);

    setFrame(DRect(0, 0, width, kHeight));

    m_pLeftButton = CAButton::create(CAButtonTypeCustom);
    m_pLeftButton->setFrame(DRect(0, kBandTop, kBandHeight, kBandHeight));
    m_pLeftButton->setBackgroundViewForState(CAControlStateNormal,
                                             buttonBackground("zj/navibar_leftbutton_normal.png"));
    m_pLeftButton->setBackgroundViewForState(CAControlStateHighlighted,
                                             buttonBackground("zj/navibar_leftbutton_h.png"));
    addSubview(m_pLeftButton);
    return true;
}

void ZJNavigationBar::setFrame(const DRect& rect)
{
    CAView::setFrame(rect);
    const DExtent size = rect.size;
    if (m_pBackgroundView != nullptr)
    {
        m_pBackgroundView->setFrame(DRect(0, 0, size.width, size.height));
    }
    if (m_pBottomLine != nullptr)
    {
        m_pBottomLine->setFrame(DRect(0, size.height, size.width, 1));
    }
}

void ZJNavigationBar::setColor(const CAColorRGBA8& color)
{
    CAView::setColor(color);
}

void ZJNavigationBar::onEnter()
{
    CAView::onEnter();
    holdController();
}

void ZJNavigationBar::onExit()
{
    dropController();
    CAView::onExit();
}

void ZJNavigationBar::setLeftButtonVisible(bool visible, bool popOnClick)
{
    if (m_pLeftButton == nullptr)
    {
        return;
    }
    m_pLeftButton->setVisible(visible);
    if (popOnClick)
    {
        m_pLeftButton->addTarget(this, control_selector(ZJNavigationBar::onLeftButtonClicked),
                                 CAControlEventTouchUpInside);
    }
}

void ZJNavigationBar::onLeftButtonClicked(CAControl* control, DPoint point)
{
    (void)control;
    (void)point;
    if (m_pNavigationController != nullptr)
    {
        m_pNavigationController->popViewControllerAnimated(false);
    }
}

void ZJNavigationBar::setTitle(const std::string& title)
{
    const float barWidth = getFrame().size.width;
    CAFTFontCache* fonts = CAFTFontCache::getInstance();
    const int textWidth = fonts->getStringWidth("", kTitleFontSize, title, false, false) + 1;
    // 88 points stay free on each side for the buttons.
    const float width = std::max(0.0f, std::min(static_cast<float>(textWidth), barWidth - 2.0f * kBandHeight));
    const int textHeight = fonts->getStringHeight("", kTitleFontSize, title, static_cast<int>(width), 0, true) + 1;

    const DRect rect(barWidth * 0.5f, kBandTop + kBandHeight * 0.5f, width, static_cast<float>(textHeight));
    if (m_pTitleLabel != nullptr)
    {
        m_pTitleLabel->setCenter(rect);
    }
    else
    {
        m_pTitleLabel = CALabel::createWithCenter(rect);
        addSubview(m_pTitleLabel);
    }
    m_pTitleLabel->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    m_pTitleLabel->setTextAlignment(CATextAlignmentCenter);
    m_pTitleLabel->setFontSize(kTitleFontSize);
    m_pTitleLabel->setWordWrap(true);
    m_pTitleLabel->setNumberOfLine(1);
    m_pTitleLabel->setColor(kTitleColor);
    m_pTitleLabel->setText(title);
}

void ZJNavigationBar::setNavigationController(CANavigationController* controller)
{
    if (controller == m_pNavigationController)
    {
        return;
    }
    dropController();
    m_pNavigationController = controller;
    if (isRunning())
    {
        holdController();
    }
}

void ZJNavigationBar::holdController()
{
    if (m_pNavigationController != nullptr && !m_bHoldsController)
    {
        m_pNavigationController->retain();
        m_bHoldsController = true;
    }
}

void ZJNavigationBar::dropController()
{
    if (m_bHoldsController)
    {
        m_bHoldsController = false;
        m_pNavigationController->release();
    }
}
