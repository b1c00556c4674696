/*
 * Builds the sales home screen: a scrolling header with the current earnings, three entry rows
 * that push the order, member and promotion screens, and a two-button bar at the bottom. The
 * figures come from one request managed by m_freshness, which is started on each appearance and on
 * a pull-down. Each accepted reply is stored in m_salesData, marks the member kind as known and
 * calls refreshSalesView. That method writes the figures and retitles the bottom buttons. It also
 * shows or hides the total earnings, grows or shrinks the header to match and moves the entry rows
 * below it. The bottom buttons do nothing until a reply has set m_bMemberKindKnown.
 */
#include "app/sales/ZJMySalesViewController.h"

#include <string>

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAFTFontCache.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAScale9ImageView.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CAPullToRefreshView.h"
#include "app/common/ZJRequestType.h"
#include "app/common/ZJUtils.h"
#include "app/model/ZJMemberData.h"
#include "app/sales/ZJMyRecommendViewController.h"
#include "app/sales/ZJMySalesHistoryListViewController.h"
#include "app/sales/ZJMySalesOrderListViewController.h"
#include "app/sales/ZJMySalesRecMemberListViewController.h"
#include "app/sales/ZJSalesExchangeCashViewController.h"
#include "app/sales/ZJSalesExchangeJFViewController.h"
#include "app/sales/ZJTransformIdViewController.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJPullRefresh.h"
#include "app/shell/kit/ZJScreenLoad.h"
#include "app/shell/kit/ZJScreenNavigation.h"
#include "app/shell/kit/ZJScreenRequest.h"
#include "app/shell/widgets/ZJNavigationBar.h"
#include "app/shell/widgets/ZJProgressHub.h"

using namespace CAKit;

namespace
{

// The entry rows; index = row = button tag.
const std::string kSalesEntryIcons[3] = {"zj/sale_order.png", "zj/sale_member.png", "zj/sale_rec.png"};
// The order must match onEntryClicked's switch: tag 0 orders, 1 members, 2 promotion.
const std::string kSalesEntryTitles[3] = {unicode_to_utf8(L"推广订单"), unicode_to_utf8(L"我的会员"),
                                          unicode_to_utf8(L"开始推广")};

const CAColorRGBA8 kHeaderColor = {237, 83, 83, 255};
const CAColorRGBA8 kClear = {255, 255, 255, 0};
const CAColorRGBA8 kBottomButtonColor = {255, 255, 255, 200};

// Header and first row without and with the total earnings.
const float kShortHeader = 360.0f;
// Header height used when the total earnings are shown. kShortHeader is used when they are hidden,
// and is the height at build time.
const float kTallHeader = 500.0f;
const float kRowGap = 20.0f;
const float kRowHeight = 100.0f;
// Rows are kRowHeight tall but placed kRowStep apart, at y 0, 99 and 198, so neighbouring rows
// share one pixel line.
const float kRowStep = 99.0f;
const int kEntryCount = 3;

// Tags of the two bottom buttons, used by getBottomButton to find them again in refreshSalesView.
const int kExchangeTag = 1;
const int kCashTag = 2;

// Every label made here is centred both ways. Callers change the horizontal alignment when they
// need to.
CALabel* makeLabel(const DRect& frame, int fontSize, const CAColorRGBA8& colour, const std::string& text)
{
    CALabel* label = CALabel::createWithFrame(frame);
    label->setFontSize(fontSize);
    label->setColor(colour);
    label->setTextAlignment(CATextAlignmentCenter);
    label->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    label->setText(text);
    return label;
}

} // namespace

// m_freshness is tied to this screen and to requestSalesInfo, so the load helpers can schedule or
// cancel that method.
ZJMySalesViewController::ZJMySalesViewController()
    : m_pProgressHub(nullptr)
    , m_pScrollView(nullptr)
    , m_pCurrentEarningsButton(nullptr)
    , m_pTotalEarningsTitleLabel(nullptr)
    , m_pTotalEarningsLabel(nullptr)
    , m_pOrderCountLabel(nullptr)
    , m_pMemberCountLabel(nullptr)
    , m_pBottomBarView(nullptr)
    , m_pHeaderView(nullptr)
    , m_pEntryListView(nullptr)
    , m_pHistoryButton(nullptr)
    , m_bMemberKindKnown(false)
    , m_freshness(ZJRecordKind::EarningsAndPoints, this, schedule_selector(ZJMySalesViewController::requestSalesInfo))
{
}

