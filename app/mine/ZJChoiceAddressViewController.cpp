#include "app/mine/ZJChoiceAddressViewController.h"

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/widgets/CANavigationController.h"
#include "app/common/ZJRequestType.h"
#include "app/common/ZJUtils.h"
#include "app/mine/ZJChoiceAddressViewCell.h"
#include "app/shell/kit/ZJListTable.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJReusableCell.h"
#include "app/shell/kit/ZJScreenLoad.h"
#include "app/shell/kit/ZJScreenNavigation.h"
#include "app/shell/kit/ZJScreenRequest.h"
#include "app/shell/kit/ZJScrollHold.h"
#include "app/shell/kit/ZJViewDetach.h"
#include "app/shell/kit/ZJLoadFailure.h"
#include "app/shell/widgets/ZJProgressHub.h"

using namespace CAKit;

namespace
{

const char* const kCellIdentifier = "ZJChoiceCityCell_IDENTIFIER";
const unsigned int kRowHeight = 88;
const int kVillageLevel = 4;
const int kStreetLevel = 3;

} // namespace

ZJChoiceAddressViewController::ZJChoiceAddressViewController()
    : m_pTableView(nullptr)
    , m_pHub(nullptr)
    , m_nAreaLevel(0)
    , m_nSelectedAreaId(-1)
    , m_nParentAreaId(-1)
    , m_nProvinceId(-1)
    , m_nCityId(-1)
    , m_nAreaId(-1)
    , m_nStreetId(-1)
    , m_nTownId(-1)
    , m_pChoiceAddressDelegate(nullptr)
{
}

ZJChoiceAddressViewController::~ZJChoiceAddressViewController()
{
    CAScheduler::unschedule(schedule_selector(ZJChoiceAddressViewController::loadAreaList), this);
    ZJViewDetach::detachOwner(this, getView());
}

std::string ZJChoiceAddressViewController::titleForLevel(int level)
{
    switch (level)
    {
    case 0:
        return "省份";
    case 1:
        return "城市选择";
    case 2:
        return "区/县选择";
    case 3:
        return "乡镇/街道选择";
    default:
        return "村/社区选择";
    }
}

void ZJChoiceAddressViewController::setAreaListData(const ZJAddressQueryListData& list)
{
    m_areaList = list;
}

void ZJChoiceAddressViewController::viewDidLoad()
{
    const DExtent size = getView()->getBounds().size;
    getView()->setColor(ZJPalette::kPageGrey);

    m_pHub = ZJProgressHub::create(getView());

    m_pTableView = ZJListTable::makeBelowBar(size, this, this);
    m_pTableView->setScrollViewDelegate(this);
    m_pTableView->setSectionHeaderPinned(true);
    m_pTableView->setSectionFooterPinned(false);
    m_pTableView->setAllowsSelection(true);
    m_pTableView->setSeparatorColor(ZJPalette::kLineGrey);
    m_pTableView->setSeparatorHeight(1);
    getView()->addSubview(m_pTableView);

    ZJScreenNavigation::addBackBar(getView(), titleForLevel(m_nAreaLevel));

    if (m_nAreaLevel != kVillageLevel)
    {
        CAScheduler::schedule(schedule_selector(ZJChoiceAddressViewController::loadAreaList), this, 0.0f, 0, 0.3f,
                              false);
    }
}

void ZJChoiceAddressViewController::viewDidUnload()
{
}

void ZJChoiceAddressViewController::viewDidAppear()
{
    if (m_pTableView == nullptr)
    {
        return;
    }
    // A list answer kept from the screen while it was hidden: ask again.
    if (ZJScreenLoad::takeWithheld(this) && m_nAreaLevel != kVillageLevel)
    {
        CAScheduler::schedule(schedule_selector(ZJChoiceAddressViewController::loadAreaList), this, 0.0f, 0, 0.3f,
                              false);
    }
    // The list still on its way keeps the hub up until it answers.
    ZJScreenLoad::showWhileOut(this, m_pHub, getRequestUrl(ZJRequestGetDeliveryArea), areaParams(m_nParentAreaId));
    m_pTableView->reloadData();
}

void ZJChoiceAddressViewController::viewDidDisappear()
{
    ZJScreenLoad::cancel(this, schedule_selector(ZJChoiceAddressViewController::loadAreaList), m_pHub);
}

CommonHttpParams ZJChoiceAddressViewController::areaParams(int parentId)
{
    CommonHttpParams params = ZJScreenRequest::memberParams();
    params["id"] = intToString(parentId);
    return params;
}

void ZJChoiceAddressViewController::loadAreaList(float dt)
{
    (void)dt;
    CAScheduler::unschedule(schedule_selector(ZJChoiceAddressViewController::loadAreaList), this);
    if (m_pHub == nullptr)
    {
        return;
    }
    ZJScreenRequest::send(m_pHub, getRequestUrl(ZJRequestGetDeliveryArea), areaParams(m_nParentAreaId), this,
                          commonhttpdata_selector(ZJChoiceAddressViewController::onAreaListReply));
}

void ZJChoiceAddressViewController::onAreaListReply(int* status, const char* body)
{
    ZJAddressQueryListData reply;
    if (!ZJLoadFailure::readReply(status, body, getView(), &parseAddressQueryListData, &reply, m_pHub))
    {
        return;
    }
    m_areaList = reply;
    if (m_pTableView != nullptr)
    {
        m_pTableView->reloadData();
    }
}

void ZJChoiceAddressViewController::loadChildAreaList()
{
    if (m_pHub == nullptr)
    {
        return;
    }
    ZJScreenRequest::send(m_pHub, getRequestUrl(ZJRequestGetDeliveryArea), areaParams(m_nStreetId), this,
                          commonhttpdata_selector(ZJChoiceAddressViewController::onChildAreaListReply));
}

