/*
 * Shows red packets in two modes fixed at construction: mode 0 lists them in three tabs from
 * getRedPacketList, any other mode is a chooser with two tabs from getRedPacketListCount, where a
 * tap in the first tab reports the choice to m_pDelegate and pops the screen. The tab number, from
 * 1, is sent as "type". m_nRedpacketType is the tab shown, m_nListType the tab the rows in
 * m_listData were read for, and m_sPendingTypes the tabs whose lists are still out. viewDidAppear,
 * tab taps and retry lead to requestRedpacketList, and onRedpacketListReply shows only the answer
 * for the tab shown. The tabs live in the table's section header, rebuilt by headerViewForSection
 * into m_vTabButtons.
 */
#include "app/mine/ZJMyRedpacketViewController.h"

#include <iterator>

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/widgets/CAButton.h"
#include "app/common/ZJRequestType.h"
#include "app/common/ZJUtils.h"
#include "app/mine/ZJRedpacketCell.h"
#include "app/shell/kit/ZJListTable.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJReusableCell.h"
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

// The same string is given to ZJReusableCell for dequeue and creation.
const char* const kCellIdentifier = "ZJRedpacketTableCell_IDENTIFIER";
const unsigned int kRowHeight = 200;
// Tab buttons fill this height and a 1-high line is drawn at its bottom.
const unsigned int kHeaderHeight = 110;
const char* const kEmptyText = "暂无此类红包";

// Entry i is tab i + 1, and i + 1 is the type sent for it.
const char* const kListTabTitles[] = {"未使用", "已使用", "已过期"};
const char* const kChooseTabTitles[] = {"可使用", "不可用"};

// Chooser colours: kInUseRow marks the packet chosen; kUnusableRow is for any rows not read for
// the first tab.
const CAColorRGBA8 kInUseRow = {238, 238, 238, 255};
const CAColorRGBA8 kUnusableRow = {210, 210, 210, 255};

} // namespace

std::string ZJMyRedpacketViewController::helpUrl()
{
    return getServerBaseUrl() + "/app/spec/redpage.html";
}

// Starts on tab 1 with no packet chosen (-1) and no tab's rows read (0).
ZJMyRedpacketViewController::ZJMyRedpacketViewController(int mode)
    : m_pProgressHub(nullptr)
    , m_pTableView(nullptr)
    , m_pEmptyLabel(nullptr)
    , m_nRedpacketType(1)
    , m_nSelectedRedpacketId(-1)
    , m_nMode(mode)
    , m_pDelegate(nullptr)
    , m_pFailedNote(nullptr)
    , m_nListType(0)
{
}

ZJMyRedpacketViewController::~ZJMyRedpacketViewController()
{
    // A load scheduled by ZJScreenLoad would otherwise run on a destroyed controller.
    CAScheduler::unschedule(schedule_selector(ZJMyRedpacketViewController::requestRedpacketList), this);
    ZJViewDetach::detachOwner(this, getView());
}

void ZJMyRedpacketViewController::setSelectedRedpacketId(int redpacketId)
{
    // Compared with each packet's id when rows are coloured and when a row is tapped.
    m_nSelectedRedpacketId = redpacketId;
}

void ZJMyRedpacketViewController::setDelegate(ZJMyRedpacketViewControllerDelegate* delegate)
{
    // With no delegate, a tap only changes the chosen row's colour and the screen stays.
    m_pDelegate = delegate;
}

void ZJMyRedpacketViewController::viewDidLoad()
{
    const DExtent size = getView()->getFrame().size;
    getView()->setColor(ZJPalette::kPageGrey);

    m_pTableView = ZJListTable::makeBelowBar(size, this, this);
    m_pTableView->setSectionHeaderPinned(false);
    m_pTableView->setSeparatorHeight(1);
    m_pTableView->setScrollViewDelegate(this);
    // Needed for didSelectRow to be called, which the chooser relies on.
    m_pTableView->setAllowsSelection(true);
    getView()->addSubview(m_pTableView);

    m_pProgressHub = ZJProgressHub::create(getView());

    ZJNavigationBar* bar = ZJScreenNavigation::addBackBar(getView(), "红包");

    CAButton* help = CAButton::createWithFrame(DRect(size.width - 150.0f, 40, 150, 88), CAButtonTypeCustom);
    help->setTitleForState(CAControlStateAll, "使用说明");
    help->setTitleColorForState(CAControlStateAll, ZJPalette::kMinorText);
    help->setTitleFontSize(30);
    help->addTarget(this, control_selector(ZJMyRedpacketViewController::onHelpClicked), CAControlEventTouchUpInside);
    bar->addSubview(help);

    // The label is sized to its own text at size 30 and centred on the page.
    const float textWidth = ZJTextMetrics::width(kEmptyText, 30);
    m_pEmptyLabel = CALabel::createWithCenter(DRect(size.width / 2.0f, size.height / 2.0f, textWidth, 60));
    m_pEmptyLabel->setText(kEmptyText);
    m_pEmptyLabel->setFontSize(30);
    m_pEmptyLabel->setColor(ZJPalette::kMainText);
    m_pEmptyLabel->setTextAlignment(CATextAlignmentLeft);
    m_pEmptyLabel->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    m_pEmptyLabel->setVisible(false);
    getView()->addSubview(m_pEmptyLabel);

    m_pFailedNote = ZJLoadFailure::addNote(getView(), DPoint(size.width / 2.0f, size.height / 2.0f), this,
                                           control_selector(ZJMyRedpacketViewController::onRetryClicked));
}

