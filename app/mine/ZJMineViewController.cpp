/*
 * Builds and runs the mine tab page. viewDidLoad lays out a scroll view with a header, an order
 * block of four badged state buttons and five menu rows, then adds a navigation bar with a more
 * button. Each showing first drops the summary of a member who is no longer signed in. It then
 * either shows the signed-out header or hands requestMemberInfo to ZJScreenLoad; leaving the page
 * cancels that. requestMemberInfo sends one getBaseInfo load that both freshness records track,
 * and onMemberInfoReply parses the answer into m_memberInfo, which refreshMemberInfo paints into
 * the header and the badges found again by tag.
 */
#include "app/mine/ZJMineViewController.h"

#include <algorithm>

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/widgets/CAButton.h"
#include "app/account/ZJAccountManagerViewController.h"
#include "app/account/ZJLoginViewController.h"
#include "app/common/ZJRequestType.h"
#include "app/common/ZJUtils.h"
#include "app/mine/ZJMineBuildSettings.h"
#include "app/mine/ZJMoreViewController.h"
#include "app/mine/ZJMyAssetViewController.h"
#include "app/mine/ZJSuggestionFeedbackViewController.h"
#include "app/model/ZJMemberData.h"
#include "app/order/ZJMyOrderListViewController.h"
#include "app/sales/ZJMySalesViewController.h"
#include "app/shell/kit/ZJLabelFactory.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJScreenLoad.h"
#include "app/shell/kit/ZJScreenNavigation.h"
#include "app/shell/kit/ZJScreenRequest.h"
#include "app/shell/kit/ZJScrollHold.h"
#include "app/shell/kit/ZJTextMetrics.h"
#include "app/shell/kit/ZJViewDetach.h"
#include "app/shell/platform/ZJAppToolManager.h"
#include "app/shell/kit/ZJLoadFailure.h"
#include "app/shell/widgets/CommonUrlImageView.h"
#include "app/shell/widgets/ZJNavigationBar.h"
#include "app/shell/widgets/ZJProgressHub.h"

using namespace CAKit;

