#include "app/mine/ZJMyAttentionGoodsListViewController.h"

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/widgets/CAButton.h"
#include "app/common/ZJRequestType.h"
#include "app/common/ZJUtils.h"
#include "app/goods/ZJGoodsDetailViewController.h"
#include "app/goods/ZJGoodsListCell.h"
#include "app/shell/kit/ZJListTable.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJScreenLoad.h"
#include "app/shell/kit/ZJScreenNavigation.h"
#include "app/shell/kit/ZJScreenRequest.h"
#include "app/shell/kit/ZJScrollHold.h"
#include "app/shell/kit/ZJTextMetrics.h"
#include "app/shell/kit/ZJViewDetach.h"
#include "app/shell/kit/ZJLoadFailure.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "app/shell/widgets/ZJToastView.h"

using namespace CAKit;

namespace
{

const char* const kCellIdentifier = "ZJAttentionGoodsCell_IDENTIFIER";
const char* const kEmptyText = "暂无关注商品";
const CAColorRGBA8 kClear = {255, 255, 255, 0};
const CAColorRGBA8 kEmptyColor = {125, 125, 125, 255};

GoodsListCellDataStruct halfOf(const ZJGoodsInAttention& goods)
{
    GoodsListCellDataStruct half;
    half.goodsImage = goods.middle_pic;
    half.goodName = goods.name;
    half.price = goods.price;
    half.mktprice = goods.mktprice;
    half.discount = 0.0f;
    half.saleCount = 0;
    return half;
}

} // namespace

ZJMyAttentionGoodsListViewController::ZJMyAttentionGoodsListViewController()
    : m_pHub(nullptr)
    , m_pTableView(nullptr)
    , m_pEmptyLabel(nullptr)
    , m_pFailedNote(nullptr)
    , m_freshness(ZJRecordKind::Follows, this,
                  schedule_selector(ZJMyAttentionGoodsListViewController::requestFollowedGoods))
{
}

ZJMyAttentionGoodsListViewController::~ZJMyAttentionGoodsListViewController()
{
    CAScheduler::unschedule(schedule_selector(ZJMyAttentionGoodsListViewController::requestFollowedGoods), this);
    ZJViewDetach::detachOwner(this, getView());
}

void ZJMyAttentionGoodsListViewController::viewDidLoad()
{
    const DExtent size = getView()->getFrame().size;
    getView()->setColor(ZJPalette::kPageGrey);

    m_pTableView = ZJListTable::makeBelowBar(size, this, this);
    m_pTableView->setSectionHeaderPinned(false);
    m_pTableView->setSectionFooterPinned(false);
    m_pTableView->setAllowsSelection(true);
    m_pTableView->setBackgroundColor(kClear);
    m_pTableView->setSeparatorHeight(0);
    m_pTableView->setSeparatorColor(kClear);
    m_pTableView->setScrollViewDelegate(this);
    getView()->addSubview(m_pTableView);

    m_pHub = ZJProgressHub::create(getView());

    ZJScreenNavigation::addBackBar(getView(), "关注商品");

    const float textWidth = ZJTextMetrics::width(kEmptyText, 30);
    m_pEmptyLabel = CALabel::createWithCenter(DRect(size.width / 2.0f, size.height / 2.0f, textWidth, 70));
    m_pEmptyLabel->setFontSize(30);
    m_pEmptyLabel->setColor(kEmptyColor);
    m_pEmptyLabel->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    m_pEmptyLabel->setText(kEmptyText);
    m_pEmptyLabel->setVisible(false);
    getView()->addSubview(m_pEmptyLabel);

    m_pFailedNote = ZJLoadFailure::addNote(getView(), DPoint(size.width / 2.0f, size.height / 2.0f), this,
                                           control_selector(ZJMyAttentionGoodsListViewController::onRetryClicked));
}

void ZJMyAttentionGoodsListViewController::viewDidUnload()
{
}

void ZJMyAttentionGoodsListViewController::viewDidAppear()
{
    ZJScreenLoad::appear(this, schedule_selector(ZJMyAttentionGoodsListViewController::requestFollowedGoods), m_pHub,
                         m_freshness);
}

void ZJMyAttentionGoodsListViewController::viewDidDisappear()
{
    ZJScreenLoad::cancel(this, schedule_selector(ZJMyAttentionGoodsListViewController::requestFollowedGoods), m_pHub,
                         m_freshness);
}

void ZJMyAttentionGoodsListViewController::requestFollowedGoods(float dt)
{
    (void)dt;
    CAScheduler::unschedule(schedule_selector(ZJMyAttentionGoodsListViewController::requestFollowedGoods), this);
    if (m_pHub == nullptr)
    {
        return;
    }
    if (!ZJScreenRequest::isSignedIn())
    {
        ZJToastView::show(getView(), ZJScreenRequest::kNotSignedInText);
        return;
    }
    m_freshness.sendLoad(m_pHub, followedGoodsLoad(),
                         commonhttpdata_selector(ZJMyAttentionGoodsListViewController::onFollowedGoodsResponse));
}

