#pragma once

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

class ZJRequestCount;

// What the order screens share: the hand-offs of an order to the cashier
// desk, the tracking page and the evaluation page, the confirm alerts and
// requests of the three actions that change an order on the server, and the
// reading of their replies; the start of a load and its reply, counted in
// the screen's ZJRequestCount. The order list and the order detail each
// keep their own action operations (the buttons' targets) and call these.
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

    // How a command reply ended.
    enum Outcome
    {
        Succeeded = 0,  // errorCode "y"
        Failed,         // anything else; what had to be shown is shown
    };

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

    // The request of an action for one order: memberId, orderId, token.
    // True when the request manager took it.
    static bool sendAction(Kind kind, int orderId, CAKit::CAObject* target, CommonHttpDataCallback reply);

    // While a reply callback runs: the "orderId" its request carried; -1
    // when there is none (or no reply is being answered).
    static int answeredOrderId();
    // While a reply callback runs: the "page" its request carried, read as a
    // number; 0 when there is none.
    static int answeredPage();

    // The answer to an action's confirm alert: 1 ("确定") sends the
    // action's request for orderId (only "你未登录!!!" while nobody is signed
    // in), counted in requests; any other answer does nothing.
    static void answerConfirm(Kind kind, int answer, int orderId, CAKit::CAViewController* screen,
                              CommonHttpDataCallback reply, ZJRequestCount& requests);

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
