/*
 * Drives the points page. viewDidAppear hands loadPointsList to ZJScreenLoad, which runs it later;
 * loadPointsList sends page 1 through sendPage, and a footer pull sends the following pages, all
 * answered in onPointsListReply. m_lastRequest keeps the params of the newest request taken, so an
 * older answer is ignored, and m_bFirstPagePending stops pulls while page 1 is out. m_freshness
 * (kind EarningsAndPoints, bound to loadPointsList) decides whether each answer is read or dropped
 * and when page 1 must be asked again. Rows read are measured once into m_vRowHeights, which
 * heightForRow serves, and the only section's header draws the balance from m_pointsList.jfcount.
 */
#include "app/mine/ZJMyPointsViewController.h"

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAScale9ImageView.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CAPullToRefreshView.h"
#include "app/common/ZJRequestType.h"
#include "app/common/ZJUtils.h"
#include "app/mine/ZJPointsDetailCell.h"
#include "app/shell/kit/ZJListTable.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJPullRefresh.h"
#include "app/shell/kit/ZJScreenLoad.h"
#include "app/shell/kit/ZJScreenNavigation.h"
#include "app/shell/kit/ZJScreenRequest.h"
#include "app/shell/kit/ZJScrollHold.h"
#include "app/shell/kit/ZJTextMetrics.h"
#include "app/shell/kit/ZJViewDetach.h"
#include "app/shell/kit/ZJLoadFailure.h"
#include "app/shell/widgets/ZJNavigationBar.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "app/shell/widgets/ZJSessionWebViewController.h"
#include "app/shell/widgets/ZJToastView.h"

using namespace CAKit;

namespace
{

// Both the dequeue and the creation in cellForRow use this string, so reused cells are found.
const char* const kCellIdentifier = "ZJMyPointTableCell_IDENTIFIER";
// Sent as pageSize with every page request, the first and each pull alike.
const char* const kPageSize = "10";
// Matches the drawn header: the 260 red block, a 20 gap and the 100-high frame end at 380.
const unsigned int kHeaderHeight = 380;
const float kRedBlockHeight = 260.0f;
const CAColorRGBA8 kRedBlock = {237, 83, 83, 255};
// Measured at size 28 and set to the left of the balance; the two are centred as one block.
const char* const kCaption = "总数： ";

} // namespace

std::string ZJMyPointsViewController::rulesUrl()
{
    // Built on each call, so it follows the current server base.
    return getServerBaseUrl() + "/app/spec/xbead.html";
}

unsigned int ZJMyPointsViewController::rowHeightFor(const std::string& content, float viewWidth)
{
    // The cast drops the fraction: a 375 view gives 262.5, wrapped at 262.
    const int textWidth = static_cast<int>(0.7f * viewWidth);
    // Text height plus 1, and 10 above and 50 below it.
    return static_cast<unsigned int>(10.0f + ZJTextMetrics::height(content, 30, static_cast<float>(textWidth)) + 50.0f);
}

// m_freshness gets this controller and loadPointsList so it can have page 1 asked again itself
// once no change of the points is out.
ZJMyPointsViewController::ZJMyPointsViewController()
    : m_pHub(nullptr)
    , m_pTableView(nullptr)
    , m_bFirstPagePending(false)
    , m_pFailedNote(nullptr)
    , m_bRead(false)
    , m_freshness(ZJRecordKind::EarningsAndPoints, this, schedule_selector(ZJMyPointsViewController::loadPointsList))
{
}

ZJMyPointsViewController::~ZJMyPointsViewController()
{
    // A load scheduled by the appearance or by m_freshness would otherwise run on a destroyed
    // controller.
    CAScheduler::unschedule(schedule_selector(ZJMyPointsViewController::loadPointsList), this);
    ZJViewDetach::detachOwner(this, getView());
}