namespace
{

const float kHeaderHeight = 300.0f;
// The order block starts where the 300-unit header ends.
const float kOrderBlockTop = 300.0f;
const float kOrderBlockHeight = 222.0f;
// The order block ends at 300 + 222 = 522, so the rows start after a 20-unit gap. With five
// 96-unit rows and 50 more units, the content height comes to 542 + 480 + 50 = 1072.
const float kRowsTop = 542.0f;
const float kRowHeight = 96.0f;
const int kRowCount = 5;
// Rows, two 20-unit gaps with their lines and a margin below.
const float kContentHeight = kRowsTop + kRowCount * kRowHeight + 40.0f + 10.0f;

// getBadge finds the badge under a state button by kBadgeTag, and getBadgeLabel finds the count
// label inside the badge by kBadgeLabelTag, so these tags must stay on exactly those views.
const int kBadgeTag = 101;
const int kBadgeLabelTag = 102;

const CAColorRGBA8 kRowTitleColor = {90, 88, 88, 255};
const CAColorRGBA8 kStateTitleColor = {102, 102, 102, 255};

const char* const kAvatarImage = "zj/avatar_imv.png";
const char* const kArrowImage = "zj/cell_next.png";

// The count field points at the ZJMineInfoData member that holds this state's number;
// refreshMemberInfo reads it with m_memberInfo.*count.
struct OrderState
{
    const char* title;
    const char* image;
    int ZJMineInfoData::*count;
};

// The order states, in the order of the buttons; button i opens the order
// list of type i + 1.
const OrderState kOrderStates[] = {
    {"待付款", "zj/mine_waitforpay_im.png", &ZJMineInfoData::waitPay},
    {"待发货", "zj/mine_waitforsend_im.png", &ZJMineInfoData::waitDelivery},
    {"待收货", "zj/mine_waitforrece_im.png", &ZJMineInfoData::waitReceipt},
    {"待评价", "zj/mine_waitforevalute_im.png", &ZJMineInfoData::waitEvaluate},
};
// Must equal the number of entries in kOrderStates. The build, refresh and forget loops index the
// array up to this count, and onOrderButtonClicked accepts tags up to it.
const int kOrderStateCount = 4;

// Each value is the row index. buildMenuRows sets it as the row button's tag and onMenuRowClicked
// switches on it, so it must follow the order of kMenuRows.
enum MenuRow
{
    MenuAccount = 0,
    MenuAssets = 1,
    MenuRecommend = 2,
    MenuFeedback = 3,
    MenuHotline = 4,
};

struct MenuEntry
{
    const char* title;
    const char* icon;
};

// One entry per MenuRow value, in the same order; index i gives row i's icon and title.
const MenuEntry kMenuRows[kRowCount] = {
    {"账户管理", "zj/mine_login_pw.png"},
    {"我的资产", "zj/mine_address.png"},
    {"我的推荐", "zj/mine_recommend.png"},
    {"意见反馈", "zj/mine_feedback.png"},
    {"客服热线", "zj/mine_servicer_num.png"},
};

// A label as wide and high as its text, its left edge at x and its middle
// at centreY.
CALabel* measuredLabelAt(float x, float centreY, int fontSize, const CAColorRGBA8& color, const std::string& text)
{
    // The height is measured at the measured width, so the label fits its text on one line. The
    // top is then centreY - height / 2; for example, a 36-high label at centreY 47.5 starts at y
    // 29.5.
    const float width = ZJTextMetrics::width(text, fontSize);
    const float height = ZJTextMetrics::height(text, fontSize, width);
    return ZJLabelFactory::make(DRect(x, centreY - height / 2.0f, width, height), fontSize, color,
                                CATextAlignmentCenter,
                                CAVerticalTextAlignmentCenter, text);
}

// The same with its right edge at right.
CALabel* measuredLabelRightAt(float right, float centreY, int fontSize, const CAColorRGBA8& color,
                              const std::string& text)
{
    // Shifts the left edge left by the text width so the right edge lands at right. With right =
    // width - 58, this leaves 20 units before the 14-wide arrow at width - 38.
    const float width = ZJTextMetrics::width(text, fontSize);
    return measuredLabelAt(right - width, centreY, fontSize, color, text);
}

CAImageView* imageViewAt(const DRect& frame, const char* image)
{
    CAImageView* view = CAImageView::createWithFrame(frame);
    view->setImage(CAImage::create(image));
    return view;
}

} // namespace

const char* ZJMineViewController::hotlineNumber()
{
    return ZJ_HOTLINE_NUMBER;
}

// Both freshness records get this page and requestMemberInfo as their callback, so whatever either
// record calls back runs the same combined load.
ZJMineViewController::ZJMineViewController()
    : m_pHub(nullptr)
    , m_pScrollView(nullptr)
    , m_pAvatarView(nullptr)
    , m_pNicknameLabel(nullptr)
    , m_pLevelLabel(nullptr)
    , m_pLoginLabel(nullptr)
    , m_accountFreshness(ZJRecordKind::Account, this, schedule_selector(ZJMineViewController::requestMemberInfo))
    , m_ordersFreshness(ZJRecordKind::Orders, this, schedule_selector(ZJMineViewController::requestMemberInfo))
{
}

ZJMineViewController::~ZJMineViewController()
{
    // Removes any pending requestMemberInfo so the scheduler cannot call back into a destroyed
    // page.
    CAScheduler::unschedule(schedule_selector(ZJMineViewController::requestMemberInfo), this);
    ZJViewDetach::detachOwner(this, getView());
}

