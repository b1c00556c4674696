/*
 * Shows the signed-in member's shopping cart and lets them mark lines, change counts, delete lines
 * and go to checkout. viewDidLoad builds a login prompt, an empty-cart page, the list of lines, a
 * bottom bar with totals and a top bar with a delete button, and refreshCartView picks which of
 * them show from the lines held, the member and m_eLoadState. Loads and changes both pass through
 * m_freshness: each change first asks mayChange, handing it a lambda that repeats the same call
 * with the same ids, and sendChange keeps the pending Change in m_change. The reply handlers get
 * that Change back through readChangeReply, apply it to the lines found again by goods and product
 * id, and copy the totals the server returned. Each row's buttons carry the row index as decimal
 * text, read back with ZJRowTag against the current number of lines.
 */
#include "app/cart/ZJShoppingCartViewController.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAScale9ImageView.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CAAlertView.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CAPullToRefreshView.h"
#include "CAKit/widgets/CATabBarController.h"
#include "app/account/ZJLoginViewController.h"
#include "app/cart/ZJChangeGoodsCountView.h"
#include "app/cart/ZJFillOrderViewController.h"
#include "app/cart/ZJGoodsInShopCartCell.h"
#include "app/cart/ZJRowTag.h"
#include "app/common/ZJRequestType.h"
#include "app/common/ZJUtils.h"
#include "app/goods/ZJGoodsDetailViewController.h"
#include "app/model/ZJMemberData.h"
#include "app/model/ZJMoney.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJPullRefresh.h"
#include "app/shell/kit/ZJScreenLoad.h"
#include "app/shell/kit/ZJScreenNavigation.h"
#include "app/shell/kit/ZJScreenRequest.h"
#include "app/shell/kit/ZJTextMetrics.h"
#include "app/shell/kit/ZJLoadFailure.h"
#include "app/shell/kit/ZJReplyStatus.h"
#include "app/shell/widgets/ZJAlertPopup.h"
#include "app/shell/widgets/ZJNavigationBar.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "app/shell/widgets/ZJToastView.h"

using namespace CAKit;

// Upper bound for one line's count: stepCount and setCount refuse any count above the smaller of
// this and the line's store, and the count dialog is opened with it.
const int ZJShoppingCartViewController::kMaxCount = 200;

namespace {

// Reuse key for the goods cells: cellForRow dequeues with it and creates new cells with it, so
// both must use the same string.
const char* const kCellIdentifier = "goodscellincart";
const unsigned int kRowHeight = 250;
// The top bar covers this much of the screen; the login prompt below it is
// this high.
const float kNotLoginHeight = 120.0f;
// White with alpha 0, so fully transparent; used for the empty-cart holder and the list footer.
const CAColorRGBA8 kClear = {255, 255, 255, 0};
const CAColorRGBA8 kEmptyText = {125, 125, 125, 255};
// Black with alpha 210 of 255: the bottom bar is mostly opaque, and the list, which runs down to
// the screen's bottom, shows faintly through it.
const CAColorRGBA8 kBar = {0, 0, 0, 210};
const CAColorRGBA8 kDeleteTitle = {154, 154, 154, 255};

// Converts a wide literal to UTF-8 on the first call and keeps it in slot; later calls return the
// cached text. If the conversion gave an empty string, the next call converts again.
const std::string& text(const wchar_t* literal, std::string& slot)
{
    if (slot.empty())
    {
        slot = unicode_to_utf8(literal);
    }
    return slot;
}

// Each text gets its own function holding a function-local static, so conversion happens on first
// use rather than at static initialisation, and the returned reference stays valid for the
// program's life.
#define ZJ_TEXT(name, literal)                 \
    const std::string& name()                  \
    {                                          \
        static std::string s_text;             \
        return text(literal, s_text);          \
    }

ZJ_TEXT(kTitle, L"购物车")
ZJ_TEXT(kLogin, L"登录")
ZJ_TEXT(kEmptyCart, L"购物车还是空的")
ZJ_TEXT(kGoShopping, L"去逛一逛")
ZJ_TEXT(kDelete, L"删除")
ZJ_TEXT(kCheckout, L"去结算")
ZJ_TEXT(kSelectAll, L"全选")
ZJ_TEXT(kNotLogin, L"您还未登录!")
ZJ_TEXT(kTotalPrefix, L"合计:")
ZJ_TEXT(kFreight, L"(不含运费)")
ZJ_TEXT(kNoStock, L"库存不足")
ZJ_TEXT(kNothingMarked, L"未选中任何商品!")
ZJ_TEXT(kInvalidMarked, L"有失效商品被选!")
ZJ_TEXT(kLineGone, L"商品已不在购物车中")
ZJ_TEXT(kAskDelete, L"是否删除商品?")
ZJ_TEXT(kAskEmpty, L"是否清空购物车?")
ZJ_TEXT(kPrompt, L"提示")

#undef ZJ_TEXT

bool isBuyable(const ZJProductInShopCartData& line)
{
    // Only an isValid of exactly 1 counts as buyable; every other value marks a line that is never
    // sent in a count or mark request and cannot be checked out.
    return line.isValid == 1;
}

// "productId-count" entries joined by ",".
std::string joinEntries(const std::vector<std::pair<int, int>>& entries)
{
    // Builds the productIdAndCount parameter: for example {(12, 3), (40, 1)} gives "12-3,40-1"; no
    // entries give an empty string.
    std::string joined;
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        if (i != 0)
        {
            joined += ",";
        }
        joined += intToString(entries[i].first) + "-" + intToString(entries[i].second);
    }
    return joined;
}

CAImageView* imageView(const char* path)
{
    return CAImageView::createWithImage(CAImage::create(path));
}

} // namespace

// m_bAllSelected starts true to match the select-all button, which viewDidLoad puts in its
// selected state. m_freshness is tied to this controller and to loadCart as the call it schedules
// for cart loads.
ZJShoppingCartViewController::ZJShoppingCartViewController()
    : m_pHub(nullptr)
    , m_pTableView(nullptr)
    , m_bAllSelected(true)
    , m_pDeleteButton(nullptr)
    , m_pBottomView(nullptr)
    , m_pSelectAllButton(nullptr)
    , m_pEmptyScrollView(nullptr)
    , m_pTotalLabel(nullptr)
    , m_pFreightLabel(nullptr)
    , m_pNotLoginView(nullptr)
    , m_bDeleteEmpties(false)
    , m_pEmptyView(nullptr)
    , m_freshness(ZJRecordKind::CartLines, this, schedule_selector(ZJShoppingCartViewController::loadCart))
    , m_pCountDialog(nullptr)
    , m_nDialogGoodsId(0)
    , m_nDialogProductId(0)
    , m_pFailedNote(nullptr)
    , m_eLoadState(LoadStateUnread)
{
}

// Order: alerts stop targeting this controller first, then the count dialog loses its delegate and
// its reference, then the table stops calling back into this object.
ZJShoppingCartViewController::~ZJShoppingCartViewController()
{
    CAAlertView::clearTarget(this);
    closeCountDialog();
    releaseViews();
}

