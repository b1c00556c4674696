/*
 * Runs the category tab: a table of main categories on the left and a collection grid of the
 * chosen category's branches on the right, both fed from m_categoryData and keyed by
 * m_nSelectedIndex. viewDidLoad builds the views; each appearance hands a load to ZJScreenLoad
 * with onLoadTimer, which sends either the whole-tree GET or the branch POST. The two reply
 * handlers write m_categoryData and reload the views, checking first that the reply still fits the
 * current choice. releaseViews detaches the controller from its views and nulls their pointers,
 * and every later callback tests those pointers. Scanning goes through the tool manager and is
 * handled one scheduler update later.
 */
#include "app/home/ZJCategoryViewController.h"

#include <algorithm>

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAFTFontCache.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAScale9ImageView.h"
#include "CAKit/drawing/CAView.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CAButton.h"
#include "app/common/ZJRequestType.h"
#include "app/common/ZJUtils.h"
#include "app/home/ZJCateCollectionViewCell.h"
#include "app/home/ZJCateTableViewCell.h"
#include "app/home/ZJHomeLinks.h"
#include "app/home/ZJSearchViewController.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJScreenLoad.h"
#include "app/shell/kit/ZJScreenNavigation.h"
#include "app/shell/kit/ZJScreenRequest.h"
#include "app/shell/kit/ZJScrollHold.h"
#include "app/shell/kit/ZJViewDetach.h"
#include "app/shell/platform/ZJAppToolManager.h"
#include "app/shell/kit/ZJLoadFailure.h"
#include "app/shell/kit/ZJReplyStatus.h"
#include "app/shell/widgets/ZJNavigationBar.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "app/shell/widgets/ZJToastView.h"

using namespace CAKit;

namespace
{

const std::string kSearchHint = unicode_to_utf8(L"搜索商品");

const float kBarHeight = ZJNavigationBar::kHeight;
// Width of the left list; the grid starts at this x and takes the rest of the view's width.
const float kListWidth = 170.0f;
const unsigned int kGridSpacing = 20;
// Added under each tile's square picture for its name; heightForRow adds it to the square's side.
const unsigned int kItemTextRoom = 58;
const unsigned int kSectionHeaderHeight = 60;
const int kSectionTitleFontSize = 24;
const float kSectionTitleLeft = 24.0f;

// Reuse identifiers; a dequeued cell is cast to the matching cell class, so each identifier must
// only ever be used for that class.
const char* const kRowId = "zjcategorytableviewcell";
const char* const kTileId = "zjcategorycollectviewcell";

const CAColorRGBA8 kPageColor = {242, 242, 242, 255};
const CAColorRGBA8 kLineColor = {208, 208, 208, 255};
const CAColorRGBA8 kWhite = {255, 255, 255, 255};
const CAColorRGBA8 kBlack = {0, 0, 0, 255};
// Zero alpha: section headers draw nothing of their own behind the title.
const CAColorRGBA8 kClearWhite = {255, 255, 255, 0};
const CAColorRGBA8 kHintColor = {127, 127, 127, 255};
const CAColorRGBA8 kSectionTitleColor = {102, 102, 102, 255};

} // namespace

// m_pointsExchange is bound here to onScanCreditReply, so every credit reply of a scanned code
// comes back to this controller.
ZJCategoryViewController::ZJCategoryViewController()
    : m_pSubCategoryView(nullptr)
    , m_pCategoryTable(nullptr)
    , m_nSelectedIndex(0)
    , m_pProgressHub(nullptr)
    , m_pScanButton(nullptr)
    , m_pSearchBox(nullptr)
    , m_pFailedNote(nullptr)
    , m_pointsExchange(this, commonhttpdata_selector(ZJCategoryViewController::onScanCreditReply))
{
    // Gives the exchange onPointsUnknownClicked as the button callback of its notice.
    ZJHomeLinks::setPointsNotice(m_pointsExchange, this,
                                 alertbutton_selector(ZJCategoryViewController::onPointsUnknownClicked));
}

ZJCategoryViewController::~ZJCategoryViewController()
{
    // Also run here so the views are detached even when viewDidUnload never ran.
    releaseViews();
}

// ---------------------------------------------------------------- view