void ZJMineViewController::viewDidLoad()
{
    const DExtent size = getView()->getBounds().size;
    const float width = size.width;

    m_pHub = ZJProgressHub::create(getView());

    // Starts below the navigation bar and fills the rest of the view; the bar is added later, on
    // top of it.
    m_pScrollView = CAScrollView::createWithFrame(DRect(0, ZJNavigationBar::kHeight, width,
                                                        size.height - ZJNavigationBar::kHeight));
    m_pScrollView->setShowsScrollIndicators(false);
    m_pScrollView->setBounceHorizontal(false);
    m_pScrollView->setBackgroundColor(ZJPalette::kPageGrey);
    // Makes this page the delegate, so every scroll goes through scrollViewDidScroll to
    // ZJScrollHold::holdAtTop.
    m_pScrollView->setScrollViewDelegate(this);
    getView()->addSubview(m_pScrollView);

    buildHeader(m_pScrollView, width);
    buildOrderBlock(m_pScrollView, width);
    // Two 1-unit lines at kRowsTop - 21 and kRowsTop - 1 mark the top and bottom of the 20-unit
    // gap between the order block and the rows.
    m_pScrollView->addSubview(CAView::createWithFrameAndColor(DRect(0, kRowsTop - 21.0f, width, 1),
                                                              ZJPalette::kLineGrey));
    m_pScrollView->addSubview(CAView::createWithFrameAndColor(DRect(0, kRowsTop - 1.0f, width, 1),
                                                              ZJPalette::kLineGrey));
    buildMenuRows(m_pScrollView, width);

    ZJNavigationBar* bar = new ZJNavigationBar(true);
    bar->init();
    bar->setTitle("我的");
    bar->setLeftButtonVisible(false, true);
    getView()->addSubview(bar);
    // The view added the bar as a subview, so this release only drops the reference from new; the
    // bar stays alive, and the more button can still be added to it below.
    bar->release();

    CAButton* more = CAButton::createWithFrame(DRect(width - 93.0f, 40, 88, 88), CAButtonTypeCustom);
    more->setBackgroundViewForState(CAControlStateAll, CAImageView::createWithImage(CAImage::create("zj/more_imv.jpg")));
    more->addTarget(this, control_selector(ZJMineViewController::onMoreButtonClicked), CAControlEventTouchUpInside);
    bar->addSubview(more);

    // Scrolling is set up only when the content is taller than the visible area. For example, with
    // 1000 visible units, 1072 - 1000 = 72, so the content size is set and the page bounces. With
    // 1100 visible units the difference is negative, so no content size is set and bouncing is
    // off.
    if (kContentHeight - (size.height - ZJNavigationBar::kHeight) <= 0.01f)
    {
        m_pScrollView->setBounceVertical(false);
    }
    else
    {
        m_pScrollView->setScrollContentSize(DExtent(width, kContentHeight));
        m_pScrollView->setBounceVertical(true);
    }
}

void ZJMineViewController::buildHeader(CAView* parent, float width)
{
    CAImageView* header = imageViewAt(DRect(0, 0, width, kHeaderHeight), "zj/headbg.png");
    parent->addSubview(header);

    // The avatar is a 130-unit square centred horizontally. The default image is both registered
    // as the fallback and shown now.
    m_pAvatarView = CommonUrlImageView::createWithFrame(DRect(width / 2.0f - 65.0f, 60, 130, 130));
    m_pAvatarView->setDefaultImage(kAvatarImage);
    m_pAvatarView->setImage(CAImage::create(kAvatarImage));
    header->addSubview(m_pAvatarView);

    m_pNicknameLabel = ZJLabelFactory::make(DRect(width * 0.2f, 195, width * 0.6f, 60), 30, ZJPalette::kWhite,
                                            CATextAlignmentCenter, CAVerticalTextAlignmentCenter);
    m_pNicknameLabel->setNumberOfLine(1);
    m_pNicknameLabel->setWordWrap(true);
    header->addSubview(m_pNicknameLabel);

    m_pLevelLabel = ZJLabelFactory::make(DRect(width * 0.2f, 240, width * 0.6f, 50), 26, ZJPalette::kWhite,
                                         CATextAlignmentCenter,
                                         CAVerticalTextAlignmentCenter);
    m_pLevelLabel->setNumberOfLine(1);
    m_pLevelLabel->setWordWrap(true);
    header->addSubview(m_pLevelLabel);

    // The login label covers the same band as the nickname and level labels. viewDidAppear and
    // showSignedOut switch between them by visibility.
    m_pLoginLabel = ZJLabelFactory::make(DRect(width / 2.0f - 100.0f, 190, 200, 80), 30, ZJPalette::kWhite,
                                         CATextAlignmentCenter,
                                         CAVerticalTextAlignmentCenter, "登录/注册");
    header->addSubview(m_pLoginLabel);

    // This transparent button spans the avatar and all three labels (x from width / 2 - 150 to
    // width / 2 + 150, y from 30 to 270). It is added last so it sits on top and takes the taps.
    CAButton* button = CAButton::createWithFrame(DRect(width / 2.0f - 150.0f, 30, 300, 240), CAButtonTypeCustom);
    button->addTarget(this, control_selector(ZJMineViewController::onHeaderClicked), CAControlEventTouchUpInside);
    header->addSubview(button);
}