ZJMySalesViewController::~ZJMySalesViewController()
{
    // The scroll view may outlive the screen in a frame's pool.
    if (m_pScrollView != nullptr && m_pScrollView->getScrollViewDelegate() == this)
    {
        // Clearing the delegate stops the scroll view from calling back into a destroyed screen.
        m_pScrollView->setScrollViewDelegate(nullptr);
    }
}

void ZJMySalesViewController::viewDidLoad()
{
    const DExtent size = getView()->getFrame().size;
    const float w = size.width;
    const float h = size.height;

    m_pProgressHub = ZJProgressHub::create(getView());

    // The scroll view fills the screen below the navigation bar, so buildContent's y values count
    // from the bar's bottom.
    m_pScrollView = CAScrollView::createWithFrame(DRect(0, ZJNavigationBar::kHeight, w, h - ZJNavigationBar::kHeight));
    m_pScrollView->setShowsScrollIndicators(false);
    m_pScrollView->setBackgroundColor(ZJPalette::kPageGrey);
    m_pScrollView->setScrollViewDelegate(this);
    m_pScrollView->setBounceHorizontal(false);
    // The pull header is what makes scrollViewHeaderRefreshTriggered fire.
    m_pScrollView->setPullHeaderView(CAPullToRefreshView::create(CAPullToRefreshView::Header));
    getView()->addSubview(m_pScrollView);

    // Runs after m_pScrollView exists, since buildContent adds its views to it.
    buildContent();

    ZJNavigationBar* bar = ZJScreenNavigation::addBackBar(getView(), unicode_to_utf8(L"我的推荐"));

    // An 88-square button at the bar's right edge, leading to the same history screen as the
    // earnings figure.
    m_pHistoryButton = CAButton::createWithFrame(DRect(w - 88, 40, 88, 88), CAButtonTypeCustom);
    m_pHistoryButton->setBackgroundViewForState(
        CAControlStateAll, CAImageView::createWithImage(CAImage::create("zj/sale_history_imv.png")));
    m_pHistoryButton->addTarget(this, control_selector(ZJMySalesViewController::onHistoryClicked),
                                CAControlEventTouchUpInside);
    bar->addSubview(m_pHistoryButton);

    // The bar is laid over the bottom 100 points of the screen, above the scroll view.
    m_pBottomBarView = CAView::createWithFrame(DRect(0, h - 100, w, 100));
    m_pBottomBarView->setColor(kClear);
    getView()->addSubview(m_pBottomBarView);
    struct BottomButton
    {
        int tag;
        const wchar_t* title;
        float x;
        SEL_CAControl action;
    };
    // These titles hold until a reply comes. refreshSalesView retitles both buttons by member
    // kind.
    const BottomButton buttons[] = {
        {kExchangeTag, L"兑换", 0.0f, control_selector(ZJMySalesViewController::onExchangeClicked)},
        {kCashTag, L"提现", w * 0.5f, control_selector(ZJMySalesViewController::onCashClicked)},
    };
    for (const BottomButton& spec : buttons)
    {
        CAButton* button = CAButton::createWithFrame(DRect(spec.x, 0, w * 0.5f, 100), CAButtonTypeCustom);
        button->setTag(spec.tag);
        button->setTitleForState(CAControlStateAll, unicode_to_utf8(spec.title));
        button->setBackgroundViewForState(CAControlStateAll, CAView::createWithColor(kBottomButtonColor));
        button->setTitleFontSize(32);
        button->setTitleColorForState(CAControlStateAll, kHeaderColor);
        button->addTarget(this, spec.action, CAControlEventTouchUpInside);
        m_pBottomBarView->addSubview(button);
    }
}