// Only the table's data source and two delegates are cut, so it cannot call into this controller
// any more; the other pointers are forgotten without a release. Nulling m_pTableView and
// m_pTotalLabel makes refreshCartView and updateTotalLabels return early afterwards.
void ZJShoppingCartViewController::releaseViews()
{
    if (m_pTableView != nullptr)
    {
        m_pTableView->setTableViewDataSource(nullptr);
        m_pTableView->setTableViewDelegate(nullptr);
        m_pTableView->setScrollViewDelegate(nullptr);
    }
    m_pHub = nullptr;
    m_pTableView = nullptr;
    m_pDeleteButton = nullptr;
    m_pBottomView = nullptr;
    m_pSelectAllButton = nullptr;
    m_pEmptyScrollView = nullptr;
    m_pTotalLabel = nullptr;
    m_pFreightLabel = nullptr;
    m_pNotLoginView = nullptr;
    m_pEmptyView = nullptr;
    m_pFailedNote = nullptr;
}

void ZJShoppingCartViewController::closeCountDialog()
{
    // The member is cleared before the delegate is cut and the reference dropped, so any finish
    // call that still arrives fails the view == m_pCountDialog test in onChangeGoodsCountFinish
    // and is ignored.
    if (m_pCountDialog != nullptr)
    {
        ZJChangeGoodsCountView* dialog = m_pCountDialog;
        m_pCountDialog = nullptr;
        dialog->setDelegate(nullptr);
        dialog->release();
    }
}

// ------------------------------------------------------------------ views

void ZJShoppingCartViewController::viewDidLoad()
{
    // All layout numbers are in view points from this frame; subviews are added bottom to top, so
    // later ones draw over earlier ones.
    CAView* view = getView();
    const DExtent size = view->getFrame().size;
    const float W = size.width;
    const float H = size.height;

    m_pHub = ZJProgressHub::create(view);

    // The login prompt.
    m_pNotLoginView = CAView::createWithFrame(DRect(0, ZJNavigationBar::kHeight, W, kNotLoginHeight));
    view->addSubview(m_pNotLoginView);
    // The button is 53 high at y 33.5, which centres it in the 120-high prompt: (120 - 53) / 2 =
    // 33.5.
    CAButton* login = CAButton::createWithFrame(DRect(22, 33.5f, 132, 53), CAButtonTypeRoundedRect);
    login->setBackgroundViewForState(CAControlStateNormal, CAView::createWithColor(ZJPalette::kActionRed));
    login->setBackgroundViewForState(CAControlStateHighlighted, CAView::createWithColor(ZJPalette::kPressedGrey));
    login->addTarget(this, control_selector(ZJShoppingCartViewController::onLoginButtonClicked),
                     CAControlEventTouchUpInside);
    m_pNotLoginView->addSubview(login);
    {
        const float w = ZJTextMetrics::width(kLogin(), 30);
        const float h = ZJTextMetrics::height(kLogin(), 30, w);
        // Centred at (66, 26.5), half of the button's 132 by 53, so the label sits in the middle
        // of the button.
        CALabel* label = CALabel::createWithCenter(DRect(66, 26.5f, w, h));
        label->setText(kLogin());
        label->setFontSize(30);
        label->setColor(ZJPalette::kWhite);
        label->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
        login->addSubview(label);
    }
    {
        // The message takes the width right of x 222; its centre is 222 + w / 2 horizontally and
        // 60, half the prompt's height, vertically.
        const float w = W - 222;
        const float h = ZJTextMetrics::height(kNotLogin(), 28, w);
        CALabel* label = CALabel::createWithCenter(DRect(w / 2 + 222, 60, w, h));
        label->setText(kNotLogin());
        label->setColor(ZJPalette::kMainText);
        label->setFontSize(28);
        label->setTextAlignment(CATextAlignmentLeft);
        label->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
        m_pNotLoginView->addSubview(label);
    }

    // The empty cart.
    const float barHeight = ZJNavigationBar::kHeight;
    // Fills the screen below the top bar and stays hidden until showEmptyView resizes and shows
    // it.
    m_pEmptyScrollView = CAScrollView::createWithFrame(DRect(0, barHeight, W, H - barHeight));
    m_pEmptyScrollView->setBounceHorizontal(false);
    m_pEmptyScrollView->setBounceVertical(false);
    m_pEmptyScrollView->setShowsScrollIndicators(false);
    m_pEmptyScrollView->setBackgroundColor(ZJPalette::kPageGrey);
    m_pEmptyScrollView->setVisible(false);
    view->addSubview(m_pEmptyScrollView);
    {
        const float sw = W;
        const float sh = H - barHeight;
        // A 222-high group centred in the page: picture from 0 to 92, text starting 10 below it at
        // 102, and a 74-high button centred at 185, so it spans 148 to 222 and ends exactly at the
        // group's bottom.
        m_pEmptyView = CAView::createWithCenter(DRect(sw / 2, sh / 2, sw, 222));
        m_pEmptyView->setColor(kClear);
        m_pEmptyScrollView->addSubview(m_pEmptyView);

        CAScale9ImageView* picture = CAScale9ImageView::createWithImage(CAImage::create("zj/shopcart_null_cart_im.png"));
        picture->setCenter(DRect(sw / 2, 46, 128, 92));
        m_pEmptyView->addSubview(picture);

        const float tw = ZJTextMetrics::width(kEmptyCart(), 26);
        const float th = ZJTextMetrics::height(kEmptyCart(), 26, tw);
        CALabel* label = CALabel::createWithCenter(DRect(sw / 2, 92 + 10 + th / 2, tw, th));
        label->setText(kEmptyCart());
        label->setFontSize(26);
        label->setColor(kEmptyText);
        label->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
        m_pEmptyView->addSubview(label);

        // The button is as wide as the empty-cart text above it.
        CAButton* shopping = CAButton::createWithCenter(DRect(sw / 2, 185, tw, 74), CAButtonTypeRoundedRect);
        shopping->setBackgroundViewForState(CAControlStateNormal, CAView::createWithColor(ZJPalette::kActionRed));
        shopping->setBackgroundViewForState(CAControlStateHighlighted,
                                            CAView::createWithColor(ZJPalette::kPressedGrey));
        shopping->setTitleForState(CAControlStateAll, kGoShopping());
        shopping->setTitleColorForState(CAControlStateAll, ZJPalette::kWhite);
        shopping->addTarget(this, control_selector(ZJShoppingCartViewController::onGoShoppingButtonClicked),
                            CAControlEventTouchUpInside);
        m_pEmptyView->addSubview(shopping);
    }

    // The list.
    m_pTableView = CATableView::createWithFrame(DRect(0, barHeight, W, H - barHeight));
    m_pTableView->setTableViewDataSource(this);
    m_pTableView->setTableViewDelegate(this);
    m_pTableView->setScrollViewDelegate(this);
    m_pTableView->setPullHeaderView(CAPullToRefreshView::create(CAPullToRefreshView::Header));
    m_pTableView->setAllowsSelection(true);
    m_pTableView->setShowsScrollIndicators(false);
    m_pTableView->setSeparatorHeight(1);
    m_pTableView->setSeparatorColor(ZJPalette::kLineGrey);
    m_pTableView->setSectionHeaderPinned(false);
    m_pTableView->setSectionFooterPinned(false);
    m_pTableView->setBackgroundColor(ZJPalette::kPageGrey);
    m_pTableView->setVisible(false);
    view->addSubview(m_pTableView);
    // The load-failure note sits in the middle of the area under the top bar; its retry calls
    // loadCart through onRetryClicked. refreshCartView hides it and showUnreadCart shows it again
    // only after a failed load.
    m_pFailedNote = ZJLoadFailure::addNote(view, DPoint(W / 2, barHeight + (H - barHeight) / 2), this,
                                           control_selector(ZJShoppingCartViewController::onRetryClicked));

    // The bottom bar.
    m_pBottomView = CAView::createWithFrame(DRect(0, H - 98, W, 98));
    // The bar is the screen's last 98 points; it stays hidden until showCartList.
    m_pBottomView->setColor(kBar);
    m_pBottomView->setVisible(false);
    view->addSubview(m_pBottomView);
    {
        // 200 wide at the right edge and 97 high, leaving the bar's last point for the white line
        // added at y 97.
        CAButton* checkout = CAButton::createWithFrame(DRect(W - 200, 0, 200, 97), CAButtonTypeCustom);
        checkout->setBackgroundViewForState(CAControlStateNormal, CAView::createWithColor(ZJPalette::kActionRed));
        checkout->setBackgroundViewForState(CAControlStateHighlighted,
                                            CAView::createWithColor(ZJPalette::kPressedGrey));
        checkout->setTitleForState(CAControlStateAll, kCheckout());
        checkout->setTitleColorForState(CAControlStateAll, ZJPalette::kWhite);
        checkout->setTitleFontSize(34);
        checkout->addTarget(this, control_selector(ZJShoppingCartViewController::onCheckoutButtonClicked),
                            CAControlEventTouchUpInside);
        m_pBottomView->addSubview(checkout);

        // 46 square at y 25.5, which centres it in the 97-high bar: (97 - 46) / 2 = 25.5. It
        // starts selected, in step with m_bAllSelected.
        m_pSelectAllButton = CAButton::createWithFrame(DRect(10, 25.5f, 46, 46), CAButtonTypeCustom);
        m_pSelectAllButton->setBackgroundViewForState(CAControlStateNormal, imageView("zj/shopcart_unselected_im.png"));
        m_pSelectAllButton->setBackgroundViewForState(CAControlStateSelected, imageView("zj/shopcart_selected_im.png"));
        m_pSelectAllButton->setControlState(CAControlStateSelected);
        m_pSelectAllButton->addTarget(this, control_selector(ZJShoppingCartViewController::onSelectAllButtonClicked),
                                      CAControlEventTouchUpInside);
        m_pBottomView->addSubview(m_pSelectAllButton);

        const float w = ZJTextMetrics::width(kSelectAll(), 28);
        // The select-all text starts at x 66, ten after the button ends at 56, and fills the bar's
        // height so it centres vertically.
        CALabel* all = CALabel::createWithCenter(DRect(66 + w / 2, 48.5f, w, 97));
        all->setText(kSelectAll());
        all->setFontSize(28);
        all->setColor(ZJPalette::kWhite);
        all->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
        m_pBottomView->addSubview(all);

        // Both price labels start 20 after the select-all text ends (66 + w + 20) and have no size
        // until updateTotalLabels fits them to their text.
        m_pTotalLabel = CALabel::createWithFrame(DRect(86 + w, 5, 0, 0));
        m_pTotalLabel->setFontSize(30);
        m_pTotalLabel->setColor(ZJPalette::kWhite);
        m_pTotalLabel->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
        m_pBottomView->addSubview(m_pTotalLabel);

        m_pFreightLabel = CALabel::createWithFrame(DRect(86 + w, 0, 0, 0));
        m_pFreightLabel->setFontSize(20);
        m_pFreightLabel->setColor(ZJPalette::kWhite);
        m_pFreightLabel->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
        m_pBottomView->addSubview(m_pFreightLabel);

        m_pBottomView->addSubview(CAView::createWithFrameAndColor(DRect(0, 97, W, 1), ZJPalette::kWhite));
    }

    // The top bar, last: it covers the screen down to its height.
    ZJNavigationBar* bar = new ZJNavigationBar(true);
    bar->init();
    bar->setTitle(kTitle());
    bar->setLeftButtonVisible(false, true);
    view->addSubview(bar);
    bar->release();

    const float barWidth = bar->getFrame().size.width;
    // An 88-square button at the top bar's right edge; refreshCartView shows it only when there
    // are lines.
    m_pDeleteButton = CAButton::createWithFrame(DRect(barWidth - 88, 40, 88, 88), CAButtonTypeCustom);
    m_pDeleteButton->setTitleForState(CAControlStateAll, kDelete());
    m_pDeleteButton->setTitleColorForState(CAControlStateAll, kDeleteTitle);
    m_pDeleteButton->setTitleFontSize(30);
    m_pDeleteButton->addTarget(this, control_selector(ZJShoppingCartViewController::onDeleteButtonClicked),
                               CAControlEventTouchUpInside);
    bar->addSubview(m_pDeleteButton);
}

