#include "app/goods/ZJGoodsDetailCommentsViewController.h"

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAView.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CAPullToRefreshView.h"
#include "app/common/ZJRequestType.h"
#include "app/common/ZJUtils.h"
#include "app/goods/ZJCommentDetailCell.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJScreenLoad.h"
#include "app/shell/kit/ZJScreenNavigation.h"
#include "app/shell/kit/ZJScreenRequest.h"
#include "app/shell/kit/ZJLoadFailure.h"
#include "app/shell/kit/ZJReplyStatus.h"
#include "app/shell/widgets/ZJNavigationBar.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "app/shell/widgets/ZJToastView.h"

using namespace CAKit;


namespace
{

const char* const kTabTitles[4] = {"全部评价", "好评", "中评", "差评"};
const char* const kCellIdentifier = "ZJCommentDetailCell";
const char* const kPageSize = "10";

const CAColorRGBA8 kChosen = {255, 72, 68, 255};
const CAColorRGBA8 kPlain = {78, 77, 77, 255};
const CAColorRGBA8 kListGrey = {242, 242, 242, 255};
const CAColorRGBA8 kClear = {255, 255, 255, 0};

const float kTabBarHeight = 110.0f;
const int kTitleTagBase = 100;
const int kCountTagBase = 1000;

} // namespace

ZJGoodsDetailCommentsViewController::ZJGoodsDetailCommentsViewController()
    : m_pCommentTable(nullptr)
    , m_pTabBarView(nullptr)
    , m_pProgressHub(nullptr)
    , m_nScoreTab(0)
    , m_uMeasuredRows(0)
{
}

ZJGoodsDetailCommentsViewController::~ZJGoodsDetailCommentsViewController()
{
    releaseViews();
}

void ZJGoodsDetailCommentsViewController::releaseViews()
{
    // The table may outlive the screen for a frame: it must not call it.
    if (m_pCommentTable != nullptr)
    {
        m_pCommentTable->setTableViewDataSource(nullptr);
        m_pCommentTable->setTableViewDelegate(nullptr);
        m_pCommentTable->setScrollViewDelegate(nullptr);
    }
    m_pCommentTable = nullptr;
    m_pTabBarView = nullptr;
    m_pProgressHub = nullptr;
}

void ZJGoodsDetailCommentsViewController::setGoodsId(const std::string& goodsId)
{
    m_sGoodsId = goodsId;
}

void ZJGoodsDetailCommentsViewController::viewDidLoad()
{
    CAView* view = getView();
    const DExtent size = view->getFrame().size;
    const float W = size.width;
    const float top = ZJNavigationBar::kHeight + kTabBarHeight;

    m_pProgressHub = ZJProgressHub::create(view);

    m_pCommentTable = CATableView::createWithFrame(DRect(0, top, W, size.height - top));
    m_pCommentTable->setTableViewDataSource(this);
    m_pCommentTable->setTableViewDelegate(this);
    m_pCommentTable->setScrollViewDelegate(this);
    m_pCommentTable->setSectionHeaderPinned(false);
    m_pCommentTable->setSectionFooterPinned(false);
    m_pCommentTable->setAllowsSelection(true);
    m_pCommentTable->setSeparatorColor(ZJPalette::kLineGrey);
    m_pCommentTable->setSeparatorHeight(1);
    m_pCommentTable->setBackgroundColor(kListGrey);
    m_pCommentTable->setPullFooterView(CAPullToRefreshView::create(1));
    view->addSubview(m_pCommentTable);

    m_pTabBarView = CAView::createWithFrame(DRect(0, ZJNavigationBar::kHeight, W, kTabBarHeight));
    view->addSubview(m_pTabBarView);
    m_pTabBarView->addSubview(CAView::createWithFrameAndColor(DRect(0, kTabBarHeight - 1, W, 1), ZJPalette::kLineGrey));
    const float tabWidth = W / 4;
    for (int i = 0; i < 4; ++i)
    {
        const float x = tabWidth * static_cast<float>(i);
        CALabel* title = CALabel::createWithFrame(DRect(x, 20, tabWidth, 40));
        title->setText(kTabTitles[i]);
        title->setTextAlignment(CATextAlignmentCenter);
        title->setFontSize(28);
        title->setTag(kTitleTagBase + i);
        m_pTabBarView->addSubview(title);

        CALabel* count = CALabel::createWithFrame(DRect(x, 60, tabWidth, 40));
        count->setText("0");
        count->setTextAlignment(CATextAlignmentCenter);
        count->setFontSize(28);
        count->setTag(kCountTagBase + i);
        m_pTabBarView->addSubview(count);

        CAButton* button = CAButton::createWithFrame(DRect(x, 0, tabWidth, kTabBarHeight), CAButtonTypeCustom);
        button->setTag(i);
        button->addTarget(this, control_selector(ZJGoodsDetailCommentsViewController::onTabButtonClicked),
                          CAControlEventTouchUpInside);
        m_pTabBarView->addSubview(button);
    }
    for (int i = 0; i < 3; ++i)
    {
        m_pTabBarView->addSubview(
            CAView::createWithFrameAndColor(DRect(tabWidth * static_cast<float>(i + 1) - 1, 20, 1, 70),
                                            ZJPalette::kLineGrey));
    }
    colourTabs(m_nScoreTab);

    ZJScreenNavigation::addBackBar(view, "商品评价");
}

