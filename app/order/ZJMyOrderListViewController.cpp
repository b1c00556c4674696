/*
 * Shows the signed-in member's orders of one type in a table, with one section and one row per
 * held order, and runs the row buttons' order actions. A load starts in loadOrderList, which sends
 * page 1 through requestPage. Every page goes out through m_freshness and comes back to
 * onOrderListReply, which replaces m_listData on page 1 or appends a later page, then calls
 * showOrders or showLoadFailure. Row buttons are wired per order status in cellForRow. A confirm
 * tap stores m_nActionOrderId, and the alert's answer sends the action through requestAction. Its
 * reply passes through ZJOrderActions::takeActionReply, and hideHubWhenIdle follows every reply.
 */
#include "app/order/ZJMyOrderListViewController.h"

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/widgets/CAAlertView.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CAPullToRefreshView.h"
#include "app/common/ZJRequestType.h"
#include "app/common/ZJUtils.h"
#include "app/model/ZJMemberData.h"
#include "app/order/ZJMyOrderDetailViewController.h"
#include "app/order/ZJOrderActions.h"
#include "app/order/ZJOrderCell.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJScreenLoad.h"
#include "app/shell/kit/ZJScreenNavigation.h"
#include "app/shell/kit/ZJScreenRequest.h"
#include "app/shell/kit/ZJTextMetrics.h"
#include "app/shell/kit/ZJLoadFailure.h"
#include "app/shell/widgets/ZJNavigationBar.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "app/shell/widgets/ZJToastView.h"

using namespace CAKit;

namespace
{

// One identifier serves both dequeue and create in cellForRow, so cells made here are the ones
// reused.
const char* const kCellIdentifier = "zjordercellidentifier";
const char* const kEmptyText = "暂无订单";
const char* const kLastPageText = "已经是最后一页!";
const char* const kDeletedText = "订单删除成功!";

// Height of every section header; the separator line is drawn at y = 30 - 1 = 29, the header's
// last unit.
const unsigned int kSectionGap = 30;

const CAColorRGBA8 kEmptyColor = {166, 166, 166, 255};
// Alpha 0, so each section header shows the table's background through it.
const CAColorRGBA8 kClear = {255, 255, 255, 0};

// Indexed by order type, so types 0 to 4 each have a title.
const char* const g_orderListTitles[] = {"全部订单", "待付款", "待发货", "待收货", "待评价"};

// Any type outside 0..4 (for example -1 or 5) gives an empty title rather than reading past the
// table.
std::string titleOf(int orderType)
{
    const int count = static_cast<int>(sizeof(g_orderListTitles) / sizeof(g_orderListTitles[0]));
    return orderType >= 0 && orderType < count ? g_orderListTitles[orderType] : std::string();
}

// A null button is skipped. A null selector takes this target off the button's touch-up event
// instead of adding one, so a reused cell's button loses the action of the order it showed before.
void setButtonTarget(CAButton* button, CAObject* target, SEL_CAControl selector)
{
    if (button == nullptr)
    {
        return;
    }
    if (selector != nullptr)
    {
        button->addTarget(target, selector, CAControlEventTouchUpInside);
    }
    else
    {
        button->removeTarget(target, nullptr, CAControlEventTouchUpInside);
    }
}

} // namespace

// m_nActionOrderId stays -1 until a confirm alert opens; m_freshness is given loadOrderList as the
// load it schedules for order records.
ZJMyOrderListViewController::ZJMyOrderListViewController()
    : m_nOrderType(0)
    , m_pTable(nullptr)
    , m_pEmptyLabel(nullptr)
    , m_pFailedNote(nullptr)
    , m_nActionOrderId(-1)
    , m_pHub(nullptr)
    , m_freshness(ZJRecordKind::Orders, this, schedule_selector(ZJMyOrderListViewController::loadOrderList))
{
}

// The alert target is cleared before the table is detached, so neither can call back into a
// destroyed screen.
ZJMyOrderListViewController::~ZJMyOrderListViewController()
{
    CAAlertView::clearTarget(this);
    releaseViews();
}

// Only read when the view loads (for the title) and in each page request, so it must be set before
// the push.
void ZJMyOrderListViewController::setOrderType(int orderType)
{
    m_nOrderType = orderType;
}