void ZJChoiceAddressViewController::onChildAreaListReply(int* status, const char* body)
{
    if (m_pHub != nullptr)
    {
        m_pHub->hide();
    }
    // The villages of a township chosen before the last one are no answer.
    if (!ZJScreenRequest::isAnswering(getRequestUrl(ZJRequestGetDeliveryArea), areaParams(m_nStreetId)))
    {
        return;
    }
    ZJAddressQueryListData reply;
    if (!ZJLoadFailure::readReply(status, body, getView(), &parseAddressQueryListData, &reply))
    {
        return;
    }
    if (reply.deliveryAreaList.empty())
    {
        finish(-1, m_sProvinceName + m_sCityName + m_sAreaName + m_sStreetName);
        return;
    }
    ZJChoiceAddressViewController* next = new ZJChoiceAddressViewController();
    next->setChoiceAddressDelegate(m_pChoiceAddressDelegate);
    next->setAreaListData(reply);
    next->setAreaLevel(kVillageLevel);
    next->setParentAreaId(m_nStreetId);
    next->setSelectedAreaId(m_nTownId);
    copyChoicesTo(next);
    ZJScreenNavigation::pushScreen(next);
}

void ZJChoiceAddressViewController::copyChoicesTo(ZJChoiceAddressViewController* next) const
{
    next->setProvinceId(m_nProvinceId);
    next->setProvinceName(m_sProvinceName);
    next->setCityId(m_nCityId);
    next->setCityName(m_sCityName);
    next->setAreaId(m_nAreaId);
    next->setAreaName(m_sAreaName);
    next->setStreetId(m_nStreetId);
    next->setStreetName(m_sStreetName);
    next->setTownId(m_nTownId);
    next->setTownName(m_sTownName);
}

void ZJChoiceAddressViewController::finish(int townId, const std::string& fullName)
{
    if (m_pChoiceAddressDelegate != nullptr)
    {
        m_pChoiceAddressDelegate->onChoiceAddressFinish(m_nProvinceId, m_nCityId, m_nAreaId, m_nStreetId, townId,
                                                        fullName);
    }
    // Back to the screen that opened the first level, however many levels
    // the choice took.
    CANavigationController* navigation = ZJScreenNavigation::rootNavigation();
    while (navigation != nullptr && navigation->getViewControllerCount() > 1 &&
           dynamic_cast<ZJChoiceAddressViewController*>(navigation->getTopViewController()) != nullptr)
    {
        navigation->popViewControllerAnimated(false);
    }
}

void ZJChoiceAddressViewController::didSelectRow(CATableView* table, unsigned int section, unsigned int row)
{
    (void)table;
    (void)section;
    if (row >= m_areaList.deliveryAreaList.size())
    {
        return;
    }
    const ZJAddressQueryData area = m_areaList.deliveryAreaList[row];
    m_nSelectedAreaId = area.id;
    int nextSelected = -1;
    switch (m_nAreaLevel)
    {
    case 0:
        m_nProvinceId = area.id;
        m_sProvinceName = area.name;
        nextSelected = m_nCityId;
        break;
    case 1:
        m_nCityId = area.id;
        m_sCityName = area.name;
        nextSelected = m_nAreaId;
        break;
    case 2:
        m_nAreaId = area.id;
        m_sAreaName = area.name;
        nextSelected = m_nStreetId;
        break;
    case kStreetLevel:
        m_nStreetId = area.id;
        m_sStreetName = area.name;
        loadChildAreaList();
        return;
    default:
        m_nTownId = area.id;
        m_sTownName = area.name;
        finish(m_nTownId, m_sProvinceName + m_sCityName + m_sAreaName + m_sStreetName + m_sTownName);
        return;
    }
    ZJChoiceAddressViewController* next = new ZJChoiceAddressViewController();
    next->setAreaLevel(m_nAreaLevel + 1);
    next->setChoiceAddressDelegate(m_pChoiceAddressDelegate);
    next->setParentAreaId(area.id);
    next->setSelectedAreaId(nextSelected);
    copyChoicesTo(next);
    ZJScreenNavigation::pushScreen(next);
}

CATableViewCell* ZJChoiceAddressViewController::cellForRow(CATableView* table, const DExtent& cellSize,
                                                           unsigned int section, unsigned int row)
{
    (void)section;
    ZJChoiceAddressViewCell* cell =
        ZJReusableCell::dequeue(table, kCellIdentifier, cellSize, &ZJChoiceAddressViewCell::initCityViewCell, true);
    if (cell == nullptr)
    {
        return nullptr;
    }
    if (row < m_areaList.deliveryAreaList.size())
    {
        const ZJAddressQueryData& area = m_areaList.deliveryAreaList[row];
        cell->fill(area.name, area.id == m_nSelectedAreaId);
    }
    return cell;
}

unsigned int ZJChoiceAddressViewController::heightForRow(CATableView* table, unsigned int section, unsigned int row)
{
    (void)table;
    (void)section;
    (void)row;
    return kRowHeight;
}

unsigned int ZJChoiceAddressViewController::numberOfRows(CATableView* table, unsigned int section)
{
    (void)table;
    (void)section;
    return static_cast<unsigned int>(m_areaList.deliveryAreaList.size());
}

unsigned int ZJChoiceAddressViewController::numberOfSections(CATableView* table)
{
    (void)table;
    return 1;
}

void ZJChoiceAddressViewController::scrollViewDidScroll(CAScrollView* view)
{
    ZJScrollHold::holdAtTop(view);
}