void ZJMineViewController::buildOrderBlock(CAView* parent, float width)
{
    CAView* block = CAView::createWithFrame(DRect(0, kOrderBlockTop, width, kOrderBlockHeight));
    block->setColor(ZJPalette::kWhite);
    parent->addSubview(block);

    CAButton* all = CAButton::createWithFrame(DRect(0, 0, width, 95), CAButtonTypeCustom);
    // Tag 0 reaches onOrderButtonClicked as order type 0, the full order list.
    all->setTag(0);
    all->addTarget(this, control_selector(ZJMineViewController::onOrderButtonClicked), CAControlEventTouchUpInside);
    all->addSubview(imageViewAt(DRect(20, 23.5f, 47, 47), "zj/mine_myorder_imv.png"));
    all->addSubview(measuredLabelAt(90, 47.5f, 30, kRowTitleColor, "我的订单"));
    all->addSubview(imageViewAt(DRect(width - 38.0f, 34.5f, 14, 26), kArrowImage));
    all->addSubview(measuredLabelRightAt(width - 58.0f, 47.5f, 26, ZJPalette::kMinorText, "查看全部订单"));
    block->addSubview(all);

    block->addSubview(CAView::createWithFrameAndColor(DRect(20, 95, width - 20.0f, 1), ZJPalette::kLineGrey));

    // The states strip starts at 96, just under the 1-unit line at 95, and fills the block's
    // remaining 126 units.
    CAView* states = CAView::createWithFrame(DRect(0, 96, width, 126));
    states->setColor(ZJPalette::kWhite);
    block->addSubview(states);
    const float quarter = width / 4.0f;
    // middle is the centre of a quarter in the button's own coordinates. For width 640, the
    // quarter is 160 and middle is 80, so the icon spans x 55 to 105 and the badge x 90 to 120.
    const float middle = width / 8.0f;
    for (int i = 0; i < kOrderStateCount; ++i)
    {
        CAButton* button = CAButton::createWithFrame(DRect(i * quarter, 0, quarter, 126), CAButtonTypeCustom);
        button->setTag(i + 1);
        button->addTarget(this, control_selector(ZJMineViewController::onOrderButtonClicked),
                          CAControlEventTouchUpInside);
        button->addSubview(imageViewAt(DRect(middle - 25.0f, 25, 50, 44), kOrderStates[i].image));

        const std::string title = kOrderStates[i].title;
        const float titleWidth = ZJTextMetrics::width(title, 26);
        const float titleHeight = ZJTextMetrics::height(title, 26, titleWidth);
        button->addSubview(ZJLabelFactory::make(DRect(middle - titleWidth / 2.0f, 74, titleWidth, titleHeight), 26,
                                                kStateTitleColor, CATextAlignmentCenter, CAVerticalTextAlignmentCenter,
                                                title));

        // The badge sits up and to the right of the icon's centre. It stays hidden until
        // refreshMemberInfo finds a count of at least 1.
        CAImageView* badge = imageViewAt(DRect(middle + 10.0f, 10, 30, 30), "zj/mine_order_num_imv.png");
        badge->setTag(kBadgeTag);
        badge->setVisible(false);
        CALabel* count = ZJLabelFactory::make(DRect(0, -1, 30, 30), 19, ZJPalette::kRed, CATextAlignmentCenter,
                                              CAVerticalTextAlignmentCenter);
        count->setTag(kBadgeLabelTag);
        badge->addSubview(count);
        button->addSubview(badge);

        states->addSubview(button);
        // Index i in m_vOrderStateButtons is state i (tag i + 1); getBadge relies on this order.
        m_vOrderStateButtons.push_back(button);
    }
}

