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

const char* const kCellIdentifier = "zjordercellidentifier";
const char* const kEmptyText = "暂无订单";
const char* const kLastPageText = "已经是最后一页!";
const char* const kDeletedText = "订单删除成功!";

const unsigned int kSectionGap = 30;

const CAColorRGBA8 kEmptyColor = {166, 166, 166, 255};
const CAColorRGBA8 kClear = {255, 255, 255, 0};

const char* const g_orderListTitles[] = {"全部订单", "待付款", "待发货", "待收货", "待评价"};

std::string titleOf(int orderType)
{
    const int count = static_cast<int>(sizeof(g_orderListTitles) / sizeof(g_orderListTitles[0]));
    return orderType >= 0 && orderType < count ? g_orderListTitles[orderType] : std::string();
}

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

ZJMyOrderListViewController::ZJMyOrderListViewController()
    : m_nOrderType(0)
    , m_pTable(nullptr)
    , m_pEmptyLabel(nullptr)
    , m_pFailedNote(nullptr)
    , m_nActionOrderId(-1)
    , m_bFirstPageOut(false)
    , m_nPageOut(0)
    , m_bReloadDue(false)
{
}

ZJMyOrderListViewController::~ZJMyOrderListViewController()
{
    CAAlertView::clearTarget(this);
    releaseViews();
}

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
    m_pTable = nullptr;
    m_requests.setHub(nullptr);
    m_pEmptyLabel = nullptr;
    m_pFailedNote = nullptr;
}

void ZJMyOrderListViewController::viewDidLoad()
{
    CAView* view = getView();
    const DExtent size = view->getFrame().size;
    view->setColor(ZJPalette::kPageGrey);

    m_requests.setHub(ZJProgressHub::create(view));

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
    m_pTable->setPullFooterView(CAPullToRefreshView::create(CAPullToRefreshView::Footer));
    m_pTable->setPullHeaderView(CAPullToRefreshView::create(CAPullToRefreshView::Header));
    view->addSubview(m_pTable);

    ZJScreenNavigation::addBackBar(view, titleOf(m_nOrderType));

    const float emptyHeight = ZJTextMetrics::height(kEmptyText, 30, size.width);
    m_pEmptyLabel = CALabel::createWithCenter(DRect(size.width / 2, size.height / 2, size.width, emptyHeight));
    m_pEmptyLabel->setTextAlignment(CATextAlignmentCenter);
    m_pEmptyLabel->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    m_pEmptyLabel->setFontSize(30);
    m_pEmptyLabel->setColor(kEmptyColor);
    m_pEmptyLabel->setText(kEmptyText);
    view->addSubview(m_pEmptyLabel);
    m_pEmptyLabel->setVisible(false);

    m_pFailedNote = ZJLoadFailure::addNote(view, DPoint(size.width / 2, size.height / 2), this,
                                           control_selector(ZJMyOrderListViewController::onRetryClicked));
}

void ZJMyOrderListViewController::viewDidUnload()
{
    CAScheduler::unschedule(schedule_selector(ZJMyOrderListViewController::loadOrderList), this);
    releaseViews();
}

void ZJMyOrderListViewController::viewDidAppear()
{
    // Every appearance loads afresh; page 1 still out from an earlier one
    // keeps the hub up until it answers. A reply withheld while the screen
    // was not shown never comes: what it answered is out no more.
    const std::string url = getRequestUrl(ZJRequestGetOrderList);
    if (!m_requests.appear(this, schedule_selector(ZJMyOrderListViewController::loadOrderList), url, pageParams(1)))
    {
        m_bFirstPageOut = false;
        m_bReloadDue = false;
    }
    if (m_nPageOut != 0 && !ZJScreenRequest::isOut(this, url, pageParams(m_nPageOut)))
    {
        m_nPageOut = 0;
    }
}

void ZJMyOrderListViewController::viewDidDisappear()
{
    ZJScreenLoad::cancel(this, schedule_selector(ZJMyOrderListViewController::loadOrderList), m_requests.getHub());
}

void ZJMyOrderListViewController::loadOrderList(float dt)
{
    (void)dt;
    if (ZJOrderActions::startLoad(this, schedule_selector(ZJMyOrderListViewController::loadOrderList),
                                  m_pTable != nullptr))
    {
        requestPage(1);
    }
}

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
    const bool accepted = ZJScreenRequest::send(nullptr, getRequestUrl(ZJRequestGetOrderList), pageParams(page), this,
                                                commonhttpdata_selector(ZJMyOrderListViewController::onOrderListReply));
    m_requests.sent(accepted);
    if (accepted)
    {
        if (page <= 1)
        {
            // A later page still out would land on the new first page.
            m_bFirstPageOut = true;
            m_nPageOut = 0;
        }
        else
        {
            m_nPageOut = page;
        }
    }
    return accepted;
}

void ZJMyOrderListViewController::reloadAfterAction()
{
    if (m_bFirstPageOut)
    {
        // The same request is not sent twice.
        m_bReloadDue = true;
        return;
    }
    loadOrderList(0.0f);
}

