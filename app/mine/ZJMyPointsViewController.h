#pragma once

#include <string>
#include <vector>

#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CATableView.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/model/ZJMyAssetData.h"
#include "app/shell/kit/ZJLoadFreshness.h"
#include "app/shell/requests/CommonHttpTypes.h"

namespace CAKit {
class CAButton;
class CAControl;
} // namespace CAKit

class ZJProgressHub;

// The points page ("溪贝"), opened from the home page's quick entry and from
// my assets with the default constructor; it needs no setter. A red header
// with the balance ("总数： " and the number) over the history of points
// received and spent, one row per entry; pulling up past the end asks for
// the next page. "使用说明" in the top bar opens the points rules as a web
// page.
//
// Every showing loads page 1 0.3 s after the page appears (getJfList,
// page size 10); a page-1 answer replaces the list, any other page is
// appended. While page 1 is on its way a pull up waits for it instead of
// asking for a page of the list it is about to replace, and an answer to a
// request that a newer one has replaced is dropped. Every answer, and a
// pull that asks nothing, ends the pull. The balance and the history show
// once the server has answered for page 1; until then a load that fails
// shows "加载失败，点击重试" (a tap asks again), never a balance of 0. The
// points are the member's earnings and points: a page the shop may have
// read before a change of them, from any screen (a points exchange), is
// dropped and page 1 asked again once no change of them is out.
class ZJMyPointsViewController : public CAKit::CAViewController,
                                 private CAKit::CATableViewDataSource,
                                 private CAKit::CATableViewDelegate,
                                 public CAKit::CAScrollViewDelegate
{
public:
    // The rules page: the server base and "/app/spec/xbead.html".
    static std::string rulesUrl();

    ZJMyPointsViewController();
    virtual ~ZJMyPointsViewController();

    virtual void viewDidLoad() override;
    virtual void viewDidUnload() override;
    virtual void viewDidAppear() override;
    virtual void viewDidDisappear() override;

    virtual void scrollViewDidScroll(CAKit::CAScrollView* view) override;
    virtual void scrollViewFooterRefreshTriggered(CAKit::CAScrollView* view) override;

    void loadPointsList(float dt);
    void onPointsListReply(int* status, const char* body);
    void showPointsRules(CAKit::CAControl* sender, CAKit::DPoint point);
    // The failure note: asks for page 1 again.
    void onRetryClicked(CAKit::CAControl* sender, CAKit::DPoint point);

    const ZJMyPointsDetailListData& getPointsList() const { return m_pointsList; }
    ZJProgressHub* getHub() const { return m_pHub; }
    CAKit::CATableView* getTableView() const { return m_pTableView; }
    CAKit::CAButton* getFailedNote() const { return m_pFailedNote; }

    // The height of a history row for a description at a view width: the
    // description wrapped to 0.7 of the width at size 30, plus 61.
    static unsigned int rowHeightFor(const std::string& content, float viewWidth);

private:
    ZJMyPointsViewController(const ZJMyPointsViewController&) = delete;
    ZJMyPointsViewController& operator=(const ZJMyPointsViewController&) = delete;

    // CATableViewDataSource
    virtual CAKit::CATableViewCell* cellForRow(CAKit::CATableView* table, const CAKit::DExtent& cellSize,
                                               unsigned int section, unsigned int row) override;
    virtual unsigned int heightForRow(CAKit::CATableView* table, unsigned int section, unsigned int row) override;
    virtual unsigned int numberOfRows(CAKit::CATableView* table, unsigned int section) override;
    virtual unsigned int numberOfSections(CAKit::CATableView* table) override;
    virtual CAKit::CAView* headerViewForSection(CAKit::CATableView* table, const CAKit::DExtent& viewSize,
                                                unsigned int section) override;
    virtual unsigned int headerHeightForSection(CAKit::CATableView* table, unsigned int section) override;
    // CATableViewDelegate
    virtual void didSelectRow(CAKit::CATableView* table, unsigned int section, unsigned int row) override;

    // Sends getJfList for a page; true when the request manager took it.
    bool sendPage(const std::string& page);
    // Row heights of the rows from `from` on, measured again.
    void measureRows(std::size_t from);
    void endRefresh();

    ZJMyPointsDetailListData m_pointsList;
    ZJProgressHub* m_pHub;
    CAKit::CATableView* m_pTableView;
    // One height per row of the list, measured when the rows arrive.
    std::vector<unsigned int> m_vRowHeights;
    // The newest request sent; answers to older ones are dropped.
    CommonHttpParams m_lastRequest;
    bool m_bFirstPagePending;
    CAKit::CAButton* m_pFailedNote;
    // Page 1 has been answered: the balance and history are the server's.
    bool m_bRead;
    ZJLoadFreshness m_freshness;
};
