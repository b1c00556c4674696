#include "app/home/ZJActivityViewController.h"

#include <cmath>
#include <vector>

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAView.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CATableViewCell.h"
#include "app/common/ZJRequestType.h"
#include "app/common/ZJUtils.h"
#include "app/goods/ZJGoodsDetailViewController.h"
#include "app/goods/ZJGoodsListCell.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJScreenLoad.h"
#include "app/shell/kit/ZJScreenNavigation.h"
#include "app/shell/kit/ZJScreenRequest.h"
#include "app/shell/kit/ZJViewDetach.h"
#include "app/shell/kit/ZJLoadFailure.h"
#include "app/shell/kit/ZJReplyStatus.h"
#include "app/shell/widgets/CommonUrlImageView.h"
#include "app/shell/widgets/ZJNavigationBar.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "app/shell/widgets/ZJToastView.h"

using namespace CAKit;


namespace
{

const float kDesignWidth = 640.0f;
const float kHeadDesignHeight = 290.0f;
const float kGoodsTextHeight = 144.0f;
const float kGoodsRowMargin = 10.0f;
const unsigned int kTitleRowHeight = 100;
const unsigned int kGapHeight = 20;
const int kTitleFontSize = 34;

const CAColorRGBA8 kTitleColor = {90, 88, 88, 255};

const char* const kHeadCellId = "activityadtablecell";
const char* const kGoodsCellId = "activitytablecell";
const char* const kHeadImageTag = "HeadImg";

GoodsListCellDataStruct cellDataOf(const ZJSingleGoodsData& goods)
{
    return GoodsListCellDataStruct(goods.goodsImage, goods.goodName, goods.price, goods.mktprice, goods.discount,
                                   goods.saleCount);
}

} // namespace

ZJActivityViewController::ZJActivityViewController()
    : m_pProgressHub(nullptr)
    , m_viewSize(0, 0)
    , m_pActivityTable(nullptr)
    , m_pNavigationBar(nullptr)
{
}

ZJActivityViewController::~ZJActivityViewController()
{
    releaseViews();
}

std::string ZJActivityViewController::goodsTextTag(unsigned int childIndex, unsigned int goodsIndex)
{
    return intToString(static_cast<int>(childIndex)) + "," + intToString(static_cast<int>(goodsIndex));
}

// ---------------------------------------------------------------- view

void ZJActivityViewController::viewDidLoad()
{
    m_viewSize = getView()->getFrame().size;
    m_pProgressHub = ZJProgressHub::create(getView());

    m_pActivityTable =
        CATableView::createWithFrame(DRect(0, ZJNavigationBar::kHeight, m_viewSize.width,
                                           m_viewSize.height - ZJNavigationBar::kHeight));
    m_pActivityTable->setBackgroundColor(ZJPalette::kPageGrey);
    m_pActivityTable->setSectionHeaderPinned(false);
    m_pActivityTable->setTableViewDelegate(this);
    m_pActivityTable->setTableViewDataSource(this);
    m_pActivityTable->setSeparatorColor(ZJPalette::kLineGrey);
    m_pActivityTable->setSeparatorHeight(1);
    getView()->addSubview(m_pActivityTable);

    m_pNavigationBar = new ZJNavigationBar(true);
    m_pNavigationBar->init();
    m_pNavigationBar->setTitle(m_sMeetingName);
    m_pNavigationBar->setLeftButtonVisible(true, true);
    m_pNavigationBar->setNavigationController(ZJScreenNavigation::rootNavigation());
    getView()->addSubview(m_pNavigationBar);
    m_pNavigationBar->release();

    m_pActivityTable->reloadData();
}

void ZJActivityViewController::viewDidUnload()
{
    releaseViews();
}

void ZJActivityViewController::releaseViews()
{
    CAScheduler::unschedule(schedule_selector(ZJActivityViewController::requestActivityDetail), this);
    if (m_pActivityTable != nullptr)
    {
        // Rows still on their way out of the table must not reach this page.
        m_pActivityTable->setTableViewDataSource(nullptr);
        m_pActivityTable->setTableViewDelegate(nullptr);
        ZJViewDetach::dropTargets(getView(), this);
    }
    m_pActivityTable = nullptr;
    m_pNavigationBar = nullptr;
    m_pProgressHub = nullptr;
}

void ZJActivityViewController::viewDidAppear()
{
    ZJScreenLoad::appear(this, schedule_selector(ZJActivityViewController::requestActivityDetail), m_pProgressHub,
                         getRequestUrl(ZJRequestGetChildrenMeetingInfo), loadParams());
}