void ZJMyOrderListViewController::releaseViews()
{
    // The table may outlive the screen for a frame (the autorelease pool, a
    // fling under way): it must not call the screen any more.
    if (m_pTable != nullptr)
    {
        // Each link is cleared only while it still points at this screen.
        if (m_pTable->getTableViewDataSource() == this)
        {
            m_pTable->setTableViewDataSource(nullptr);
        }
        if (m_pTable->getTableViewDelegate() == this)
        {
            m_pTable->setTableViewDelegate(nullptr);
        }
        if (m_pTable->getScrollViewDelegate() == this)
        {
            m_pTable->setScrollViewDelegate(nullptr);
        }
    }
    // The pointers are only forgotten, not released; every method that touches these views checks
    // m_pTable or m_pHub first.
    m_pTable = nullptr;
    m_pHub = nullptr;
    m_pEmptyLabel = nullptr;
    m_pFailedNote = nullptr;
}

void ZJMyOrderListViewController::viewDidLoad()
{
    CAView* view = getView();
    const DExtent size = view->getFrame().size;
    view->setColor(ZJPalette::kPageGrey);

    m_pHub = ZJProgressHub::create(view);

    // The table fills the view below the navigation bar, for example a view 1000 high with a bar
    // of 88 gives a table 912 high at y 88.
    m_pTable = CATableView::createWithFrame(DRect(0, ZJNavigationBar::kHeight, size.width,
                                                  size.height - ZJNavigationBar::kHeight));
    m_pTable->setTableViewDelegate(this);
    m_pTable->setTableViewDataSource(this);
    m_pTable->setScrollViewDelegate(this);
    m_pTable->setAllowsSelection(true);
    m_pTable->setSeparatorColor(ZJPalette::kLineGrey);
    m_pTable->setBackgroundColor(ZJPalette::kPageGrey);
    m_pTable->setSeparatorHeight(1);
    m_pTable->setSectionHeaderPinned(false);
    // The footer view drives scrollViewFooterRefreshTriggered and the header view drives
    // scrollViewHeaderRefreshTriggered.
    m_pTable->setPullFooterView(CAPullToRefreshView::create(CAPullToRefreshView::Footer));
    m_pTable->setPullHeaderView(CAPullToRefreshView::create(CAPullToRefreshView::Header));
    view->addSubview(m_pTable);

    ZJScreenNavigation::addBackBar(view, titleOf(m_nOrderType));

    const float emptyHeight = ZJTextMetrics::height(kEmptyText, 30, size.width);
    // The rectangle's origin is the label's center, placing it in the middle of the view.
    m_pEmptyLabel = CALabel::createWithCenter(DRect(size.width / 2, size.height / 2, size.width, emptyHeight));
    m_pEmptyLabel->setTextAlignment(CATextAlignmentCenter);
    m_pEmptyLabel->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    m_pEmptyLabel->setFontSize(30);
    m_pEmptyLabel->setColor(kEmptyColor);
    m_pEmptyLabel->setText(kEmptyText);
    view->addSubview(m_pEmptyLabel);
    // Kept hidden until showOrders finds an empty list.
    m_pEmptyLabel->setVisible(false);

    // Centered like the empty label; a tap calls onRetryClicked.
    m_pFailedNote = ZJLoadFailure::addNote(view, DPoint(size.width / 2, size.height / 2), this,
                                           control_selector(ZJMyOrderListViewController::onRetryClicked));
}

void ZJMyOrderListViewController::viewDidUnload()
{
    // A load still scheduled is taken off before the views are forgotten.
    CAScheduler::unschedule(schedule_selector(ZJMyOrderListViewController::loadOrderList), this);
    releaseViews();
}

void ZJMyOrderListViewController::viewDidAppear()
{
    // Every appearance loads afresh; a page still out from an earlier one
    // keeps the hub up until it answers.
    ZJScreenLoad::appear(this, schedule_selector(ZJMyOrderListViewController::loadOrderList), m_pHub, m_freshness);
}

void ZJMyOrderListViewController::viewDidDisappear()
{
    ZJScreenLoad::cancel(this, schedule_selector(ZJMyOrderListViewController::loadOrderList), m_pHub, m_freshness);
}

// startLoad unschedules this selector, so a scheduled call runs once. It returns true only with
// the views held and a member signed in; only then is page 1 sent.
void ZJMyOrderListViewController::loadOrderList(float dt)
{
    (void)dt;
    if (ZJOrderActions::startLoad(this, schedule_selector(ZJMyOrderListViewController::loadOrderList),
                                  m_pTable != nullptr))
    {
        requestPage(1);
    }
}

