/*
 * Shows the member's referral id and a QR code of the referral link, and shares that link. On
 * appearing, the page schedules requestRecInfo; its reply stores the id, link and logo URL and
 * then schedules buildQRImage. That step reuses a cached PNG when the file beside it names the
 * same link. Otherwise it asks ZJAppToolManager to encode one and registers the page as bar-code
 * delegate, so onEncodeImage shows the result. Share results arrive through a static callback that
 * reaches the page through g_recommendViewController and g_shareResultMessage, and
 * showShareMessage shows them on a later scheduled tick.
 */
#include "app/sales/ZJMyRecommendViewController.h"

#include <cstdio>

#include <sys/stat.h>

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/support/CAFileHelpers.h"
#include "CAKit/support/CCFileUtils.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/support/MD5.h"
#include "CAKit/widgets/CAButton.h"
#include "app/common/ZJRequestType.h"
#include "app/model/ZJMineInfoData.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJScreenLoad.h"
#include "app/shell/kit/ZJScreenNavigation.h"
#include "app/shell/kit/ZJScreenRequest.h"
#include "app/shell/kit/ZJScrollHold.h"
#include "app/shell/platform/SocialShareManager.h"
#include "app/shell/platform/ZJAppToolManager.h"
#include "app/shell/kit/ZJLoadFailure.h"
#include "app/shell/widgets/ZJNavigationBar.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "app/shell/widgets/ZJToastView.h"

using namespace CAKit;

// Always the page constructed last, since the constructor overwrites it; the static share callback
// reaches a page only through this pointer, and a destructor clears it only while it still points
// at that page.
ZJMyRecommendViewController* g_recommendViewController = nullptr;
// Carries the share result from onShareResult to showShareMessage; it is cleared at each result
// and whenever a page is destroyed.
std::string g_shareResultMessage;

const char* const ZJMyRecommendViewController::kShareText =
    "芮澜专注于母婴健康，商城特有新人专享1元购，9.9元专区，每天特价活动，服务于广大消费者，满足你的需求";
const char* const ZJMyRecommendViewController::kShareTitle = "注册芮澜会员";

namespace
{

const float kQRDelay = 0.2f;
const float kShareMessageDelay = 0.1f;
const int kQRSide = 350;
// The longest referral id used as a file name as it stands; a longer one is hashed.
const std::size_t kMaxFileNameLength = 64;
// The file beside a QR picture that names the link it was made from.
const char* const kLinkSuffix = ".url";
const CAColorRGBA8 kBlack = {0, 0, 0, 255};
const CAColorRGBA8 kGreen = {0, 255, 0, 255};

CALabel* makeLabel(const DRect& frame, int fontSize, const CAColorRGBA8& colour)
{
    CALabel* label = CALabel::createWithFrame(frame);
    label->setFontSize(fontSize);
    label->setColor(colour);
    label->setTextAlignment(CATextAlignmentCenter);
    label->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    return label;
}

// Accepts 1 to 64 characters drawn only from ASCII letters, digits, '_' and '-'; any other
// character, such as '/' or '.', fails the test.
bool isSafeFileName(const std::string& name)
{
    if (name.empty() || name.size() > kMaxFileNameLength)
    {
        return false;
    }
    for (const char c : name)
    {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit && c != '_' && c != '-')
        {
            return false;
        }
    }
    return true;
}

