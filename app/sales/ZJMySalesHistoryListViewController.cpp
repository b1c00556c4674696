#include "app/sales/ZJMySalesHistoryListViewController.h"

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "app/common/ZJRequestType.h"
#include "app/common/ZJUtils.h"
#include "app/sales/ZJSalesHistoryCell.h"
#include "app/shell/kit/ZJScreenNavigation.h"
#include "app/shell/kit/ZJScreenRequest.h"
#include "app/shell/kit/ZJTextMetrics.h"
#include "app/shell/widgets/ZJNavigationBar.h"

using namespace CAKit;

const char* const ZJMySalesHistoryListViewController::kCellIdentifier = "ZJSalesHistoryCell_IDENTIFIER";

namespace
{

const float kBarHeight = ZJNavigationBar::kHeight;
const int kPageSize = 10;

} // namespace

ZJMySalesHistoryListViewController::ZJMySalesHistoryListViewController()
    : m_freshness(ZJRecordKind::EarningsAndPoints, this,
                  schedule_selector(ZJMySalesHistoryListViewController::requestFirstPage))
    , m_list(&m_freshness)
{
}

ZJMySalesHistoryListViewController::~ZJMySalesHistoryListViewController()
{
}

void ZJMySalesHistoryListViewController::viewDidLoad()
{
    const DExtent size = getView()->getFrame().size;
    const float w = size.width;
    const float h = size.height;

    m_list.build(getView(), DRect(0, kBarHeight, w, h - kBarHeight), this, this, this,
                 unicode_to_utf8(L"暂无此类记录"));

    ZJScreenNavigation::addBackBar(getView(), unicode_to_utf8(L"收益明细"));
}

void ZJMySalesHistoryListViewController::viewDidUnload()
{
    // The views go right after this.
    CAScheduler::unschedule(schedule_selector(ZJMySalesHistoryListViewController::requestFirstPage), this);
    m_list.releaseViews();
}

void ZJMySalesHistoryListViewController::viewDidAppear()
{
    // A reply that came while the screen was covered was not applied: the
    // load makes up for it.
    m_list.appear(this, schedule_selector(ZJMySalesHistoryListViewController::requestFirstPage));
}

void ZJMySalesHistoryListViewController::viewDidDisappear()
{
    m_list.disappear(this, schedule_selector(ZJMySalesHistoryListViewController::requestFirstPage));
}

void ZJMySalesHistoryListViewController::requestFirstPage(float dt)
{
    (void)dt;
    CAScheduler::unschedule(schedule_selector(ZJMySalesHistoryListViewController::requestFirstPage), this);
    requestPage("1");
}

void ZJMySalesHistoryListViewController::requestPage(const std::string& page)
{
    if (m_list.getTable() == nullptr)
    {
        return;
    }
    CommonHttpParams params = ZJScreenRequest::memberParams();
    params["page"] = page;
    params["pageSize"] = intToString(kPageSize);
    // The same page on its way already is not sent again.
    m_list.sendPage(this, getRequestUrl(ZJRequestGetShopJfList), params,
                    commonhttpdata_selector(ZJMySalesHistoryListViewController::onHistoryReply));
}

void ZJMySalesHistoryListViewController::scrollViewHeaderRefreshTriggered(CAScrollView* view)
{
    (void)view;
    requestFirstPage(0.0f);
}

void ZJMySalesHistoryListViewController::scrollViewFooterRefreshTriggered(CAScrollView* view)
{
    (void)view;
    if (m_list.wantsNextPage(getView(), m_historyList.pageInfo.hasNext))
    {
        requestPage(intToString(m_historyList.pageInfo.nextPage));
    }
}

void ZJMySalesHistoryListViewController::onHistoryReply(int* status, const char* body)
{
    // A reply to a page asked for before the last request is dropped.
    m_list.readPage(status, body, getView(), parseMySalesHistoryList,
                    [this](const ZJMySalesHistoryList& page) { return applyHistoryPage(page); });
}

bool ZJMySalesHistoryListViewController::applyHistoryPage(const ZJMySalesHistoryList& page)
{
    if (page.pageInfo.pageNo == 1)
    {
        m_vRowHeights.clear();
    }
    ZJSalesPagedList::mergePage(&m_historyList, page, &ZJMySalesHistoryList::shopJfList);
    const float width = getView()->getFrame().size.width;
    for (std::size_t i = m_vRowHeights.size(); i < m_historyList.shopJfList.size(); ++i)
    {
        m_vRowHeights.push_back(rowHeightFor(m_historyList.shopJfList[i], width));
    }
    return m_historyList.shopJfList.empty();
}

unsigned int ZJMySalesHistoryListViewController::rowHeightFor(const ZJMySalesHistory& history, float viewWidth)
{
    return static_cast<unsigned int>(10 + ZJTextMetrics::height(history.content, 30, viewWidth * 0.7f) + 50);
}

CATableViewCell* ZJMySalesHistoryListViewController::cellForRow(CATableView* table, const DExtent& cellSize,
                                                                unsigned int section, unsigned int row)
{
    (void)section;
    ZJSalesHistoryCell* cell = dynamic_cast<ZJSalesHistoryCell*>(table->dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (cell == nullptr)
    {
        cell = ZJSalesHistoryCell::create(kCellIdentifier);
        if (cell == nullptr)
        {
            return nullptr;
        }
        cell->initCell();
    }
    cell->setFrame(DRect(0, 0, cellSize.width, cellSize.height));
    // A row the records no longer hold shows blank.
    cell->fillCell(row < m_historyList.shopJfList.size() ? m_historyList.shopJfList[row] : ZJMySalesHistory());
    return cell;
}

unsigned int ZJMySalesHistoryListViewController::heightForRow(CATableView* table, unsigned int section,
                                                              unsigned int row)
{
    (void)table;
    (void)section;
    if (row < m_vRowHeights.size())
    {
        return m_vRowHeights[row];
    }
    return rowHeightFor(ZJMySalesHistory(), getView()->getFrame().size.width);
}

unsigned int ZJMySalesHistoryListViewController::numberOfRows(CATableView* table, unsigned int section)
{
    (void)table;
    (void)section;
    return static_cast<unsigned int>(m_historyList.shopJfList.size());
}

void ZJMySalesHistoryListViewController::didSelectRow(CATableView* table, unsigned int section, unsigned int row)
{
    (void)table;
    (void)section;
    (void)row;
}