void ZJCategoryViewController::viewDidLoad()
{
    // All frames below are derived from the view's own size, so viewDidLoad must run after the
    // view has its final frame.
    const DExtent size = getView()->getFrame().size;
    const float w = size.width;
    const float h = size.height;

    // Sits under the navigation bar, kListWidth wide, filling the height left below the bar.
    m_pCategoryTable = CATableView::createWithFrame(DRect(0, kBarHeight, kListWidth, h - kBarHeight));
    m_pCategoryTable->setShowsScrollIndicators(false);
    m_pCategoryTable->setSeparatorColor(kLineColor);
    m_pCategoryTable->setSeparatorHeight(1);
    m_pCategoryTable->setBackgroundColor(kPageColor);
    m_pCategoryTable->setAllowsSelection(true);
    m_pCategoryTable->setAllowsMultipleSelection(false);
    // The controller serves both lists as data source, delegate and scroll delegate; releaseViews
    // clears each of these.
    m_pCategoryTable->setTableViewDataSource(this);
    m_pCategoryTable->setTableViewDelegate(this);
    m_pCategoryTable->setScrollViewDelegate(this);
    getView()->addSubview(m_pCategoryTable);

    // The grid's width (w - kListWidth) is the width heightForRow divides among the tiles.
    m_pSubCategoryView = CACollectionView::createWithFrame(DRect(kListWidth, kBarHeight, w - kListWidth, h - kBarHeight));
    m_pSubCategoryView->setAllowsSelection(true);
    m_pSubCategoryView->setAllowsMultipleSelection(false);
    m_pSubCategoryView->setSectionHeaderPinned(false);
    m_pSubCategoryView->setHorizontalSpacing(kGridSpacing);
    m_pSubCategoryView->setVerticalSpacing(kGridSpacing);
    m_pSubCategoryView->setCollectionViewDataSource(this);
    m_pSubCategoryView->setCollectionViewDelegate(this);
    m_pSubCategoryView->setScrollViewDelegate(this);
    getView()->addSubview(m_pSubCategoryView);
    // Centred over the grid, not the whole view: with w = 750 the x is (750 + 170) / 2 = 460,
    // which is 170 + 580 / 2.
    m_pFailedNote = ZJLoadFailure::addNote(getView(), DPoint((w + kListWidth) / 2, (h + kBarHeight) / 2), this,
                                           control_selector(ZJCategoryViewController::onRetryClicked));

    ZJNavigationBar* bar = new ZJNavigationBar(true);
    bar->init();
    bar->setLeftButtonVisible(false, false);
    getView()->addSubview(bar);
    bar->release();

    // The one hub that every request and reply check of this tab receives.
    m_pProgressHub = ZJProgressHub::create(getView());

    // An 88-wide button at x = w - 98 leaves 10 to the right edge of the bar.
    m_pScanButton = CAButton::createWithFrame(DRect(w - 98, 40, 88, 88), CAButtonTypeCustom);
    m_pScanButton->setBackgroundViewForState(CAControlStateNormal,
                                             CAImageView::createWithImage(CAImage::create("zj/cate_scan_normal.png")));
    m_pScanButton->setBackgroundViewForState(
        CAControlStateHighlighted, CAImageView::createWithImage(CAImage::create("zj/cate_scan_highlight.png")));
    m_pScanButton->addTarget(this, control_selector(ZJCategoryViewController::onScanClicked),
                             CAControlEventTouchUpInside);
    bar->addSubview(m_pScanButton);

    // Spans x 30 to w - 108 (30 + w - 138), ending 10 before the scan button.
    m_pSearchBox = CAButton::createWithFrame(DRect(30, 51, w - 138, 66), CAButtonTypeCustom);
    m_pSearchBox->setBackgroundViewForState(
        CAControlStateAll, CAScale9ImageView::createWithImage(CAImage::create("zj/frame_im_w.png")));
    m_pSearchBox->addTarget(this, control_selector(ZJCategoryViewController::onSearchClicked),
                            CAControlEventTouchUpInside);
    bar->addSubview(m_pSearchBox);

    CAImageView* icon = CAImageView::createWithImage(CAImage::create("zj/search_im.png"));
    icon->setFrame(DRect(10, 15, 36, 36));
    m_pSearchBox->addSubview(icon);

    // Starts at 56, 10 past the icon's right edge (10 + 36), and is w - 194 wide, so it ends at
    // the search box's right edge (56 + w - 194 = w - 138).
    CALabel* hint = CALabel::createWithFrame(DRect(56, 0, w - 194, 66));
    hint->setFontSize(28);
    hint->setColor(kHintColor);
    hint->setTextAlignment(CATextAlignmentLeft);
    hint->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    hint->setText(kSearchHint);
    m_pSearchBox->addSubview(hint);
}

