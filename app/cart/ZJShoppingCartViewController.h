#pragma once

#include <string>
#include <utility>
#include <vector>

#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CATableView.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/cart/ZJChangeGoodsCountViewDelegate.h"
#include "app/common/ZJRequestType.h"
#include "app/model/ZJShopCartData.h"
#include "app/shell/kit/ZJLoadFreshness.h"
#include "app/shell/requests/CommonHttpTypes.h"

namespace CAKit {
class CAButton;
class CAControl;
class CALabel;
} // namespace CAKit

class ZJChangeGoodsCountView;
class ZJProgressHub;

// The cart tab, tab 2 of the main tab bar (made with the default
// constructor). Three looks: not signed in (a login prompt over the
// empty-cart picture), an empty cart, and the list of the server's cart
// lines with the bottom bar (select all, the total, "去结算") and "删除" on the
// top bar.
//
// The cart loads 0.3 s after each appearance (signed in) and on a pull of
// the list. Only a cart the server answered for shows as empty: before its
// first answer the signed-in cart shows the list without lines, and a load
// that fails keeps the lines shown or, with none, shows "加载失败，点击重试"
// over that list (a tap or a pull asks again). The shopper marks lines,
// changes quantities with minus, plus or the quantity dialog (each change
// asks the server for the new totals and shows only after its "y"), deletes
// the marked lines or empties the cart, and checks the marked lines out into
// the fill-order form.
//
// A line whose isValid is anything but 1 can no longer be bought: its reason
// shows, its mark flips on the device only, its quantity does not change and
// checkout refuses while it is marked. "NOLOGIN" goes through the shell's
// one login path.
//
// One request about the lines (a mark, select-all, a quantity, deleting,
// emptying, checkout) is on its way at a time, and the hub shows while it
// is: a further change is refused with a word until its answer, so no
// request carries a count the shop is still being asked to change. A reply
// applies to the line its request was for, found by its goods and
// specification (goodsId and productId), never through the row tapped
// last; a line gone meanwhile is left alone and the cart loads again.
//
// The tab's load is weighed against every change of the cart's lines, the
// goods page's "加入购物车" too (ZJLoadFreshness, kind CartLines): a load
// the shop may have read before a change (the load went before the
// change's answer came) never shows, since its lines would undo the change;
// it is dropped and the cart asks again once no change is out. A change
// whose answer could not be read (the transfer failed, the body was empty
// or unreadable) may have been taken or not: the cart loads at once. A
// change asked while the lines are not known to be the shop's (after such a
// change, a load that failed, an addition on a goods page) waits for the
// load and is made on the lines it brings, when its line is still there
// ("商品已不在购物车中" when it is not); when the load fails the shopper is
// told it was not made. The hub stays up while the tab is busy.
//
// Replies reach the screen only while it shows: a tab that comes back while
// its change or its load is still out shows the hub again until the answer;
// one whose change was answered while it was away (the answer was dropped)
// takes the outcome as unknown, shows the hub until its load answers, and
// takes no change before a load has. A tab that comes back for another
// member (signed in after an expired login, say) forgets the lines and the
// change of the earlier one, and drops a load answered for them.
class ZJShoppingCartViewController : public CAKit::CAViewController,
                                     public CAKit::CATableViewDataSource,
                                     public CAKit::CATableViewDelegate,
                                     public ZJChangeGoodsCountViewDelegate,
                                     public CAKit::CAScrollViewDelegate
{
public:
    // The fixed per-line maximum quantity.
    static const int kMaxCount;

    ZJShoppingCartViewController();
    virtual ~ZJShoppingCartViewController();

    virtual void viewDidLoad() override;
    virtual void viewDidUnload() override;
    virtual void viewDidAppear() override;
    virtual void viewDidDisappear() override;

    virtual CAKit::CATableViewCell* cellForRow(CAKit::CATableView* table, const CAKit::DExtent& cellSize,
                                               unsigned int section, unsigned int row) override;
    virtual unsigned int heightForRow(CAKit::CATableView* table, unsigned int section, unsigned int row) override;
    virtual unsigned int numberOfRows(CAKit::CATableView* table, unsigned int section) override;
    virtual void didSelectRow(CAKit::CATableView* table, unsigned int section, unsigned int row) override;
    virtual void onChangeGoodsCountFinish(ZJChangeGoodsCountView* view, int count, bool changed) override;
    virtual void scrollViewHeaderRefreshTriggered(CAKit::CAScrollView* view) override;
    virtual unsigned int numberOfSections(CAKit::CATableView* table) override;
    virtual CAKit::CAView* headerViewForSection(CAKit::CATableView* table, const CAKit::DExtent& viewSize,
                                                unsigned int section) override;
    virtual unsigned int headerHeightForSection(CAKit::CATableView* table, unsigned int section) override;
    virtual CAKit::CAView* footerViewForSection(CAKit::CATableView* table, const CAKit::DExtent& viewSize,
                                                unsigned int section) override;
    virtual unsigned int footerHeightForSection(CAKit::CATableView* table, unsigned int section) override;

    // The scheduled load and its reply (request 29).
    void loadCart(float dt);
    void onLoadCartResponse(int* status, const char* body);
    // Replies of request 30 after a mark, a select-all and a quantity change.
    void onChangeCheckResponse(int* status, const char* body);
    void onSelectAllResponse(int* status, const char* body);
    void onChangeCountResponse(int* status, const char* body);
    // Replies of requests 31, 32 and 33.
    void onDeleteGoodsResponse(int* status, const char* body);
    void onEmptyCartResponse(int* status, const char* body);
    void onCheckoutResponse(int* status, const char* body);

    // The look after any change of the lines.
    void refreshCartView();
    void showEmptyView();
    void showCartList();
    // A signed-in member's cart not read yet, or not since a load failed:
    // the list without lines (a pull asks again) and, after a failure, the
    // note "加载失败，点击重试".
    void showUnreadCart();
    void updateTotalLabels();
    void updateSelectAllButton();

    void onLoginButtonClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void onGoShoppingButtonClicked(CAKit::CAControl* control, CAKit::DPoint point);
    // The failure note: loads again.
    void onRetryClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void onCheckoutButtonClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void onDeleteButtonClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void onDeleteAlertClicked(int index);
    void deleteSelectedGoods();
    void onSelectAllButtonClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void onSelectButtonClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void onCountStepButtonClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void onCountButtonClicked(CAKit::CAControl* control, CAKit::DPoint point);

    const ZJShopCartData& getShopCartData() const { return m_shopCartData; }
    bool isAllSelected() const { return m_bAllSelected; }
    CAKit::CATableView* getTableView() const { return m_pTableView; }
    CAKit::CAButton* getDeleteButton() const { return m_pDeleteButton; }
    CAKit::CAButton* getSelectAllButton() const { return m_pSelectAllButton; }
    CAKit::CALabel* getTotalLabel() const { return m_pTotalLabel; }
    CAKit::CAView* getNotLoginView() const { return m_pNotLoginView; }
    CAKit::CAScrollView* getEmptyScrollView() const { return m_pEmptyScrollView; }
    CAKit::CAView* getBottomView() const { return m_pBottomView; }
    ZJProgressHub* getHub() const { return m_pHub; }
    ZJChangeGoodsCountView* getCountDialog() const { return m_pCountDialog; }
    CAKit::CAButton* getFailedNote() const { return m_pFailedNote; }

private:
    ZJShoppingCartViewController(const ZJShoppingCartViewController&) = delete;
    ZJShoppingCartViewController& operator=(const ZJShoppingCartViewController&) = delete;

    // The request about the lines on its way: what its reply applies to
    // (the request itself is counted by m_freshness).
    struct Change
    {
        // The line of a mark or a quantity, and what it asks.
        int goodsId = 0;
        int productId = 0;
        bool selected = false;
        int count = 0;
        // The lines a deletion removes ("productIds").
        std::string productIds;
    };

    // A request about the lines for the member, sent through the screen
    // kit as the one change on its way: the hub shows only when the request
    // manager takes it. True when taken.
    bool sendChange(ZJRequestType kind, const CommonHttpParams& params, CommonHttpDataCallback callback,
                    const Change& change);
    // The changes, each by what it names, through the kit's gate (asked
    // again on the lines a load brought when the lines shown were unsure).
    void markLine(int goodsId, int productId, bool selected);
    void selectAll();
    void stepCount(int goodsId, int productId, bool plus);
    void setCount(int goodsId, int productId, int count);
    void deleteLines(const std::string& productIds, bool empties);
    // Checkout of the lines marked (goodsId, productId), in line order.
    void checkOut(const std::vector<std::pair<int, int>>& marked);
    // Every reply's envelope: hub hidden, pull ended, status and error
    // handling; true for a body whose errorCode is "y" (record filled).
    template <class Record>
    bool readReply(int* status, const char* body, Record* record, void (*parse)(const char*, Record*));
    // The envelope of a change's reply: the change taken off (into *change)
    // when the reply answers it; true only then and for "y". An answer that
    // could not be read makes a load due, and a load due goes once no change
    // is out.
    template <class Record>
    bool readChangeReply(int* status, const char* body, Change* change, Record* record,
                         void (*parse)(const char*, Record*));
    // The reply being delivered answers the change on its way: it is taken
    // off (into *change); known says whether the shop's answer was read.
    bool takeChange(Change* change, bool known);
    // The pull ended; the hub hidden unless the tab is busy.
    void endLoading();
    void endPull();
    // The line of goodsId and productId; -1 when it is not in the cart.
    int lineOf(int goodsId, int productId) const;
    // A price reply's totals taken.
    void takeTotals(const ZJShopCartPriceData& record);
    // The quantity-change list of row with count.
    std::string quantityChangeList(int row, int count) const;
    bool everyLineMarked() const;
    void closeCountDialog();
    void releaseViews();

    ZJProgressHub* m_pHub;
    CAKit::CATableView* m_pTableView;
    bool m_bAllSelected;
    CAKit::CAButton* m_pDeleteButton;
    CAKit::CAView* m_pBottomView;
    CAKit::CAButton* m_pSelectAllButton;
    CAKit::CAScrollView* m_pEmptyScrollView;
    CAKit::CALabel* m_pTotalLabel;
    CAKit::CALabel* m_pFreightLabel;
    CAKit::CAView* m_pNotLoginView;
    ZJShopCartData m_shopCartData;
    // The member whose cart the tab holds (as of its last appearance).
    std::string m_sMemberId;
    // What the delete question asked about: the marked lines of
    // m_sDeleteProductIds, or (every line marked) the whole cart.
    std::string m_sDeleteProductIds;
    bool m_bDeleteEmpties;
    CAKit::CAView* m_pEmptyView;
    Change m_change;
    // The tab's load of the cart's lines (the one sent last, its member and
    // login), its change out, and the gate of its changes.
    ZJLoadFreshness m_freshness;
    ZJChangeGoodsCountView* m_pCountDialog;  // the only reference
    // The line the quantity dialog is open for.
    int m_nDialogGoodsId;
    int m_nDialogProductId;
    // "加载失败，点击重试", shown instead of an empty cart the server did not
    // answer for.
    CAKit::CAButton* m_pFailedNote;
    // What the lines held are: nothing read yet (for this member), the
    // server's answer, or nothing, because the last load failed.
    enum LoadState
    {
        LoadStateUnread,
        LoadStateRead,
        LoadStateFailed,
    };
    LoadState m_eLoadState;
};
