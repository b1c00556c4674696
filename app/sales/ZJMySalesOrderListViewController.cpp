#include "app/sales/ZJMySalesOrderListViewController.h"

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CAButton.h"
#include "app/common/ZJRequestType.h"
#include "app/common/ZJUtils.h"
#include "app/sales/ZJSaleOrderCell.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJReusableCell.h"
#include "app/shell/kit/ZJScreenNavigation.h"
#include "app/shell/kit/ZJScreenRequest.h"
#include "app/shell/widgets/ZJNavigationBar.h"
#include "app/shell/widgets/ZJProgressHub.h"

using namespace CAKit;

const char* const ZJMySalesOrderListViewController::kCellIdentifier = "ZJSaleOrderCell_IDENTITY";

namespace
{

const std::string kTabTitles[3] = {unicode_to_utf8(L"全部"), unicode_to_utf8(L"已结算"), unicode_to_utf8(L"未结算")};

const unsigned int kTabCount = 3;
const float kBarHeight = ZJNavigationBar::kHeight;
const float kStripHeight = 90.0f;
const int kPageSize = 10;

} // namespace

ZJMySalesOrderListViewController::ZJMySalesOrderListViewController()
    : m_pTabStrip(nullptr)
    , m_uCurrentTab(0)
{
}

ZJMySalesOrderListViewController::~ZJMySalesOrderListViewController()
{
}

void ZJMySalesOrderListViewController::viewDidLoad()
{
    const DExtent size = getView()->getFrame().size;
    const float w = size.width;
    const float h = size.height;
    const float top = kBarHeight + kStripHeight;

    m_list.build(getView(), DRect(0, top, w, h - top), this, this, this, unicode_to_utf8(L"暂无此类订单"));

    m_pTabStrip = CAView::createWithFrame(DRect(0, kBarHeight, w, kStripHeight));
    getView()->addSubview(m_pTabStrip);
    m_pTabStrip->addSubview(CAView::createWithFrameAndColor(DRect(0, kStripHeight - 1, w, 1), ZJPalette::kLineGrey));
    const float tabWidth = w / kTabCount;
    for (unsigned int i = 0; i < kTabCount; ++i)
    {
        CAButton* tab = CAButton::createWithFrame(DRect(tabWidth * i, 0, tabWidth, kStripHeight), CAButtonTypeCustom);
        tab->setTag(kTabTag + static_cast<int>(i));
        tab->setTitleForState(CAControlStateAll, kTabTitles[i]);
        tab->setTitleColorForState(CAControlStateNormal, ZJPalette::kMainText);
        tab->setTitleColorForState(CAControlStateSelected, ZJPalette::kRed);
        tab->setTitleFontSize(32);
        tab->addTarget(this, control_selector(ZJMySalesOrderListViewController::onTabClicked),
                       CAControlEventTouchUpInside);
        m_pTabStrip->addSubview(tab);

        CAView* underline = CAView::createWithFrameAndColor(DRect(0, 86, tabWidth, 4), ZJPalette::kRed);
        underline->setTag(kUnderlineTag);
        underline->setVisible(i == m_uCurrentTab);
        tab->addSubview(underline);
        if (i == m_uCurrentTab)
        {
            tab->setControlState(CAControlStateSelected);
        }
    }

    ZJScreenNavigation::addBackBar(getView(), unicode_to_utf8(L"推广订单"));
}

void ZJMySalesOrderListViewController::viewDidUnload()
{
    // The views go right after this.
    CAScheduler::unschedule(schedule_selector(ZJMySalesOrderListViewController::requestOrderList), this);
    m_list.releaseViews();
    m_pTabStrip = nullptr;
}

void ZJMySalesOrderListViewController::viewDidAppear()
{
    // A reply that came while the screen was covered was not applied: the
    // load makes up for it.
    m_list.appear(this, schedule_selector(ZJMySalesOrderListViewController::requestOrderList));
}

void ZJMySalesOrderListViewController::viewDidDisappear()
{
    m_list.disappear(this, schedule_selector(ZJMySalesOrderListViewController::requestOrderList));
}

CAButton* ZJMySalesOrderListViewController::getTabButton(unsigned int tab) const
{
    if (m_pTabStrip == nullptr || tab >= kTabCount)
    {
        return nullptr;
    }
    return dynamic_cast<CAButton*>(m_pTabStrip->getSubviewByTag(kTabTag + static_cast<int>(tab)));
}

