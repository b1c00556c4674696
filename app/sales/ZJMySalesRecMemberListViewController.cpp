/*
 * Builds a member list screen with a two-button sort bar above a paged table, and keeps the bar,
 * the request and the rows in step. Each button's tag holds the sort mode (0–3) that a tap on it
 * will ask for. onSortClicked turns the tapped tag into m_nSortMode, repaints both arrows, clears
 * the rows and asks for page 1. requestMemberList maps the mode through kSortOrders into the
 * server's sort and order keys and sends the page through m_list. Replies are merged into
 * m_memberList, which is what the table data source methods read. Every request needs the table
 * that viewDidLoad builds, and viewDidUnload clears the view pointers again.
 */
#include "app/sales/ZJMySalesRecMemberListViewController.h"

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAScale9ImageView.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CAButton.h"
#include "app/common/ZJRequestType.h"
#include "app/common/ZJUtils.h"
#include "app/sales/ZJSalesRecMemberCell.h"
#include "app/shell/kit/ZJReusableCell.h"
#include "app/shell/kit/ZJScreenNavigation.h"
#include "app/shell/kit/ZJScreenRequest.h"
#include "app/shell/kit/ZJTextMetrics.h"
#include "app/shell/widgets/ZJNavigationBar.h"

using namespace CAKit;

// Reuse identifier for the member cells dequeued in cellForRow.
const char* const ZJMySalesRecMemberListViewController::kCellIdentifier = "ZJSalesRecMemberCell_IDENTIFIER";

namespace
{

const float kBarHeight = ZJNavigationBar::kHeight;
const float kSortBarHeight = 80.0f;
const int kPageSize = 10;
// Title colour of the inactive sort button; kSortSelected is the colour of the active one.
const CAColorRGBA8 kSortNormal = {155, 155, 155, 255};
const CAColorRGBA8 kSortSelected = {255, 0, 0, 255};

const char* const kDownSelected = "zj/sortbyprice_down_select.png";
const char* const kUpSelected = "zj/sortbyprice_up_select.png";
const char* const kDown = "zj/sortbyprice_down.png";
const char* const kUp = "zj/sortbyprice_up.png";

// By sort mode: the server's sort key and order.
struct SortOrder
{
    const char* sort;
    const char* order;
};
// Indexed by m_nSortMode, so the order here must match the tags: 0 and 1 on the time button, 2 and
// 3 on the amount button.
const SortOrder kSortOrders[4] = {
    {"member_id", "desc"},
    {"member_id", "asc"},
    {"total_amount", "desc"},
    {"total_amount", "asc"},
};

// The tag is the sort mode a tap on this button asks for, not a fixed button id.
CAButton* makeSortButton(const DRect& frame, const std::string& title, int tag)
{
    CAButton* button = CAButton::createWithFrame(frame, CAButtonTypeCustom);
    button->setTitleForState(CAControlStateAll, title);
    button->setTitleFontSize(32);
    button->setTitleOffset(DExtent(-5, 0));
    button->setTitleColorForState(CAControlStateNormal, kSortNormal);
    button->setTitleColorForState(CAControlStateSelected, kSortSelected);
    button->setTag(tag);
    return button;
}

// A null arrow is skipped, so calls made after the views are gone do nothing.
void setArrow(CAImageView* arrow, const char* path)
{
    if (arrow != nullptr)
    {
        arrow->setImage(CAImage::create(path));
    }
}

} // namespace

// Mode 0 (time, descending) matches the state viewDidLoad draws: time button selected with the
// selected down arrow, time tag 1, so the first tap on it flips to ascending.
ZJMySalesRecMemberListViewController::ZJMySalesRecMemberListViewController()
    : m_pTimeButton(nullptr)
    , m_pTimeArrow(nullptr)
    , m_pAmountButton(nullptr)
    , m_pAmountArrow(nullptr)
    , m_nSortMode(0)
{
}

ZJMySalesRecMemberListViewController::~ZJMySalesRecMemberListViewController()
{
}