void ZJMineViewController::buildMenuRows(CAView* parent, float width)
{
    for (int i = 0; i < kRowCount; ++i)
    {
        // Row i's top is 542 + 96i; the last row, i = 4, spans 926 to 1022.
        CAButton* row = CAButton::createWithFrame(DRect(0, kRowsTop + kRowHeight * i, width, kRowHeight),
                                                  CAButtonTypeCustom);
        row->setTag(i);
        row->setBackgroundViewForState(CAControlStateAll, CAView::createWithColor(ZJPalette::kWhite));
        row->addTarget(this, control_selector(ZJMineViewController::onMenuRowClicked), CAControlEventTouchUpInside);
        row->addSubview(imageViewAt(DRect(20, 23.5f, 47, 47), kMenuRows[i].icon));
        row->addSubview(measuredLabelAt(90, 47.5f, 30, kRowTitleColor, kMenuRows[i].title));
        row->addSubview(imageViewAt(DRect(width - 38.0f, 34.5f, 14, 26), kArrowImage));
        // Only the hotline row shows the number itself; every other row shows the same generic
        // caption.
        const std::string value = i == MenuHotline ? std::string(hotlineNumber()) : std::string("查看详情");
        row->addSubview(measuredLabelRightAt(width - 58.0f, 47.5f, 26, ZJPalette::kMinorText, value));
        const bool last = i == kRowCount - 1;
        // Lines under rows are inset 20 units on the left, except under the last row, where the
        // line spans the full width to close the list.
        row->addSubview(CAView::createWithFrameAndColor(last ? DRect(0, 95, width, 1) : DRect(20, 95, width - 20.0f, 1),
                                                        ZJPalette::kLineGrey));
        parent->addSubview(row);
    }
}

void ZJMineViewController::viewDidUnload()
{
}

void ZJMineViewController::viewDidAppear()
{
    // The view has not been loaded, so there are no widgets to update.
    if (m_pScrollView == nullptr)
    {
        return;
    }
    // Every showing asks again; a reply kept from the page while it was
    // hidden is not waited for.
    ZJScreenLoad::takeWithheld(this);
    // Runs before the sign-in branches, so neither branch can paint another member's summary or
    // badges.
    forgetOtherMember();
    if (!ZJScreenRequest::isSignedIn())
    {
        showSignedOut();
        // With nobody signed in, this hides every badge; no request is made.
        refreshMemberInfo();
        return;
    }
    showAvatar();
    m_pLoginLabel->setVisible(false);
    m_pNicknameLabel->setVisible(true);
    m_pNicknameLabel->setText("");
    m_pLevelLabel->setVisible(true);
    // The member's load still out from the last showing keeps the hub up,
    // and so does one that goes once the changes out are answered.
    ZJScreenLoad::appear(this, schedule_selector(ZJMineViewController::requestMemberInfo), m_pHub,
                         getRequestUrl(ZJRequestGetBaseInfo), ZJScreenRequest::memberParams());
    if (m_pHub != nullptr && (m_accountFreshness.isBusy() || m_ordersFreshness.isBusy()))
    {
        m_pHub->show();
    }
}

void ZJMineViewController::viewDidDisappear()
{
    // Cancels the pending requestMemberInfo and hands the hub to ZJScreenLoad when the page
    // leaves.
    ZJScreenLoad::cancel(this, schedule_selector(ZJMineViewController::requestMemberInfo), m_pHub);
}

void ZJMineViewController::scrollViewDidScroll(CAScrollView* view)
{
    ZJScrollHold::holdAtTop(view);
}

void ZJMineViewController::forgetOtherMember()
{
    // Signed out counts as the empty id. The first showing with nobody signed in therefore changes
    // nothing, and a sign-out after a loaded summary resets it exactly once.
    const std::string current = ZJScreenRequest::isSignedIn() ? g_memberData.memberId : std::string();
    if (current == m_sInfoMemberId)
    {
        return;
    }
    m_sInfoMemberId = current;
    m_memberInfo = ZJMineInfoData();
    m_accountFreshness.forgetAll();
    m_ordersFreshness.forgetAll();
    // The header labels exist only after viewDidLoad; before that, getBadge also returns null, so
    // the badge loop does nothing.
    if (m_pLevelLabel != nullptr)
    {
        m_pLevelLabel->setText("");
        m_pNicknameLabel->setText("");
    }
    for (int i = 0; i < kOrderStateCount; ++i)
    {
        if (CAView* badge = getBadge(i))
        {
            badge->setVisible(false);
        }
    }
}