void ZJShoppingCartViewController::viewDidUnload()
{
    // A load still scheduled would otherwise run against a controller whose views are gone.
    CAScheduler::unschedule(schedule_selector(ZJShoppingCartViewController::loadCart), this);
    closeCountDialog();
    releaseViews();
}

// Three looks: a signed-in member with no lines whose cart has not been read (or failed) gets the
// empty list that can be pulled; no lines otherwise gives the empty-cart page; any line gives the
// list and bottom bar. For example, right after sign-in, with state Unread, an empty line list
// shows the pullable list, not the empty page.
void ZJShoppingCartViewController::refreshCartView()
{
    if (m_pTableView == nullptr)
    {
        return;
    }
    m_pFailedNote->setVisible(false);
    if (m_shopCartData.cartGoodsList.empty() && !g_memberData.memberId.empty() && m_eLoadState != LoadStateRead)
    {
        // Only a cart read from the server may be called empty.
        showUnreadCart();
        m_pDeleteButton->setVisible(false);
    }
    else if (m_shopCartData.cartGoodsList.empty())
    {
        showEmptyView();
        m_pDeleteButton->setVisible(false);
    }
    else
    {
        showCartList();
        m_pDeleteButton->setVisible(true);
    }
}

void ZJShoppingCartViewController::showEmptyView()
{
    CAView* view = getView();
    const DExtent size = view->getFrame().size;
    view->setColor(ZJPalette::kPageGrey);
    // Signed in here counts a member id or a token, while refreshCartView tests the member id
    // alone.
    const bool signedIn = !g_memberData.memberId.empty() || !g_memberData.token.empty();
    if (signedIn)
    {
        m_pNotLoginView->setVisible(false);
        // Moved to y -130, fully above the screen since the prompt is only 120 high, and the page
        // then starts at 88.
        m_pNotLoginView->setFrameOrigin(DPoint(0, -130));
        m_pEmptyScrollView->setFrame(DRect(0, 88, size.width, size.height - 88));
        m_pEmptyScrollView->setScrollContentSize(DExtent(size.width, size.height - 88));
    }
    else
    {
        // The prompt lies whole below the top bar, the empty look below it.
        const float top = ZJNavigationBar::kHeight + kNotLoginHeight;
        m_pNotLoginView->setVisible(true);
        m_pNotLoginView->setFrameOrigin(DPoint(0, ZJNavigationBar::kHeight));
        m_pEmptyScrollView->setFrame(DRect(0, top, size.width, size.height - top));
        m_pEmptyScrollView->setScrollContentSize(DExtent(size.width, size.height - top));
    }
    const DExtent scroll = m_pEmptyScrollView->getFrame().size;
    // The group is centred again because the page's frame just changed between the two layouts.
    m_pEmptyView->setCenterOrigin(DPoint(scroll.width / 2, scroll.height / 2));
    m_pTableView->setVisible(false);
    m_pBottomView->setVisible(false);
    m_pEmptyScrollView->setVisible(true);
    // The list is hidden now, and it shows nothing of the old lines when it
    // comes back.
    m_pTableView->reloadData();
}