void ZJMySalesRecMemberListViewController::viewDidLoad()
{
    const DExtent size = getView()->getFrame().size;
    const float w = size.width;
    const float h = size.height;
    // Truncated to whole pixels, so both buttons get whole-number widths: w = 751 gives 375.
    const float halfW = static_cast<float>(static_cast<int>(w / 2));

    CAView* sortBar = CAView::createWithFrame(DRect(0, kBarHeight, w, kSortBarHeight));
    getView()->addSubview(sortBar);
    CAScale9ImageView* sortBackground = CAScale9ImageView::createWithImage(CAImage::create("zj/frame_im_w.png"));
    sortBackground->setFrame(DRect(0, 0, w, kSortBarHeight));
    sortBar->addSubview(sortBackground);

    const std::string timeTitle = unicode_to_utf8(L"时间");
    const std::string amountTitle = unicode_to_utf8(L"贡献");
    // Title widths at font size 32, the size makeSortButton sets, are used to place each arrow
    // just right of its centred title.
    const float timeWidth = ZJTextMetrics::width(timeTitle, 32) - 1;
    const float amountWidth = ZJTextMetrics::width(amountTitle, 32) - 1;

    m_pTimeButton = makeSortButton(DRect(0, 0, halfW, kSortBarHeight), timeTitle, 1);
    m_pTimeButton->addTarget(this, control_selector(ZJMySalesRecMemberListViewController::onSortClicked),
                             CAControlEventTouchUpInside);
    m_pTimeButton->setControlState(CAControlStateSelected);
    sortBar->addSubview(m_pTimeButton);
    // x = (halfW + titleWidth) / 2 is the title's right edge when the title is centred in the
    // half-width button: with halfW 320 and width 63 the arrow sits at 191.5. y = 80/2 − 5 = 35
    // centres the 10-high arrow.
    m_pTimeArrow = CAImageView::createWithFrame(
        DRect((halfW + timeWidth) * 0.5f, m_pTimeButton->getFrame().size.height * 0.5f - 5, 17, 10));
    setArrow(m_pTimeArrow, kDownSelected);
    m_pTimeButton->addSubview(m_pTimeArrow);

    // Tag 2 makes the first tap on this button ask for contribution, descending.
    m_pAmountButton = makeSortButton(DRect(halfW, 0, halfW, kSortBarHeight), amountTitle, 2);
    m_pAmountButton->addTarget(this, control_selector(ZJMySalesRecMemberListViewController::onSortClicked),
                               CAControlEventTouchUpInside);
    sortBar->addSubview(m_pAmountButton);
    m_pAmountArrow = CAImageView::createWithFrame(
        DRect((halfW + amountWidth) * 0.5f, m_pAmountButton->getFrame().size.height * 0.5f - 5, 17, 10));
    setArrow(m_pAmountArrow, kDown);
    m_pAmountButton->addSubview(m_pAmountArrow);

    const float top = kBarHeight + kSortBarHeight;
    // The table fills the space below the navigation bar and the sort bar, and this screen is its
    // data source and both delegates.
    m_list.build(getView(), DRect(0, top, w, h - top), this, this, this, unicode_to_utf8(L"暂无此类记录"));

    ZJScreenNavigation::addBackBar(getView(), unicode_to_utf8(L"我的会员"));
}

void ZJMySalesRecMemberListViewController::viewDidUnload()
{
    // The views go right after this.
    CAScheduler::unschedule(schedule_selector(ZJMySalesRecMemberListViewController::requestFirstPage), this);
    // The button and arrow pointers are cleared so nothing touches the released views.
    // onSortClicked and requestMemberList check m_list's table before doing anything.
    m_list.releaseViews();
    m_pTimeButton = nullptr;
    m_pTimeArrow = nullptr;
    m_pAmountButton = nullptr;
    m_pAmountArrow = nullptr;
}

void ZJMySalesRecMemberListViewController::viewDidAppear()
{
    // A reply that came while the screen was covered was not applied: the
    // load makes up for it.
    m_list.appear(this, schedule_selector(ZJMySalesRecMemberListViewController::requestFirstPage));
}

void ZJMySalesRecMemberListViewController::viewDidDisappear()
{
    // Matches appear: the pending delayed load is cancelled while the screen is covered.
    m_list.disappear(this, schedule_selector(ZJMySalesRecMemberListViewController::requestFirstPage));
}

void ZJMySalesRecMemberListViewController::requestFirstPage(float dt)
{
    (void)dt;
    // The load is scheduled, so it is unscheduled here to make it run once per appearance.
    CAScheduler::unschedule(schedule_selector(ZJMySalesRecMemberListViewController::requestFirstPage), this);
    requestMemberList(false);
}

void ZJMySalesRecMemberListViewController::requestMemberList(bool nextPage)
{
    // Without a table nothing is asked for, so a scheduled or tapped call that comes with no views
    // does nothing.
    if (m_list.getTable() == nullptr)
    {
        return;
    }
    if (!ZJScreenRequest::checkSignedIn(getView()))
    {
        // When not signed in, the table is still reloaded, so it shows whatever m_memberList holds
        // (none after a sort tap).
        m_list.reload();
        return;
    }
    // An out-of-range mode falls back to 0 so kSortOrders is never read past its four entries.
    const int mode = m_nSortMode >= 0 && m_nSortMode < 4 ? m_nSortMode : 0;
    CommonHttpParams params = ZJScreenRequest::memberParams();
    // Page 1 is asked for as the literal "1". The next page number comes from the page block the
    // last merged reply left.
    params["page"] = nextPage ? intToString(m_memberList.pageInfo.nextPage) : "1";
    params["pageSize"] = intToString(kPageSize);
    params["sort"] = kSortOrders[mode].sort;
    params["order"] = kSortOrders[mode].order;
    // The same page in the same order on its way already is not sent again.
    m_list.sendPage(this, getRequestUrl(ZJRequestGetReeMemberList), params,
                    commonhttpdata_selector(ZJMySalesRecMemberListViewController::onMemberListResponse));
}

