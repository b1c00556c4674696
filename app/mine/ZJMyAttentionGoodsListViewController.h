#pragma once

#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CATableView.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/model/ZJMyAssetData.h"
#include "app/shell/kit/ZJLoadFreshness.h"

namespace CAKit {
class CAButton;
class CAControl;
class CALabel;
} // namespace CAKit

class ZJProgressHub;

// The followed goods ("关注商品"), opened from the home page's quick entry
// for a signed-in member with the default constructor; nothing is set
// before the push. Two goods to a row (the shared goods row, struck market
// price); a tap opens the goods page. The list is asked for
// (showFollowedGoods) 0.3 s after every showing, so coming back from a
// goods page shows what was followed or dropped there; an empty answer
// shows "暂无关注商品" instead of the table. A load that fails keeps the
// goods shown or, with none, shows "加载失败，点击重试" (a tap asks again).
// The load is weighed against the follows and unfollows of the goods pages
// (ZJLoadFreshness, kind Follows): one the shop may have read before a
// follow or an unfollow still out (the list shown again while a page's
// unfollow is on its way, say) is not shown, and is asked again once none
// is out; the hub stays up meanwhile.
class ZJMyAttentionGoodsListViewController : public CAKit::CAViewController,
                                             public CAKit::CAScrollViewDelegate,
                                             private CAKit::CATableViewDataSource,
                                             private CAKit::CATableViewDelegate
{
public:
    ZJMyAttentionGoodsListViewController();
    virtual ~ZJMyAttentionGoodsListViewController();

    virtual void viewDidLoad() override;
    virtual void viewDidUnload() override;
    virtual void viewDidAppear() override;
    virtual void viewDidDisappear() override;
    virtual void scrollViewDidScroll(CAKit::CAScrollView* view) override;

    void requestFollowedGoods(float dt);
    void onFollowedGoodsResponse(int* status, const char* body);
    // Tag = the goods item's index in the list.
    void onGoodsClicked(CAKit::CAControl* sender, CAKit::DPoint point);
    // The failure note: asks again.
    void onRetryClicked(CAKit::CAControl* sender, CAKit::DPoint point);

    const ZJGoodsListDataInAttention& getGoods() const { return m_goods; }
    ZJProgressHub* getHub() const { return m_pHub; }
    CAKit::CATableView* getTableView() const { return m_pTableView; }
    CAKit::CALabel* getEmptyLabel() const { return m_pEmptyLabel; }
    CAKit::CAButton* getFailedNote() const { return m_pFailedNote; }

private:
    ZJMyAttentionGoodsListViewController(const ZJMyAttentionGoodsListViewController&) = delete;
    ZJMyAttentionGoodsListViewController& operator=(const ZJMyAttentionGoodsListViewController&) = delete;

    // CATableViewDataSource
    virtual CAKit::CATableViewCell* cellForRow(CAKit::CATableView* table, const CAKit::DExtent& cellSize,
                                               unsigned int section, unsigned int row) override;
    virtual unsigned int heightForRow(CAKit::CATableView* table, unsigned int section, unsigned int row) override;
    virtual unsigned int numberOfRows(CAKit::CATableView* table, unsigned int section) override;
    virtual unsigned int numberOfSections(CAKit::CATableView* table) override;
    // CATableViewDelegate
    virtual void didSelectRow(CAKit::CATableView* table, unsigned int section, unsigned int row) override;

    // The list's load for the member signed in now.
    static CommonHttpRequestInfo followedGoodsLoad();

    ZJGoodsListDataInAttention m_goods;
    ZJProgressHub* m_pHub;
    CAKit::CATableView* m_pTableView;
    CAKit::CALabel* m_pEmptyLabel;
    CAKit::CAButton* m_pFailedNote;
    ZJLoadFreshness m_freshness;
};