void ZJCategoryViewController::viewDidUnload()
{
    releaseViews();
}

void ZJCategoryViewController::releaseViews()
{
    // Stops a load timer still pending, so onLoadTimer cannot fire for views that are going.
    CAScheduler::unschedule(schedule_selector(ZJCategoryViewController::onLoadTimer), this);
    // The lists may still be moving when the tab goes: nothing of them may
    // reach it afterwards.
    if (m_pCategoryTable != nullptr)
    {
        m_pCategoryTable->setTableViewDataSource(nullptr);
        m_pCategoryTable->setTableViewDelegate(nullptr);
        m_pCategoryTable->setScrollViewDelegate(nullptr);
    }
    if (m_pSubCategoryView != nullptr)
    {
        m_pSubCategoryView->setCollectionViewDataSource(nullptr);
        m_pSubCategoryView->setCollectionViewDelegate(nullptr);
        m_pSubCategoryView->setScrollViewDelegate(nullptr);
    }
    if (m_pScanButton != nullptr)
    {
        // m_pScanButton only being set once viewDidLoad ran, a second releaseViews (destructor
        // after viewDidUnload) skips this.
        ZJViewDetach::dropTargets(getView(), this);
    }
    // Nulled pointers are how onLoadTimer, the replies and setFailedNoteVisible know the views are
    // gone.
    m_pCategoryTable = nullptr;
    m_pSubCategoryView = nullptr;
    m_pProgressHub = nullptr;
    m_pScanButton = nullptr;
    m_pSearchBox = nullptr;
    m_pFailedNote = nullptr;
}

void ZJCategoryViewController::viewDidAppear()
{
    // An exchange answered while the tab was away is read now.
    m_pointsExchange.appear();
    // The chosen category's list, still out from the last showing, keeps
    // the hub up until it answers.
    const bool main = m_nSelectedIndex == 0;
    // The request described here is the same one onLoadTimer sends for the same index (GET with no
    // parameters, or POST with branchParams), so the two must change together.
    ZJScreenLoad::appear(this, schedule_selector(ZJCategoryViewController::onLoadTimer), m_pProgressHub,
                         main ? ZJScreenRequest::get(getRequestUrl(ZJRequestGetMainCategory), CommonHttpParams())
                              : ZJScreenRequest::post(getRequestUrl(ZJRequestGetBranchCategory),
                                                      branchParams(m_nSelectedIndex)));
}

void ZJCategoryViewController::viewDidDisappear()
{
    // Takes the same selector and hub as the appearance, undoing its pending load.
    ZJScreenLoad::cancel(this, schedule_selector(ZJCategoryViewController::onLoadTimer), m_pProgressHub);
}

CommonHttpParams ZJCategoryViewController::branchParams(int index) const
{
    CommonHttpParams params;
    const std::vector<ZJCateBasicData>& mains = m_categoryData.mainGoodsCatList;
    // An index that is negative or past the list (such as any index before the first tree arrives)
    // yields empty parameters, which sendBranchRequest takes as nothing to send.
    if (index >= 0 && index < static_cast<int>(mains.size()))
    {
        // The id as a decimal string; onBranchCategoryReply compares the answered request's catId
        // with this same form.
        params["catId"] = intToString(mains[static_cast<std::size_t>(index)].catId);
    }
    return params;
}

// ---------------------------------------------------------------- loading