void ZJMySalesRecMemberListViewController::onMemberListResponse(int* status, const char* body)
{
    // A reply to another order or page than the one asked for last is
    // dropped.
    m_list.readPage(status, body, getView(), parseMySalesRecMemberList,
                    [this](const ZJMySalesRecMemberList& page) {
                        // The page's rows go into m_memberList's reeMemberList. The lambda returns
                        // true when no rows are held after the merge.
                        ZJSalesPagedList::mergePage(&m_memberList, page, &ZJMySalesRecMemberList::reeMemberList);
                        return m_memberList.reeMemberList.empty();
                    });
}

void ZJMySalesRecMemberListViewController::scrollViewHeaderRefreshTriggered(CAScrollView* view)
{
    (void)view;
    requestMemberList(false);
}

void ZJMySalesRecMemberListViewController::scrollViewFooterRefreshTriggered(CAScrollView* view)
{
    (void)view;
    // m_list decides from hasNext whether a next page is asked for.
    if (m_list.wantsNextPage(getView(), m_memberList.pageInfo.hasNext))
    {
        requestMemberList(true);
    }
}

void ZJMySalesRecMemberListViewController::onSortClicked(CAControl* control, DPoint point)
{
    (void)point;
    if (control == nullptr || m_list.getTable() == nullptr)
    {
        return;
    }
    // The tag, not the button, picks the mode; previous is kept to reset the other button's tag
    // and arrow.
    const int tapped = control->getTag();
    const int previous = m_nSortMode;
    if (tapped < 0 || tapped > 3)
    {
        return;
    }
    // The table goes back to the top without animation before its rows are cleared.
    m_list.getTable()->setContentOffset(DPoint(0, 0), false);
    // The rows of the other order go at once with their page block: a first
    // page that fails shows none of them under the new order, and leaves no
    // next page of theirs to pull.
    m_memberList = ZJMySalesRecMemberList();
    m_list.reload();
    // Tags 0 and 1 belong to the time button. Its tag is set to the opposite direction, so the
    // next tap on it flips: after mode 0 it holds 1.
    if (tapped <= 1)
    {
        m_pAmountButton->setControlState(CAControlStateNormal);
        m_pTimeButton->setControlState(CAControlStateSelected);
        setArrow(m_pTimeArrow, tapped == 0 ? kDownSelected : kUpSelected);
        control->setTag(tapped == 0 ? 1 : 0);
        // Leaving the amount button stores the mode it was in as its tag and shows its arrow
        // unselected, so tapping it later brings back that same direction.
        if (previous == 2 || previous == 3)
        {
            m_pAmountButton->setTag(previous);
            setArrow(m_pAmountArrow, previous == 2 ? kDown : kUp);
        }
    }
    else
    {
        // Same steps for the amount button, mirrored: its tag becomes the other contribution
        // direction, and a time mode left behind is stored on the time button.
        m_pAmountButton->setControlState(CAControlStateSelected);
        m_pTimeButton->setControlState(CAControlStateNormal);
        setArrow(m_pAmountArrow, tapped == 2 ? kDownSelected : kUpSelected);
        control->setTag(tapped == 2 ? 3 : 2);
        if (previous == 0 || previous == 1)
        {
            m_pTimeButton->setTag(previous);
            setArrow(m_pTimeArrow, previous == 0 ? kDown : kUp);
        }
    }
    m_nSortMode = tapped;
    // Page 1 in the new order is asked for right away.
    requestMemberList(false);
}

CATableViewCell* ZJMySalesRecMemberListViewController::cellForRow(CATableView* table, const DExtent& cellSize,
                                                                  unsigned int section, unsigned int row)
{
    (void)section;
    // New cells are set up with initCell; reused ones come back from the table.
    ZJSalesRecMemberCell* cell =
        ZJReusableCell::dequeue(table, kCellIdentifier, cellSize, &ZJSalesRecMemberCell::initCell);
    if (cell == nullptr)
    {
        return nullptr;
    }
    // A row the records no longer hold shows blank.
    cell->fillCell(row < m_memberList.reeMemberList.size() ? m_memberList.reeMemberList[row] : ZJMySalesRecMember());
    return cell;
}

unsigned int ZJMySalesRecMemberListViewController::heightForRow(CATableView* table, unsigned int section,
                                                                unsigned int row)
{
    (void)table;
    (void)section;
    (void)row;
    // Every row is the same kRowHeight (120) tall.
    return kRowHeight;
}

unsigned int ZJMySalesRecMemberListViewController::numberOfRows(CATableView* table, unsigned int section)
{
    (void)table;
    (void)section;
    // The row count is the merged rows held, so it grows with each next page and drops to 0 on a
    // sort tap.
    return static_cast<unsigned int>(m_memberList.reeMemberList.size());
}

void ZJMySalesRecMemberListViewController::didSelectRow(CATableView* table, unsigned int section, unsigned int row)
{
    (void)table;
    (void)section;
    (void)row;
}
