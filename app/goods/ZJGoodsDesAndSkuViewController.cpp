#include "app/goods/ZJGoodsDesAndSkuViewController.h"

#include <cctype>

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAView.h"
#include "CAKit/support/CAPercentCoding.h"
#include "CAKit/support/CCFileUtils.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CAScrollView.h"
#include "app/common/ZJFileUtils.h"
#include "app/common/ZJUtils.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJScreenNavigation.h"
#include "app/shell/kit/ZJTextMetrics.h"
#include "app/shell/widgets/ZJNavigationBar.h"

using namespace CAKit;

const float ZJGoodsDesAndSkuViewController::kShowDelay = 0.3f;

// Pictures in paragraphs are blocks as wide as the page, so they meet
// edge to edge with no line gap under them; text keeps its line height.
const char* const ZJGoodsDesAndSkuViewController::kPageHead =
    "<!DOCTYPE html><html>\n"
    "<head><meta name=\"viewport\" content=\"width = device-width, initial-scale = 1.0, maximum-scale = 1.0, "
    "user-scalable = 0\"><meta http-equiv = \"Content-Type\" content = \"text/html; charset=UTF-8\"><style type = "
    "\"text/css\">body {margin: 0; font-size: 12px} p img{ display: block; width: 100% ; max-width: 100% } p{ "
    "-webkit-margin-before: 0; -webkit-margin-after: 0 }</style></head><body>";