// For example, type 2 and page 3 add "type" = "2", "pageSize" = "10" and "page" = "3" to the
// member's parameters.
CommonHttpParams ZJMyOrderListViewController::pageParams(int page) const
{
    CommonHttpParams params = ZJScreenRequest::memberParams();
    params["type"] = intToString(m_nOrderType);
    params["pageSize"] = intToString(kPageSize);
    params["page"] = intToString(page);
    return params;
}

bool ZJMyOrderListViewController::requestPage(int page)
{
    // The page sent last is the load: a later page still out is answered by
    // nothing once page 1 goes, so it never lands on the new first page.
    const bool accepted =
        m_freshness.sendLoad(m_pHub, ZJScreenRequest::post(getRequestUrl(ZJRequestGetOrderList), pageParams(page)),
                             commonhttpdata_selector(ZJMyOrderListViewController::onOrderListReply));
    if (!accepted)
    {
        // No reply will come for a refused page; callers also end the pull views themselves.
        hideHubWhenIdle();
    }
    return accepted;
}

// Reads the page back from the parameters of the load request still out. For example, a request
// sent with "page" = "3" gives 3; one without a page parameter gives 0.
int ZJMyOrderListViewController::pageOut() const
{
    if (!m_freshness.isLoadOut())
    {
        return 0;
    }
    const CommonHttpParams& params = m_freshness.loadRequest().params;
    const CommonHttpParams::const_iterator page = params.find("page");
    return page != params.end() ? leadingInt(page->second) : 0;
}

void ZJMyOrderListViewController::endRefreshing()
{
    // A list request still out ends the pull views with its reply.
    if (m_pTable != nullptr && !m_freshness.isLoadOut())
    {
        // Reloading the table is what ends the pull views here.
        m_pTable->reloadData();
    }
}

void ZJMyOrderListViewController::hideHubWhenIdle()
{
    // The hub is hidden only when m_freshness reports nothing busy, so a load and an action both
    // on their way keep it up.
    if (m_pHub != nullptr && !m_freshness.isBusy())
    {
        m_pHub->hide();
    }
}

// With 0 orders, the table hides and the empty label shows; with any orders, the reverse. The
// failure note is hidden in both cases.
void ZJMyOrderListViewController::showOrders()
{
    if (m_pTable == nullptr)
    {
        return;
    }
    m_pTable->reloadData();
    const bool empty = m_listData.orderList.empty();
    m_pTable->setVisible(!empty);
    m_pEmptyLabel->setVisible(empty);
    m_pFailedNote->setVisible(false);
}

void ZJMyOrderListViewController::showLoadFailure()
{
    if (m_pTable == nullptr || !m_listData.orderList.empty())
    {
        // The orders shown stay.
        return;
    }
    // Not "暂无订单": the list was not read. It stays for a pull.
    m_pEmptyLabel->setVisible(false);
    // The table stays visible even when empty, so a pull-down can still ask again.
    m_pTable->setVisible(true);
    m_pFailedNote->setVisible(true);
}

void ZJMyOrderListViewController::onRetryClicked(CAControl* control, DPoint point)
{
    (void)control;
    (void)point;
    // Goes through loadOrderList, so a retry gets the same sign-in check and unscheduling as an
    // appearance.
    loadOrderList(0.0f);
}

void ZJMyOrderListViewController::scrollViewHeaderRefreshTriggered(CAScrollView* view)
{
    (void)view;
    // On refusal, no reply will end the pull-down, so it is ended here.
    if (!requestPage(1))
    {
        endRefreshing();
    }
}

// The checks run in this order: page 1 out, then load due, then the server's next page, then the
// last-page toast. For example, with hasNext set and nextPage 3, page 3 is sent.
void ZJMyOrderListViewController::scrollViewFooterRefreshTriggered(CAScrollView* view)
{
    (void)view;
    if (pageOut() == 1)
    {
        // The first page on its way replaces the list: its reply ends the
        // pull views.
        return;
    }
    if (m_freshness.isLoadDue() && ZJScreenRequest::isSignedIn())
    {
        // The orders shown are not known to be the shop's: the next page
        // would join pages of two moments. Page 1 replaces them.
        if (!requestPage(1))
        {
            endRefreshing();
        }
        return;
    }
    if (m_listData.pageInfo.hasNext)
    {
        if (!requestPage(m_listData.pageInfo.nextPage))
        {
            endRefreshing();
        }
        return;
    }
    // The reload ends the pull-up that found no next page.
    if (m_pTable != nullptr)
    {
        m_pTable->reloadData();
    }
    ZJToastView::show(getView(), kLastPageText, 1);
}