// The list is shown with no lines so a pull can ask again; the failure note appears only when the
// last load failed.
void ZJShoppingCartViewController::showUnreadCart()
{
    getView()->setColor(ZJPalette::kPageGrey);
    m_pNotLoginView->setVisible(false);
    m_pEmptyScrollView->setVisible(false);
    m_pBottomView->setVisible(false);
    // The list stays, without lines, for a pull to ask again.
    m_pTableView->setVisible(true);
    m_pTableView->reloadData();
    m_pFailedNote->setVisible(m_eLoadState == LoadStateFailed);
}

void ZJShoppingCartViewController::showCartList()
{
    // The list is reloaded before the totals and the select-all look are worked out from the same
    // lines.
    getView()->setColor(ZJPalette::kWhite);
    m_pNotLoginView->setVisible(false);
    m_pEmptyScrollView->setVisible(false);
    m_pTableView->setVisible(true);
    m_pTableView->reloadData();
    m_pBottomView->setVisible(true);
    updateTotalLabels();
    updateSelectAllButton();
}

// The total label is fitted to its text at size 30, 50 high from its y of 5; the freight note goes
// under it at y 50, 40 high. Returns early once the views have been released.
void ZJShoppingCartViewController::updateTotalLabels()
{
    if (m_pTotalLabel == nullptr)
    {
        return;
    }
    const std::string total = kTotalPrefix() + ZJMoney::text(m_shopCartData.cart.tradeAmount);
    const DPoint origin = m_pTotalLabel->getFrameOrigin();
    m_pTotalLabel->setFrame(DRect(origin.x, origin.y, ZJTextMetrics::width(total, 30), 50));
    m_pTotalLabel->setText(total);
    const float x = m_pFreightLabel->getFrameOrigin().x;
    m_pFreightLabel->setFrame(DRect(x, 50, ZJTextMetrics::width(kFreight(), 20), 40));
    m_pFreightLabel->setText(kFreight());
}

void ZJShoppingCartViewController::updateSelectAllButton()
{
    // Derived from the marks on every call, so an empty list counts as all marked and the button
    // shows selected.
    m_bAllSelected = everyLineMarked();
    if (m_pSelectAllButton != nullptr)
    {
        m_pSelectAllButton->setControlState(m_bAllSelected ? CAControlStateSelected : CAControlStateNormal);
    }
}

// Invalid lines count as well: one unmarked invalid line makes this false.
bool ZJShoppingCartViewController::everyLineMarked() const
{
    for (const ZJProductInShopCartData& line : m_shopCartData.cartGoodsList)
    {
        if (!line.selected)
        {
            return false;
        }
    }
    return true;
}

// ------------------------------------------------------------------ table