void ZJGoodsDetailCommentsViewController::viewDidUnload()
{
    CAScheduler::unschedule(schedule_selector(ZJGoodsDetailCommentsViewController::onLoadTimer), this);
    releaseViews();
}

void ZJGoodsDetailCommentsViewController::viewDidAppear()
{
    // The list asked for last, still out from an earlier appearance, keeps
    // the hub up until it answers.
    ZJScreenLoad::appear(this, schedule_selector(ZJGoodsDetailCommentsViewController::onLoadTimer), m_pProgressHub,
                         getRequestUrl(ZJRequestGetEvaluateList), m_lastParams);
}

void ZJGoodsDetailCommentsViewController::viewDidDisappear()
{
    ZJScreenLoad::cancel(this, schedule_selector(ZJGoodsDetailCommentsViewController::onLoadTimer), m_pProgressHub);
}

void ZJGoodsDetailCommentsViewController::onLoadTimer(float dt)
{
    (void)dt;
    CAScheduler::unschedule(schedule_selector(ZJGoodsDetailCommentsViewController::onLoadTimer), this);
    requestCommentList(false);
}

void ZJGoodsDetailCommentsViewController::hideHub()
{
    if (m_pProgressHub != nullptr)
    {
        m_pProgressHub->hide();
    }
}

void ZJGoodsDetailCommentsViewController::endRefreshing()
{
    // A reload of the rows kept ends the footer's refreshing and brings the
    // list back inside its content (re-placing the pull views alone would
    // leave it scrolled into the footer).
    if (m_pCommentTable != nullptr)
    {
        m_pCommentTable->reloadData();
    }
}

void ZJGoodsDetailCommentsViewController::requestCommentList(bool nextPage)
{
    CommonHttpParams params;
    if (m_nScoreTab != 0)
    {
        params["score"] = intToString(m_nScoreTab);
    }
    params["pageSize"] = kPageSize;
    params["goodsId"] = m_sGoodsId;
    if (nextPage)
    {
        params["page"] = intToString(m_commentList.pageInfo.nextPage);
    }
    else
    {
        params["page"] = "1";
        if (m_pCommentTable != nullptr)
        {
            m_pCommentTable->setContentOffset(DPoint(0, 0), false);
        }
    }
    // A refused send is the same request as one on its way: its answer is
    // the one that counts.
    m_lastParams = params;
    if (!ZJScreenRequest::send(m_pProgressHub, getRequestUrl(ZJRequestGetEvaluateList), params, this,
                               commonhttpdata_selector(ZJGoodsDetailCommentsViewController::onCommentListReply)))
    {
        // The hub stays for that one; the pull ends.
        endRefreshing();
    }
}

void ZJGoodsDetailCommentsViewController::onCommentListReply(int* status, const char* body)
{
    // A reply to an earlier request (another tab, another page) is not what
    // the list shows now.
    if (!ZJScreenRequest::isAnswering(getRequestUrl(ZJRequestGetEvaluateList), m_lastParams))
    {
        return;
    }
    hideHub();
    if (!ZJReplyStatus::hasBody(status, body, getView()) || body[0] == '\0')
    {
        endRefreshing();
        return;
    }
    ZJGoodsCommentListData reply;
    parseGoodsCommentListData(body, &reply);
    if (reply.errorCode != "y")
    {
        ZJToastView::show(getView(), ZJLoadFailure::refusalText(reply), 0, 1.0f);
        endRefreshing();
        return;
    }
    if (reply.pageInfo.pageNo == 1)
    {
        m_commentList = reply;
        m_vRowHeights.clear();
    }
    else
    {
        m_commentList.pageInfo = reply.pageInfo;
        m_commentList.goodNum = reply.goodNum;
        m_commentList.middleNum = reply.middleNum;
        m_commentList.badNum = reply.badNum;
        m_commentList.allNum = reply.allNum;
        m_commentList.items.insert(m_commentList.items.end(), reply.items.begin(), reply.items.end());
    }
    updateCountLabels();
    if (m_pCommentTable != nullptr)
    {
        m_pCommentTable->reloadData();
    }
}