void ZJMyOrderListViewController::onOrderListReply(int* status, const char* body)
{
    // A later page superseded by a first page sent since (or a page sent
    // for another login) answers nothing; a page the shop may have read
    // before a change of an order goes, and page 1 is asked again once no
    // change is out. An action that waited for the orders is asked again on
    // those read.
    const ZJLoadFreshness::Reading reading = m_freshness.readLoad(nullptr, [&]() {
        // Judged from the page of the request being answered. A page of 1 or less replaces the
        // list; any later page is appended.
        const bool firstPage = ZJOrderActions::answeredPage() <= 1;
        ZJOrderListData reply;
        if (!ZJLoadFailure::readReply(status, body, getView(), &parseOrderListData, &reply))
        {
            endRefreshing();
            showLoadFailure();
            // A later page goes only while the rows are the shop's, and its
            // failure leaves them so; page 1 unread leaves them unsure.
            return firstPage ? ZJLoadFreshness::Reading::NotRead : ZJLoadFreshness::Reading::MoreNotRead;
        }
        if (firstPage)
        {
            // The whole reply, paging block included, replaces what was held.
            m_listData = reply;
        }
        else
        {
            // For example, 10 held orders plus a page 2 of 10 give 20 sections. pageInfo comes
            // from the newest page, so hasNext and nextPage follow it.
            m_listData.orderList.insert(m_listData.orderList.end(), reply.orderList.begin(), reply.orderList.end());
            m_listData.pageInfo = reply.pageInfo;
        }
        showOrders();
        return ZJLoadFreshness::Reading::Read;
    });
    // When readLoad reports Dropped, the reply was not merged, so the pull views are ended here.
    if (reading == ZJLoadFreshness::Reading::Dropped)
    {
        endRefreshing();
    }
    hideHubWhenIdle();
}

// Returns the first order with that id. The pointer points into m_listData.orderList and holds
// only until that vector is replaced, appended to or erased from.
const ZJOrderData* ZJMyOrderListViewController::orderOf(int orderId) const
{
    for (const ZJOrderData& order : m_listData.orderList)
    {
        if (order.orderId == orderId)
        {
            return &order;
        }
    }
    return nullptr;
}

// Looked up by id rather than by row index, so a list read again since the cell was filled yields
// the current order, or null when it is gone.
const ZJOrderData* ZJMyOrderListViewController::orderOfButton(CAControl* sender) const
{
    ZJOrderCell* cell = ZJOrderCell::cellOf(sender);
    return cell != nullptr ? orderOf(cell->getOrderId()) : nullptr;
}

void ZJMyOrderListViewController::payOrder(CAControl* sender, DPoint point)
{
    (void)point;
    // A button whose order is no longer held does nothing.
    if (const ZJOrderData* order = orderOfButton(sender))
    {
        ZJOrderActions::openCashierDesk(*order);
    }
}

void ZJMyOrderListViewController::trackOrder(CAControl* sender, DPoint point)
{
    (void)point;
    if (const ZJOrderData* order = orderOfButton(sender))
    {
        ZJOrderActions::openTracking(*order);
    }
}

void ZJMyOrderListViewController::evaluateOrder(CAControl* sender, DPoint point)
{
    (void)point;
    if (const ZJOrderData* order = orderOfButton(sender))
    {
        ZJOrderActions::openEvaluation(*order);
    }
}

void ZJMyOrderListViewController::confirmCancelOrder(CAControl* sender, DPoint point)
{
    (void)point;
    if (const ZJOrderData* order = orderOfButton(sender))
    {
        ZJOrderActions::showConfirm(ZJOrderActions::CancelOrder, this,
                                    alertbutton_selector(ZJMyOrderListViewController::requestCancelOrder));
        // The id is stored for the alert's answer, so a later confirm tap overwrites it.
        m_nActionOrderId = order->orderId;
    }
}