CATableViewCell* ZJShoppingCartViewController::cellForRow(CATableView* table, const DExtent& cellSize,
                                                          unsigned int section, unsigned int row)
{
    (void)section;
    // A reused cell of another type casts to null, and a new goods cell is made and laid out to
    // the row's size.
    ZJGoodsInShopCartCell* cell = dynamic_cast<ZJGoodsInShopCartCell*>(table->dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (cell == nullptr)
    {
        cell = ZJGoodsInShopCartCell::create(kCellIdentifier);
        cell->setFrame(DRect(0, 0, cellSize.width, cellSize.height));
        cell->initCell();
    }
    // A row past the lines held gets the cell unfilled and without row text.
    if (row >= m_shopCartData.cartGoodsList.size())
    {
        return cell;
    }
    cell->fillCell(m_shopCartData.cartGoodsList[row]);
    // The row is stored as decimal text, for example row 3 as "3"; ZJRowTag::rowOf reads it back
    // against the current line count, so a tap after the list shrank is ignored instead of reading
    // past the end.
    const std::string rowText = intToString(static_cast<int>(row));
    struct Wiring
    {
        int tag;
        SEL_CAControl selector;
    };
    // Minus and plus share one handler, which tells them apart by the control's tag.
    const Wiring wiring[] = {
        {ZJGoodsInShopCartCell::kSelectTag, control_selector(ZJShoppingCartViewController::onSelectButtonClicked)},
        {ZJGoodsInShopCartCell::kMinusTag, control_selector(ZJShoppingCartViewController::onCountStepButtonClicked)},
        {ZJGoodsInShopCartCell::kPlusTag, control_selector(ZJShoppingCartViewController::onCountStepButtonClicked)},
        {ZJGoodsInShopCartCell::kCountTag, control_selector(ZJShoppingCartViewController::onCountButtonClicked)},
    };
    for (const Wiring& w : wiring)
    {
        if (CAControl* button = dynamic_cast<CAControl*>(cell->getSubviewByTag(w.tag)))
        {
            button->setTextTag(rowText);
            button->addTarget(this, w.selector, CAControlEventTouchUpInside);
        }
    }
    return cell;
}

unsigned int ZJShoppingCartViewController::heightForRow(CATableView* table, unsigned int section, unsigned int row)
{
    (void)table, (void)section, (void)row;
    return kRowHeight;
}

unsigned int ZJShoppingCartViewController::numberOfRows(CATableView* table, unsigned int section)
{
    (void)table, (void)section;
    return static_cast<unsigned int>(m_shopCartData.cartGoodsList.size());
}

unsigned int ZJShoppingCartViewController::numberOfSections(CATableView* table)
{
    (void)table;
    return 1;
}

CAView* ZJShoppingCartViewController::headerViewForSection(CATableView* table, const DExtent& viewSize,
                                                          unsigned int section)
{
    (void)table, (void)section;
    // A 30-high grey band (see headerHeightForSection) with a one-point line at y 29, its bottom
    // edge.
    CAView* header = CAView::createWithColor(ZJPalette::kPageGrey);
    header->setFrame(DRect(0, 0, viewSize.width, viewSize.height));
    header->addSubview(CAView::createWithFrameAndColor(DRect(0, 29, viewSize.width, 1), ZJPalette::kLineGrey));
    return header;
}

unsigned int ZJShoppingCartViewController::headerHeightForSection(CATableView* table, unsigned int section)
{
    (void)table, (void)section;
    return 30;
}

CAView* ZJShoppingCartViewController::footerViewForSection(CATableView* table, const DExtent& viewSize,
                                                          unsigned int section)
{
    (void)table, (void)section;
    // A transparent 120-high footer (see footerHeightForSection), taller than the 98-high bottom
    // bar, so the last line can be scrolled clear of the bar.
    return CAView::createWithFrameAndColor(DRect(0, 0, viewSize.width, viewSize.height), kClear);
}

unsigned int ZJShoppingCartViewController::footerHeightForSection(CATableView* table, unsigned int section)
{
    (void)table, (void)section;
    return 120;
}

void ZJShoppingCartViewController::didSelectRow(CATableView* table, unsigned int section, unsigned int row)
{
    (void)table, (void)section;
    CANavigationController* navigation = ZJScreenNavigation::rootNavigation();
    // Does nothing without a root navigation or for a row past the lines; otherwise opens the
    // goods page with the line's goods id as text.
    if (navigation == nullptr || row >= m_shopCartData.cartGoodsList.size())
    {
        return;
    }
    ZJGoodsDetailViewController* goods = new ZJGoodsDetailViewController();
    goods->setGoodsId(intToString(m_shopCartData.cartGoodsList[row].goodsId));
    navigation->pushViewController(goods, true);
    goods->release();
}

// ------------------------------------------------------------- navigation

void ZJShoppingCartViewController::onLoginButtonClicked(CAControl* control, DPoint point)
{
    (void)control, (void)point;
    if (CANavigationController* navigation = ZJScreenNavigation::rootNavigation())
    {
        ZJLoginViewController* login = new ZJLoginViewController();
        navigation->pushViewController(login, true);
        login->release();
    }
}

void ZJShoppingCartViewController::onGoShoppingButtonClicked(CAControl* control, DPoint point)
{
    (void)control, (void)point;
    // Goes back to the root screen, then picks its first tab, when the root's first controller is
    // a tab bar controller.
    CANavigationController* navigation = ZJScreenNavigation::rootNavigation();
    if (navigation == nullptr)
    {
        return;
    }
    navigation->popToRootViewControllerAnimated(true);
    if (CATabBarController* tabs = dynamic_cast<CATabBarController*>(navigation->getViewControllerAtIndex(0)))
    {
        tabs->selectViewControllerAtIndex(0);
    }
}

// -------------------------------------------------------------- requests

bool ZJShoppingCartViewController::sendChange(ZJRequestType kind, const CommonHttpParams& params,
                                              CommonHttpDataCallback callback, const Change& change)
{
    // A refused send (nobody signed in, or the same request already on its
    // way, whose reply ends the hub) leaves the hub and ends a pull.
    if (!ZJScreenRequest::checkSignedIn(getView()) ||
        !m_freshness.sendChange(
            m_pHub, ZJScreenRequest::post(getRequestUrl(kind), ZJScreenRequest::memberParams(params)), callback))
    {
        endPull();
        return false;
    }
    // m_change is overwritten only when the request went out, so a refused send leaves any earlier
    // pending change in place.
    m_change = change;
    return true;
}

// known tells m_freshness whether the reply is the shop's own answer. On success the pending
// change is handed out and reset, so the same change can never be applied by two replies.
bool ZJShoppingCartViewController::takeChange(Change* change, bool known)
{
    if (!m_freshness.takeChangeAnswer(known))
    {
        return false;
    }
    *change = m_change;
    m_change = Change();
    return true;
}

void ZJShoppingCartViewController::endLoading()
{
    // The hub stays while m_freshness still has a request busy; the pull always ends.
    if (m_pHub != nullptr && !m_freshness.isBusy())
    {
        m_pHub->hide();
    }
    endPull();
}

void ZJShoppingCartViewController::endPull()
{
    if (m_pTableView != nullptr)
    {
        CAPullToRefreshView* header = m_pTableView->getPullHeaderView();
        CAPullToRefreshView* footer = m_pTableView->getPullFooterView();
        if ((header != nullptr && header->isRefreshing()) || (footer != nullptr && footer->isRefreshing()))
        {
            // The pull view goes back to rest and the list springs back out
            // of its place, also when it already rests there.
            ZJPullRefresh::end(m_pTableView);
        }
    }
}

template <class Record>
bool ZJShoppingCartViewController::readReply(int* status, const char* body, Record* record,
                                             void (*parse)(const char*, Record*))
{
    // Loading ends before the body is read, whatever the reply turns out to be.
    endLoading();
    return ZJLoadFailure::readReply(status, body, getView(), parse, record);
}

namespace {

// Whether a reply tells what the shop made of a request: a body whose
// envelope could be read ("y" or a refusal). A failed transfer, an empty
// body or one that does not parse may come from a shop that took it.
template <class Record>
bool isShopAnswer(const int* status, const char* body, void (*parse)(const char*, Record*))
{
    // Worked case: a failed transfer or a body without a readable envelope returns false at once;
    // otherwise the body is parsed into a throwaway record, and a non-empty error code marks it as
    // the shop's answer.
    if (ZJReplyStatus::read(status, body, nullptr) != ZJReplyStatus::OutcomeBody)
    {
        return false;
    }
    Record record;
    parse(body, &record);
    return !record.errorCode.empty();
}

} // namespace

template <class Record>
bool ZJShoppingCartViewController::readChangeReply(int* status, const char* body, Change* change, Record* record,
                                                   void (*parse)(const char*, Record*))
{
    // Two ways out: false when m_freshness gives the change up, after ending the loading here;
    // otherwise the body is read and its verdict returned, with change filled in either way only
    // in the second case.
    if (!takeChange(change, isShopAnswer(status, body, parse)))
    {
        // A change the tab gave up (its member signed out): nothing of it
        // applies.
        endLoading();
        return false;
    }
    // The change's outcome not known, or a load dropped while it was out:
    // the kit has asked for the shop's lines.
    return readReply(status, body, record, parse);
}

void ZJShoppingCartViewController::viewDidAppear()
{
    // Compared to the member seen on the last appearance; a new member starts from an empty cart,
    // state Unread and nothing pending.
    if (g_memberData.memberId != m_sMemberId)
    {
        // Another member signed in while the tab was away (after an expired
        // login, say): the lines and the change held are the earlier
        // member's, and the new member's cart is not read yet.
        m_sMemberId = g_memberData.memberId;
        m_shopCartData = ZJShopCartData();
        m_eLoadState = LoadStateUnread;
        m_change = Change();
        m_freshness.forgetAll();
    }
    if (!ZJScreenRequest::isSignedIn())
    {
        // Signed out: the lines are dropped so refreshCartView shows the empty page with the login
        // prompt.
        m_shopCartData.cartGoodsList.clear();
        // The next member's cart is not read yet.
        m_eLoadState = LoadStateUnread;
        m_change = Change();
        m_freshness.forgetAll();
    }
    // A change answered while the tab was away (the answer was dropped) is
    // of unknown outcome: what the shop made of it shows only after a load.
    // A load answered then asks again: the load on this appearance.
    ZJScreenLoad::appear(this, schedule_selector(ZJShoppingCartViewController::loadCart), m_pHub, m_freshness);
    // The held change is kept only while m_freshness still has it on its way.
    if (!m_freshness.isChangeOut())
    {
        m_change = Change();
    }
    // Only lines already read get the hub; an unread cart shows the empty list instead.
    if (m_pHub != nullptr && m_eLoadState == LoadStateRead && m_freshness.isLoadDue())
    {
        // The lines shown may be older than the shop's: the hub stays up
        // until the load has answered.
        m_pHub->show();
    }
    refreshCartView();
}

void ZJShoppingCartViewController::viewDidDisappear()
{
    // A change still on its way shows the hub again when the tab comes back.
    ZJScreenLoad::cancel(this, schedule_selector(ZJShoppingCartViewController::loadCart), m_pHub, m_freshness);
    endPull();
}

void ZJShoppingCartViewController::loadCart(float dt)
{
    (void)dt;
    // Unscheduled first, so a pending scheduled call and a direct call from a pull or retry do not
    // both send.
    CAScheduler::unschedule(schedule_selector(ZJShoppingCartViewController::loadCart), this);
    if (!ZJScreenRequest::isSignedIn())
    {
        // No cart to read: the login prompt shows.
        endPull();
        return;
    }
    if (!m_freshness.sendLoad(
            m_pHub, ZJScreenRequest::post(getRequestUrl(ZJRequestShoppingCart), ZJScreenRequest::memberParams()),
            commonhttpdata_selector(ZJShoppingCartViewController::onLoadCartResponse)))
    {
        // The same load is on its way: its reply ends the pull.
        endPull();
    }
}

void ZJShoppingCartViewController::scrollViewHeaderRefreshTriggered(CAScrollView* view)
{
    (void)view;
    loadCart(0);
}

void ZJShoppingCartViewController::onLoadCartResponse(int* status, const char* body)
{
    // The load sent last (a load of an earlier login is not the tab's); one
    // the shop may have read before a change it took since (from the tab or
    // a goods page) is dropped: its lines would undo that change. Asked
    // again once no change is out.
    const std::string member = ZJScreenRequest::answeredParam("memberId");
    // The lambda reports NotRead or Read to m_freshness; a reply it drops may skip the lambda
    // entirely.
    const ZJLoadFreshness::Reading reading = m_freshness.readLoad(nullptr, [&]() {
        // A reply naming a member other than the one signed in is not read at all.
        if (!member.empty() && member != g_memberData.memberId)
        {
            // An earlier member's cart.
            return ZJLoadFreshness::Reading::NotRead;
        }
        ZJShopCartData record;
        if (!readReply(status, body, &record, &parseShopCartData))
        {
            // The lines are no better known than before it: a change asked
            // waits for the next load. The lines shown stay; without any, the
            // failure shows, never an empty cart.
            if (m_shopCartData.cartGoodsList.empty())
            {
                // Failed only when nothing is shown; with lines held the state and the view are
                // left as they were.
                m_eLoadState = LoadStateFailed;
                refreshCartView();
            }
            return ZJLoadFreshness::Reading::NotRead;
        }
        // Read is set before refreshCartView so an empty cart now shows the empty page, not the
        // unread list.
        m_eLoadState = LoadStateRead;
        m_shopCartData = record;
        refreshCartView();
        // A change that waited for the lines is made on them now.
        return ZJLoadFreshness::Reading::Read;
    });
    // In both cases readReply, which ends the loading, did not run, so the hub and pull are ended
    // here.
    if (reading == ZJLoadFreshness::Reading::Dropped || (!member.empty() && member != g_memberData.memberId))
    {
        endLoading();
    }
}

void ZJShoppingCartViewController::onRetryClicked(CAControl* control, DPoint point)
{
    (void)control, (void)point;
    loadCart(0);
}

// ------------------------------------------------------ marks and counts

int ZJShoppingCartViewController::lineOf(int goodsId, int productId) const
{
    // Finds the first line with both ids, or -1; rows are looked up again this way because a load
    // may reorder or remove lines between a tap and its reply.
    const std::vector<ZJProductInShopCartData>& lines = m_shopCartData.cartGoodsList;
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        if (lines[i].goodsId == goodsId && lines[i].productId == productId)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void ZJShoppingCartViewController::takeTotals(const ZJShopCartPriceData& record)
{
    // Only the two amounts are copied; no line is touched.
    m_shopCartData.cart.totalAmount = record.totalAmount;
    m_shopCartData.cart.tradeAmount = record.tradeAmount;
}

std::string ZJShoppingCartViewController::quantityChangeList(int row, int count) const
{
    std::vector<std::pair<int, int>> entries;
    const std::vector<ZJProductInShopCartData>& lines = m_shopCartData.cartGoodsList;
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        if (!isBuyable(lines[i]))
        {
            continue;
        }
        if (static_cast<int>(i) == row)
        {
            entries.push_back(std::make_pair(lines[i].productId, count));
        }
        else if (lines[i].selected)
        {
            entries.push_back(std::make_pair(lines[i].productId, lines[i].productNum));
        }
    }
    return joinEntries(entries);
}

void ZJShoppingCartViewController::onSelectButtonClicked(CAControl* control, DPoint point)
{
    (void)point;
    std::vector<ZJProductInShopCartData>& lines = m_shopCartData.cartGoodsList;
    const int row = ZJRowTag::rowOf(control, lines.size());
    if (row < 0)
    {
        return;
    }
    // Invalid lines are never sent to the server, so their mark only flips here.
    if (!isBuyable(lines[row]))
    {
        // A mark of the device only.
        lines[row].selected = !lines[row].selected;
        m_pTableView->reloadData();
        // The select-all look and the delete question follow the marks.
        updateSelectAllButton();
        return;
    }
    markLine(lines[row].goodsId, lines[row].productId, !lines[row].selected);
}

void ZJShoppingCartViewController::markLine(int goodsId, int productId, bool selected)
{
    // When a change may not go now, the lambda repeats this call with the same ids and mark.
    if (!m_freshness.mayChange(getView(),
                               [this, goodsId, productId, selected] { markLine(goodsId, productId, selected); }))
    {
        return;
    }
    std::vector<ZJProductInShopCartData>& lines = m_shopCartData.cartGoodsList;
    const int row = lineOf(goodsId, productId);
    if (row < 0)
    {
        ZJToastView::show(getView(), kLineGone());
        return;
    }
    // Also stops when the line became invalid after the tap.
    if (lines[row].selected == selected || !isBuyable(lines[row]))
    {
        // The lines read since it was asked hold the mark already (or the
        // line can no longer be bought).
        refreshCartView();
        return;
    }
    Change change;
    change.goodsId = goodsId;
    change.productId = productId;
    change.selected = selected;
    std::vector<std::pair<int, int>> entries;
    // Collects the buyable lines that are marked once this change is made. Example: lines A
    // (marked), B (this row, to be marked), C (invalid, marked) give A and B; C is left out.
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const bool counted = static_cast<int>(i) == row ? change.selected : lines[i].selected;
        if (isBuyable(lines[i]) && counted)
        {
            entries.push_back(std::make_pair(lines[i].productId, lines[i].productNum));
        }
    }
    // Nothing buyable would stay marked, so no request: the mark is set here and both totals drop
    // to 0.
    if (entries.empty())
    {
        lines[row].selected = change.selected;
        m_shopCartData.cart.totalAmount = 0;
        m_shopCartData.cart.tradeAmount = 0;
        refreshCartView();
        return;
    }
    CommonHttpParams params;
    params["productIdAndCount"] = joinEntries(entries);
    sendChange(ZJRequestChangeCheckProduct, params,
               commonhttpdata_selector(ZJShoppingCartViewController::onChangeCheckResponse), change);
}

