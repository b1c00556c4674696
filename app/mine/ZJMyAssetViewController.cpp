#include "app/mine/ZJMyAssetViewController.h"

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/widgets/CAPullToRefreshView.h"
#include "app/account/ZJLoginViewController.h"
#include "app/common/ZJRequestType.h"
#include "app/common/ZJUtils.h"
#include "app/mine/ZJMineScreenKit.h"
#include "app/mine/ZJMyAssetCell.h"
#include "app/mine/ZJMyPointsViewController.h"
#include "app/mine/ZJMyRedpacketViewController.h"
#include "app/shell/CommonHttpManager.h"
#include "app/shell/ZJProgressHub.h"

using namespace CAKit;

namespace
{

typedef ZJMineScreenKit Kit;

const char* const kCellIdentifier = "My_Asset_TableViewCell";
const unsigned int kRowHeight = 90;
const unsigned int kHeaderHeight = 30;

} // namespace

ZJMyAssetViewController::ZJMyAssetViewController()
    : m_pProgressHub(nullptr)
    , m_pTableView(nullptr)
{
}

ZJMyAssetViewController::~ZJMyAssetViewController()
{
    CAScheduler::unschedule(schedule_selector(ZJMyAssetViewController::requestAssetInfo), this);
    Kit::detachOwner(this, getView());
}

void ZJMyAssetViewController::viewDidLoad()
{
    const DExtent size = getView()->getFrame().size;
    getView()->setColor(Kit::kPageGrey);

    m_pProgressHub = ZJProgressHub::create(getView());

    m_pTableView = Kit::makeListTable(size, this, this);
    m_pTableView->setPullHeaderView(CAPullToRefreshView::create(0));
    m_pTableView->setScrollViewDelegate(this);
    m_pTableView->setSectionHeaderPinned(false);
    m_pTableView->setShowsScrollIndicators(false);
    m_pTableView->setAllowsSelection(true);
    m_pTableView->setSeparatorHeight(1);
    m_pTableView->setBackgroundColor(Kit::kPageGrey);
    m_pTableView->setSeparatorColor(Kit::kLineGrey);
    getView()->addSubview(m_pTableView);

    Kit::addBackBar(getView(), "我的资产");
}

void ZJMyAssetViewController::viewDidUnload()
{
}

void ZJMyAssetViewController::viewDidAppear()
{
    CommonHttpManager::getInstance()->takeWithheldReply(this);
    Kit::scheduleLoad(this, schedule_selector(ZJMyAssetViewController::requestAssetInfo));
}

void ZJMyAssetViewController::viewDidDisappear()
{
    Kit::cancelLoad(this, schedule_selector(ZJMyAssetViewController::requestAssetInfo), m_pProgressHub);
    Kit::endPullRefresh(m_pTableView);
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
    if (!Kit::isSignedIn())
    {
        Kit::endPullRefresh(m_pTableView);
        return;
    }
    // A refused send: the same request is on its way and will end the
    // pull; nothing to wait for otherwise.
    Kit::sendWithHub(m_pProgressHub, getRequestUrl(ZJRequestGetPropertyInfo), Kit::memberParams(), this,
                     commonhttpdata_selector(ZJMyAssetViewController::onAssetInfoReply));
}

void ZJMyAssetViewController::onAssetInfoReply(int* status, const char* body)
{
    if (m_pProgressHub != nullptr)
    {
        m_pProgressHub->hide();
    }
    ZJMyAssetData reply;
    const bool current = Kit::isSignedIn() &&
                         Kit::isAnswering(getRequestUrl(ZJRequestGetPropertyInfo), Kit::memberParams());
    if (!current || !Kit::readReply(status, body, getView(), &parseMyAssetData, &reply))
    {
        Kit::endPullRefresh(m_pTableView);
        return;
    }
    m_assetData = reply;
    if (m_pTableView != nullptr)
    {
        m_pTableView->reloadData();
    }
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
    CAView* bar = CAView::createWithColor(Kit::kPageGrey);
    bar->addSubview(Kit::makeLine(DRect(0, kHeaderHeight - 1.0f, viewSize.width, 1), Kit::kLineGrey));
    return bar;
}

CATableViewCell* ZJMyAssetViewController::cellForRow(CATableView* table, const DExtent& cellSize,
                                                     unsigned int section, unsigned int row)
{
    (void)section;
    ZJMyAssetCell* cell = Kit::dequeueCell(table, kCellIdentifier, cellSize, &ZJMyAssetCell::initCell);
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
    if (!Kit::isSignedIn())
    {
        Kit::pushScreen(new ZJLoginViewController());
        return;
    }
    if (row == 0)
    {
        Kit::pushScreen(new ZJMyPointsViewController());
    }
    else if (row == 1)
    {
        Kit::pushScreen(new ZJMyRedpacketViewController(0));
    }
}