void ZJMyOrderListViewController::confirmReceipt(CAControl* sender, DPoint point)
{
    (void)point;
    if (const ZJOrderData* order = orderOfButton(sender))
    {
        ZJOrderActions::showConfirm(ZJOrderActions::ConfirmReceipt, this,
                                    alertbutton_selector(ZJMyOrderListViewController::requestConfirmReceipt));
        m_nActionOrderId = order->orderId;
    }
}

void ZJMyOrderListViewController::confirmDeleteOrder(CAControl* sender, DPoint point)
{
    (void)point;
    if (const ZJOrderData* order = orderOfButton(sender))
    {
        ZJOrderActions::showConfirm(ZJOrderActions::DeleteOrder, this,
                                    alertbutton_selector(ZJMyOrderListViewController::requestDeleteOrder));
        m_nActionOrderId = order->orderId;
    }
}

// ZJOrderActions receives a lookup of the order as held at send time, and a closure that reruns
// this same call for a send that has to wait.
void ZJMyOrderListViewController::requestAction(int kind, int orderId, CommonHttpDataCallback reply)
{
    ZJOrderActions::requestAction(
        static_cast<ZJOrderActions::Kind>(kind), orderId, this, m_freshness, m_pHub,
        [this, orderId] { return orderOf(orderId); },
        [this, kind, orderId, reply] { requestAction(kind, orderId, reply); }, reply);
}

void ZJMyOrderListViewController::requestCancelOrder(int index)
{
    // Only index 1 sends the request; any other index closes the alert with nothing sent.
    if (index == 1)
    {
        requestAction(ZJOrderActions::CancelOrder, m_nActionOrderId,
                      commonhttpdata_selector(ZJMyOrderListViewController::onCancelOrderReply));
    }
}

void ZJMyOrderListViewController::requestConfirmReceipt(int index)
{
    if (index == 1)
    {
        requestAction(ZJOrderActions::ConfirmReceipt, m_nActionOrderId,
                      commonhttpdata_selector(ZJMyOrderListViewController::onConfirmReceiptReply));
    }
}

void ZJMyOrderListViewController::requestDeleteOrder(int index)
{
    if (index == 1)
    {
        requestAction(ZJOrderActions::DeleteOrder, m_nActionOrderId,
                      commonhttpdata_selector(ZJMyOrderListViewController::onDeleteOrderReply));
    }
}

void ZJMyOrderListViewController::onCancelOrderReply(int* status, const char* body)
{
    // Taken, the order shows its new state once page 1 is read again; the
    // kit asks for it once no change of the orders is out.
    ZJOrderActions::Outcome outcome;
    // The outcome is not used here; takeActionReply itself asks for page 1 after a taken cancel.
    ZJOrderActions::takeActionReply(ZJOrderActions::CancelOrder, *status, body, getView(), m_freshness, &outcome);
    hideHubWhenIdle();
}

void ZJMyOrderListViewController::onConfirmReceiptReply(int* status, const char* body)
{
    ZJOrderActions::Outcome outcome;
    ZJOrderActions::takeActionReply(ZJOrderActions::ConfirmReceipt, *status, body, getView(), m_freshness,
                                    &outcome);
    hideHubWhenIdle();
}

void ZJMyOrderListViewController::onDeleteOrderReply(int* status, const char* body)
{
    // The order this request was sent for, whatever alert came since.
    const int orderId = ZJOrderActions::answeredOrderId();
    ZJOrderActions::Outcome outcome;
    const bool counted =
        ZJOrderActions::takeActionReply(ZJOrderActions::DeleteOrder, *status, body, getView(), m_freshness, &outcome);
    hideHubWhenIdle();
    // An answer that m_freshness does not count, or any outcome but Succeeded, leaves the list
    // untouched.
    if (!counted || outcome != ZJOrderActions::Succeeded)
    {
        return;
    }
    ZJToastView::show(getView(), kDeletedText);
    std::vector<ZJOrderData>& orders = m_listData.orderList;
    // Only the first row with that id is removed. If none matches, the list is redrawn unchanged.
    for (auto it = orders.begin(); it != orders.end(); ++it)
    {
        if (it->orderId == orderId)
        {
            orders.erase(it);
            break;
        }
    }
    showOrders();
}