void ZJMineViewController::showAvatar()
{
    if (m_pAvatarView == nullptr)
    {
        return;
    }
    const std::string& head = m_memberInfo.headImg;
    if (!head.empty() && head.find("http://") != std::string::npos)
    {
        m_pAvatarView->setUrl(head);
        return;
    }
    // Forget any picture on its way, then the default.
    m_pAvatarView->setUrl("");
    m_pAvatarView->setImage(CAImage::create(kAvatarImage));
}

void ZJMineViewController::showSignedOut()
{
    // The header has not been built yet, so there is nothing to switch.
    if (m_pAvatarView == nullptr)
    {
        return;
    }
    m_pAvatarView->setUrl("");
    m_pAvatarView->setImage(CAImage::create(kAvatarImage));
    m_pLoginLabel->setVisible(true);
    m_pNicknameLabel->setVisible(false);
    m_pLevelLabel->setVisible(false);
}

void ZJMineViewController::refreshMemberInfo()
{
    // A non-null scroll view means viewDidLoad has built every badge, so getBadge below never
    // returns null.
    if (m_pScrollView == nullptr)
    {
        return;
    }
    if (!ZJScreenRequest::isSignedIn())
    {
        showSignedOut();
        for (int i = 0; i < kOrderStateCount; ++i)
        {
            getBadge(i)->setVisible(false);
        }
        return;
    }
    m_pNicknameLabel->setText(m_memberInfo.nickname);
    m_pLevelLabel->setText(m_memberInfo.level);
    showAvatar();
    for (int i = 0; i < kOrderStateCount; ++i)
    {
        const int count = m_memberInfo.*(kOrderStates[i].count);
        CAView* badge = getBadge(i);
        // A count of zero or less hides the badge instead of showing a number.
        if (count < 1)
        {
            badge->setVisible(false);
            continue;
        }
        badge->setVisible(true);
        // A long count spills over the badge rather than being cut short.
        const std::string text = intToString(count);
        const float width = std::max(30.0f, ZJTextMetrics::width(text, 19));
        CALabel* label = getBadgeLabel(i);
        // The label is centred on the badge's centre at x 15. For example, a 44-wide count gets x
        // = 15 - 22 = -7, spilling 7 units past each side of the 30-unit badge.
        label->setFrame(DRect(15.0f - width / 2.0f, -1, width, 30));
        label->setText(text);
    }
}

CAView* ZJMineViewController::getBadge(int state) const
{
    // Bounded by the stored buttons, so every state returns null until buildOrderBlock has run.
    if (state < 0 || state >= static_cast<int>(m_vOrderStateButtons.size()))
    {
        return nullptr;
    }
    return m_vOrderStateButtons[state]->getSubviewByTag(kBadgeTag);
}

CALabel* ZJMineViewController::getBadgeLabel(int state) const
{
    CAView* badge = getBadge(state);
    // Returns null if the badge is missing, or if the view tagged kBadgeLabelTag is not a CALabel.
    return badge != nullptr ? dynamic_cast<CALabel*>(badge->getSubviewByTag(kBadgeLabelTag)) : nullptr;
}

void ZJMineViewController::requestMemberInfo(float dt)
{
    (void)dt;
    // Unschedules itself first, so one scheduled call sends at most one load.
    CAScheduler::unschedule(schedule_selector(ZJMineViewController::requestMemberInfo), this);
    // m_pHub is null until viewDidLoad, so a call before the page is built sends nothing.
    if (!ZJScreenRequest::isSignedIn() || m_pHub == nullptr)
    {
        return;
    }
    // One load of both kinds, weighed against the changes of each. Refused,
    // the same load is on its way: its answer comes here.
    ZJLoadFreshness::sendLoad({&m_accountFreshness, &m_ordersFreshness}, m_pHub,
                              ZJScreenRequest::post(getRequestUrl(ZJRequestGetBaseInfo), ZJScreenRequest::memberParams()),
                              commonhttpdata_selector(ZJMineViewController::onMemberInfoReply));
}

void ZJMineViewController::hideHubWhenIdle()
{
    // Hides the hub only when neither record is busy, so a hub raised for a load still out stays
    // up.
    if (m_pHub != nullptr && !m_accountFreshness.isBusy() && !m_ordersFreshness.isBusy())
    {
        m_pHub->hide();
    }
}

