#pragma once

#include <functional>
#include <string>

#include "CAKit/basics/CAObject.h"
#include "CAKit/widgets/CAAlertView.h"
#include "app/common/ZJRequestType.h"
#include "app/model/ZJOrderData.h"
#include "app/shell/requests/CommonHttpTypes.h"
#include "app/shell/kit/ZJLoadFailure.h"

namespace CAKit {
class CAView;
class CAViewController;
} // namespace CAKit

class ZJLoadFreshness;
class ZJProgressHub;
class ZJRequestCount;

// What the order screens share: the hand-offs of an order to the cashier
// desk, the tracking page and the evaluation page, the confirm alerts and
// requests of the three actions that change an order on the server, gated
// by the screen's freshness of the orders, and the reading of their
// replies; the start of a load and its reply. The order list and the order
// detail each keep their own action operations (the buttons' targets) and
// call these.
class ZJOrderActions
{
public:
    // The three actions that ask first.
    enum Kind
    {
        CancelOrder = 0,   // "是否取消此订单?", request 58
        ConfirmReceipt,    // "是否确认收货?", request 55
        DeleteOrder,       // "是否删除此订单?", request 59
    };

    // How a command reply ended; what had to be shown is shown.
    enum Outcome
    {
        Succeeded = 0,  // errorCode "y"
        Refused,        // another errorCode: the shop did not take it
        Unknown,        // a failed transfer, no body or one that does not
                        // read: the shop may or may not have taken it
    };

    // Texts for an action that waited for the orders to be read and was not
    // sent: its order is no longer there, or no longer offers it.
    static const char* const kGoneText;    // "该订单已不存在"
    static const char* const kMovedText;   // "该订单状态已变化"

    // Hand-offs, each a new screen pushed with animation on the root
    // navigation controller:
    //   cashier desk  order number, finalMoney with two decimals, order id
    //   tracking      order id; logistics details unless the order waits
    //                 for delivery (status 2)
    //   evaluation    a copy of the whole order
    static void openCashierDesk(const ZJOrderData& order);
    static void openTracking(const ZJOrderData& order);
    static void openEvaluation(const ZJOrderData& order);
    // The goods page of one order line.
    static void openGoodsPage(const ZJProductDataInOrder& line);

    // The confirm alert of an action ("提示" and the action's question),
    // shown, answering target's operation with the pressed index.
    static void showConfirm(Kind kind, CAKit::CAObject* target, CAKit::SEL_CAAlertBtnEvent answer);

    // While a reply callback runs: the "orderId" its request carried; -1
    // when there is none (or no reply is being answered).
    static int answeredOrderId();
    // While a reply callback runs: the "page" its request carried, read as a
    // number; 0 when there is none.
    static int answeredPage();

    // An action confirmed ("确定") for orderId on a screen that loads the
    // orders through freshness: only "你未登录!!!" while nobody is signed in;
    // while the orders shown are not known to be the shop's it waits for
    // them (again asks it once more once they have been read) or is refused
    // by the kit; then, when order (looked up at that moment) is gone or no
    // longer offers the action, the shopper is told (refusalOf) and nothing
    // goes; otherwise its request goes to screen's reply, counted as a change
    // of the orders, hub shown. True when the request went.
    static bool requestAction(Kind kind, int orderId, CAKit::CAViewController* screen, ZJLoadFreshness& freshness,
                              ZJProgressHub* hub, const std::function<const ZJOrderData*()>& order,
                              const std::function<void()>& again, CommonHttpDataCallback reply);
    // An action's reply on such a screen, read as readCommandReply reads it
    // (*outcome) and taken off the screen's changes out. False when it
    // answers none of them (one sent for another login, say). A cancel or a
    // receipt taken, or an outcome not known, leaves a load due, asked for
    // once no change of the orders is out; a delete taken is the screen's to
    // show (the order taken away).
    static bool takeActionReply(Kind kind, int status, const char* body, CAKit::CAView* view,
                                ZJLoadFreshness& freshness, Outcome* outcome);

    // The start of a load run (ZJScreenLoad): it is unscheduled; true when
    // its request may go, false when the screen's views are gone (viewsHeld
    // false) or nobody is signed in ("你未登录!!!").
    static bool startLoad(CAKit::CAViewController* screen, CAKit::SEL_SCHEDULE load, bool viewsHeld);
    // The parameters of a request for one order: memberId, token, orderId.
    static CommonHttpParams orderParams(const std::string& orderId);
    // Sends request for one order (memberId, token, orderId) to target's
    // reply, counted in requests. True when the request manager took it
    // (false: the same request of target is still out).
    static bool sendOrderRequest(ZJRequestType request, const std::string& orderId, CAKit::CAObject* target,
                                 CommonHttpDataCallback reply, ZJRequestCount& requests);
    // A load's reply: counted as answered in requests, then read as
    // ZJLoadFailure::readReply reads it (true with *record parsed and "y").
    template <class Record>
    static bool readLoadReply(int* status, const char* body, CAKit::CAView* view,
                              void (*parse)(const char*, Record*), Record* record, ZJRequestCount& requests)
    {
        countAnswer(requests);
        return ZJLoadFailure::readReply(status, body, view, parse, record);
    }

    // Whether an order in that state offers the action: a cancel while it
    // waits for payment (1), a confirmed receipt while it is on its way (3),
    // a delete once it is done or closed (5, 6).
    static bool offers(Kind kind, int status);
    // What the shopper is told of an action that is not sent: kGoneText
    // without an order, kMovedText for one that no longer offers it, null
    // when it does.
    static const char* refusalOf(Kind kind, const ZJOrderData* order);

    // Reads a command reply. Status 4 and (with quietFailure) any failed
    // transfer show nothing; another failed transfer shows "网络请求超时!"
    // on view. "NOLOGIN" goes the shell's one way; any other error code
    // shows errorText on view ("网络请求超时!" when it is blank).
    static Outcome readCommandReply(int status, const char* body, CAKit::CAView* view, bool quietFailure);

private:
    ZJOrderActions() = delete;

    // requests.answered(), out of the template.
    static void countAnswer(ZJRequestCount& requests);
};