void ZJMyPointsViewController::viewDidLoad()
{
    const DExtent size = getView()->getFrame().size;
    getView()->setColor(ZJPalette::kPageGrey);

    // This controller is both data source and delegate, so the table asks it for rows, heights and
    // the header.
    m_pTableView = ZJListTable::makeBelowBar(size, this, this);
    m_pTableView->setSectionHeaderPinned(false);
    m_pTableView->setSeparatorHeight(1);
    m_pTableView->setScrollViewDelegate(this);
    m_pTableView->setShowsScrollIndicators(false);
    // Pulling up past the end calls scrollViewFooterRefreshTriggered.
    m_pTableView->setPullFooterView(CAPullToRefreshView::create(1));
    getView()->addSubview(m_pTableView);

    // Made before any load, as sendLoad and ZJScreenLoad show and hide it.
    m_pHub = ZJProgressHub::create(getView());

    ZJNavigationBar* bar = ZJScreenNavigation::addBackBar(getView(), "溪贝");

    CAButton* rules = CAButton::createWithFrame(DRect(size.width - 150.0f, 40, 150, 88), CAButtonTypeCustom);
    rules->addTarget(this, control_selector(ZJMyPointsViewController::showPointsRules), CAControlEventTouchUpInside);
    rules->setTitleColorForState(CAControlStateAll, ZJPalette::kMinorText);
    rules->setTitleForState(CAControlStateAll, "使用说明");
    rules->setTitleFontSize(30);
    bar->addSubview(rules);

    // Shown or hidden only by onPointsListReply, from whether page 1 has ever been read.
    m_pFailedNote = ZJLoadFailure::addNote(getView(), DPoint(size.width / 2.0f, size.height / 2.0f), this,
                                           control_selector(ZJMyPointsViewController::onRetryClicked));
}

void ZJMyPointsViewController::viewDidUnload()
{
}

void ZJMyPointsViewController::viewDidAppear()
{
    // The page asked for last is the one the hub waits for while it is out.
    if (!ZJScreenLoad::appear(this, schedule_selector(ZJMyPointsViewController::loadPointsList), m_pHub,
                              m_freshness))
    {
        // Answered, or its answer was withheld while the page was hidden:
        // nothing is coming.
        m_bFirstPagePending = false;
        m_lastRequest.clear();
    }
}

void ZJMyPointsViewController::viewDidDisappear()
{
    // Stops the delayed load and ends any pull in progress, so the footer does not stay open while
    // the page is hidden.
    ZJScreenLoad::cancel(this, schedule_selector(ZJMyPointsViewController::loadPointsList), m_pHub, m_freshness);
    endRefresh();
}

bool ZJMyPointsViewController::sendPage(const std::string& page)
{
    // Built the same way for each page, so a second request for the same page compares equal to
    // m_lastRequest.
    CommonHttpParams params = ZJScreenRequest::memberParams();
    params["page"] = page;
    params["pageSize"] = kPageSize;
    const bool sent = m_freshness.sendLoad(m_pHub, ZJScreenRequest::post(getRequestUrl(ZJRequestGetJfList), params),
                                           commonhttpdata_selector(ZJMyPointsViewController::onPointsListReply));
    if (sent)
    {
        // Recorded only when taken, so onPointsListReply matches answers against the newest
        // request actually sent.
        m_lastRequest = params;
    }
    else if (params != m_lastRequest)
    {
        // Refused for an earlier copy that is not the page asked for last:
        // its answer is dropped, so nothing is coming for this one.
        endRefresh();
        return false;
    }
    // Refused but equal to the last request: that copy's answer is still coming and will end the
    // pull, so the caller treats it as sent.
    return true;
}

void ZJMyPointsViewController::loadPointsList(float dt)
{
    (void)dt;
    // Unscheduled first, so a retry tap or a direct call also drops any delayed copy and the load
    // runs once.
    CAScheduler::unschedule(schedule_selector(ZJMyPointsViewController::loadPointsList), this);
    // No table means viewDidLoad has not run and there is nothing to show the rows in.
    if (m_pTableView == nullptr)
    {
        return;
    }
    if (!ZJScreenRequest::isSignedIn())
    {
        ZJToastView::show(getView(), ZJScreenRequest::kNotSignedInText);
        endRefresh();
        return;
    }
    if (sendPage("1"))
    {
        // Set only when the request is on its way; a refused request with nothing coming would
        // otherwise block every pull.
        m_bFirstPagePending = true;
    }
}

void ZJMyPointsViewController::scrollViewFooterRefreshTriggered(CAScrollView* view)
{
    (void)view;
    if (m_pTableView == nullptr)
    {
        return;
    }
    if (m_bFirstPagePending)
    {
        // Page 1 replaces the list: its answer ends the pull.
        return;
    }
    if (m_freshness.isLoadDue())
    {
        // The rows shown are not known to be the shop's (page 1 not read,
        // or a change of the points since): the next page would join pages
        // of two moments. Page 1 replaces them, now or once no change of the
        // points is out.
        m_freshness.requestLoad();
        // The flag can be true here only if requestLoad has just sent page 1 through
        // loadPointsList; then that answer ends the pull, otherwise it ends now.
        if (!m_bFirstPagePending)
        {
            endRefresh();
        }
        return;
    }
    // pageInfo comes from the newest answer read, so this follows the last page appended.
    if (!m_pointsList.pageInfo.hasNext)
    {
        m_pTableView->reloadData();
        ZJToastView::show(getView(), "已经是最后一页!", 1);
        return;
    }
    if (!ZJScreenRequest::isSignedIn())
    {
        endRefresh();
        ZJToastView::show(getView(), ZJScreenRequest::kNotSignedInText);
        return;
    }
    // nextPage is the server's; the result of sendPage is not needed, as a refused copy either
    // ends the pull there or has its answer end it.
    sendPage(intToString(m_pointsList.pageInfo.nextPage));
}