void ZJMineViewController::onMemberInfoReply(int* status, const char* body)
{
    // An answer about a member who has signed out since, or about another
    // one, shows nothing of them.
    if (!ZJScreenRequest::isSignedIn() ||
        !ZJScreenRequest::isAnswering(getRequestUrl(ZJRequestGetBaseInfo), ZJScreenRequest::memberParams()))
    {
        hideHubWhenIdle();
        return;
    }
    // Taken for both kinds: an answer to a load sent before the last, or
    // one the shop may have read before a change of either, is not shown
    // (the summary is asked again once it may go).
    ZJLoadFreshness::readLoad({&m_accountFreshness, &m_ordersFreshness}, m_pHub, [&]() {
        ZJMineInfoData info;
        // On a failed parse, m_memberInfo keeps its old summary and the freshness records are told
        // NotRead.
        if (!ZJLoadFailure::readReply(status, body, getView(), &parseMineInfoData, &info))
        {
            return ZJLoadFreshness::Reading::NotRead;
        }
        m_memberInfo = info;
        // Recording the member whose summary this is lets forgetOtherMember keep it on the next
        // showing by the same member.
        m_sInfoMemberId = g_memberData.memberId;
        refreshMemberInfo();
        return ZJLoadFreshness::Reading::Read;
    });
}

void ZJMineViewController::onHeaderClicked(CAControl* sender, DPoint point)
{
    (void)sender;
    (void)point;
    // The header opens the account manager for a signed-in member and the login screen otherwise.
    if (ZJScreenRequest::isSignedIn())
    {
        ZJScreenNavigation::pushScreen(new ZJAccountManagerViewController());
    }
    else
    {
        ZJScreenNavigation::pushScreen(new ZJLoginViewController());
    }
}

void ZJMineViewController::onOrderButtonClicked(CAControl* sender, DPoint point)
{
    (void)point;
    // Accepts tags 0 to kOrderStateCount: 0 is the all-orders button and 1 to 4 are the states.
    if (sender == nullptr || sender->getTag() < 0 || sender->getTag() > kOrderStateCount)
    {
        return;
    }
    if (!ZJScreenRequest::isSignedIn())
    {
        ZJScreenNavigation::pushScreen(new ZJLoginViewController());
        return;
    }
    ZJMyOrderListViewController* list = new ZJMyOrderListViewController();
    // The tag is the order type, so state button i opens type i + 1.
    list->setOrderType(sender->getTag());
    ZJScreenNavigation::pushScreen(list);
}

void ZJMineViewController::onMenuRowClicked(CAControl* sender, DPoint point)
{
    (void)point;
    if (sender == nullptr)
    {
        return;
    }
    const bool signedIn = ZJScreenRequest::isSignedIn();
    // The tag is the row index set by buildMenuRows. The first three rows need a signed-in member,
    // while feedback and the hotline work for anyone.
    switch (sender->getTag())
    {
    case MenuAccount:
        ZJScreenNavigation::pushScreen(signedIn ? static_cast<CAViewController*>(new ZJAccountManagerViewController())
                                       : new ZJLoginViewController());
        break;
    case MenuAssets:
        ZJScreenNavigation::pushScreen(signedIn ? static_cast<CAViewController*>(new ZJMyAssetViewController())
                                       : new ZJLoginViewController());
        break;
    case MenuRecommend:
        ZJScreenNavigation::pushScreen(signedIn ? static_cast<CAViewController*>(new ZJMySalesViewController())
                                       : new ZJLoginViewController());
        break;
    case MenuFeedback:
        ZJScreenNavigation::pushScreen(new ZJSuggestionFeedbackViewController());
        break;
    case MenuHotline:
        // Dials the number shown in the hotline row through the platform tool manager.
        ZJAppToolManager::getInstance()->callPhone(hotlineNumber());
        break;
    default:
        break;
    }
}

void ZJMineViewController::onMoreButtonClicked(CAControl* sender, DPoint point)
{
    (void)sender;
    (void)point;
    // The settings screen opens whether or not a member is signed in.
    ZJScreenNavigation::pushScreen(new ZJMoreViewController());
}