void ZJMyOrderListViewController::endRefreshing()
{
    // A list request still out ends the pull views with its reply.
    if (m_pTable != nullptr && !m_bFirstPageOut && m_nPageOut == 0)
    {
        m_pTable->reloadData();
    }
}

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
    m_pTable->setVisible(true);
    m_pFailedNote->setVisible(true);
}

void ZJMyOrderListViewController::onRetryClicked(CAControl* control, DPoint point)
{
    (void)control;
    (void)point;
    loadOrderList(0.0f);
}

void ZJMyOrderListViewController::scrollViewHeaderRefreshTriggered(CAScrollView* view)
{
    (void)view;
    if (!requestPage(1))
    {
        endRefreshing();
    }
}

void ZJMyOrderListViewController::scrollViewFooterRefreshTriggered(CAScrollView* view)
{
    (void)view;
    if (m_bFirstPageOut)
    {
        // The first page on its way replaces the list: its reply ends the
        // pull views.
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
    if (m_pTable != nullptr)
    {
        m_pTable->reloadData();
    }
    ZJToastView::show(getView(), kLastPageText, 1);
}

void ZJMyOrderListViewController::onOrderListReply(int* status, const char* body)
{
    m_requests.answered();
    const int page = ZJOrderActions::answeredPage();
    const bool firstPage = page <= 1;
    if (firstPage)
    {
        m_bFirstPageOut = false;
        if (m_bReloadDue)
        {
            // Read before an action changed an order: asked again, and this
            // reply goes.
            m_bReloadDue = false;
            loadOrderList(0.0f);
            if (m_bFirstPageOut)
            {
                return;
            }
        }
    }
    else if (page == m_nPageOut)
    {
        m_nPageOut = 0;
    }
    else
    {
        // Superseded by a first page sent since.
        endRefreshing();
        return;
    }

    ZJOrderListData reply;
    if (!ZJLoadFailure::readReply(status, body, getView(), &parseOrderListData, &reply))
    {
        endRefreshing();
        showLoadFailure();
        return;
    }
    if (firstPage)
    {
        m_listData = reply;
    }
    else
    {
        m_listData.orderList.insert(m_listData.orderList.end(), reply.orderList.begin(), reply.orderList.end());
        m_listData.pageInfo = reply.pageInfo;
    }
    showOrders();
}

const ZJOrderData* ZJMyOrderListViewController::orderOfButton(CAControl* sender) const
{
    ZJOrderCell* cell = ZJOrderCell::cellOf(sender);
    if (cell == nullptr)
    {
        return nullptr;
    }
    for (const ZJOrderData& order : m_listData.orderList)
    {
        if (order.orderId == cell->getOrderId())
        {
            return &order;
        }
    }
    return nullptr;
}

void ZJMyOrderListViewController::payOrder(CAControl* sender, DPoint point)
{
    (void)point;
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

void ZJMyOrderListViewController::sendAction(int kind, int index, CommonHttpDataCallback reply)
{
    ZJOrderActions::answerConfirm(static_cast<ZJOrderActions::Kind>(kind), index, m_nActionOrderId, this, reply,
                                  m_requests);
}

void ZJMyOrderListViewController::requestCancelOrder(int index)
{
    sendAction(ZJOrderActions::CancelOrder, index,
               commonhttpdata_selector(ZJMyOrderListViewController::onCancelOrderReply));
}

void ZJMyOrderListViewController::requestConfirmReceipt(int index)
{
    sendAction(ZJOrderActions::ConfirmReceipt, index,
               commonhttpdata_selector(ZJMyOrderListViewController::onConfirmReceiptReply));
}

void ZJMyOrderListViewController::requestDeleteOrder(int index)
{
    sendAction(ZJOrderActions::DeleteOrder, index,
               commonhttpdata_selector(ZJMyOrderListViewController::onDeleteOrderReply));
}

void ZJMyOrderListViewController::onCancelOrderReply(int* status, const char* body)
{
    m_requests.answered();
    // A cancel whose transfer failed says nothing.
    if (ZJOrderActions::readCommandReply(*status, body, getView(), true) == ZJOrderActions::Succeeded)
    {
        reloadAfterAction();
    }
}

void ZJMyOrderListViewController::onConfirmReceiptReply(int* status, const char* body)
{
    m_requests.answered();
    if (ZJOrderActions::readCommandReply(*status, body, getView(), false) == ZJOrderActions::Succeeded)
    {
        reloadAfterAction();
    }
}

void ZJMyOrderListViewController::onDeleteOrderReply(int* status, const char* body)
{
    m_requests.answered();
    // The order this request was sent for, whatever alert came since.
    const int orderId = ZJOrderActions::answeredOrderId();
    if (ZJOrderActions::readCommandReply(*status, body, getView(), false) != ZJOrderActions::Succeeded)
    {
        return;
    }
    ZJToastView::show(getView(), kDeletedText);
    std::vector<ZJOrderData>& orders = m_listData.orderList;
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
    return static_cast<unsigned int>(m_listData.orderList.size());
}

CAView* ZJMyOrderListViewController::headerViewForSection(CATableView* table, const DExtent& viewSize,
                                                         unsigned int section)
{
    (void)table;
    (void)section;
    CAView* header = CAView::createWithFrameAndColor(DRect(0, 0, viewSize.width, viewSize.height), kClear);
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