void ZJMySalesViewController::buildContent()
{
    const float w = getView()->getFrame().size.width;

    // The header starts short with the total hidden; refreshSalesView changes both once the data
    // is in.
    m_pHeaderView = CAView::createWithFrame(DRect(0, 0, w, kShortHeader));
    m_pHeaderView->setColor(kHeaderColor);
    m_pScrollView->addSubview(m_pHeaderView);

    m_pHeaderView->addSubview(makeLabel(DRect(0, 40, w, 60), 28, ZJPalette::kWhite, unicode_to_utf8(L"现有收益(个)")));

    // Tapping the earnings figure opens the history screen, just like the bar's history button.
    m_pCurrentEarningsButton = CAButton::createWithFrame(DRect(0, 80, w, 280), CAButtonTypeCustom);
    m_pCurrentEarningsButton->setTitleFontSize(140);
    m_pCurrentEarningsButton->setTitleColorForState(CAControlStateAll, ZJPalette::kWhite);
    m_pCurrentEarningsButton->setTitleForState(CAControlStateAll, "0");
    m_pCurrentEarningsButton->addTarget(this, control_selector(ZJMySalesViewController::onHistoryClicked),
                                        CAControlEventTouchUpInside);
    m_pHeaderView->addSubview(m_pCurrentEarningsButton);

    // The total sits at y 350–470, inside the 500-tall header but below the 360-tall one, which is
    // why it stays hidden while the header is short.
    m_pTotalEarningsTitleLabel = makeLabel(DRect(0, 350, w, 50), 22, ZJPalette::kWhite, unicode_to_utf8(L"累计收益(个)"));
    m_pHeaderView->addSubview(m_pTotalEarningsTitleLabel);
    m_pTotalEarningsLabel = makeLabel(DRect(0, 400, w, 70), 28, ZJPalette::kWhite, "0");
    m_pHeaderView->addSubview(m_pTotalEarningsLabel);
    m_pTotalEarningsTitleLabel->setVisible(false);
    m_pTotalEarningsLabel->setVisible(false);

    // The entry list starts 20 below the short header (y 380). Its height is set after the rows
    // are added.
    m_pEntryListView = CAView::createWithFrame(DRect(0, kShortHeader + kRowGap, w, 0));
    m_pEntryListView->setColor(kClear);
    m_pScrollView->addSubview(m_pEntryListView);

    float y = 0;
    for (int i = 0; i < kEntryCount; ++i)
    {
        CAButton* row = CAButton::createWithFrame(DRect(0, y, w, kRowHeight), CAButtonTypeCustom);
        row->setBackgroundViewForState(CAControlStateAll,
                                       CAScale9ImageView::createWithImage(CAImage::create("zj/frame_im_w.png")));
        row->addTarget(this, control_selector(ZJMySalesViewController::onEntryClicked), CAControlEventTouchUpInside);
        row->setTag(i);
        m_pEntryListView->addSubview(row);

        CAImageView* icon = CAImageView::createWithFrame(DRect(24, kRowHeight * 0.5f - 24, 48, 48));
        icon->setImage(CAImage::create(kSalesEntryIcons[i]));
        row->addSubview(icon);

        // The title label is exactly as wide as its text at size 30, plus one, so it starts at x
        // 82 beside the 48-wide icon.
        const int titleWidth = CAFTFontCache::getInstance()->getStringWidth("", 30, kSalesEntryTitles[i], false, false);
        row->addSubview(makeLabel(DRect(82, 0, static_cast<float>(titleWidth + 1), kRowHeight), 30,
                                  ZJPalette::kMainText,
                                  kSalesEntryTitles[i]));

        // y 37 centres the 26-high arrow in the 100-high row.
        CAImageView* arrow = CAImageView::createWithFrame(DRect(w - 38, 37, 14, 26));
        arrow->setImage(CAImage::create("zj/cell_next.png"));
        row->addSubview(arrow);

        // Rows 0 and 1 show counts and keep their value labels for refreshSalesView. Row 2 shows a
        // fixed grey prompt and keeps none.
        const bool detailRow = i == 2;
        // Right-aligned with its right edge at w − 58, left of the arrow at w − 38: with w 640 the
        // label spans 262–582.
        CALabel* value = makeLabel(DRect(w - 58 - w * 0.5f, 0, w * 0.5f, kRowHeight), 26,
                                   detailRow ? ZJPalette::kMinorText : ZJPalette::kMainText,
                                   detailRow ? unicode_to_utf8(L"查看详情") : unicode_to_utf8(L"0个"));
        value->setTextAlignment(CATextAlignmentRight);
        row->addSubview(value);
        if (i == 0)
        {
            m_pOrderCountLabel = value;
        }
        else if (i == 1)
        {
            m_pMemberCountLabel = value;
        }
        y += kRowStep;
    }
    // 3 × 99 = 297 high. The content height is 360 + 20 + 297 = 677 until the header changes.
    m_pEntryListView->setFrame(DRect(0, m_pEntryListView->getFrame().origin.y, w, kRowStep * kEntryCount));
    m_pScrollView->setScrollContentSize(DExtent(w, kShortHeader + kRowGap + kRowStep * kEntryCount));
}