void ZJCategoryViewController::onLoadTimer(float dt)
{
    (void)dt;
    // Unschedules itself first, so each scheduling sends at most once.
    CAScheduler::unschedule(schedule_selector(ZJCategoryViewController::onLoadTimer), this);
    // A null hub means the views were released; nothing is sent.
    if (m_pProgressHub == nullptr)
    {
        return;
    }
    // Refused, the same request of this tab is on its way, and its answer
    // comes here.
    if (m_nSelectedIndex == 0)
    {
        ZJScreenRequest::sendGet(m_pProgressHub, getRequestUrl(ZJRequestGetMainCategory), CommonHttpParams(), this,
                                 commonhttpdata_selector(ZJCategoryViewController::onMainCategoryReply));
    }
    else
    {
        sendBranchRequest(m_nSelectedIndex);
    }
}

void ZJCategoryViewController::sendBranchRequest(int index)
{
    const CommonHttpParams params = branchParams(index);
    // No such main category: no request and the hub is not touched.
    if (params.empty())
    {
        return;
    }
    ZJScreenRequest::send(m_pProgressHub, getRequestUrl(ZJRequestGetBranchCategory), params, this,
                          commonhttpdata_selector(ZJCategoryViewController::onBranchCategoryReply));
}

void ZJCategoryViewController::onMainCategoryReply(int* status, const char* body)
{
    // A missing body or bad status leaves the data as it was and only decides whether the failure
    // note shows.
    if (!ZJReplyStatus::hasBody(status, body, getView(), m_pProgressHub))
    {
        showLoadFailure();
        return;
    }
    ZJAllCategoryData reply;
    parseAllCategoryData(body, &reply);
    // "y" is the only errorCode taken as success; anything else shows the server's refusal text
    // and keeps the old data.
    if (reply.errorCode != "y")
    {
        ZJToastView::show(getView(), ZJLoadFailure::refusalText(reply));
        showLoadFailure();
        return;
    }
    // A choice past the end of the new list goes back to the first; e.g. index 5 with a four-entry
    // reply becomes 0 and takes the whole tree.
    if (m_nSelectedIndex >= static_cast<int>(reply.mainGoodsCatList.size()))
    {
        m_nSelectedIndex = 0;
    }
    if (m_nSelectedIndex == 0)
    {
        setFailedNoteVisible(false);
        // The whole reply replaces the data, then the tree's branches are cut down to those of the
        // chosen category before the grid reads them.
        m_categoryData = reply;
        // The tree holds the branches of every main category one after
        // another: the grid shows those of the chosen one, as its branch
        // reply would.
        keepBranchesOfSelected();
        if (m_pSubCategoryView != nullptr)
        {
            m_pSubCategoryView->reloadData();
        }
    }
    else
    {
        // Its branches belong to the first main category, not to the one
        // chosen since: only the list is renewed.
        static_cast<ZJDataStructure&>(m_categoryData) = reply;
        m_categoryData.mainGoodsCatList = reply.mainGoodsCatList;
    }
    if (m_pCategoryTable != nullptr)
    {
        // Reloading redraws every visible row through willDisplayCell, so the mark follows a reset
        // m_nSelectedIndex.
        m_pCategoryTable->reloadData();
    }
}

void ZJCategoryViewController::onBranchCategoryReply(int* status, const char* body)
{
    // Branches of a main category that is no longer the chosen one are not
    // shown under the chosen one's mark.
    const CommonHttpRequestInfo* answered = ZJScreenRequest::answeredRequest();
    const std::vector<ZJCateBasicData>& mains = m_categoryData.mainGoodsCatList;
    // The reply counts only when the answered request's catId equals the chosen category's id:
    // choosing index 2 then 3 drops the reply for index 2.
    const bool current = answered != nullptr && m_nSelectedIndex >= 0 &&
                         m_nSelectedIndex < static_cast<int>(mains.size()) && answered->params.count("catId") > 0 &&
                         answered->params.at("catId") ==
                             intToString(mains[static_cast<std::size_t>(m_nSelectedIndex)].catId);
    if (!current)
    {
        if (m_pProgressHub != nullptr)
        {
            // A dropped reply still ends its wait, so the hub is hidden here.
            m_pProgressHub->hide();
        }
        return;
    }
    if (!ZJReplyStatus::hasBody(status, body, getView(), m_pProgressHub))
    {
        showLoadFailure();
        return;
    }
    ZJCategoryListData reply;
    parseCategoryListData(body, &reply);
    if (reply.errorCode != "y")
    {
        ZJToastView::show(getView(), ZJLoadFailure::refusalText(reply));
        showLoadFailure();
        return;
    }
    setFailedNoteVisible(false);
    // Only the branches are replaced; the main list from the tree reply stays.
    m_categoryData.sonList = reply;
    if (m_pSubCategoryView != nullptr)
    {
        m_pSubCategoryView->reloadData();
    }
}

