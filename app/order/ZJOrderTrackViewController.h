#pragma once

#include <string>

#include "CAKit/widgets/CAViewController.h"
#include "app/model/ZJOrderData.h"
#include "app/order/ZJRequestCount.h"

namespace CAKit {
class CAScrollView;
}

class ZJProgressHub;

// The delivery steps of one order as a timeline, the first step of the
// reply on top with the large dot and red text. The order actions open it:
//
//   ZJOrderTrackViewController* track = new ZJOrderTrackViewController();
//   track->setOrderId(intToString(order.orderId));
//   track->setLogisticsMode(order.status != 2);   // "物流详情" : "订单跟踪"
//   navigationController->pushViewController(track, true);
//   track->release();
//
// The steps (request 57) are loaded 0.3 s after each appearance; each
// successful reply replaces the timeline, any other leaves it as it is.
class ZJOrderTrackViewController : public CAKit::CAViewController
{
public:
    ZJOrderTrackViewController();
    virtual ~ZJOrderTrackViewController();

    // The order id text sent as "orderId"; set before the push.
    void setOrderId(const std::string& orderId) { m_sOrderId = orderId; }
    const std::string& getOrderId() const { return m_sOrderId; }
    // true: titled "物流详情"; false (the default): "订单跟踪".
    void setLogisticsMode(bool logisticsMode) { m_bLogisticsMode = logisticsMode; }
    bool isLogisticsMode() const { return m_bLogisticsMode; }

    const ZJOrderTrackListData& getTrackListData() const { return m_trackListData; }
    CAKit::CAScrollView* getScrollView() const { return m_pScrollView; }
    ZJProgressHub* getHub() const { return m_requests.getHub(); }

    void requestOrderTrack(float dt);
    void onOrderTrackReply(int* status, const char* body);
    // Fills the scroll view from the held steps.
    void buildTrackList();

    virtual void viewDidLoad() override;
    virtual void viewDidUnload() override;
    virtual void viewDidAppear() override;
    virtual void viewDidDisappear() override;

private:
    ZJOrderTrackViewController(const ZJOrderTrackViewController&) = delete;
    ZJOrderTrackViewController& operator=(const ZJOrderTrackViewController&) = delete;

    std::string m_sOrderId;
    bool m_bLogisticsMode;
    CAKit::CAScrollView* m_pScrollView;
    ZJOrderTrackListData m_trackListData;
    // The requests out, and the hub that shows while any is.
    ZJRequestCount m_requests;
};