void ZJMySalesViewController::viewDidUnload()
{
    // The views go right after this.
    CAScheduler::unschedule(schedule_selector(ZJMySalesViewController::requestSalesInfo), this);
    // Same delegate reset as the destructor, done now because the views are released next.
    if (m_pScrollView != nullptr && m_pScrollView->getScrollViewDelegate() == this)
    {
        m_pScrollView->setScrollViewDelegate(nullptr);
    }
    // Every guard in this screen tests m_pScrollView, so clearing it makes late replies and
    // scheduled loads stop early.
    m_pProgressHub = nullptr;
    m_pScrollView = nullptr;
    m_pCurrentEarningsButton = nullptr;
    m_pTotalEarningsTitleLabel = nullptr;
    m_pTotalEarningsLabel = nullptr;
    m_pOrderCountLabel = nullptr;
    m_pMemberCountLabel = nullptr;
    m_pBottomBarView = nullptr;
    m_pHeaderView = nullptr;
    m_pEntryListView = nullptr;
    m_pHistoryButton = nullptr;
}

void ZJMySalesViewController::viewDidAppear()
{
    // Each appearance starts with the pull ended, before ZJScreenLoad decides on a load.
    endRefresh();
    ZJScreenLoad::appear(this, schedule_selector(ZJMySalesViewController::requestSalesInfo), m_pProgressHub,
                         m_freshness);
}

void ZJMySalesViewController::viewDidDisappear()
{
    // Undoes what appear set up, with the same selector, hub and freshness state.
    ZJScreenLoad::cancel(this, schedule_selector(ZJMySalesViewController::requestSalesInfo), m_pProgressHub,
                         m_freshness);
}

void ZJMySalesViewController::scrollViewHeaderRefreshTriggered(CAScrollView* view)
{
    (void)view;
    // A pull-down asks at once instead of waiting for a schedule.
    requestSalesInfo(0.0f);
}

void ZJMySalesViewController::endRefresh()
{
    ZJPullRefresh::end(m_pScrollView);
}

void ZJMySalesViewController::requestSalesInfo(float dt)
{
    (void)dt;
    // Clears any pending scheduled call, so a pull and a scheduled load don't both send.
    CAScheduler::unschedule(schedule_selector(ZJMySalesViewController::requestSalesInfo), this);
    if (m_pScrollView == nullptr)
    {
        return;
    }
    // When signed out nothing is sent, and the pull is ended so it does not stay open.
    if (!ZJScreenRequest::isSignedIn())
    {
        endRefresh();
        return;
    }
    if (!m_freshness.sendLoad(m_pProgressHub,
                              ZJScreenRequest::post(getRequestUrl(ZJRequestGetShopJfInfo), ZJScreenRequest::memberParams()),
                              commonhttpdata_selector(ZJMySalesViewController::onSalesInfoReply)))
    {
        // The same request is out already: its reply will do, and the hub
        // stays for it.
        endRefresh();
    }
}

void ZJMySalesViewController::onSalesInfoReply(int* status, const char* body)
{
    // A reply that arrives after the views were released is ignored.
    if (m_pScrollView == nullptr)
    {
        return;
    }
    // An answer to an earlier load (sent for another login) leaves the pull
    // to the load out; one the shop may have read before a change of the
    // earnings is dropped, and the figures asked for again once none is out.
    if (m_freshness.answersLoad())
    {
        endRefresh();
    }
    // Only a reply that readLoadReply accepts reaches the lambda, which stores the data, marks the
    // member kind as known and redraws.
    m_freshness.readLoadReply(status, body, getView(), parseMySalesData, m_pProgressHub,
                              [this](const ZJMySalesData& data) {
                                  m_salesData = data;
                                  m_bMemberKindKnown = true;
                                  refreshSalesView();
                              });
}

CAButton* ZJMySalesViewController::getBottomButton(int tag) const
{
    // The dynamic_cast yields null if the view with that tag is not a button, and callers skip a
    // null button.
    return m_pBottomBarView != nullptr ? dynamic_cast<CAButton*>(m_pBottomBarView->getSubviewByTag(tag)) : nullptr;
}

