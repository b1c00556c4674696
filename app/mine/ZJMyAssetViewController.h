#pragma once

#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CATableView.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/model/ZJMyAssetData.h"
#include "app/shell/kit/ZJLoadFreshness.h"

class ZJProgressHub;

// My assets ("我的资产"), opened from the mine page for a signed-in member
// with the default constructor: two rows, the points balance ("溪贝") and
// the number of red packets ("红包"), which open the points page and the red
// packet list. The counts are asked for (getPropertyInfo) 0.3 s after every
// showing and when the list is pulled down; every answer, and a pull while
// nobody is signed in, ends the pull. The points are the member's earnings
// and points: an answer the shop may have read before a change of them,
// from any screen (a points exchange), is dropped and asked again once no
// change of them is out.
class ZJMyAssetViewController : public CAKit::CAViewController,
                                public CAKit::CATableViewDataSource,
                                public CAKit::CATableViewDelegate,
                                public CAKit::CAScrollViewDelegate
{
public:
    ZJMyAssetViewController();
    virtual ~ZJMyAssetViewController();

    virtual void viewDidLoad() override;
    virtual void viewDidUnload() override;
    virtual void viewDidAppear() override;
    virtual void viewDidDisappear() override;

    virtual CAKit::CATableViewCell* cellForRow(CAKit::CATableView* table, const CAKit::DExtent& cellSize,
                                               unsigned int section, unsigned int row) override;
    virtual unsigned int heightForRow(CAKit::CATableView* table, unsigned int section, unsigned int row) override;
    virtual unsigned int numberOfRows(CAKit::CATableView* table, unsigned int section) override;
    virtual unsigned int numberOfSections(CAKit::CATableView* table) override;
    virtual CAKit::CAView* headerViewForSection(CAKit::CATableView* table, const CAKit::DExtent& viewSize,
                                                unsigned int section) override;
    virtual unsigned int headerHeightForSection(CAKit::CATableView* table, unsigned int section) override;
    virtual void didSelectRow(CAKit::CATableView* table, unsigned int section, unsigned int row) override;
    virtual void scrollViewHeaderRefreshTriggered(CAKit::CAScrollView* view) override;

    void requestAssetInfo(float dt);
    void onAssetInfoReply(int* status, const char* body);

    const ZJMyAssetData& getAssetData() const { return m_assetData; }
    ZJProgressHub* getHub() const { return m_pProgressHub; }
    CAKit::CATableView* getTableView() const { return m_pTableView; }

private:
    ZJMyAssetViewController(const ZJMyAssetViewController&) = delete;
    ZJMyAssetViewController& operator=(const ZJMyAssetViewController&) = delete;

    ZJMyAssetData m_assetData;
    ZJProgressHub* m_pProgressHub;
    CAKit::CATableView* m_pTableView;
    ZJLoadFreshness m_freshness;
};
