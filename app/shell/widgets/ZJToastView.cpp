#include "app/shell/widgets/ZJToastView.h"

#include <algorithm>

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAFTFontCache.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAScale9ImageView.h"
#include "app/shell/widgets/ZJToastViewDelegate.h"

using namespace CAKit;

namespace
{

const int kFontSize = 26;
const CAColorRGBA8 kBubbleColor = {0, 0, 0, 200};
const CAColorRGBA8 kClearColor = {255, 255, 255, 0};
const CAColorRGBA8 kTextColor = {255, 255, 255, 255};
// The plain bubble with position 1 ends this far above the window's bottom.
const float kBottomGap = 128.0f;
// The add-to-cart card and the text column below its clasp.
const float kCardWidth = 270.0f;
const float kCardHeight = 220.0f;
const float kCardTextWidth = 188.0f;

// Every toast that exists, oldest first: a delegate that goes withdraws
// from these. Never destroyed, so a delegate that goes during the process's
// exit still finds it.
std::vector<ZJToastView*>& liveToasts()
{
    static std::vector<ZJToastView*>* toasts = new std::vector<ZJToastView*>();
    return *toasts;
}

CALabel* makeTextLabel(const DRect& centreAndSize, const std::string& text)
{
    CALabel* label = CALabel::createWithCenter(centreAndSize);
    label->setColor(kTextColor);
    label->setFontSize(kFontSize);
    label->setTextAlignment(CATextAlignmentCenter);
    label->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    label->setText(text);
    return label;
}

DExtent windowSize()
{
    CAApplication* application = CAApplication::getApplication();
    return application != nullptr ? application->getWinSize() : DExtent(0.0f, 0.0f);
}

} // namespace

ZJToastView* ZJToastView::show(CAView* parent, const std::string& text, int position, float seconds,
                               ZJToastViewDelegate* delegate, bool addToCartStyle)
{
    if (parent == nullptr)
    {
        return nullptr;
    }
    ZJToastView* toast = new ZJToastView(text.c_str(), position, addToCartStyle, seconds);
    toast->scheduleRemove();
    toast->setDelegate(delegate);
    parent->addSubview(toast);
    toast->release();
    return toast;
}

void ZJToastView::removeDelegate(ZJToastViewDelegate* delegate)
{
    if (delegate == nullptr)
    {
        return;
    }
    for (ZJToastView* toast : liveToasts())
    {
        if (toast->m_pDelegate == delegate)
        {
            toast->m_pDelegate = nullptr;
        }
    }
}

const std::vector<ZJToastView*>& ZJToastView::getLiveToasts()
{
    return liveToasts();
}

ZJToastView::ZJToastView(const char* text, int position, bool addToCartStyle, float seconds)
    : m_fSeconds(seconds)
    , m_sText(text != nullptr ? text : "")
    , m_pLabel(nullptr)
    , m_pDelegate(nullptr)
    , m_nPosition(position)
    , m_bAddToCartStyle(addToCartStyle)
{
    liveToasts().push_back(this);
    initToastView();
}

ZJToastView::~ZJToastView()
{
    CAScheduler::unschedule(schedule_selector(ZJToastView::removeSelf), this);
    std::vector<ZJToastView*>& toasts = liveToasts();
    toasts.erase(std::remove(toasts.begin(), toasts.end(), this), toasts.end());
}

bool ZJToastView::initToastView()
{
    if (!CAView::init())
    {
        return false;
    }
    // A passing message: touches go to what lies under the bubble, so a list
    // under a toast near the bottom still scrolls.
    setTouchEnabled(false);
    const DExtent window = windowSize();
    if (m_bAddToCartStyle)
    {
        buildAddToCartLook(window);
    }
    else
    {
        buildPlainLook(window);
    }
    return true;
}

void ZJToastView::buildPlainLook(const DExtent& window)
{
    setColor(kBubbleColor);

    CAFTFontCache* fonts = CAFTFontCache::getInstance();
    const int wrapWidth = static_cast<int>(window.width * 0.5f);
    const int textWidth = fonts->getStringWidth("", kFontSize, m_sText, false, false) + 1;
    const int lineWidth = static_cast<int>(std::min(static_cast<float>(textWidth), window.width * 0.5f));
    const int textHeight = fonts->getStringHeight("", kFontSize, m_sText, wrapWidth, 0, true) + 1;

    const float width = static_cast<float>(lineWidth + 50);
    const float height = static_cast<float>(textHeight + 25);
    float centreY = window.height * 0.5f;
    if (m_nPosition == 1)
    {
        centreY = window.height - kBottomGap - height * 0.5f;
    }
    setCenter(DRect(window.width * 0.5f, centreY, width, height));

    // As wide as the wrapping: a short text is centred inside the bubble.
    m_pLabel = makeTextLabel(DRect(width * 0.5f, height * 0.5f, window.width * 0.5f,
                                   static_cast<float>(textHeight)),
                             m_sText);
    addSubview(m_pLabel);
}

void ZJToastView::buildAddToCartLook(const DExtent& window)
{
    setColor(kClearColor);
    CAFTFontCache* fonts = CAFTFontCache::getInstance();
    const int wrapWidth = static_cast<int>(kCardTextWidth);
    const int textHeight = fonts->getStringHeight("", kFontSize, m_sText, wrapWidth, 0, true) + 1;
    // The card has room for two lines under its clasp. A font that wraps
    // the text onto more makes it taller by what they need (the picture is
    // nine-sliced and stretches), around the same centre.
    const int twoLines = fonts->getStringHeight("", kFontSize, "\n", wrapWidth, 0, true) + 1;
    const float cardHeight = kCardHeight + static_cast<float>(std::max(0, textHeight - twoLines));
    setCenter(DRect(window.width * 0.5f, window.height * 0.5f, kCardWidth, cardHeight));

    // A missing picture leaves its part of the card empty.
    CAScale9ImageView* card = CAScale9ImageView::createWithFrame(DRect(0, 0, kCardWidth, cardHeight));
    if (CAImage* image = CAImage::create("zj/addtocart_info_im.png"))
    {
        card->setImage(image);
    }
    addSubview(card);

    CAImageView* clasp = CAImageView::createWithCenter(DRect(kCardWidth * 0.5f, 40.0f + 46.0f * 0.5f, 46, 46));
    if (CAImage* image = CAImage::create("zj/addtocart_info_clasp_im.png"))
    {
        clasp->setImage(image);
    }
    addSubview(clasp);

    addSubview(makeTextLabel(DRect(kCardWidth * 0.5f, 106.0f + textHeight * 0.5f, kCardTextWidth,
                                   static_cast<float>(textHeight)),
                             m_sText));
}

void ZJToastView::scheduleRemove()
{
    CAScheduler::schedule(schedule_selector(ZJToastView::removeSelf), this, 0.0f, 1, m_fSeconds, false);
}

void ZJToastView::removeSelf(float dt)
{
    (void)dt;
    CAScheduler::unschedule(schedule_selector(ZJToastView::removeSelf), this);
    // The delegate may drop the last other reference, or take the toast out
    // of its parent itself: keep the toast alive until it is done here.
    retain();
    if (m_pDelegate != nullptr)
    {
        ZJToastViewDelegate* delegate = m_pDelegate;
        m_pDelegate = nullptr;
        delegate->onToastViewFinish();
    }
    removeFromSuperview();
    release();
}