void ZJMyRedpacketViewController::viewDidUnload()
{
}

void ZJMyRedpacketViewController::viewDidAppear()
{
    // A tab whose list is out no more (answered, or its answer withheld
    // while the screen was covered) is waited for no more.
    for (std::set<int>::iterator it = m_sPendingTypes.begin(); it != m_sPendingTypes.end();)
    {
        // isOut is asked with the same url and params a request was sent with; erase returns the
        // next element, so the loop goes on validly.
        it = ZJScreenRequest::isOut(this, listUrl(), listParams(*it)) ? std::next(it) : m_sPendingTypes.erase(it);
    }
    if (!ZJScreenRequest::isSignedIn())
    {
        ZJScreenLoad::takeWithheld(this);
        ZJToastView::show(getView(), ZJScreenRequest::kNotSignedInText);
        return;
    }
    // The shown tab's list, while out, keeps the hub up until it answers.
    ZJScreenLoad::appear(this, schedule_selector(ZJMyRedpacketViewController::requestRedpacketList), m_pProgressHub,
                         listUrl(), listParams(m_nRedpacketType));
}

void ZJMyRedpacketViewController::viewDidDisappear()
{
    ZJScreenLoad::cancel(this, schedule_selector(ZJMyRedpacketViewController::requestRedpacketList), m_pProgressHub);
}

std::string ZJMyRedpacketViewController::listUrl() const
{
    // m_nMode is set only by the constructor, so sending and answer matching use the same URL for
    // the whole screen.
    return getRequestUrl(m_nMode != 0 ? ZJRequestGetRedPacketListCount : ZJRequestGetRedPacketList);
}

CommonHttpParams ZJMyRedpacketViewController::listParams(int type) const
{
    CommonHttpParams params = ZJScreenRequest::memberParams();
    // The type is the tab number, so each tab's request has params of its own.
    params["type"] = intToString(type);
    return params;
}

void ZJMyRedpacketViewController::requestRedpacketList(float dt)
{
    (void)dt;
    CAScheduler::unschedule(schedule_selector(ZJMyRedpacketViewController::requestRedpacketList), this);
    // No hub means viewDidLoad has not run.
    if (m_pProgressHub == nullptr)
    {
        return;
    }
    if (!ZJScreenRequest::isSignedIn())
    {
        ZJToastView::show(getView(), ZJScreenRequest::kNotSignedInText);
        return;
    }
    // Refused, the same tab's list is on its way, and its answer comes here.
    if (ZJScreenRequest::send(m_pProgressHub, listUrl(), listParams(m_nRedpacketType), this,
                              commonhttpdata_selector(ZJMyRedpacketViewController::onRedpacketListReply)))
    {
        // A tab is marked pending only when its request was taken.
        m_sPendingTypes.insert(m_nRedpacketType);
    }
}