void ZJCategoryViewController::keepBranchesOfSelected()
{
    // Where the tree nested a branch says whose it is: its parentId may be
    // missing (read as 0). No branch is nested under a choice past the list.
    std::vector<ZJLeafCategoryList>& branches = m_categoryData.sonList.branchCategoryList;
    const int chosen = m_nSelectedIndex;
    // Erase-remove on mainIndex: with branches whose mainIndex is 0, 0, 1, 2 and chosen 0, the
    // first two stay in their order.
    branches.erase(std::remove_if(branches.begin(), branches.end(),
                                  [chosen](const ZJLeafCategoryList& branch) { return branch.mainIndex != chosen; }),
                   branches.end());
}

void ZJCategoryViewController::showLoadFailure()
{
    // Branches shown stay (also under a new mark); an empty grid says the
    // load failed instead of staying blank.
    setFailedNoteVisible(m_categoryData.sonList.branchCategoryList.empty());
}

// After releaseViews the note is null and this does nothing.
void ZJCategoryViewController::setFailedNoteVisible(bool visible)
{
    if (m_pFailedNote != nullptr)
    {
        m_pFailedNote->setVisible(visible);
    }
}

void ZJCategoryViewController::onRetryClicked(CAControl* control, DPoint point)
{
    (void)control;
    (void)point;
    // Calls the timer callback straight away, so the retry sends at once instead of after a delay.
    onLoadTimer(0.0f);
}

// ---------------------------------------------------------------- main categories

unsigned int ZJCategoryViewController::numberOfRows(CATableView* table, unsigned int section)
{
    (void)table;
    (void)section;
    // Zero until the first tree reply, so the list starts empty.
    return static_cast<unsigned int>(m_categoryData.mainGoodsCatList.size());
}

unsigned int ZJCategoryViewController::heightForRow(CATableView* table, unsigned int section, unsigned int row)
{
    (void)table;
    (void)section;
    (void)row;
    return kRowHeight;
}

CATableViewCell* ZJCategoryViewController::cellForRow(CATableView* table, const DExtent& cellSize,
                                                      unsigned int section, unsigned int row)
{
    (void)section;
    // Only a freshly created cell gets its frame and initCell, since initCell builds the subviews
    // once; a reused cell only gets a new name.
    ZJCateTableViewCell* cell = dynamic_cast<ZJCateTableViewCell*>(table->dequeueReusableCellWithIdentifier(kRowId));
    if (cell == nullptr)
    {
        cell = ZJCateTableViewCell::create(kRowId);
        if (cell == nullptr)
        {
            return nullptr;
        }
        cell->setFrame(DRect(0, 0, cellSize.width, cellSize.height));
        cell->initCell();
    }
    const std::vector<ZJCateBasicData>& mains = m_categoryData.mainGoodsCatList;
    // A row past the list shows an empty name instead of reading out of range.
    cell->fillCell(row < mains.size() ? mains[row].catName : std::string());
    return cell;
}

void ZJCategoryViewController::willDisplayCell(CATableView* table, CATableViewCell* cell, unsigned int section,
                                               unsigned int row)
{
    (void)table;
    (void)section;
    ZJCateTableViewCell* rowCell = dynamic_cast<ZJCateTableViewCell*>(cell);
    if (rowCell == nullptr)
    {
        return;
    }
    // The cell's own look methods do nothing, so the chosen row's white background, red name and
    // hidden line are set here on every display.
    const bool chosen = static_cast<int>(row) == m_nSelectedIndex;
    rowCell->setBackgroundView(CAView::createWithColor(chosen ? kWhite : kPageColor));
    if (rowCell->getTitleLabel() != nullptr)
    {
        rowCell->getTitleLabel()->setColor(chosen ? ZJPalette::kRed : kBlack);
    }
    if (rowCell->getRightLine() != nullptr)
    {
        rowCell->getRightLine()->setVisible(!chosen);
    }
}