void ZJMyOrderListViewController::didSelectRow(CATableView* table, unsigned int section, unsigned int row)
{
    (void)table;
    (void)row;
    // One section per order, so the section indexes the list; a section past its end is ignored.
    if (section >= m_listData.orderList.size())
    {
        return;
    }
    ZJMyOrderDetailViewController* detail = new ZJMyOrderDetailViewController();
    detail->setOrderId(m_listData.orderList[section].orderId);
    if (CANavigationController* navigation = ZJScreenNavigation::rootNavigation())
    {
        navigation->pushViewController(detail, true);
    }
    // The release balances the new; when there is no root navigation, the detail screen is simply
    // let go.
    detail->release();
}

CATableViewCell* ZJMyOrderListViewController::cellForRow(CATableView* table, const DExtent& cellSize,
                                                        unsigned int section, unsigned int row)
{
    (void)row;
    if (section >= m_listData.orderList.size())
    {
        return nullptr;
    }
    // A dequeued cell that is not a ZJOrderCell casts to null and is replaced by a new one.
    ZJOrderCell* cell = dynamic_cast<ZJOrderCell*>(table->dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (cell == nullptr)
    {
        cell = ZJOrderCell::create(kCellIdentifier);
        if (cell == nullptr)
        {
            return nullptr;
        }
        cell->initCell();
    }
    const ZJOrderData& order = m_listData.orderList[section];
    cell->setFrame(DRect(0, 0, cellSize.width, cellSize.height));
    cell->fillCell(order);

    // Order status picks the buttons: 1 gives pay and cancel, 2 track only, 3 receipt and track, 4
    // evaluate and track, 5 or 6 delete only, and any other status none. Both buttons are set on
    // every fill, so a reused cell never keeps an earlier order's action.
    SEL_CAControl right = nullptr;
    SEL_CAControl left = nullptr;
    switch (order.status)
    {
    case 1:
        right = control_selector(ZJMyOrderListViewController::payOrder);
        left = control_selector(ZJMyOrderListViewController::confirmCancelOrder);
        break;
    case 2:
        right = control_selector(ZJMyOrderListViewController::trackOrder);
        break;
    case 3:
        right = control_selector(ZJMyOrderListViewController::confirmReceipt);
        left = control_selector(ZJMyOrderListViewController::trackOrder);
        break;
    case 4:
        right = control_selector(ZJMyOrderListViewController::evaluateOrder);
        left = control_selector(ZJMyOrderListViewController::trackOrder);
        break;
    case 5:
    case 6:
        right = control_selector(ZJMyOrderListViewController::confirmDeleteOrder);
        break;
    default:
        break;
    }
    setButtonTarget(cell->getRightButton(), this, right);
    setButtonTarget(cell->getLeftButton(), this, left);
    return cell;
}

unsigned int ZJMyOrderListViewController::heightForRow(CATableView* table, unsigned int section, unsigned int row)
{
    (void)table;
    (void)row;
    if (section >= m_listData.orderList.size())
    {
        // A section past the list gets the height of an order with 0 items.
        return ZJOrderCell::rowHeight(0);
    }
    return ZJOrderCell::rowHeight(m_listData.orderList[section].orderItems.size());
}

unsigned int ZJMyOrderListViewController::numberOfRows(CATableView* table, unsigned int section)
{
    (void)table;
    (void)section;
    return 1;
}

unsigned int ZJMyOrderListViewController::numberOfSections(CATableView* table)
{
    (void)table;
    // An empty list gives 0 sections, which is why showOrders hides the table then.
    return static_cast<unsigned int>(m_listData.orderList.size());
}

CAView* ZJMyOrderListViewController::headerViewForSection(CATableView* table, const DExtent& viewSize,
                                                         unsigned int section)
{
    (void)table;
    (void)section;
    CAView* header = CAView::createWithFrameAndColor(DRect(0, 0, viewSize.width, viewSize.height), kClear);
    // With the header kSectionGap high, this 1-unit line spans y 29 to 30, right above the order's
    // row.
    header->addSubview(CAView::createWithFrameAndColor(DRect(0, kSectionGap - 1, viewSize.width, 1),
                                                       ZJPalette::kLineGrey));
    return header;
}

unsigned int ZJMyOrderListViewController::headerHeightForSection(CATableView* table, unsigned int section)
{
    (void)table;
    (void)section;
    return kSectionGap;
}