CommonHttpRequestInfo ZJMyAttentionGoodsListViewController::followedGoodsLoad()
{
    return ZJScreenRequest::post(getRequestUrl(ZJRequestShowFollowedGoods), ZJScreenRequest::memberParams());
}

void ZJMyAttentionGoodsListViewController::onFollowedGoodsResponse(int* status, const char* body)
{
    // The load sent last; one the shop may have read before a follow or an
    // unfollow (on a goods page) goes, and is asked again once none is out.
    m_freshness.readLoad(m_pHub, [&]() {
        if (m_pHub != nullptr && !m_freshness.isBusy())
        {
            m_pHub->hide();
        }
        if (!ZJScreenRequest::isSignedIn() || !ZJScreenRequest::isAnswering(followedGoodsLoad()))
        {
            // Another login's goods.
            return ZJLoadFreshness::Reading::NotRead;
        }
        ZJGoodsListDataInAttention reply;
        if (!ZJLoadFailure::readReply(status, body, getView(), &parseGoodsListDataInAttention, &reply))
        {
            // The goods shown stay; without any, not "暂无关注商品": the list
            // was not read.
            if (m_goods.result.empty())
            {
                m_pEmptyLabel->setVisible(false);
                m_pFailedNote->setVisible(true);
            }
            return ZJLoadFreshness::Reading::NotRead;
        }
        m_pFailedNote->setVisible(false);
        // The list shown is always the last answer: an empty one leaves no
        // goods behind the hidden table for a tap to reach.
        m_goods = reply;
        const bool empty = m_goods.result.empty();
        m_pEmptyLabel->setVisible(empty);
        m_pTableView->setVisible(!empty);
        m_pTableView->reloadData();
        return ZJLoadFreshness::Reading::Read;
    });
}

void ZJMyAttentionGoodsListViewController::onRetryClicked(CAControl* sender, DPoint point)
{
    (void)sender;
    (void)point;
    requestFollowedGoods(0.0f);
}

void ZJMyAttentionGoodsListViewController::onGoodsClicked(CAControl* sender, DPoint point)
{
    (void)point;
    if (sender == nullptr || sender->getTag() < 0 ||
        static_cast<std::size_t>(sender->getTag()) >= m_goods.result.size())
    {
        return;
    }
    ZJGoodsDetailViewController* page = new ZJGoodsDetailViewController();
    page->setGoodsId(intToString(m_goods.result[static_cast<std::size_t>(sender->getTag())].goods_id));
    ZJScreenNavigation::pushScreen(page);
}

void ZJMyAttentionGoodsListViewController::scrollViewDidScroll(CAScrollView* view)
{
    ZJScrollHold::holdAtTop(view);
}

unsigned int ZJMyAttentionGoodsListViewController::numberOfSections(CATableView* table)
{
    (void)table;
    return 1;
}

unsigned int ZJMyAttentionGoodsListViewController::numberOfRows(CATableView* table, unsigned int section)
{
    (void)table;
    (void)section;
    return static_cast<unsigned int>((m_goods.result.size() + 1) / 2);
}

unsigned int ZJMyAttentionGoodsListViewController::heightForRow(CATableView* table, unsigned int section,
                                                                 unsigned int row)
{
    (void)table;
    (void)section;
    (void)row;
    const float width = getView()->getFrame().size.width - 60.0f;
    return static_cast<unsigned int>(static_cast<double>(width) * 0.5 + 144.0 + 20.0 + 10.0);
}

CATableViewCell* ZJMyAttentionGoodsListViewController::cellForRow(CATableView* table, const DExtent& cellSize,
                                                                  unsigned int section, unsigned int row)
{
    (void)section;
    ZJGoodsListCell* cell = dynamic_cast<ZJGoodsListCell*>(table->dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (cell == nullptr)
    {
        cell = ZJGoodsListCell::create(kCellIdentifier);
        if (cell == nullptr)
        {
            return nullptr;
        }
        cell->setFrame(DRect(0, 0, cellSize.width, cellSize.height));
        cell->setShowType(0);
        cell->setLayoutType(0);
        cell->initCell();
    }
    const std::size_t left = static_cast<std::size_t>(row) * 2;
    if (left >= m_goods.result.size())
    {
        return cell;
    }
    if (m_goods.result.size() < left + 2)
    {
        cell->fillCell(halfOf(m_goods.result[left]), GoodsListCellDataStruct(), false);
    }
    else
    {
        cell->fillCell(halfOf(m_goods.result[left]), halfOf(m_goods.result[left + 1]), true);
        if (CAButton* right = cell->getRightButton())
        {
            right->setTag(static_cast<int>(left + 1));
            right->addTarget(this, control_selector(ZJMyAttentionGoodsListViewController::onGoodsClicked),
                             CAControlEventTouchUpInside);
        }
    }
    if (CAButton* leftButton = cell->getLeftButton())
    {
        leftButton->setTag(static_cast<int>(left));
        leftButton->addTarget(this, control_selector(ZJMyAttentionGoodsListViewController::onGoodsClicked),
                              CAControlEventTouchUpInside);
    }
    return cell;
}

void ZJMyAttentionGoodsListViewController::didSelectRow(CATableView* table, unsigned int section, unsigned int row)
{
    (void)table;
    (void)section;
    (void)row;
}