void ZJCategoryViewController::didSelectRow(CATableView* table, unsigned int section, unsigned int row)
{
    (void)table;
    (void)section;
    const int index = static_cast<int>(row);
    // Tapping the chosen row or a row past the list sends nothing.
    if (index == m_nSelectedIndex || index >= static_cast<int>(m_categoryData.mainGoodsCatList.size()))
    {
        return;
    }
    m_nSelectedIndex = index;
    if (m_pSubCategoryView != nullptr)
    {
        // The grid goes back to its top at once; the old branches stay in it until the new ones
        // arrive.
        m_pSubCategoryView->setContentOffset(DPoint(0, 0), false);
    }
    if (m_pCategoryTable != nullptr)
    {
        m_pCategoryTable->reloadData();
    }
    // Refused, a copy of a pending request: that one answers.
    sendBranchRequest(index);
}

// ---------------------------------------------------------------- branches

const ZJLeafCategoryList* ZJCategoryViewController::branchAt(unsigned int section) const
{
    const std::vector<ZJLeafCategoryList>& branches = m_categoryData.sonList.branchCategoryList;
    // Bounds-checked: a section past the branches gives null, which every caller treats as empty.
    return section < branches.size() ? &branches[section] : nullptr;
}

unsigned int ZJCategoryViewController::numberOfSections(CACollectionView* collection)
{
    (void)collection;
    return static_cast<unsigned int>(m_categoryData.sonList.branchCategoryList.size());
}

unsigned int ZJCategoryViewController::numberOfRows(CACollectionView* collection, unsigned int section)
{
    (void)collection;
    const ZJLeafCategoryList* branch = branchAt(section);
    if (branch == nullptr)
    {
        return 0;
    }
    // Rows are the leaves divided by three, rounded up: 7 leaves give (7 + 2) / 3 = 3 rows.
    return static_cast<unsigned int>((branch->sonList.size() + kItemsPerRow - 1) / kItemsPerRow);
}

unsigned int ZJCategoryViewController::numberOfItemsInRow(CACollectionView* collection, unsigned int section,
                                                          unsigned int row)
{
    (void)collection;
    (void)section;
    (void)row;
    // Every row reports three slots, including a short last row; cellForItem hides the slots past
    // the last leaf.
    return kItemsPerRow;
}

unsigned int ZJCategoryViewController::heightForRow(CACollectionView* collection, unsigned int section,
                                                    unsigned int row)
{
    (void)section;
    (void)row;
    // The item's width (a square picture) and room for its name.
    const float width = collection != nullptr ? collection->getFrame().size.width : 0.0f;
    // Four gaps around three tiles: a 580-wide grid gives (580 - 80) / 3 = 166.67, cut to 166,
    // plus 58 gives a row height of 224.
    const float item = (width - static_cast<float>((kItemsPerRow + 1) * kGridSpacing)) / kItemsPerRow;
    return static_cast<unsigned int>(item > 0.0f ? item : 0.0f) + kItemTextRoom;
}

unsigned int ZJCategoryViewController::headerHeightForSection(CACollectionView* collection, unsigned int section)
{
    (void)collection;
    (void)section;
    return kSectionHeaderHeight;
}

CAView* ZJCategoryViewController::headerViewForSection(CACollectionView* collection, const DExtent& viewSize,
                                                       unsigned int section)
{
    (void)collection;
    const ZJLeafCategoryList* branch = branchAt(section);
    CAView* header = CAView::createWithFrame(DRect(0, 0, viewSize.width, kSectionHeaderHeight));
    header->setColor(kClearWhite);
    if (branch == nullptr)
    {
        return header;
    }
    // The title is as wide as its measured text plus one, starting at kSectionTitleLeft and
    // sitting at the header's bottom.
    const float tw = static_cast<float>(
        CAFTFontCache::getInstance()->getStringWidth("", kSectionTitleFontSize, branch->catName, false, false) + 1);
    CALabel* title = CALabel::createWithFrame(DRect(kSectionTitleLeft, 0, tw, kSectionHeaderHeight));
    title->setFontSize(kSectionTitleFontSize);
    title->setColor(kSectionTitleColor);
    title->setTextAlignment(CATextAlignmentCenter);
    title->setVerticalTextAlignment(CAVerticalTextAlignmentBottom);
    title->setText(branch->catName);
    header->addSubview(title);
    return header;
}