void ZJMyPointsViewController::onPointsListReply(int* status, const char* body)
{
    if (!ZJScreenRequest::isAnswering(getRequestUrl(ZJRequestGetJfList), m_lastRequest))
    {
        // A newer request is on its way; its answer settles the page.
        return;
    }
    // Taken from the request before it is cleared; whether rows are replaced or appended is
    // decided below by the answer's own pageNo.
    const bool firstPage = m_lastRequest["page"] == "1";
    m_lastRequest.clear();
    if (firstPage)
    {
        m_bFirstPagePending = false;
    }
    // The shop may have read it before a change of the points it took since:
    // the rows stay, page 1 is asked again once none is out.
    const ZJLoadFreshness::Reading reading = m_freshness.readLoad(nullptr, [&]() {
        m_freshness.hideHubWhenIdle(m_pHub);
        ZJMyPointsDetailListData reply;
        if (!ZJLoadFailure::readReply(status, body, getView(), &parseMyPointsDetailListData, &reply))
        {
            endRefresh();
            // What was read stays; before that, the balance is not shown as 0.
            m_pFailedNote->setVisible(!m_bRead);
            // A later page goes only while the rows are the shop's, and its
            // failure leaves them so; page 1 unread leaves them unsure.
            return firstPage ? ZJLoadFreshness::Reading::NotRead : ZJLoadFreshness::Reading::MoreNotRead;
        }
        m_bRead = true;
        m_pFailedNote->setVisible(false);
        // Example: 10 rows shown and a page-2 answer with 10 more give from = 10, and only rows 10
        // to 19 are measured.
        if (reply.pageInfo.pageNo == 1)
        {
            m_pointsList = reply;
            measureRows(0);
        }
        else
        {
            const std::size_t from = m_pointsList.jfList.size();
            m_pointsList.jfList.insert(m_pointsList.jfList.end(), reply.jfList.begin(), reply.jfList.end());
            m_pointsList.pageInfo = reply.pageInfo;
            // Every answer replaces the balance, so the header shows the newest one.
            m_pointsList.jfcount = reply.jfcount;
            measureRows(from);
        }
        if (m_pTableView != nullptr)
        {
            m_pTableView->reloadData();
        }
        return ZJLoadFreshness::Reading::Read;
    });
    if (reading == ZJLoadFreshness::Reading::Dropped)
    {
        endRefresh();
        m_freshness.hideHubWhenIdle(m_pHub);
    }
}

void ZJMyPointsViewController::measureRows(std::size_t from)
{
    const float width = getView()->getFrame().size.width;
    // Heights from `from` on are thrown away before measuring: 0 clears them all for a new page 1,
    // keeping one height per row.
    m_vRowHeights.resize(from);
    for (std::size_t i = from; i < m_pointsList.jfList.size(); ++i)
    {
        m_vRowHeights.push_back(rowHeightFor(m_pointsList.jfList[i].content, width));
    }
}

void ZJMyPointsViewController::endRefresh()
{
    ZJPullRefresh::end(m_pTableView);
}

void ZJMyPointsViewController::onRetryClicked(CAControl* sender, DPoint point)
{
    (void)sender;
    (void)point;
    // Same path as the delayed load; the dt argument is not read.
    loadPointsList(0.0f);
}

void ZJMyPointsViewController::showPointsRules(CAControl* sender, DPoint point)
{
    (void)sender;
    (void)point;
    ZJSessionWebViewController* page = new ZJSessionWebViewController();
    page->setUrl(rulesUrl());
    ZJScreenNavigation::pushScreen(page);
}

void ZJMyPointsViewController::scrollViewDidScroll(CAScrollView* view)
{
    ZJScrollHold::holdAtTop(view);
}

unsigned int ZJMyPointsViewController::numberOfSections(CATableView* table)
{
    (void)table;
    // The balance header shows once the server has told it.
    return m_bRead ? 1 : 0;
}