void ZJShoppingCartViewController::onChangeCheckResponse(int* status, const char* body)
{
    Change change;
    ZJShopCartPriceData record;
    if (!readChangeReply(status, body, &change, &record, &parseShopCartPriceData))
    {
        return;
    }
    // The line is found by its ids again, not by the row it had when the request was sent.
    const int line = lineOf(change.goodsId, change.productId);
    if (line < 0)
    {
        // The line went meanwhile: the server's cart decides.
        loadCart(0);
        return;
    }
    takeTotals(record);
    m_shopCartData.cartGoodsList[line].selected = change.selected;
    refreshCartView();
}

void ZJShoppingCartViewController::onSelectAllButtonClicked(CAControl* control, DPoint point)
{
    (void)control, (void)point;
    std::vector<ZJProductInShopCartData>& lines = m_shopCartData.cartGoodsList;
    // Unmarking all needs no request: every line is unmarked here and both totals set to 0.
    if (m_bAllSelected)
    {
        // Marks of the device only.
        for (ZJProductInShopCartData& line : lines)
        {
            line.selected = false;
        }
        m_shopCartData.cart.totalAmount = 0;
        m_shopCartData.cart.tradeAmount = 0;
        m_pSelectAllButton->setControlState(CAControlStateNormal);
        m_pTableView->reloadData();
        updateTotalLabels();
        m_bAllSelected = false;
        return;
    }
    selectAll();
}

