#pragma once

#include <string>

#include "CAKit/basics/CAObject.h"
#include "CAKit/widgets/CAAlertView.h"
#include "app/common/ZJRequestType.h"
#include "app/model/ZJOrderData.h"
#include "app/shell/CommonHttpTypes.h"
#include "app/shell/ZJLoadFailure.h"

namespace CAKit {
class CANavigationController;
class CAScrollView;
class CAView;
class CAViewController;
} // namespace CAKit

class ZJProgressHub;

// What the order screens share: the hand-offs of an order to the cashier
// desk, the tracking page and the evaluation page, the confirm alerts and
// requests of the three actions that change an order on the server, and the
// reading of their replies; the load a screen runs after each appearance
// and the scroll view of a screen's content. The order list and the order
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

    // How a command reply ended.
    enum Outcome
    {
        Succeeded = 0,  // errorCode "y"
        Failed,         // anything else; what had to be shown is shown
    };

    // The root navigation controller (the root window's root controller);
    // null when there is none.
    static CAKit::CANavigationController* rootNavigation();
    // Whether screen is the top of the root navigation controller.
    static bool isTopScreen(CAKit::CAViewController* screen);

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

    // A screen's count of requests still out, and its hub: an accepted send
    // counts one more and shows the hub; a refused one hides the hub when
    // nothing else is out. Null hub: only the count.
    static void noteSend(bool accepted, int& requestsOut, ZJProgressHub* hub);
    // A reply came: one fewer out; the hub hides when none is left.
    static void noteReply(int& requestsOut, ZJProgressHub* hub);

    // Whether a member is signed in; "你未登录!!!" on screen's view when not.
    static bool checkSignedIn(CAKit::CAViewController* screen);
    // The answer to an action's confirm alert: 1 ("确定") sends the
    // action's request for orderId (only "你未登录!!!" while nobody is signed
    // in), noted as noteSend does; any other answer does nothing.
    static void answerConfirm(Kind kind, int answer, int orderId, CAKit::CAViewController* screen,
                              CommonHttpDataCallback reply, int& requestsOut, ZJProgressHub* hub);

    // The load a screen runs 0.3 s after each appearance. On appearing: a
    // reply withheld while the screen was not shown never comes, so
    // requestsOut goes back to 0 (true is answered then); load is scheduled
    // once on screen.
    static bool scheduleLoad(CAKit::CAObject* screen, CAKit::SEL_SCHEDULE load, int& requestsOut);
    // On disappearing: load is unscheduled and hub (when given) hidden.
    static void cancelLoad(CAKit::CAObject* screen, CAKit::SEL_SCHEDULE load, ZJProgressHub* hub);
    // The start of a load run: it is unscheduled; true when its request may
    // go, false when the screen's views are gone (viewsHeld false) or nobody
    // is signed in (checkSignedIn).
    static bool startLoad(CAKit::CAViewController* screen, CAKit::SEL_SCHEDULE load, bool viewsHeld);
    // Sends request for one order (memberId, token, orderId) to target's
    // reply, noted as noteSend does.
    static void sendOrderRequest(ZJRequestType request, const std::string& orderId, CAKit::CAObject* target,
                                 CommonHttpDataCallback reply, int& requestsOut, ZJProgressHub* hub);
    // A load's reply: noted as noteReply does, then read as
    // ZJLoadFailure::readReply reads it (true with *record parsed and "y").
    template <class Record>
    static bool readLoadReply(int* status, const char* body, CAKit::CAView* view,
                              void (*parse)(const char*, Record*), Record* record, int& requestsOut,
                              ZJProgressHub* hub)
    {
        noteReply(requestsOut, hub);
        return ZJLoadFailure::readReply(status, body, view, parse, record);
    }

    // The transfer part of a reply: true for status 0 with a body. Status 4
    // and (with quietFailure) any failed transfer show nothing; another
    // failed transfer shows "网络请求超时!" on view.
    static bool checkTransfer(int status, const char* body, CAKit::CAView* view, bool quietFailure);
    // Reads a command reply. Status 4 and (with quietFailure) any failed
    // transfer show nothing; another failed transfer shows "网络请求超时!"
    // on view. "NOLOGIN" goes the shell's one way; any other error code
    // shows errorText on view ("网络请求超时!" when it is blank).
    static Outcome readCommandReply(int status, const char* body, CAKit::CAView* view, bool quietFailure);
    // The part of that for a parsed reply header: "y" is a success,
    // "NOLOGIN" goes the shell's way, anything else shows errorText
    // ("网络请求超时!" when it is blank), as ZJLoadFailure::acceptRecord.
    static Outcome judgeErrorCode(const ZJDataStructure& reply, CAKit::CAView* view);

    // The scroll view of a screen's content below its top bar, added to
    // view: the full width and the rest of the height, no scroll
    // indicators, no horizontal bounce, at its top.
    static CAKit::CAScrollView* addContentScrollView(CAKit::CAView* view);

    // A money amount in whole cents (half a cent rounds away from zero).
    static long long cents(double amount);
    // "¥" and the amount with two decimals.
    static std::string moneyText(float amount);
    // The amount of a text such as "12.50", in whole cents; 0 when the
    // text does not start with a number.
    static long long centsOfText(const std::string& amount);

    // One-line width of a text in the default font, plus one.
    static float textWidth(const std::string& text, int fontSize);
    // Height of a text wrapped to width in the default font, plus one.
    static float textHeight(const std::string& text, int fontSize, float width);
};
