#include "app/mine/ZJMyAssetViewController.h"

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/widgets/CAPullToRefreshView.h"
#include "app/account/ZJLoginViewController.h"
#include "app/common/ZJRequestType.h"
#include "app/common/ZJUtils.h"
#include "app/mine/ZJMyAssetCell.h"
#include "app/mine/ZJMyPointsViewController.h"
#include "app/mine/ZJMyRedpacketViewController.h"
#include "app/shell/kit/ZJListTable.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJPullRefresh.h"
#include "app/shell/kit/ZJReusableCell.h"
#include "app/shell/kit/ZJScreenLoad.h"
#include "app/shell/kit/ZJScreenNavigation.h"
#include "app/shell/kit/ZJScreenRequest.h"
#include "app/shell/kit/ZJViewDetach.h"
#include "app/shell/kit/ZJLoadFailure.h"
#include "app/shell/widgets/ZJProgressHub.h"

using namespace CAKit;

namespace
{

const char* const kCellIdentifier = "My_Asset_TableViewCell";
const unsigned int kRowHeight = 90;
const unsigned int kHeaderHeight = 30;

} // namespace

ZJMyAssetViewController::ZJMyAssetViewController()
    : m_pProgressHub(nullptr)
    , m_pTableView(nullptr)
    , m_freshness(ZJRecordKind::EarningsAndPoints, this, schedule_selector(ZJMyAssetViewController::requestAssetInfo))
{
}

ZJMyAssetViewController::~ZJMyAssetViewController()
{
    CAScheduler::unschedule(schedule_selector(ZJMyAssetViewController::requestAssetInfo), this);
    ZJViewDetach::detachOwner(this, getView());
}

void ZJMyAssetViewController::viewDidLoad()
{
    const DExtent size = getView()->getFrame().size;
    getView()->setColor(ZJPalette::kPageGrey);

    m_pProgressHub = ZJProgressHub::create(getView());

    m_pTableView = ZJListTable::makeBelowBar(size, this, this);
    m_pTableView->setPullHeaderView(CAPullToRefreshView::create(0));
    m_pTableView->setScrollViewDelegate(this);
    m_pTableView->setSectionHeaderPinned(false);
    m_pTableView->setShowsScrollIndicators(false);
    m_pTableView->setAllowsSelection(true);
    m_pTableView->setSeparatorHeight(1);
    m_pTableView->setBackgroundColor(ZJPalette::kPageGrey);
    m_pTableView->setSeparatorColor(ZJPalette::kLineGrey);
    getView()->addSubview(m_pTableView);

    ZJScreenNavigation::addBackBar(getView(), "我的资产");
}

void ZJMyAssetViewController::viewDidUnload()
{
}

void ZJMyAssetViewController::viewDidAppear()
{
    ZJScreenLoad::appear(this, schedule_selector(ZJMyAssetViewController::requestAssetInfo), m_pProgressHub,
                         m_freshness);
}

void ZJMyAssetViewController::viewDidDisappear()
{
    ZJScreenLoad::cancel(this, schedule_selector(ZJMyAssetViewController::requestAssetInfo), m_pProgressHub,
                         m_freshness);
    ZJPullRefresh::end(m_pTableView);
}

void ZJMyAssetViewController::scrollViewHeaderRefreshTriggered(CAScrollView* view)
{
    (void)view;
    requestAssetInfo(0.0f);
}

void ZJMyAssetViewController::requestAssetInfo(float dt)
{
    (void)dt;
    CAScheduler::unschedule(schedule_selector(ZJMyAssetViewController::requestAssetInfo), this);
    if (m_pTableView == nullptr)
    {
        return;
    }
    if (!ZJScreenRequest::isSignedIn())
    {
        ZJPullRefresh::end(m_pTableView);
        return;
    }
    // A refused send: the same request is on its way and will end the
    // pull; nothing to wait for otherwise.
    m_freshness.sendLoad(m_pProgressHub,
                         ZJScreenRequest::post(getRequestUrl(ZJRequestGetPropertyInfo), ZJScreenRequest::memberParams()),
                         commonhttpdata_selector(ZJMyAssetViewController::onAssetInfoReply));
}

void ZJMyAssetViewController::onAssetInfoReply(int* status, const char* body)
{
    const bool current = ZJScreenRequest::isSignedIn() &&
                         ZJScreenRequest::isAnswering(getRequestUrl(ZJRequestGetPropertyInfo),
                                                      ZJScreenRequest::memberParams());
    // Read before a change of the points (stale), the counts are asked for
    // again once none is out.
    bool read = false;
    if (current)
    {
        read = m_freshness.readLoadReply(status, body, getView(), &parseMyAssetData, nullptr,
                                         [this](const ZJMyAssetData& reply) {
                                             m_assetData = reply;
                                             if (m_pTableView != nullptr)
                                             {
                                                 m_pTableView->reloadData();
                                             }
                                         });
    }
    if (!read)
    {
        ZJPullRefresh::end(m_pTableView);
    }
    m_freshness.hideHubWhenIdle(m_pProgressHub);
}

unsigned int ZJMyAssetViewController::numberOfSections(CATableView* table)
{
    (void)table;
    return 1;
}

unsigned int ZJMyAssetViewController::numberOfRows(CATableView* table, unsigned int section)
{
    (void)table;
    (void)section;
    return 2;
}

unsigned int ZJMyAssetViewController::heightForRow(CATableView* table, unsigned int section, unsigned int row)
{
    (void)table;
    (void)section;
    (void)row;
    return kRowHeight;
}

unsigned int ZJMyAssetViewController::headerHeightForSection(CATableView* table, unsigned int section)
{
    (void)table;
    (void)section;
    return kHeaderHeight;
}

CAView* ZJMyAssetViewController::headerViewForSection(CATableView* table, const DExtent& viewSize,
                                                      unsigned int section)
{
    (void)table;
    (void)section;
    CAView* bar = CAView::createWithColor(ZJPalette::kPageGrey);
    bar->addSubview(CAView::createWithFrameAndColor(DRect(0, kHeaderHeight - 1.0f, viewSize.width, 1),
                                                    ZJPalette::kLineGrey));
    return bar;
}

CATableViewCell* ZJMyAssetViewController::cellForRow(CATableView* table, const DExtent& cellSize,
                                                     unsigned int section, unsigned int row)
{
    (void)section;
    ZJMyAssetCell* cell = ZJReusableCell::dequeue(table, kCellIdentifier, cellSize, &ZJMyAssetCell::initCell);
    if (cell == nullptr)
    {
        return nullptr;
    }
    const int value = row == 0 ? m_assetData.jfcount : m_assetData.redPacket;
    cell->fillCell(intToString(value), static_cast<int>(row));
    return cell;
}

void ZJMyAssetViewController::didSelectRow(CATableView* table, unsigned int section, unsigned int row)
{
    (void)table;
    (void)section;
    if (!ZJScreenRequest::isSignedIn())
    {
        ZJScreenNavigation::pushScreen(new ZJLoginViewController());
        return;
    }
    if (row == 0)
    {
        ZJScreenNavigation::pushScreen(new ZJMyPointsViewController());
    }
    else if (row == 1)
    {
        ZJScreenNavigation::pushScreen(new ZJMyRedpacketViewController(0));
    }
}