void ZJShoppingCartViewController::selectAll()
{
    if (!m_freshness.mayChange(getView(), [this] { selectAll(); }))
    {
        return;
    }
    // Sends every buyable line with its held count; the empty Change is enough because the reply
    // marks every line.
    std::vector<std::pair<int, int>> entries;
    for (const ZJProductInShopCartData& line : m_shopCartData.cartGoodsList)
    {
        if (isBuyable(line))
        {
            entries.push_back(std::make_pair(line.productId, line.productNum));
        }
    }
    CommonHttpParams params;
    params["productIdAndCount"] = joinEntries(entries);
    sendChange(ZJRequestChangeCheckProduct, params,
               commonhttpdata_selector(ZJShoppingCartViewController::onSelectAllResponse), Change());
}

void ZJShoppingCartViewController::onSelectAllResponse(int* status, const char* body)
{
    Change change;
    ZJShopCartPriceData record;
    if (!readChangeReply(status, body, &change, &record, &parseShopCartPriceData))
    {
        return;
    }
    // Every line is marked, invalid ones too, so everyLineMarked stays true.
    m_bAllSelected = true;
    for (ZJProductInShopCartData& line : m_shopCartData.cartGoodsList)
    {
        line.selected = true;
    }
    m_pSelectAllButton->setControlState(CAControlStateSelected);
    takeTotals(record);
    m_pTableView->reloadData();
    updateTotalLabels();
}

void ZJShoppingCartViewController::onCountStepButtonClicked(CAControl* control, DPoint point)
{
    (void)point;
    const std::vector<ZJProductInShopCartData>& lines = m_shopCartData.cartGoodsList;
    const int row = ZJRowTag::rowOf(control, lines.size());
    // Taps on rows no longer held or on invalid lines do nothing.
    if (row < 0 || !isBuyable(lines[row]))
    {
        return;
    }
    stepCount(lines[row].goodsId, lines[row].productId, control->getTag() == ZJGoodsInShopCartCell::kPlusTag);
}

void ZJShoppingCartViewController::stepCount(int goodsId, int productId, bool plus)
{
    if (!m_freshness.mayChange(getView(), [this, goodsId, productId, plus] { stepCount(goodsId, productId, plus); }))
    {
        return;
    }
    const std::vector<ZJProductInShopCartData>& lines = m_shopCartData.cartGoodsList;
    const int row = lineOf(goodsId, productId);
    if (row < 0)
    {
        ZJToastView::show(getView(), kLineGone());
        return;
    }
    if (!isBuyable(lines[row]))
    {
        return;
    }
    // A step from the count the lines hold now. Wide enough for a count no
    // cart can hold (a damaged reply may carry one): a step from it is
    // refused, never wrapped round.
    long long count = lines[row].productNum;
    // Example: store 5 and count 5, plus gives 6, above min(5, 200) = 5, so the no-stock toast
    // shows and nothing is sent; with store 500 the limit is 200.
    if (plus)
    {
        ++count;
    }
    else
    {
        // A count of one, or a damaged one below it, goes no lower.
        if (count <= 1)
        {
            return;
        }
        --count;
    }
    if (count > std::min(lines[row].store, kMaxCount))
    {
        ZJToastView::show(getView(), kNoStock());
        return;
    }
    Change change;
    change.goodsId = goodsId;
    change.productId = productId;
    // The check above caps count at kMaxCount, so it still holds after narrowing to int.
    change.count = static_cast<int>(count);
    CommonHttpParams params;
    params["productIdAndCount"] = quantityChangeList(row, change.count);
    sendChange(ZJRequestChangeCheckProduct, params,
               commonhttpdata_selector(ZJShoppingCartViewController::onChangeCountResponse), change);
}

void ZJShoppingCartViewController::onCountButtonClicked(CAControl* control, DPoint point)
{
    (void)point;
    const std::vector<ZJProductInShopCartData>& lines = m_shopCartData.cartGoodsList;
    const int row = ZJRowTag::rowOf(control, lines.size());
    // Only one dialog at a time; a second tap while it is open is ignored.
    if (row < 0 || !isBuyable(lines[row]) || m_pCountDialog != nullptr)
    {
        return;
    }
    // The line's ids are kept instead of its row, since a load while the dialog is open can move
    // the line.
    m_nDialogGoodsId = lines[row].goodsId;
    m_nDialogProductId = lines[row].productId;
    // Created with the line's count, kMaxCount and its store; this controller holds the one
    // reference until the dialog finishes or closeCountDialog runs.
    m_pCountDialog = new ZJChangeGoodsCountView(lines[row].productNum, kMaxCount, lines[row].store);
    m_pCountDialog->show();
    m_pCountDialog->setDelegate(this);
}

void ZJShoppingCartViewController::onChangeGoodsCountFinish(ZJChangeGoodsCountView* view, int count, bool changed)
{
    // A finish from a dialog other than the open one is ignored.
    if (view != m_pCountDialog)
    {
        return;
    }
    if (changed)
    {
        // Unchanged counts send nothing; the dialog is let go in both cases.
        setCount(m_nDialogGoodsId, m_nDialogProductId, count);
    }
    // Released after the call has returned to the dialog's button handler.
    ZJChangeGoodsCountView* dialog = m_pCountDialog;
    m_pCountDialog = nullptr;
    dialog->setDelegate(nullptr);
    dialog->autorelease();
}

void ZJShoppingCartViewController::setCount(int goodsId, int productId, int count)
{
    // Repeated with the same ids and count when the change must wait.
    if (!m_freshness.mayChange(getView(), [this, goodsId, productId, count] { setCount(goodsId, productId, count); }))
    {
        return;
    }
    // The dialog's line, wherever a load has put it meanwhile.
    const int row = lineOf(goodsId, productId);
    if (row < 0)
    {
        ZJToastView::show(getView(), kLineGone());
        return;
    }
    if (!isBuyable(m_shopCartData.cartGoodsList[row]))
    {
        return;
    }
    if (count > std::min(m_shopCartData.cartGoodsList[row].store, kMaxCount))
    {
        // The dialog keeps the stock its line had when it opened; a load has
        // brought less since.
        ZJToastView::show(getView(), kNoStock());
        return;
    }
    Change change;
    change.goodsId = goodsId;
    change.productId = productId;
    change.count = count;
    CommonHttpParams params;
    params["productIdAndCount"] = quantityChangeList(row, count);
    sendChange(ZJRequestChangeCheckProduct, params,
               commonhttpdata_selector(ZJShoppingCartViewController::onChangeCountResponse), change);
}

void ZJShoppingCartViewController::onChangeCountResponse(int* status, const char* body)
{
    Change change;
    ZJShopCartPriceData record;
    if (!readChangeReply(status, body, &change, &record, &parseShopCartPriceData))
    {
        return;
    }
    // The line is found by ids; a missing one means the server cart is read again instead.
    const int line = lineOf(change.goodsId, change.productId);
    if (line < 0)
    {
        // The line went meanwhile: the server's cart decides.
        loadCart(0);
        return;
    }
    takeTotals(record);
    // The line is marked because quantityChangeList sent it among the checked entries whatever its
    // mark.
    m_shopCartData.cartGoodsList[line].selected = true;
    m_shopCartData.cartGoodsList[line].productNum = change.count;
    refreshCartView();
}

// ------------------------------------------------- deleting and checkout