void ZJActivityViewController::viewDidDisappear()
{
    ZJScreenLoad::cancel(this, schedule_selector(ZJActivityViewController::requestActivityDetail), m_pProgressHub);
}

CommonHttpParams ZJActivityViewController::loadParams() const
{
    CommonHttpParams params;
    params["meetingId"] = m_sMeetingId;
    return params;
}

// ---------------------------------------------------------------- loading

void ZJActivityViewController::requestActivityDetail(float dt)
{
    (void)dt;
    CAScheduler::unschedule(schedule_selector(ZJActivityViewController::requestActivityDetail), this);
    // Refused, the same load of this page is on its way, and its answer
    // comes here.
    ZJScreenRequest::send(m_pProgressHub, getRequestUrl(ZJRequestGetChildrenMeetingInfo), loadParams(), this,
                          commonhttpdata_selector(ZJActivityViewController::onActivityDetailReply));
}

void ZJActivityViewController::onActivityDetailReply(int* status, const char* body)
{
    if (!ZJReplyStatus::hasBody(status, body, getView(), m_pProgressHub))
    {
        return;
    }
    ZJActivityDetailData reply;
    parseActivityDetailData(body, &reply);
    if (reply.errorCode != "y")
    {
        ZJToastView::show(getView(), ZJLoadFailure::refusalText(reply));
        return;
    }
    m_activityDetail = reply;
    if (m_pActivityTable != nullptr)
    {
        m_pActivityTable->reloadData();
    }
}

// ---------------------------------------------------------------- table

void ZJActivityViewController::didSelectRow(CATableView* table, unsigned int section, unsigned int row)
{
    (void)table;
    (void)section;
    (void)row;
}

void ZJActivityViewController::didDeselectRow(CATableView* table, unsigned int section, unsigned int row)
{
    (void)table;
    (void)section;
    (void)row;
}

unsigned int ZJActivityViewController::numberOfSections(CATableView* table)
{
    (void)table;
    return static_cast<unsigned int>(m_activityDetail.childMeeting().size()) + 1;
}

unsigned int ZJActivityViewController::numberOfRows(CATableView* table, unsigned int section)
{
    (void)table;
    if (section == 0)
    {
        return 1;
    }
    const std::vector<ZJChildrenActivityData>& children = m_activityDetail.childMeeting();
    if (section > children.size())
    {
        return 0;
    }
    const std::size_t goods = children[section - 1].childMeetingGoods.size();
    return static_cast<unsigned int>((goods + 1) / 2);
}

unsigned int ZJActivityViewController::heightForRow(CATableView* table, unsigned int section, unsigned int row)
{
    (void)table;
    (void)row;
    if (section == 0)
    {
        const float width = getView()->getFrame().size.width;
        return static_cast<unsigned int>(width * kHeadDesignHeight / kDesignWidth);
    }
    return static_cast<unsigned int>((m_viewSize.width - 1.0f) * 0.5f + kGoodsTextHeight + kGoodsRowMargin);
}

unsigned int ZJActivityViewController::headerHeightForSection(CATableView* table, unsigned int section)
{
    (void)table;
    return section == 0 ? 0 : kTitleRowHeight;
}

unsigned int ZJActivityViewController::footerHeightForSection(CATableView* table, unsigned int section)
{
    (void)table;
    return section == 0 ? 0 : kGapHeight;
}

CAView* ZJActivityViewController::headerViewForSection(CATableView* table, const DExtent& viewSize,
                                                       unsigned int section)
{
    (void)table;
    const std::vector<ZJChildrenActivityData>& children = m_activityDetail.childMeeting();
    if (section == 0 || section > children.size())
    {
        return nullptr;
    }
    const float w = viewSize.width;
    const float h = viewSize.height;
    CAView* header = CAView::createWithFrame(DRect(0, 0, w, h));

    CAView* topLine = CAView::createWithFrame(DRect(0, 0, w, 1));
    topLine->setColor(ZJPalette::kLineGrey);
    header->addSubview(topLine);

    CALabel* title = CALabel::createWithFrame(DRect(0, 0, w, h));
    title->setFontSize(kTitleFontSize);
    title->setColor(kTitleColor);
    title->setTextAlignment(CATextAlignmentCenter);
    title->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    title->setText(children[section - 1].name);
    header->addSubview(title);

    CAView* bottomLine = CAView::createWithFrame(DRect(0, h - 1, w, 1));
    bottomLine->setColor(ZJPalette::kLineGrey);
    header->addSubview(bottomLine);
    return header;
}