void ZJMyRedpacketViewController::onRedpacketListReply(int* status, const char* body)
{
    // The type of the request being answered; that tab is no longer pending, whichever tab is
    // shown.
    const std::string answered = ZJScreenRequest::answeredParam("type");
    if (!answered.empty())
    {
        m_sPendingTypes.erase(leadingInt(answered));
    }
    if (!ZJScreenRequest::isAnswering(listUrl(), listParams(m_nRedpacketType)))
    {
        // An earlier tab's answer: the current tab's is still to come,
        // unless nothing of it is on its way.
        if (m_sPendingTypes.count(m_nRedpacketType) == 0 && m_pProgressHub != nullptr)
        {
            // The hub is hidden only when the shown tab has nothing out; otherwise its own answer
            // hides it.
            m_pProgressHub->hide();
        }
        return;
    }
    if (m_pProgressHub != nullptr)
    {
        m_pProgressHub->hide();
    }
    ZJRedpacketListData reply;
    if (!ZJLoadFailure::readReply(status, body, getView(), &parseRedpacketListData, &reply))
    {
        showLoadFailure();
        return;
    }
    m_listData = reply;
    // Records the tab these rows belong to; colouring and selection check it against the tab
    // shown.
    m_nListType = m_nRedpacketType;
    m_pFailedNote->setVisible(false);
    // The table stays visible even with no packets, since the tabs are in its header and must stay
    // tappable.
    m_pTableView->setVisible(true);
    m_pEmptyLabel->setVisible(m_listData.retList.empty());
    m_pTableView->reloadData();
}

void ZJMyRedpacketViewController::showLoadFailure()
{
    if (m_nListType == m_nRedpacketType && !m_listData.retList.empty())
    {
        // This tab's packets shown stay.
        return;
    }
    // Neither another tab's packets (the chooser would hand one on as this
    // tab's) nor "暂无此类红包": this tab was not read. The tabs stay.
    m_listData.retList.clear();
    // 0 matches no tab, so no row is coloured as usable or can be chosen.
    m_nListType = 0;
    m_pEmptyLabel->setVisible(false);
    m_pTableView->setVisible(true);
    m_pTableView->reloadData();
    m_pFailedNote->setVisible(true);
}

void ZJMyRedpacketViewController::onRetryClicked(CAControl* sender, DPoint point)
{
    (void)sender;
    (void)point;
    requestRedpacketList(0.0f);
}

void ZJMyRedpacketViewController::onTabClicked(CAControl* sender, DPoint point)
{
    (void)point;
    // Only tags 1 to tabCount, as set in headerViewForSection, are tabs.
    if (sender == nullptr || sender->getTag() < 1 || sender->getTag() > tabCount())
    {
        return;
    }
    m_nRedpacketType = sender->getTag();
    // m_vTabButtons holds the buttons of the newest header, so only those change state.
    for (CAButton* button : m_vTabButtons)
    {
        if (button->getTag() == m_nRedpacketType)
        {
            button->setControlStateSelected();
        }
        else
        {
            button->setControlStateNormal();
        }
    }
    // Asked at once with no delay; the rows of the tab left stay until the answer.
    requestRedpacketList(0.0f);
}

void ZJMyRedpacketViewController::onHelpClicked(CAControl* sender, DPoint point)
{
    (void)sender;
    (void)point;
    ZJSessionWebViewController* page = new ZJSessionWebViewController();
    page->setUrl(helpUrl());
    ZJScreenNavigation::pushScreen(page);
}

void ZJMyRedpacketViewController::scrollViewDidScroll(CAScrollView* view)
{
    ZJScrollHold::holdAtTop(view);
}

unsigned int ZJMyRedpacketViewController::numberOfSections(CATableView* table)
{
    (void)table;
    return 1;
}

unsigned int ZJMyRedpacketViewController::numberOfRows(CATableView* table, unsigned int section)
{
    (void)table;
    (void)section;
    return static_cast<unsigned int>(m_listData.retList.size());
}

unsigned int ZJMyRedpacketViewController::heightForRow(CATableView* table, unsigned int section, unsigned int row)
{
    (void)table;
    (void)section;
    (void)row;
    return kRowHeight;
}

unsigned int ZJMyRedpacketViewController::headerHeightForSection(CATableView* table, unsigned int section)
{
    (void)table;
    (void)section;
    return kHeaderHeight;
}