unsigned int ZJMyPointsViewController::numberOfRows(CATableView* table, unsigned int section)
{
    (void)table;
    (void)section;
    // All entries go in one section; before page 1 is read there are no sections, so rows are not
    // asked for.
    return static_cast<unsigned int>(m_pointsList.jfList.size());
}

unsigned int ZJMyPointsViewController::heightForRow(CATableView* table, unsigned int section, unsigned int row)
{
    (void)table;
    (void)section;
    // Normally served from the heights measured on arrival; a row without one is measured now, and
    // a row past the list gets 0.
    if (row < m_vRowHeights.size())
    {
        return m_vRowHeights[row];
    }
    if (row < m_pointsList.jfList.size())
    {
        return rowHeightFor(m_pointsList.jfList[row].content, getView()->getFrame().size.width);
    }
    return 0;
}

unsigned int ZJMyPointsViewController::headerHeightForSection(CATableView* table, unsigned int section)
{
    (void)table;
    (void)section;
    return kHeaderHeight;
}

CAView* ZJMyPointsViewController::headerViewForSection(CATableView* table, const DExtent& viewSize,
                                                       unsigned int section)
{
    (void)table;
    (void)section;
    const float w = viewSize.width;
    CAView* header = CAView::createWithFrame(DRect(0, 0, w, kHeaderHeight));
    header->setColor(ZJPalette::kPageGrey);

    CAView* red = CAView::createWithFrame(DRect(0, 0, w, kRedBlockHeight));
    red->setColor(kRedBlock);
    header->addSubview(red);

    const std::string balance = intToString(m_pointsList.jfcount);
    const float a = ZJTextMetrics::width(kCaption, 28);
    const float b = ZJTextMetrics::width(balance, 100);
    // Centres caption and balance as one block. Example: w = 750, a = 120, b = 180 give left =
    // 225, the caption centred at 285 and the number at 435.
    const float left = w / 2.0f - (a + b) / 2.0f;

    // createWithCenter takes the rectangle's centre, hence the halves added to the x and y.
    CALabel* number = CALabel::createWithCenter(DRect(left + a + b / 2.0f, kRedBlockHeight / 2.0f, b, kRedBlockHeight));
    number->setFontSize(100);
    number->setColor(ZJPalette::kWhite);
    number->setTextAlignment(CATextAlignmentCenter);
    number->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    number->setText(balance);
    red->addSubview(number);

    CALabel* caption = CALabel::createWithCenter(DRect(left + a / 2.0f, kRedBlockHeight / 2.0f, a, kRedBlockHeight));
    caption->setFontSize(28);
    caption->setColor(ZJPalette::kWhite);
    caption->setTextAlignment(CATextAlignmentCenter);
    caption->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    caption->setText(kCaption);
    red->addSubview(caption);

    // The frame starts 20 below the red block, on the grey page colour.
    CAScale9ImageView* frame = CAScale9ImageView::createWithFrame(DRect(0, kRedBlockHeight + 20.0f, w, 100));
    frame->setImage(CAImage::create("zj/frame_im_w.png"));
    header->addSubview(frame);

    // Centred in the 100-high frame, with 30 kept free on each side.
    CALabel* title = CALabel::createWithCenter(DRect(w / 2.0f, 50, w - 60.0f, 100));
    title->setFontSize(34);
    title->setColor(ZJPalette::kMainText);
    title->setTextAlignment(CATextAlignmentCenter);
    title->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    title->setText("收支明细");
    frame->addSubview(title);
    return header;
}

CATableViewCell* ZJMyPointsViewController::cellForRow(CATableView* table, const DExtent& cellSize,
                                                      unsigned int section, unsigned int row)
{
    (void)section;
    // A reused cell of another type casts to null and a new cell is made instead.
    ZJPointsDetailCell* cell = dynamic_cast<ZJPointsDetailCell*>(table->dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (cell == nullptr)
    {
        cell = ZJPointsDetailCell::create(kCellIdentifier);
        if (cell == nullptr)
        {
            // No cell could be made; the table gets null.
            return nullptr;
        }
        // Only a new cell is set up; a reused one keeps what initCell built.
        cell->initCell();
    }
    // Set on every use, as a reused cell may have been sized for another row.
    cell->setFrame(DRect(0, 0, cellSize.width, cellSize.height));
    if (row < m_pointsList.jfList.size())
    {
        cell->fillCell(m_pointsList.jfList[row]);
    }
    return cell;
}

// Rows here are a record only; a tap does nothing.
void ZJMyPointsViewController::didSelectRow(CATableView* table, unsigned int section, unsigned int row)
{
    (void)table;
    (void)section;
    (void)row;
}
