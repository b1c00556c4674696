#include "app/sales/ZJSalesPagedList.h"

#include "CAKit/drawing/CALabel.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CAPullToRefreshView.h"
#include "CAKit/widgets/CATableView.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/shell/kit/ZJLoadFreshness.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJScreenLoad.h"
#include "app/shell/kit/ZJScreenRequest.h"
#include "app/shell/kit/ZJTextMetrics.h"
#include "app/shell/kit/ZJViewDetach.h"
#include "app/shell/kit/ZJLoadFailure.h"
#include "app/shell/kit/ZJReplyStatus.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "app/shell/widgets/ZJToastView.h"

using namespace CAKit;

namespace
{

const CAColorRGBA8 kEmptyTextColor = {166, 166, 166, 255};
const int kEmptyFontSize = 30;

} // namespace

ZJSalesPagedList::ZJSalesPagedList()
    : ZJSalesPagedList(nullptr)
{
}

ZJSalesPagedList::ZJSalesPagedList(ZJLoadFreshness* freshness)
    : m_pFreshness(freshness)
    , m_pTable(nullptr)
    , m_pHub(nullptr)
    , m_pEmptyLabel(nullptr)
{
}

ZJSalesPagedList::~ZJSalesPagedList()
{
    releaseViews();
}

void ZJSalesPagedList::build(CAView* view, const DRect& tableFrame, CATableViewDataSource* dataSource,
                             CATableViewDelegate* delegate, CAScrollViewDelegate* scrollDelegate,
                             const std::string& emptyText)
{
    m_pHub = ZJProgressHub::create(view);

    m_pTable = CATableView::createWithFrame(tableFrame);
    m_pTable->setTableViewDataSource(dataSource);
    m_pTable->setTableViewDelegate(delegate);
    m_pTable->setScrollViewDelegate(scrollDelegate);
    m_pTable->setSectionHeaderPinned(false);
    m_pTable->setSectionFooterPinned(false);
    m_pTable->setAllowsSelection(true);
    m_pTable->setSeparatorColor(ZJPalette::kLineGrey);
    m_pTable->setSeparatorHeight(1);
    m_pTable->setBackgroundColor(ZJPalette::kPageGrey);
    m_pTable->setPullFooterView(CAPullToRefreshView::create(CAPullToRefreshView::Footer));
    m_pTable->setPullHeaderView(CAPullToRefreshView::create(CAPullToRefreshView::Header));
    view->addSubview(m_pTable);

    const float w = view->getFrame().size.width;
    const float h = view->getFrame().size.height;
    const float height = ZJTextMetrics::height(emptyText, kEmptyFontSize, w);
    m_pEmptyLabel = CALabel::createWithCenter(DRect(w / 2, h / 2, w, height));
    m_pEmptyLabel->setTextAlignment(CATextAlignmentCenter);
    m_pEmptyLabel->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    m_pEmptyLabel->setFontSize(kEmptyFontSize);
    m_pEmptyLabel->setColor(kEmptyTextColor);
    m_pEmptyLabel->setText(emptyText);
    view->addSubview(m_pEmptyLabel);
    m_pEmptyLabel->setVisible(false);
}

void ZJSalesPagedList::releaseViews()
{
    ZJViewDetach::detachTable(m_pTable);
    m_pTable = nullptr;
    m_pHub = nullptr;
    m_pEmptyLabel = nullptr;
}

void ZJSalesPagedList::appear(CAObject* screen, SEL_SCHEDULE load)
{
    // The page asked for last is the one the hub waits for while it is out.
    const bool out = m_pFreshness != nullptr
                         ? ZJScreenLoad::appear(screen, load, m_pHub, *m_pFreshness)
                         : ZJScreenLoad::appear(screen, load, m_pHub, m_query.getUrl(), m_query.getParams());
    if (!out)
    {
        // Answered, or its answer was withheld while the screen was
        // covered: nothing is coming.
        m_query.forget();
    }
}

void ZJSalesPagedList::disappear(CAObject* screen, SEL_SCHEDULE load)
{
    if (m_pFreshness != nullptr)
    {
        ZJScreenLoad::cancel(screen, load, m_pHub, *m_pFreshness);
    }
    else
    {
        ZJScreenLoad::cancel(screen, load, m_pHub);
    }
}

void ZJSalesPagedList::sendPage(CAViewController* screen, const std::string& url, const CommonHttpParams& params,
                                CommonHttpDataCallback callback)
{
    m_query.begin(url, params);
    const bool sent = m_pFreshness != nullptr
                          ? m_pFreshness->sendLoad(m_pHub, ZJScreenRequest::post(url, params), callback)
                          : ZJScreenRequest::send(m_pHub, url, params, screen, callback);
    if (!sent)
    {
        // The same page is on its way: the hub stays for it, the pull ends.
        m_pTable->reloadData();
    }
}

bool ZJSalesPagedList::wantsNextPage(CAView* view, bool hasNext)
{
    if (m_pTable == nullptr)
    {
        return false;
    }
    if (m_query.isFirstPageOut())
    {
        m_pTable->reloadData();
        return false;
    }
    if (m_pFreshness != nullptr && m_pFreshness->isLoadDue())
    {
        m_pFreshness->requestLoad();
        if (!m_query.isFirstPageOut())
        {
            // Page 1 waits for a change of the kind out: the pull ends.
            m_pTable->reloadData();
        }
        return false;
    }
    if (!hasNext)
    {
        m_pTable->reloadData();
        ZJToastView::show(view, unicode_to_utf8(L"已经是最后一页!"), 1);
        return false;
    }
    return true;
}

void ZJSalesPagedList::readAnswer(const std::function<bool()>& read)
{
    if (m_pFreshness == nullptr)
    {
        read();
        return;
    }
    const bool firstPage = m_query.isFirstPage();
    const ZJLoadFreshness::Reading reading = m_pFreshness->readLoad(nullptr, [&]() {
        if (read())
        {
            return ZJLoadFreshness::Reading::Read;
        }
        return firstPage ? ZJLoadFreshness::Reading::NotRead : ZJLoadFreshness::Reading::MoreNotRead;
    });
    if (reading == ZJLoadFreshness::Reading::Dropped)
    {
        // The shop may have read it before a change of the records it took
        // since: the rows stay, page 1 is asked again once none is out.
        m_pTable->reloadData();
        m_pFreshness->hideHubWhenIdle(m_pHub);
    }
}

bool ZJSalesPagedList::hasBody(const int* status, const char* body, CAView* parent)
{
    if (m_pHub == nullptr || !ZJReplyStatus::hasBody(status, body, parent, m_pHub))
    {
        m_pTable->reloadData();
        return false;
    }
    return true;
}

void ZJSalesPagedList::refuse(CAView* parent, const ZJDataStructure& record)
{
    m_pTable->reloadData();
    ZJLoadFailure::acceptRecord(record, parent);
}

void ZJSalesPagedList::showRows(bool empty)
{
    m_pEmptyLabel->setVisible(empty);
    m_pTable->setVisible(!empty);
    m_pTable->reloadData();
}

void ZJSalesPagedList::reload()
{
    if (m_pTable != nullptr)
    {
        m_pTable->reloadData();
    }
}