void ZJGoodsDetailCommentsViewController::onTabButtonClicked(CAControl* control, DPoint point)
{
    (void)point;
    if (control == nullptr)
    {
        return;
    }
    hideHub();
    if (m_pCommentTable != nullptr)
    {
        m_pCommentTable->setContentOffset(DPoint(0, 0), false);
    }
    // The rows of the tab left go with their page block: a first page that
    // fails leaves no next page of that tab to pull.
    m_commentList.items.clear();
    m_commentList.pageInfo = ZJPageInfo();
    m_vRowHeights.clear();
    // The table must not ask for rows that have gone.
    if (m_pCommentTable != nullptr)
    {
        m_pCommentTable->reloadData();
    }
    const int tab = control->getTag();
    if (tab >= 0 && tab <= 3)
    {
        m_nScoreTab = tab;
    }
    colourTabs(tab);
    requestCommentList(false);
}

void ZJGoodsDetailCommentsViewController::colourTabs(int chosen)
{
    if (m_pTabBarView == nullptr)
    {
        return;
    }
    for (int i = 0; i < 4; ++i)
    {
        const CAColorRGBA8& colour = i == chosen ? kChosen : kPlain;
        for (int tag : {kTitleTagBase + i, kCountTagBase + i})
        {
            if (CAView* label = m_pTabBarView->getSubviewByTag(tag))
            {
                label->setColor(colour);
            }
        }
    }
}

void ZJGoodsDetailCommentsViewController::updateCountLabels()
{
    if (m_pTabBarView == nullptr)
    {
        return;
    }
    const int counts[4] = {m_commentList.allNum, m_commentList.goodNum, m_commentList.middleNum,
                           m_commentList.badNum};
    for (int i = 0; i < 4; ++i)
    {
        if (CALabel* label = dynamic_cast<CALabel*>(m_pTabBarView->getSubviewByTag(kCountTagBase + i)))
        {
            label->setText(intToString(counts[i]));
        }
    }
}

void ZJGoodsDetailCommentsViewController::scrollViewFooterRefreshTriggered(CAScrollView* view)
{
    (void)view;
    if (m_commentList.pageInfo.hasNext)
    {
        requestCommentList(true);
        return;
    }
    if (m_pCommentTable != nullptr)
    {
        m_pCommentTable->reloadData();
    }
    ZJToastView::show(getView(), "已经是最后一页!", 1, 1.0f);
}

void ZJGoodsDetailCommentsViewController::didSelectRow(CATableView* table, unsigned int section, unsigned int row)
{
    (void)table;
    (void)section;
    (void)row;
}

CATableViewCell* ZJGoodsDetailCommentsViewController::cellForRow(CATableView* table, const DExtent& cellSize,
                                                                 unsigned int section, unsigned int row)
{
    (void)row;
    ZJCommentDetailCell* cell = dynamic_cast<ZJCommentDetailCell*>(table->dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (cell == nullptr)
    {
        cell = ZJCommentDetailCell::create(kCellIdentifier);
        if (cell == nullptr)
        {
            return nullptr;
        }
        cell->initCell();
    }
    cell->setFrame(DRect(0, 0, cellSize.width, cellSize.height));
    if (section < m_commentList.items.size())
    {
        cell->fillCell(m_commentList.items[section]);
    }
    return cell;
}

CAView* ZJGoodsDetailCommentsViewController::headerViewForSection(CATableView* table, const DExtent& viewSize,
                                                                  unsigned int section)
{
    (void)table;
    (void)section;
    CAView* header = CAView::createWithFrameAndColor(DRect(0, 0, viewSize.width, viewSize.height), kClear);
    header->addSubview(CAView::createWithFrameAndColor(DRect(0, 19, viewSize.width, 1), ZJPalette::kLineGrey));
    return header;
}

unsigned int ZJGoodsDetailCommentsViewController::headerHeightForSection(CATableView* table, unsigned int section)
{
    (void)table;
    (void)section;
    return 20;
}

unsigned int ZJGoodsDetailCommentsViewController::heightForRow(CATableView* table, unsigned int section,
                                                               unsigned int row)
{
    (void)table;
    (void)row;
    const std::vector<ZJGoodsCommentData>& items = m_commentList.items;
    if (section >= items.size())
    {
        return 0;
    }
    // Heights are measured once per row, in order, however often the table
    // reloads.
    const float contentWidth = getView()->getFrame().size.width - 48;
    while (m_vRowHeights.size() <= section)
    {
        m_vRowHeights.push_back(ZJCommentDetailCell::rowHeight(items[m_vRowHeights.size()], contentWidth));
        ++m_uMeasuredRows;
    }
    return m_vRowHeights[section];
}

unsigned int ZJGoodsDetailCommentsViewController::numberOfRows(CATableView* table, unsigned int section)
{
    (void)table;
    (void)section;
    return 1;
}

unsigned int ZJGoodsDetailCommentsViewController::numberOfSections(CATableView* table)
{
    (void)table;
    return static_cast<unsigned int>(m_commentList.items.size());
}