CAView* ZJMyRedpacketViewController::headerViewForSection(CATableView* table, const DExtent& viewSize,
                                                          unsigned int section)
{
    (void)table;
    (void)section;
    const int count = tabCount();
    const float width = viewSize.width;
    // Example: a 750 wide header gives three tabs of 250 each in list mode, or two of 375 in the
    // chooser.
    const float tabWidth = width / count;
    // The header is rebuilt whenever the table asks for it; old buttons are dropped so
    // onTabClicked changes only those shown.
    m_vTabButtons.clear();

    CAView* header = CAView::createWithFrame(DRect(0, 88, width, kHeaderHeight));
    header->setColor(ZJPalette::kWhite);
    header->addSubview(CAView::createWithFrameAndColor(DRect(0, kHeaderHeight - 1.0f, width, 1), ZJPalette::kLineGrey));
    for (int i = 0; i < count; ++i)
    {
        CAButton* tab = CAButton::createWithFrame(DRect(tabWidth * i, 0, tabWidth, kHeaderHeight), CAButtonTypeCustom);
        tab->setTitleColorForState(CAControlStateNormal, ZJPalette::kMainText);
        tab->setTitleColorForState(CAControlStateSelected, ZJPalette::kRed);
        tab->setTitleForState(CAControlStateAll, m_nMode != 0 ? kChooseTabTitles[i] : kListTabTitles[i]);
        tab->setTitleFontSize(30);
        tab->addTarget(this, control_selector(ZJMyRedpacketViewController::onTabClicked), CAControlEventTouchUpInside);
        tab->setTag(i + 1);
        header->addSubview(tab);
        if (m_nRedpacketType == i + 1)
        {
            tab->setControlStateSelected();
        }
        else
        {
            tab->setControlStateNormal();
        }
        m_vTabButtons.push_back(tab);
        if (i + 1 < count)
        {
            // A divider at the right edge of every tab but the last, 20 down and 70 high within
            // the 110.
            header->addSubview(CAView::createWithFrameAndColor(DRect(tabWidth * (i + 1) - 1.0f, 20, 1, 70),
                                                               ZJPalette::kLineGrey));
        }
    }
    return header;
}

CATableViewCell* ZJMyRedpacketViewController::cellForRow(CATableView* table, const DExtent& cellSize,
                                                         unsigned int section, unsigned int row)
{
    (void)section;
    // The helper runs initCell only on a cell it creates.
    ZJRedpacketCell* cell = ZJReusableCell::dequeue(table, kCellIdentifier, cellSize, &ZJRedpacketCell::initCell);
    if (cell == nullptr)
    {
        return nullptr;
    }
    if (row < m_listData.retList.size())
    {
        cell->fillCell(m_listData.retList[row]);
    }
    return cell;
}

void ZJMyRedpacketViewController::willDisplayCell(CATableView* table, CATableViewCell* cell, unsigned int section,
                                                  unsigned int row)
{
    (void)table;
    (void)section;
    // List mode leaves rows uncoloured, and rows past the list are not touched.
    if (m_nMode == 0 || cell == nullptr || row >= m_listData.retList.size())
    {
        return;
    }
    // The rows are coloured for the tab they were read for, which is not
    // the chosen one while that tab still loads.
    CAColorRGBA8 colour = kUnusableRow;
    if (m_nListType == 1)
    {
        // Example: with 42 chosen, the packet with id 42 gets kInUseRow and every other row read
        // for tab 1 gets white.
        colour = m_listData.retList[row].id == m_nSelectedRedpacketId ? kInUseRow : ZJPalette::kWhite;
    }
    cell->setBackgroundView(CAView::createWithColor(colour));
}

void ZJMyRedpacketViewController::didSelectRow(CATableView* table, unsigned int section, unsigned int row)
{
    (void)table;
    (void)section;
    // Only a row read for "可使用" is a choice: the rows of the tab left stay
    // until the chosen tab's answer comes.
    if (m_nMode == 0 || m_nListType != 1 || m_nRedpacketType != 1 || row >= m_listData.retList.size())
    {
        return;
    }
    const ZJRedpacketData packet = m_listData.retList[row];
    // Tapping the packet already chosen clears the choice.
    if (packet.id == m_nSelectedRedpacketId)
    {
        m_nSelectedRedpacketId = -1;
        if (m_pDelegate == nullptr)
        {
            m_pTableView->reloadData();
            return;
        }
        // -1 with false and zeros tell the delegate that no packet is chosen.
        m_pDelegate->onRedpacketSelected(-1, false, 0.0f, 0.0f);
    }
    else
    {
        m_nSelectedRedpacketId = packet.id;
        if (m_pDelegate == nullptr)
        {
            m_pTableView->reloadData();
            return;
        }
        if (packet.type == 1)
        {
            // Type 1 hands on the full packagePrice with a factor of 1.
            m_pDelegate->onRedpacketSelected(packet.id, true, packet.packagePrice, 1.0f);
        }
        else
        {
            // Other types hand on packagePrice less usePrice, for example 20 and 5 give 15, with
            // the packet's usePercent.
            m_pDelegate->onRedpacketSelected(packet.id, true, packet.packagePrice - packet.usePrice,
                                             packet.usePercent);
        }
    }
    // Pops the screen only while it is on top, after the delegate has the choice.
    ZJScreenNavigation::popIfTop(this);
}