namespace
{


const float kTabHeight = 84.0f;
const float kPageTop = ZJNavigationBar::kHeight + kTabHeight;

bool startsWithNoCase(const std::string& text, const char* prefix)
{
    for (std::size_t i = 0; prefix[i] != '\0'; ++i)
    {
        if (i >= text.size() ||
            std::tolower(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(prefix[i]))
        {
            return false;
        }
    }
    return true;
}

CAButton* tabButton(const DRect& frame, const char* title, int tag, CAView*& indicator)
{
    CAButton* button = CAButton::createWithFrame(frame, CAButtonTypeCustom);
    button->setTitleForState(CAControlStateAll, title);
    button->setTitleColorForState(CAControlStateNormal, ZJPalette::kMainText);
    button->setTitleColorForState(CAControlStateSelected, ZJPalette::kRed);
    button->setTag(tag);
    indicator = CAView::createWithFrameAndColor(DRect(0, 82, frame.size.width, 2), ZJPalette::kRed);
    button->addSubview(indicator);
    return button;
}

} // namespace

ZJGoodsDesAndSkuViewController::ZJGoodsDesAndSkuViewController()
    : m_pWebView(nullptr)
    , m_pParamsScrollView(nullptr)
    , m_pDescIndicatorView(nullptr)
    , m_pParamsIndicatorView(nullptr)
    , m_pParamsLabel(nullptr)
    , m_pParamsButton(nullptr)
    , m_pDescButton(nullptr)
{
}

ZJGoodsDesAndSkuViewController::~ZJGoodsDesAndSkuViewController()
{
    releaseViews();
}

void ZJGoodsDesAndSkuViewController::releaseViews()
{
    // A load on its way must not call a screen that has gone.
    if (m_pWebView != nullptr && m_pWebView->getWebViewDelegate() == static_cast<CAWebViewDelegate*>(this))
    {
        m_pWebView->setWebViewDelegate(nullptr);
    }
    m_pWebView = nullptr;
    m_pParamsScrollView = nullptr;
    m_pDescIndicatorView = nullptr;
    m_pParamsIndicatorView = nullptr;
    m_pParamsLabel = nullptr;
    m_pParamsButton = nullptr;
    m_pDescButton = nullptr;
}

std::string ZJGoodsDesAndSkuViewController::pageFilePath(const std::string& goodsId)
{
    // The id names a file: only digits may do that.
    if (goodsId.empty() || !isDigitString(goodsId))
    {
        return std::string();
    }
    return CCFileUtils::getInstance()->getWritablePath() + "image/" + goodsId + ".html";
}

void ZJGoodsDesAndSkuViewController::setGoodsId(const std::string& goodsId)
{
    m_sGoodsId = goodsId;
}

void ZJGoodsDesAndSkuViewController::setGoodsDescription(const std::string& intro)
{
    m_sHtmlText = std::string(kPageHead) + intro + "</body>";
    const std::string path = pageFilePath(m_sGoodsId);
    if (!path.empty())
    {
        writeFile(path, m_sHtmlText);
    }
}

void ZJGoodsDesAndSkuViewController::setGoodsProperties(std::vector<ZJGoodsPropertyData> properties)
{
    for (std::size_t i = 0; i < properties.size(); ++i)
    {
        if (i > 0)
        {
            m_sParamsText += "\n";
        }
        m_sParamsText += properties[i].name + " : " + properties[i].value;
    }
}

void ZJGoodsDesAndSkuViewController::viewDidLoad()
{
    CAView* view = getView();
    view->setColor(ZJPalette::kPageGrey);
    const DExtent size = view->getFrame().size;
    const float W = size.width;

    m_pWebView = CAWebView::createWithFrame(DRect(0, kPageTop, W, size.height - kPageTop));
    m_pWebView->showLoadingActivity(false);
    m_pWebView->setWebViewDelegate(this);
    m_pWebView->setScalesPageToFit(true);
    view->addSubview(m_pWebView);

    m_pParamsScrollView = CAScrollView::createWithFrame(DRect(0, kPageTop, W, size.height - kPageTop));
    m_pParamsScrollView->setVisible(false);
    m_pParamsScrollView->setBounceHorizontal(false);
    view->addSubview(m_pParamsScrollView);

    m_pDescButton = tabButton(DRect(0, ZJNavigationBar::kHeight, W / 2, kTabHeight), "图文详情", 0, m_pDescIndicatorView);
    m_pDescButton->setControlState(CAControlStateSelected);
    m_pDescButton->addTarget(this, control_selector(ZJGoodsDesAndSkuViewController::onTabButtonClicked),
                             CAControlEventTouchUpInside);
    view->addSubview(m_pDescButton);

    m_pParamsButton = tabButton(DRect(W / 2, ZJNavigationBar::kHeight, W / 2, kTabHeight), "规格参数", 1,
                                m_pParamsIndicatorView);
    m_pParamsButton->setControlState(CAControlStateNormal);
    m_pParamsIndicatorView->setVisible(false);
    m_pParamsButton->addTarget(this, control_selector(ZJGoodsDesAndSkuViewController::onTabButtonClicked),
                               CAControlEventTouchUpInside);
    view->addSubview(m_pParamsButton);

    m_pParamsLabel = CALabel::createWithFrame(DRect(0, 0, 0, 0));
    m_pParamsLabel->setFontSize(30);
    m_pParamsLabel->setColor(ZJPalette::kMainText);
    m_pParamsLabel->setTextAlignment(CATextAlignmentLeft);
    m_pParamsLabel->setVerticalTextAlignment(CAVerticalTextAlignmentTop);
    // Its height is measured wrapped at its width: the text wraps there.
    m_pParamsLabel->setWordWrap(true);
    m_pParamsScrollView->addSubview(m_pParamsLabel);

    ZJScreenNavigation::addBackBar(view, "图文详情");
}

void ZJGoodsDesAndSkuViewController::viewDidUnload()
{
    CAScheduler::unschedule(schedule_selector(ZJGoodsDesAndSkuViewController::onShowTimer), this);
    releaseViews();
}

void ZJGoodsDesAndSkuViewController::viewDidAppear()
{
    CAScheduler::schedule(schedule_selector(ZJGoodsDesAndSkuViewController::onShowTimer), this, 0.0f, 0, kShowDelay,
                          false);
}

void ZJGoodsDesAndSkuViewController::viewDidDisappear()
{
    CAScheduler::unschedule(schedule_selector(ZJGoodsDesAndSkuViewController::onShowTimer), this);
}

void ZJGoodsDesAndSkuViewController::onShowTimer(float dt)
{
    (void)dt;
    CAScheduler::unschedule(schedule_selector(ZJGoodsDesAndSkuViewController::onShowTimer), this);
    showDescription();
}

void ZJGoodsDesAndSkuViewController::onTabButtonClicked(CAControl* control, DPoint point)
{
    (void)point;
    if (control == nullptr)
    {
        return;
    }
    if (control->getTag() == 0)
    {
        showDescription();
    }
    else if (control->getTag() == 1)
    {
        showParameters();
    }
}

void ZJGoodsDesAndSkuViewController::showDescription()
{
    if (m_pWebView == nullptr)
    {
        return;
    }
    m_pParamsScrollView->setVisible(false);
    m_pDescIndicatorView->setVisible(true);
    m_pWebView->setVisible(true);
    m_pParamsIndicatorView->setVisible(false);
    m_pDescButton->setControlState(CAControlStateSelected);
    m_pParamsButton->setControlState(CAControlStateNormal);
    const std::string path = pageFilePath(m_sGoodsId);
    if (m_sHtmlText.empty() || path.empty())
    {
        return;
    }
    m_pWebView->loadFile(path);
}

void ZJGoodsDesAndSkuViewController::showParameters()
{
    if (m_pWebView == nullptr)
    {
        return;
    }
    m_pParamsScrollView->setVisible(true);
    m_pParamsIndicatorView->setVisible(true);
    m_pDescIndicatorView->setVisible(false);
    m_pWebView->setVisible(false);
    m_pDescButton->setControlState(CAControlStateNormal);
    m_pParamsButton->setControlState(CAControlStateSelected);

    const DExtent size = getView()->getFrame().size;
    const float W = size.width;
    const float th = ZJTextMetrics::height(m_sParamsText, 30, W - 48);
    m_pParamsLabel->setFrame(DRect(30, 30, W - 48, th));
    m_pParamsLabel->setText(m_sParamsText);
    m_pParamsScrollView->setScrollContentSize(DExtent(W, th + 60));
    m_pParamsScrollView->setBounceVertical((th + 54) - (size.height - kPageTop) > 0.01f);
}

bool ZJGoodsDesAndSkuViewController::shouldLoadUrl(CAWebView* webView, const std::string& url)
{
    (void)webView;
    // The screen's own page file, and from there only the web.
    if (startsWithNoCase(url, "file://"))
    {
        const std::string path = pageFilePath(m_sGoodsId);
        std::string rest = url.substr(7);
        const std::string::size_type cut = rest.find_first_of("?#");
        if (cut != std::string::npos)
        {
            rest.erase(cut);
        }
        return !path.empty() && CAPercentCoding::percentDecode(rest) == path;
    }
    return startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://");
}

void ZJGoodsDesAndSkuViewController::didFinishLoading(CAWebView* webView, const std::string& url)
{
    (void)webView;
    (void)url;
}

void ZJGoodsDesAndSkuViewController::didFailLoading(CAWebView* webView, const std::string& url)
{
    (void)url;
    if (webView != nullptr)
    {
        webView->setVisible(false);
    }
}