bool isRegularFile(const std::string& path)
{
    struct stat info;
    // Only an existing regular file counts; a directory or a failed stat gives false.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

ZJMyRecommendViewController::ZJMyRecommendViewController()
    : m_pProgressHub(nullptr)
    , m_pQRImageView(nullptr)
    , m_pRefereeNumLabel(nullptr)
    , m_pScrollView(nullptr)
    , m_pShareButton(nullptr)
{
    g_recommendViewController = this;
}

ZJMyRecommendViewController::~ZJMyRecommendViewController()
{
    g_shareResultMessage.clear();
    if (g_recommendViewController == this)
    {
        g_recommendViewController = nullptr;
    }
    // The scroll view's delegate is detached only while it still points at this page.
    if (m_pScrollView != nullptr && m_pScrollView->getScrollViewDelegate() == this)
    {
        m_pScrollView->setScrollViewDelegate(nullptr);
    }
    // ZJBarCodeManagerDelegate's destructor takes the page off the bridge.
}

std::string ZJMyRecommendViewController::qrFileName(const std::string& refereeNum)
{
    // An id that passes is used as given; any other id, including an empty one, becomes its MD5
    // hex digest, so the file name never contains path characters.
    return isSafeFileName(refereeNum) ? refereeNum : MD5(refereeNum).toHexString();
}

std::string ZJMyRecommendViewController::qrFilePath(const std::string& refereeNum)
{
    return CCFileUtils::getInstance()->getWritablePath() + "image/" + qrFileName(refereeNum) + ".png";
}

void ZJMyRecommendViewController::viewDidLoad()
{
    const DExtent size = getView()->getFrame().size;
    const float w = size.width;
    const float h = size.height;

    m_pProgressHub = ZJProgressHub::create(getView());

    m_pScrollView = CAScrollView::createWithFrame(DRect(0, ZJNavigationBar::kHeight, w, h - ZJNavigationBar::kHeight));
    m_pScrollView->setShowsScrollIndicators(false);
    m_pScrollView->setBounceHorizontal(false);
    m_pScrollView->setScrollViewDelegate(this);
    getView()->addSubview(m_pScrollView);

    CALabel* title = makeLabel(DRect(0, 100, w, 60), 34, kBlack);
    title->setText(unicode_to_utf8(L"我的推荐ID"));
    m_pScrollView->addSubview(title);

    m_pRefereeNumLabel = makeLabel(DRect(0, 160, w, 100), 50, kGreen);
    // Copying is enabled on the label, so the member can copy the id from it.
    m_pRefereeNumLabel->setEnableCopy(true);
    m_pScrollView->addSubview(m_pRefereeNumLabel);

    CALabel* hint = makeLabel(DRect(0, 350, w, 60), 28, ZJPalette::kMainText);
    hint->setText(unicode_to_utf8(L"扫描二维码推荐注册"));
    m_pScrollView->addSubview(hint);

    // The QR square is half the view wide and centred horizontally.
    m_pQRImageView = CAImageView::createWithFrame(DRect(w * 0.25f, 410, w * 0.5f, w * 0.5f));
    m_pQRImageView->setImage(CAImage::create("zj/zj_default_im.png"));
    m_pScrollView->addSubview(m_pQRImageView);

    // The content height is the QR's bottom plus 20: on a 640-wide view, 410 + 320 + 20 = 750.
    m_pScrollView->setScrollContentSize(DExtent(w, w * 0.5f + 410 + 20));

    ZJNavigationBar* bar = ZJScreenNavigation::addBackBar(getView(), unicode_to_utf8(L"推荐注册"));

    m_pShareButton = CAButton::createWithFrame(DRect(w - 93, 40, 88, 88), CAButtonTypeCustom);
    m_pShareButton->setBackgroundViewForState(CAControlStateAll,
                                              CAImageView::createWithImage(CAImage::create("zj/share_imv.jpg")));
    m_pShareButton->addTarget(this, control_selector(ZJMyRecommendViewController::onShareClicked),
                              CAControlEventTouchUpInside);
    bar->addSubview(m_pShareButton);
}

void ZJMyRecommendViewController::viewDidUnload()
{
    // The views go right after this.
    CAScheduler::unschedule(schedule_selector(ZJMyRecommendViewController::requestRecInfo), this);
    // Both timers run code that touches the views, so they are cancelled before the view pointers
    // are nulled below.
    CAScheduler::unschedule(schedule_selector(ZJMyRecommendViewController::buildQRImage), this);
    if (m_pScrollView != nullptr && m_pScrollView->getScrollViewDelegate() == this)
    {
        m_pScrollView->setScrollViewDelegate(nullptr);
    }
    ZJAppToolManager* tools = ZJAppToolManager::peekInstance();
    // The bar-code delegate is cleared only while it is still this page, so a registration made by
    // a newer page stands.
    if (tools != nullptr && tools->getBarCodeDelegate() == this)
    {
        tools->setBarCodeDelegate(nullptr);
    }
    m_pProgressHub = nullptr;
    m_pQRImageView = nullptr;
    m_pRefereeNumLabel = nullptr;
    m_pScrollView = nullptr;
    m_pShareButton = nullptr;
}

void ZJMyRecommendViewController::viewDidAppear()
{
    ZJScreenLoad::appear(this, schedule_selector(ZJMyRecommendViewController::requestRecInfo), m_pProgressHub,
                         getRequestUrl(ZJRequestGetSpread), ZJScreenRequest::memberParams());
}

void ZJMyRecommendViewController::viewDidDisappear()
{
    ZJScreenLoad::cancel(this, schedule_selector(ZJMyRecommendViewController::requestRecInfo), m_pProgressHub);
}

void ZJMyRecommendViewController::requestRecInfo(float dt)
{
    (void)dt;
    // The method unschedules itself first, so it runs once per schedule; without a hub the views
    // are gone and no request is sent.
    CAScheduler::unschedule(schedule_selector(ZJMyRecommendViewController::requestRecInfo), this);
    if (m_pProgressHub != nullptr)
    {
        ZJScreenRequest::sendForMember(m_pProgressHub, getView(), getRequestUrl(ZJRequestGetSpread), this,
                                       commonhttpdata_selector(ZJMyRecommendViewController::onRecInfoReply));
    }
}

void ZJMyRecommendViewController::onRecInfoReply(int* status, const char* body)
{
    ZJMyRecInfoData reply;
    // A reply that arrives after unload is ignored, and readReply must succeed before any stored
    // field changes.
    if (m_pProgressHub != nullptr &&
        ZJLoadFailure::readReply(status, body, getView(), parseMyRecInfoData, &reply, m_pProgressHub))
    {
        m_sRefereeNum = reply.refereeNum;
        m_sRefereeUrl = reply.refereeUrl;
        m_sLogoUrl = reply.logoUrl;
        m_pRefereeNumLabel->setText(m_sRefereeNum);
        // buildQRImage runs once, kQRDelay seconds later, with zero interval and no repeats.
        CAScheduler::schedule(schedule_selector(ZJMyRecommendViewController::buildQRImage), this, 0.0f, 0, kQRDelay,
                              false);
    }
}

void ZJMyRecommendViewController::buildQRImage(float dt)
{
    (void)dt;
    // The method unschedules itself first so it runs once; after unload the image view is null and
    // it returns.
    CAScheduler::unschedule(schedule_selector(ZJMyRecommendViewController::buildQRImage), this);
    if (m_pQRImageView == nullptr)
    {
        return;
    }
    // No link, no code: the placeholder stays.
    if (m_sRefereeUrl.empty())
    {
        m_pQRImageView->setImage(CAImage::create("zj/zj_default_im.png"));
        return;
    }
    const std::string path = qrFilePath(m_sRefereeNum);
    const std::string linkPath = path + kLinkSuffix;

    std::string madeFrom;
    // The cache is used only when the link file exists as a regular file holding exactly the
    // current link and the PNG loads; otherwise the code is made again.
    if (CAFileHelpers::readRegularFile(linkPath, &madeFrom) && madeFrom == m_sRefereeUrl)
    {
        CAImage* image = new CAImage();
        if (image->initWithImageFile(path))
        {
            m_pQRImageView->setImage(image);
            image->autorelease();
            return;
        }
        // A PNG that fails to load falls through to being encoded anew.
        image->release();
    }

    // Made anew: the old link goes first, so a picture that fails to be
    // written is never taken for the new link's.
    std::remove(linkPath.c_str());
    CCFileUtils::createDirectory((CCFileUtils::getInstance()->getWritablePath() + "image/").c_str());
    ZJAppToolManager* tools = ZJAppToolManager::getInstance();
    tools->encodeQRImage(path, m_sRefereeUrl, kQRSide);
    // The link file is written only when the encoder has left a regular file at path, so a failed
    // encode leaves no link and the next build tries again.
    if (isRegularFile(path))
    {
        CAFileHelpers::writeFileAtomically(linkPath, m_sRefereeUrl.data(), m_sRefereeUrl.size());
    }
    // The page registers as delegate after encoding so onEncodeImage can set the picture; the
    // cached path returns before this and never registers.
    tools->setBarCodeDelegate(this);
}

void ZJMyRecommendViewController::onEncodeImage(CAImage* image)
{
    // A null image, or a call after unload, leaves the view as it is.
    if (m_pQRImageView != nullptr && image != nullptr)
    {
        m_pQRImageView->setImage(image);
    }
}

void ZJMyRecommendViewController::scrollViewDidScroll(CAScrollView* view)
{
    // Every scroll of the page is passed to ZJScrollHold.holdAtTop.
    ZJScrollHold::holdAtTop(view);
}

void ZJMyRecommendViewController::onShareClicked(CAControl* control, DPoint point)
{
    (void)control;
    (void)point;
    SocialShareManager* share = SocialShareManager::getInstance(nullptr);
    // Platforms 1 and 2 both get the share text, the logo URL and the referral link; the board
    // opens only when platform 1 reports installed, and otherwise the page shows a toast.
    share->setPlatformShareContent(1, kShareText, m_sLogoUrl.c_str(), kShareTitle, m_sRefereeUrl.c_str());
    share->setPlatformShareContent(2, kShareText, m_sLogoUrl.c_str(), kShareText, m_sRefereeUrl.c_str());
    if (ZJAppToolManager::getInstance()->isPlatformAppInstalled(1))
    {
        share->openShareBoard("", "", &ZJMyRecommendViewController::onShareResult);
    }
    else
    {
        ZJToastView::show(getView(), unicode_to_utf8(L"你未安装微信客户端"), 1);
    }
}

void ZJMyRecommendViewController::onShareResult(int platform, int code, std::string* message)
{
    (void)platform;
    g_shareResultMessage.clear();
    // Code 200 gives the success text and 100 gives nothing; any other code takes the message
    // passed in, if there is one. An empty result, or no page to show it on, schedules nothing.
    if (code == 200)
    {
        g_shareResultMessage = unicode_to_utf8(L"分享成功");
    }
    else if (code != 100 && message != nullptr)
    {
        g_shareResultMessage = *message;
    }
    if (g_shareResultMessage.empty() || g_recommendViewController == nullptr)
    {
        return;
    }
    // The message is shown through the scheduler after kShareMessageDelay, not from inside the
    // callback; the repeating schedule is stopped by showShareMessage's first run, so it shows
    // once.
    CAScheduler::scheduleForever(schedule_selector(ZJMyRecommendViewController::showShareMessage),
                                 g_recommendViewController, kShareMessageDelay, false);
}

void ZJMyRecommendViewController::showShareMessage(float dt)
{
    (void)dt;
    CAScheduler::unschedule(schedule_selector(ZJMyRecommendViewController::showShareMessage), this);
    // The toast reads the global when it runs, so a later result that arrived in between is what
    // shows.
    ZJToastView::show(getView(), g_shareResultMessage, 1);
}