CACollectionViewCell* ZJCategoryViewController::cellForItem(CACollectionView* collection, const DExtent& cellSize,
                                                            unsigned int section, unsigned int row,
                                                            unsigned int item)
{
    ZJCateCollectionViewCell* cell =
        dynamic_cast<ZJCateCollectionViewCell*>(collection->dequeueReusableCellWithIdentifier(kTileId));
    if (cell == nullptr)
    {
        cell = ZJCateCollectionViewCell::create(kTileId);
        if (cell == nullptr)
        {
            return nullptr;
        }
        // Built once for the tile width of this first use; reused tiles are only refilled.
        cell->initCell(cellSize.width);
    }
    const ZJLeafCategoryList* branch = branchAt(section);
    // Slots are numbered row by row: row 2, item 1 is leaf 2 * 3 + 1 = 7.
    const std::size_t leaf = static_cast<std::size_t>(row) * kItemsPerRow + item;
    if (branch == nullptr || leaf >= branch->sonList.size())
    {
        // A slot past the last leaf: neither seen nor tapped.
        cell->setVisible(false);
        return cell;
    }
    cell->setVisible(true);
    cell->fillCell(branch->sonList[leaf], cellSize.width);
    return cell;
}

void ZJCategoryViewController::didSelectItem(CACollectionView* collection, unsigned int section, unsigned int row,
                                             unsigned int item)
{
    (void)collection;
    const ZJLeafCategoryList* branch = branchAt(section);
    const std::size_t leaf = static_cast<std::size_t>(row) * kItemsPerRow + item;
    // An item index of three or more, or a hidden slot past the last leaf, opens nothing.
    if (branch == nullptr || item >= kItemsPerRow || leaf >= branch->sonList.size())
    {
        return;
    }
    ZJSearchViewController* search = new ZJSearchViewController();
    // The leaf's id becomes the search word with search type 1; the search box opens the same
    // screen with neither set.
    search->setSearchWord(intToString(branch->sonList[leaf].catId));
    search->setSearchType(1);
    ZJScreenNavigation::pushScreen(search);
}

// ---------------------------------------------------------------- scrolling

void ZJCategoryViewController::scrollViewDidScroll(CAScrollView* view)
{
    // Only this tab's two lists are held; any other scroll view is ignored.
    if (view == nullptr || (view != m_pCategoryTable && view != m_pSubCategoryView))
    {
        return;
    }
    ZJScrollHold::holdAtTop(view);
}

// ---------------------------------------------------------------- top bar

void ZJCategoryViewController::onSearchClicked(CAControl* control, DPoint point)
{
    (void)control;
    (void)point;
    ZJScreenNavigation::pushScreen(new ZJSearchViewController());
}

void ZJCategoryViewController::onScanClicked(CAControl* control, DPoint point)
{
    (void)control;
    (void)point;
    ZJAppToolManager* tools = ZJAppToolManager::getInstance();
    // The controller is made the scanner's delegate right after the scanner opens, so onScanResult
    // receives its text.
    tools->openBarCodeScanner();
    tools->setBarCodeDelegate(this);
}

void ZJCategoryViewController::onScanResult(std::string text)
{
    // The text is kept and acted on from the scheduler instead of inside the scanner's callback.
    m_sScanText = text;
    CAScheduler::schedule(schedule_selector(ZJCategoryViewController::handleScanResult), this, 0.0f, 0, 0.0f,
                          false);
}

void ZJCategoryViewController::handleScanResult(float dt)
{
    (void)dt;
    // Unschedules itself, so one scan is handled once.
    CAScheduler::unschedule(schedule_selector(ZJCategoryViewController::handleScanResult), this);
    ZJHomeLinks::handleScannedText(m_sScanText, m_pointsExchange);
}

void ZJCategoryViewController::onScanCreditReply(int* status, const char* body)
{
    // Passes the status value itself, not the pointer, together with the reply body.
    ZJHomeLinks::handleCreditReply(this, m_pointsExchange, *status, body);
}

void ZJCategoryViewController::onPointsUnknownClicked(int index)
{
    (void)index;
    // The notice's button index is not looked at; any button opens the points page.
    ZJHomeLinks::openPointsPage();
}
