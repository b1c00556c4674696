#include "app/sales/ZJMySalesHistoryListViewController.h"

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAFTFontCache.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "app/common/ZJRequestType.h"
#include "app/common/ZJUtils.h"
#include "app/sales/ZJSalesHistoryCell.h"
#include "app/sales/ZJSalesUtils.h"
#include "app/shell/CommonHttpManager.h"
#include "app/shell/ZJProgressHub.h"

using namespace CAKit;

const char* const ZJMySalesHistoryListViewController::kCellIdentifier = "ZJSalesHistoryCell_IDENTIFIER";

namespace
{

const float kBarHeight = 128.0f;
const int kPageSize = 10;

} // namespace

ZJMySalesHistoryListViewController::ZJMySalesHistoryListViewController()
    : m_pTableView(nullptr)
    , m_pHub(nullptr)
    , m_pEmptyLabel(nullptr)
{
}

ZJMySalesHistoryListViewController::~ZJMySalesHistoryListViewController()
{
    releaseTable();
}

void ZJMySalesHistoryListViewController::releaseTable()
{
    // The table may outlive the screen in a frame's pool: it must not call
    // the screen again.
    ZJSalesUtils::detachTable(m_pTableView);
    m_pTableView = nullptr;
}

void ZJMySalesHistoryListViewController::viewDidLoad()
{
    const DExtent size = getView()->getFrame().size;
    const float w = size.width;
    const float h = size.height;

    m_pHub = ZJProgressHub::create(getView());

    m_pTableView = ZJSalesUtils::addListTable(getView(), DRect(0, kBarHeight, w, h - kBarHeight), this, this, this);

    ZJSalesUtils::addNavigationBar(getView(), unicode_to_utf8(L"收益明细"));

    m_pEmptyLabel = ZJSalesUtils::addEmptyLabel(getView(), unicode_to_utf8(L"暂无此类记录"));
}

void ZJMySalesHistoryListViewController::viewDidUnload()
{
    // The views go right after this.
    CAScheduler::unschedule(schedule_selector(ZJMySalesHistoryListViewController::requestFirstPage), this);
    releaseTable();
    m_pHub = nullptr;
    m_pEmptyLabel = nullptr;
}

void ZJMySalesHistoryListViewController::viewDidAppear()
{
    // A reply that came while the screen was covered was not applied: the
    // load below makes up for it.
    if (CommonHttpManager::getInstance()->takeWithheldReply(this))
    {
        m_query.forget();
    }
    ZJSalesUtils::scheduleLoad(this, schedule_selector(ZJMySalesHistoryListViewController::requestFirstPage));
}

void ZJMySalesHistoryListViewController::viewDidDisappear()
{
    ZJSalesUtils::stopLoad(this, schedule_selector(ZJMySalesHistoryListViewController::requestFirstPage), m_pHub);
}

void ZJMySalesHistoryListViewController::requestFirstPage(float dt)
{
    (void)dt;
    CAScheduler::unschedule(schedule_selector(ZJMySalesHistoryListViewController::requestFirstPage), this);
    requestPage("1");
}

void ZJMySalesHistoryListViewController::requestPage(const std::string& page)
{
    if (m_pTableView == nullptr)
    {
        return;
    }
    CommonHttpParams params = ZJSalesUtils::memberParams();
    params["page"] = page;
    params["pageSize"] = intToString(kPageSize);
    // The same page on its way already is not sent again.
    ZJSalesUtils::sendPage(&m_query, this, m_pHub, m_pTableView, getRequestUrl(ZJRequestGetShopJfList), params,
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
    if (m_pTableView != nullptr &&
        ZJSalesUtils::wantsNextPage(m_pTableView, getView(), m_query, m_historyList.pageInfo.hasNext))
    {
        requestPage(intToString(m_historyList.pageInfo.nextPage));
    }
}

void ZJMySalesHistoryListViewController::onHistoryReply(int* status, const char* body)
{
    // A reply to a page asked for before the last request is dropped.
    ZJMySalesHistoryList reply;
    if (ZJSalesUtils::readPage(&m_query, m_pTableView, m_pHub, getView(), status, body, parseMySalesHistoryList,
                               &reply))
    {
        applyHistoryPage(reply);
    }
}

void ZJMySalesHistoryListViewController::applyHistoryPage(const ZJMySalesHistoryList& page)
{
    if (m_pTableView == nullptr)
    {
        return;
    }
    if (page.pageInfo.pageNo == 1)
    {
        m_vRowHeights.clear();
    }
    ZJSalesUtils::mergePage(&m_historyList, page, &ZJMySalesHistoryList::shopJfList);
    const float width = getView()->getFrame().size.width;
    for (std::size_t i = m_vRowHeights.size(); i < m_historyList.shopJfList.size(); ++i)
    {
        m_vRowHeights.push_back(rowHeightFor(m_historyList.shopJfList[i], width));
    }
    ZJSalesUtils::showRows(m_pTableView, m_pEmptyLabel, m_historyList.shopJfList.empty());
}

unsigned int ZJMySalesHistoryListViewController::rowHeightFor(const ZJMySalesHistory& history, float viewWidth)
{
    const int textHeight = CAFTFontCache::getInstance()->getStringHeight(
        "", 30, history.content, static_cast<int>(viewWidth * 0.7f), 0, true);
    return static_cast<unsigned int>(10 + (textHeight + 1) + 50);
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