void ZJMySalesViewController::refreshSalesView()
{
    if (m_pScrollView == nullptr)
    {
        return;
    }
    m_pCurrentEarningsButton->setTitleForState(CAControlStateAll, intToString(m_salesData.jfCount));
    m_pOrderCountLabel->setText(intToString(m_salesData.oCount) + unicode_to_utf8(L"个"));
    m_pMemberCountLabel->setText(intToString(m_salesData.mCount) + unicode_to_utf8(L"个"));

    CAButton* left = getBottomButton(kExchangeTag);
    CAButton* right = getBottomButton(kCashTag);
    // isShop is treated as a flag: any nonzero value counts as a shop and picks exchange and cash,
    // while zero picks the two application titles.
    const bool shop = m_salesData.isShop != 0;
    if (left != nullptr)
    {
        left->setTitleForState(CAControlStateAll, shop ? unicode_to_utf8(L"兑换") : unicode_to_utf8(L"成为推广员"));
    }
    if (right != nullptr)
    {
        right->setTitleForState(CAControlStateAll, shop ? unicode_to_utf8(L"提现") : unicode_to_utf8(L"成为门店"));
    }

    // A promoter or store always sees the total; anybody else unless the
    // server says there is none (-1).
    const bool showTotal = shop || m_salesData.ljCount != -1;
    m_pTotalEarningsTitleLabel->setVisible(showTotal);
    m_pTotalEarningsLabel->setVisible(showTotal);
    if (showTotal)
    {
        m_pTotalEarningsLabel->setText(intToString(m_salesData.ljCount));
    }
    // Example: with the total shown, the header is 500 tall, the rows start at 520 and the content
    // is 520 + 297 = 817 tall; without it, 360, 380 and 677.
    const float headerHeight = showTotal ? kTallHeader : kShortHeader;
    DRect header = m_pHeaderView->getFrame();
    header.size.height = headerHeight;
    m_pHeaderView->setFrame(header);
    DRect entries = m_pEntryListView->getFrame();
    entries.origin.y = headerHeight + kRowGap;
    m_pEntryListView->setFrame(entries);

    // Only the height changes; the content width stays what buildContent set.
    m_pScrollView->setScrollContentSize(DExtent(m_pScrollView->getScrollContentSize().width,
                                                entries.origin.y + entries.size.height));
}

void ZJMySalesViewController::onHistoryClicked(CAControl* control, DPoint point)
{
    (void)control;
    (void)point;
    ZJScreenNavigation::pushScreen(new ZJMySalesHistoryListViewController());
}

// The apply type tells the pushed screen which application to open: exchange sends 2, cash sends
// 1.
void ZJMySalesViewController::openApplication(int applyType)
{
    ZJTransformIdViewController* screen = new ZJTransformIdViewController();
    screen->setApplyType(applyType);
    ZJScreenNavigation::pushScreen(screen);
}

void ZJMySalesViewController::onExchangeClicked(CAControl* control, DPoint point)
{
    (void)control;
    (void)point;
    // Nothing until a reply has said what the member is.
    if (!m_bMemberKindKnown)
    {
        return;
    }
    if (m_salesData.isShop != 0)
    {
        ZJScreenNavigation::pushScreen(new ZJSalesExchangeJFViewController());
    }
    else
    {
        openApplication(2);
    }
}

void ZJMySalesViewController::onCashClicked(CAControl* control, DPoint point)
{
    (void)control;
    (void)point;
    // Same rule as exchange: no action before a reply, then a cash screen for a shop or the store
    // application for anyone else.
    if (!m_bMemberKindKnown)
    {
        return;
    }
    if (m_salesData.isShop != 0)
    {
        ZJScreenNavigation::pushScreen(new ZJSalesExchangeCashViewController());
    }
    else
    {
        openApplication(1);
    }
}

void ZJMySalesViewController::onEntryClicked(CAControl* control, DPoint point)
{
    (void)point;
    if (control == nullptr)
    {
        return;
    }
    // Row tags 0–2 pick the screen; any other tag is ignored.
    switch (control->getTag())
    {
    case 0:
        ZJScreenNavigation::pushScreen(new ZJMySalesOrderListViewController());
        break;
    case 1:
        ZJScreenNavigation::pushScreen(new ZJMySalesRecMemberListViewController());
        break;
    case 2:
        ZJScreenNavigation::pushScreen(new ZJMyRecommendViewController());
        break;
    default:
        break;
    }
}