void ZJShoppingCartViewController::onDeleteButtonClicked(CAControl* control, DPoint point)
{
    (void)control, (void)point;
    const std::vector<ZJProductInShopCartData>& lines = m_shopCartData.cartGoodsList;
    if (lines.empty())
    {
        return;
    }
    // Comma-joined product ids of every marked line, invalid ones included; for example marked
    // products 5 and 7 give "5,7".
    m_sDeleteProductIds.clear();
    for (const ZJProductInShopCartData& line : lines)
    {
        if (line.selected)
        {
            m_sDeleteProductIds += (m_sDeleteProductIds.empty() ? "" : ",") + intToString(line.productId);
        }
    }
    if (m_sDeleteProductIds.empty())
    {
        ZJToastView::show(getView(), kNothingMarked());
        return;
    }
    // The question follows the marks as they are now.
    updateSelectAllButton();
    // With every line marked the whole cart is emptied in one request instead of naming the lines,
    // and the question asks about emptying.
    m_bDeleteEmpties = m_bAllSelected;
    const std::string& message = m_bDeleteEmpties ? kAskEmpty() : kAskDelete();
    CAAlertView* alert = showConfirmAlert(kPrompt().c_str(), message.c_str());
    alert->setTarget(this, alertbutton_selector(ZJShoppingCartViewController::onDeleteAlertClicked));
    alert->show();
}

void ZJShoppingCartViewController::onDeleteAlertClicked(int index)
{
    // Only button index 1 deletes; any other index leaves the cart as it is.
    if (index == 1)
    {
        deleteSelectedGoods();
    }
}

void ZJShoppingCartViewController::deleteSelectedGoods()
{
    // What the question asked about, though a load that answered while it
    // showed has marked every line again.
    deleteLines(m_sDeleteProductIds, m_bDeleteEmpties);
}

void ZJShoppingCartViewController::deleteLines(const std::string& productIds, bool empties)
{
    // Repeated with the same ids and choice when the change must wait.
    if (!m_freshness.mayChange(getView(), [this, productIds, empties] { deleteLines(productIds, empties); }))
    {
        return;
    }
    if (empties)
    {
        sendChange(ZJRequestEmptyMyCart, CommonHttpParams(),
                   commonhttpdata_selector(ZJShoppingCartViewController::onEmptyCartResponse), Change());
        return;
    }
    // Those of the lines still held (lines read since it was asked may have
    // lost some: they are gone, as asked).
    std::string held;
    // Keeps the asked ids that still name a held line, in asked order. Example: asked "5,7,9" with
    // only 5 and 9 held gives "5,9"; none held sends nothing and just redraws.
    for (int id : splitToIntVector(productIds, ","))
    {
        for (const ZJProductInShopCartData& line : m_shopCartData.cartGoodsList)
        {
            if (line.productId == id)
            {
                held += (held.empty() ? "" : ",") + intToString(id);
                break;
            }
        }
    }
    if (held.empty())
    {
        refreshCartView();
        return;
    }
    Change change;
    change.productIds = held;
    CommonHttpParams params;
    params["productIds"] = held;
    sendChange(ZJRequestDeleteShopCart, params,
               commonhttpdata_selector(ZJShoppingCartViewController::onDeleteGoodsResponse), change);
}

void ZJShoppingCartViewController::onEmptyCartResponse(int* status, const char* body)
{
    Change change;
    ZJDataStructure record;
    if (!readChangeReply(status, body, &change, &record, &parseDataStructure))
    {
        return;
    }
    // Emptied locally without a load; with state Read the empty page shows.
    m_shopCartData.cartGoodsList.clear();
    m_shopCartData.cart.totalAmount = 0;
    m_shopCartData.cart.tradeAmount = 0;
    refreshCartView();
}

void ZJShoppingCartViewController::onDeleteGoodsResponse(int* status, const char* body)
{
    Change change;
    ZJDataStructure record;
    if (!readChangeReply(status, body, &change, &record, &parseDataStructure))
    {
        return;
    }
    // The lines the request named, not those marked since.
    std::vector<ZJProductInShopCartData>& lines = m_shopCartData.cartGoodsList;
    // For each named id the first line holding it is removed.
    for (int id : splitToIntVector(change.productIds, ","))
    {
        for (std::size_t i = 0; i < lines.size(); ++i)
        {
            lines[i].selected = false;
            if (lines[i].productId == id)
            {
                lines.erase(lines.begin() + static_cast<long>(i));
                break;
            }
        }
    }
    // Every remaining line is unmarked and both totals drop to 0, so the list shows nothing marked
    // after a delete.
    for (ZJProductInShopCartData& line : lines)
    {
        line.selected = false;
    }
    m_bAllSelected = false;
    m_shopCartData.cart.totalAmount = 0;
    m_shopCartData.cart.tradeAmount = 0;
    refreshCartView();
}

void ZJShoppingCartViewController::onCheckoutButtonClicked(CAControl* control, DPoint point)
{
    (void)control, (void)point;
    // Signed out, checkout opens the login screen instead.
    if (!ZJScreenRequest::isSignedIn())
    {
        onLoginButtonClicked(nullptr, DPoint());
        return;
    }
    // Pairs of goods and product id for each marked line, including invalid ones, which checkOut
    // then refuses.
    std::vector<std::pair<int, int>> marked;
    for (const ZJProductInShopCartData& line : m_shopCartData.cartGoodsList)
    {
        if (line.selected)
        {
            marked.push_back(std::make_pair(line.goodsId, line.productId));
        }
    }
    checkOut(marked);
}

void ZJShoppingCartViewController::checkOut(const std::vector<std::pair<int, int>>& marked)
{
    // Repeated with the same marked pairs when the change must wait.
    if (!m_freshness.mayChange(getView(), [this, marked] { checkOut(marked); }))
    {
        return;
    }
    // The marked lines as the cart holds them now (a load read since it was
    // asked brings their counts, and marks every line again).
    std::vector<std::pair<int, int>> entries;
    // One missing or invalid line stops the whole checkout with its toast; nothing is sent.
    for (const std::pair<int, int>& wanted : marked)
    {
        const int row = lineOf(wanted.first, wanted.second);
        if (row < 0)
        {
            ZJToastView::show(getView(), kLineGone());
            return;
        }
        const ZJProductInShopCartData& line = m_shopCartData.cartGoodsList[row];
        if (!isBuyable(line))
        {
            ZJToastView::show(getView(), kInvalidMarked());
            return;
        }
        entries.push_back(std::make_pair(line.productId, line.productNum));
    }
    if (entries.empty())
    {
        ZJToastView::show(getView(), kNothingMarked());
        return;
    }
    CommonHttpParams params;
    params["productIdAndCount"] = joinEntries(entries);
    // Sent through sendChange with an empty Change, so the same gate and hub apply as for mark and
    // count requests.
    sendChange(ZJRequestCountShopCart, params,
               commonhttpdata_selector(ZJShoppingCartViewController::onCheckoutResponse), Change());
}

void ZJShoppingCartViewController::onCheckoutResponse(int* status, const char* body)
{
    Change change;
    ZJFillOrderData record;
    if (!readChangeReply(status, body, &change, &record, &parseFillOrderData))
    {
        // A refusal with a non-empty code other than NOLOGIN reloads the cart; an empty code, as
        // when the change was given up before any parsing, does not.
        if (!record.errorCode.empty() && record.errorCode != "NOLOGIN")
        {
            // Stock or prices changed: the server's cart shows under the
            // refusal's reason.
            loadCart(0);
        }
        return;
    }
    // The parsed order data goes to the fill-order screen, which is pushed only when a root
    // navigation exists.
    if (CANavigationController* navigation = ZJScreenNavigation::rootNavigation())
    {
        ZJFillOrderViewController* form = new ZJFillOrderViewController();
        form->setFillOrderData(record);
        form->setBuyAtOnce(false);
        navigation->pushViewController(form, true);
        form->release();
    }
}