CAView* ZJActivityViewController::footerViewForSection(CATableView* table, const DExtent& viewSize,
                                                       unsigned int section)
{
    (void)table;
    if (section == 0)
    {
        return nullptr;
    }
    CAView* gap = CAView::createWithFrame(DRect(0, 0, viewSize.width, viewSize.height));
    gap->setColor(ZJPalette::kPageGrey);
    return gap;
}

CATableViewCell* ZJActivityViewController::cellForRow(CATableView* table, const DExtent& cellSize,
                                                      unsigned int section, unsigned int row)
{
    const float w = cellSize.width;
    const float h = cellSize.height;
    if (section == 0)
    {
        CATableViewCell* cell = table->dequeueReusableCellWithIdentifier(kHeadCellId);
        if (cell == nullptr)
        {
            cell = CATableViewCell::create(kHeadCellId);
            cell->setFrame(DRect(0, 0, w, h));
            CommonUrlImageView* head = CommonUrlImageView::createWithFrame(DRect(0, 0, w, h));
            head->setTextTag(kHeadImageTag);
            cell->getContentView()->addSubview(head);
        }
        if (CommonUrlImageView* head =
                dynamic_cast<CommonUrlImageView*>(cell->getContentView()->getSubviewByTextTag(kHeadImageTag)))
        {
            head->setUrl(getServerBaseUrl() + m_activityDetail.mainTopImg);
        }
        return cell;
    }

    ZJGoodsListCell* cell = dynamic_cast<ZJGoodsListCell*>(table->dequeueReusableCellWithIdentifier(kGoodsCellId));
    if (cell == nullptr)
    {
        cell = ZJGoodsListCell::create(kGoodsCellId);
        if (cell == nullptr)
        {
            return nullptr;
        }
        cell->setFrame(DRect(0, 0, w, h));
        cell->setShowType(0);
        cell->setLayoutType(1);
        cell->initCell();
    }

    const std::vector<ZJChildrenActivityData>& children = m_activityDetail.childMeeting();
    const unsigned int child = section - 1;
    const std::size_t left = static_cast<std::size_t>(row) * 2;
    if (child >= children.size() || left >= children[child].childMeetingGoods.size())
    {
        // A row the records no longer have: shown empty, tapping nothing.
        cell->fillCell(GoodsListCellDataStruct(), GoodsListCellDataStruct(), false);
        cell->getLeftButton()->setTextTag("");
        cell->getRightButton()->setTextTag("");
        return cell;
    }
    const std::vector<ZJSingleGoodsData>& goods = children[child].childMeetingGoods;
    if (left + 1 < goods.size())
    {
        cell->fillCell(cellDataOf(goods[left]), cellDataOf(goods[left + 1]), true);
        cell->getRightButton()->setTextTag(goodsTextTag(child, static_cast<unsigned int>(left + 1)));
        cell->getRightButton()->addTarget(this, control_selector(ZJActivityViewController::onGoodsClicked),
                                          CAControlEventTouchUpInside);
    }
    else
    {
        cell->fillCell(cellDataOf(goods[left]), GoodsListCellDataStruct(), false);
        cell->getRightButton()->setTextTag("");
    }
    cell->getLeftButton()->setTextTag(goodsTextTag(child, static_cast<unsigned int>(left)));
    cell->getLeftButton()->addTarget(this, control_selector(ZJActivityViewController::onGoodsClicked),
                                     CAControlEventTouchUpInside);
    return cell;
}

void ZJActivityViewController::onGoodsClicked(CAControl* control, DPoint point)
{
    (void)point;
    if (control == nullptr)
    {
        return;
    }
    // Two indexes, both inside the records shown now; anything else opens
    // nothing.
    const std::string tag = control->getTextTag();
    const std::size_t comma = tag.find(',');
    if (comma == std::string::npos || comma == 0 || comma + 1 >= tag.size() ||
        !isDigitString(tag.substr(0, comma)) || !isDigitString(tag.substr(comma + 1)))
    {
        return;
    }
    const std::vector<int> indexes = splitToIntVector(tag, ",");
    if (indexes.size() != 2 || indexes[0] < 0 || indexes[1] < 0)
    {
        return;
    }
    const std::vector<ZJChildrenActivityData>& children = m_activityDetail.childMeeting();
    const std::size_t child = static_cast<std::size_t>(indexes[0]);
    const std::size_t index = static_cast<std::size_t>(indexes[1]);
    if (child >= children.size() || index >= children[child].childMeetingGoods.size())
    {
        return;
    }
    ZJGoodsDetailViewController* page = new ZJGoodsDetailViewController();
    page->setGoodsId(intToString(children[child].childMeetingGoods[index].goodsId));
    ZJScreenNavigation::pushScreen(page);
}
