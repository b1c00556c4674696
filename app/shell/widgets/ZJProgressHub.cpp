#include "app/shell/widgets/ZJProgressHub.h"

#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CAScale9ImageView.h"
#include "CAKit/widgets/CAActivityIndicatorView.h"

using namespace CAKit;

namespace
{

// The hub leaves the screen's top bar band free.
const float kTopBand = 88.0f;
const float kCardSize = 80.0f;
const float kIconSize = 50.0f;
const int kAboveEverything = 0xffff;
const CAColorRGBA8 kClearColor = {255, 255, 255, 0};

} // namespace

ZJProgressHub* ZJProgressHub::create(CAView* parent)
{
    if (parent == nullptr)
    {
        return nullptr;
    }
    ZJProgressHub* hub = new ZJProgressHub();
    if (!hub->init())
    {
        hub->release();
        return nullptr;
    }
    const DExtent size = parent->getFrame().size;
    hub->setFrame(DRect(0.0f, kTopBand, size.width, size.height - kTopBand));
    hub->initHubView();
    hub->setColor(kClearColor);
    parent->insertSubview(hub, kAboveEverything);
    hub->setVisible(false);
    hub->autorelease();
    return hub;
}

ZJProgressHub::ZJProgressHub()
    : m_pIndicator(nullptr)
{
}

ZJProgressHub::~ZJProgressHub()
{
    if (m_pIndicator != nullptr)
    {
        m_pIndicator->stopAnimating();
    }
}

void ZJProgressHub::initHubView()
{
    if (m_pIndicator != nullptr)
    {
        return;
    }
    const DExtent size = getFrame().size;
    m_pIndicator = CAActivityIndicatorView::createWithCenter(
        DRect(size.width / 2.0f, size.height / 2.0f, kCardSize, kCardSize));

    CAImageView* icon = CAImageView::createWithImage(CAImage::create("zj/loading_icon.png"));
    icon->setFrame(DRect(0, 0, kIconSize, kIconSize));
    m_pIndicator->setActivityIndicatorView(icon);

    CAScale9ImageView* card = CAScale9ImageView::createWithImage(CAImage::create("zj/hub_bg.png"));
    card->setFrame(DRect(0, 0, kCardSize, kCardSize));
    m_pIndicator->setActivityBackView(card);

    addSubview(m_pIndicator);
}

void ZJProgressHub::show()
{
    setVisible(true);
    if (m_pIndicator != nullptr)
    {
        m_pIndicator->setVisible(true);
        m_pIndicator->startAnimating();
    }
}

void ZJProgressHub::hide()
{
    setVisible(false);
    if (m_pIndicator != nullptr)
    {
        m_pIndicator->setVisible(false);
        m_pIndicator->stopAnimating();
    }
}