void ZJMySalesOrderListViewController::requestOrderList(float dt)
{
    (void)dt;
    CAScheduler::unschedule(schedule_selector(ZJMySalesOrderListViewController::requestOrderList), this);
    requestPage("1");
}

void ZJMySalesOrderListViewController::requestPage(const std::string& page)
{
    if (m_list.getTable() == nullptr)
    {
        return;
    }
    CommonHttpParams params = ZJScreenRequest::memberParams();
    params["page"] = page;
    params["pageSize"] = intToString(kPageSize);
    params["type"] = intToString(static_cast<int>(m_uCurrentTab));
    // The same page of the same tab on its way already is not sent again.
    m_list.sendPage(this, getRequestUrl(ZJRequestGetReeOrderList), params,
                    commonhttpdata_selector(ZJMySalesOrderListViewController::onOrderListResponse));
}

void ZJMySalesOrderListViewController::scrollViewHeaderRefreshTriggered(CAScrollView* view)
{
    (void)view;
    requestOrderList(0.0f);
}

void ZJMySalesOrderListViewController::scrollViewFooterRefreshTriggered(CAScrollView* view)
{
    (void)view;
    if (m_list.wantsNextPage(getView(), m_orderList.pageInfo.hasNext))
    {
        requestPage(intToString(m_orderList.pageInfo.nextPage));
    }
}

void ZJMySalesOrderListViewController::onTabClicked(CAControl* control, DPoint point)
{
    (void)point;
    CATableView* table = m_list.getTable();
    if (control == nullptr || table == nullptr)
    {
        return;
    }
    const int tab = control->getTag() - kTabTag;
    if (tab < 0 || tab >= static_cast<int>(kTabCount) || static_cast<unsigned int>(tab) == m_uCurrentTab)
    {
        return;
    }
    m_list.getHub()->hide();
    table->setContentOffset(DPoint(0, 0), false);
    // The rows of the other tab go at once, and with them its page block: a
    // first page that fails leaves no next page of that tab to pull.
    m_orderList = ZJMySalesOrderList();
    table->reloadData();
    m_uCurrentTab = static_cast<unsigned int>(tab);
    for (unsigned int i = 0; i < kTabCount; ++i)
    {
        CAButton* button = getTabButton(i);
        if (button == nullptr)
        {
            continue;
        }
        const bool current = i == m_uCurrentTab;
        button->setControlState(current ? CAControlStateSelected : CAControlStateNormal);
        if (CAView* underline = button->getSubviewByTag(kUnderlineTag))
        {
            underline->setVisible(current);
        }
    }
    requestOrderList(0.0f);
}

void ZJMySalesOrderListViewController::onOrderListResponse(int* status, const char* body)
{
    // A reply to another tab or page than the one asked for last is dropped.
    m_list.readPage(status, body, getView(), parseMySalesOrderList, [this](const ZJMySalesOrderList& page) {
        ZJSalesPagedList::mergePage(&m_orderList, page, &ZJMySalesOrderList::reeOrderList);
        return m_orderList.reeOrderList.empty();
    });
}

CATableViewCell* ZJMySalesOrderListViewController::cellForRow(CATableView* table, const DExtent& cellSize,
                                                              unsigned int section, unsigned int row)
{
    (void)section;
    ZJSaleOrderCell* cell = ZJReusableCell::dequeue(table, kCellIdentifier, cellSize, &ZJSaleOrderCell::initCell);
    if (cell == nullptr)
    {
        return nullptr;
    }
    // A row the records no longer hold shows blank.
    cell->fillCell(row < m_orderList.reeOrderList.size() ? m_orderList.reeOrderList[row] : ZJMySalesOrder());
    return cell;
}

unsigned int ZJMySalesOrderListViewController::heightForRow(CATableView* table, unsigned int section,
                                                            unsigned int row)
{
    (void)table;
    (void)section;
    (void)row;
    return kRowHeight;
}

unsigned int ZJMySalesOrderListViewController::numberOfRows(CATableView* table, unsigned int section)
{
    (void)table;
    (void)section;
    return static_cast<unsigned int>(m_orderList.reeOrderList.size());
}

unsigned int ZJMySalesOrderListViewController::numberOfSections(CATableView* table)
{
    (void)table;
    return 1;
}

void ZJMySalesOrderListViewController::didSelectRow(CATableView* table, unsigned int section, unsigned int row)
{
    (void)table;
    (void)section;
    (void)row;
}
