/*
 * Gathers the helpers the order screens share: opening the cashier desk, tracking, evaluation and
 * goods screens, showing the confirm alerts, and sending and reading order changes. An action
 * flows from showConfirm to the screen's alert answer, then to requestAction, which checks
 * sign-in, asks m_freshness-style freshness whether a change may go, refuses orders gone or moved
 * on, and sends through freshness.sendChange. Its reply goes to takeActionReply, which reads it
 * into an Outcome through readCommandReply and reports it to the same ZJLoadFreshness, asking for
 * a reload after a taken cancel or receipt.
 */
#include "app/order/ZJOrderActions.h"

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/cart/ZJCashierDeskViewController.h"
#include "app/common/ZJRequestType.h"
#include "app/common/ZJUtils.h"
#include "app/goods/ZJGoodsDetailViewController.h"
#include "app/order/ZJEvaluateGoodsViewController.h"
#include "app/order/ZJOrderTrackViewController.h"
#include "app/order/ZJRequestCount.h"
#include "app/shell/kit/ZJLoadFreshness.h"
#include "app/shell/kit/ZJScreenNavigation.h"
#include "app/shell/kit/ZJScreenRequest.h"
#include "app/shell/kit/ZJLoadFailure.h"
#include "app/shell/kit/ZJReplyStatus.h"
#include "app/shell/widgets/ZJAlertPopup.h"
#include "app/shell/widgets/ZJToastView.h"

using namespace CAKit;

// Shown when the order is no longer held.
const char* const ZJOrderActions::kGoneText = "该订单已不存在";
// Shown when the order's status no longer offers the action.
const char* const ZJOrderActions::kMovedText = "该订单状态已变化";

namespace
{

// DeleteOrder, and any value outside the three kinds, map to the delete request.
ZJRequestType requestOf(ZJOrderActions::Kind kind)
{
    switch (kind)
    {
    case ZJOrderActions::CancelOrder:
        return ZJRequestCancelOrder;
    case ZJOrderActions::ConfirmReceipt:
        return ZJRequestSaveReceipt;
    case ZJOrderActions::DeleteOrder:
        break;
    }
    return ZJRequestDelOrder;
}

// Same mapping as requestOf: anything but cancel or receipt asks the delete question.
const char* questionOf(ZJOrderActions::Kind kind)
{
    switch (kind)
    {
    case ZJOrderActions::CancelOrder:
        return "是否取消此订单?";
    case ZJOrderActions::ConfirmReceipt:
        return "是否确认收货?";
    case ZJOrderActions::DeleteOrder:
        break;
    }
    return "是否删除此订单?";
}

} // namespace

void ZJOrderActions::openCashierDesk(const ZJOrderData& order)
{
    ZJCashierDeskViewController* desk = new ZJCashierDeskViewController();
    desk->setOrderNum(order.orderNum);
    desk->setPayAmount(floatToString(2, order.finalMoney));
    desk->setOrderId(intToString(order.orderId));
    ZJScreenNavigation::pushScreen(desk);
}

void ZJOrderActions::openTracking(const ZJOrderData& order)
{
    ZJOrderTrackViewController* track = new ZJOrderTrackViewController();
    track->setOrderId(intToString(order.orderId));
    // Every status but 2 opens tracking in logistics mode.
    track->setLogisticsMode(order.status != 2);
    ZJScreenNavigation::pushScreen(track);
}

void ZJOrderActions::openEvaluation(const ZJOrderData& order)
{
    ZJEvaluateGoodsViewController* evaluate = new ZJEvaluateGoodsViewController();
    evaluate->setOrderData(order);
    ZJScreenNavigation::pushScreen(evaluate);
}

void ZJOrderActions::openGoodsPage(const ZJProductDataInOrder& line)
{
    ZJGoodsDetailViewController* goods = new ZJGoodsDetailViewController();
    goods->setGoodsId(intToString(line.goodsId));
    goods->setProductId(line.productId);
    ZJScreenNavigation::pushScreen(goods);
}

void ZJOrderActions::showConfirm(Kind kind, CAObject* target, SEL_CAAlertBtnEvent answer)
{
    // The alert is shown before its target is set, and the answer then goes to the screen's
    // selector with the button index.
    CAAlertView* alert = showConfirmAlert("提示", questionOf(kind));
    alert->show();
    alert->setTarget(target, answer);
}

// Gives -1 when the answered request carried no orderId.
int ZJOrderActions::answeredOrderId()
{
    const std::string id = ZJScreenRequest::answeredParam("orderId");
    return !id.empty() ? leadingInt(id) : -1;
}

// No -1 guard: a request without a page parameter gives whatever leadingInt makes of an empty
// string.
int ZJOrderActions::answeredPage()
{
    return leadingInt(ZJScreenRequest::answeredParam("page"));
}

// Stops with false at the first failing step: sign-in, then mayChange (which receives again so a
// waiting send can rerun), then the refusal check, then sendChange.
bool ZJOrderActions::requestAction(Kind kind, int orderId, CAViewController* screen, ZJLoadFreshness& freshness,
                                   ZJProgressHub* hub, const std::function<const ZJOrderData*()>& order,
                                   const std::function<void()>& again, CommonHttpDataCallback reply)
{
    CAView* view = screen->getView();
    if (!ZJScreenRequest::checkSignedIn(view) || !freshness.mayChange(view, again))
    {
        return false;
    }
    // Looked up on the orders as they are now: a load read since the alert
    // asked may have taken the order away or moved it on.
    if (const char* refusal = refusalOf(kind, order()))
    {
        ZJToastView::show(view, refusal);
        return false;
    }
    return freshness.sendChange(
        hub, ZJScreenRequest::post(getRequestUrl(requestOf(kind)), orderParams(intToString(orderId))), reply);
}

bool ZJOrderActions::takeActionReply(Kind kind, int status, const char* body, CAView* view,
                                     ZJLoadFreshness& freshness, Outcome* outcome)
{
    // A cancel whose transfer failed says nothing.
    *outcome = readCommandReply(status, body, view, kind == CancelOrder);
    // An Unknown outcome is reported as not known; when freshness does not take the answer, the
    // reply counts for nothing.
    if (!freshness.takeChangeAnswer(*outcome != Unknown))
    {
        return false;
    }
    // A taken delete asks for no reload, since the screen removes the row itself.
    if (*outcome == Succeeded && kind != DeleteOrder)
    {
        // The order's new state shows once the orders are read again.
        freshness.requestLoad();
    }
    return true;
}

bool ZJOrderActions::startLoad(CAViewController* screen, SEL_SCHEDULE load, bool viewsHeld)
{
    // Unscheduling comes first, so the load does not fire again. Without the views held, sign-in
    // is not checked at all.
    CAScheduler::unschedule(load, screen);
    return viewsHeld && ZJScreenRequest::checkSignedIn(screen->getView());
}

CommonHttpParams ZJOrderActions::orderParams(const std::string& orderId)
{
    CommonHttpParams params = ZJScreenRequest::memberParams();
    params["orderId"] = orderId;
    return params;
}

bool ZJOrderActions::sendOrderRequest(ZJRequestType request, const std::string& orderId, CAObject* target,
                                      CommonHttpDataCallback reply, ZJRequestCount& requests)
{
    const bool taken =
        ZJScreenRequest::send(nullptr, getRequestUrl(request), orderParams(orderId), target, reply);
    // The count is told whether the request was taken, so a refused send is not waited for.
    requests.sent(taken);
    return taken;
}

void ZJOrderActions::countAnswer(ZJRequestCount& requests)
{
    requests.answered();
}

// Cancel is offered at status 1, receipt at 3, and delete at 5 or 6, matching the buttons the list
// draws.
bool ZJOrderActions::offers(Kind kind, int status)
{
    switch (kind)
    {
    case CancelOrder:
        return status == 1;
    case ConfirmReceipt:
        return status == 3;
    case DeleteOrder:
        break;
    }
    return status == 5 || status == 6;
}

const char* ZJOrderActions::refusalOf(Kind kind, const ZJOrderData* order)
{
    if (order == nullptr)
    {
        return kGoneText;
    }
    return offers(kind, order->status) ? nullptr : kMovedText;
}

// No body gives Unknown; an accepted record gives Succeeded; a record carrying an errorCode gives
// Refused.
ZJOrderActions::Outcome ZJOrderActions::readCommandReply(int status, const char* body, CAView* view,
                                                         bool quietFailure)
{
    // A failed transfer is shown only when it is not quiet; a refusal always.
    if (!ZJReplyStatus::hasBody(&status, body, quietFailure ? nullptr : view))
    {
        return Unknown;
    }
    ZJDataStructure reply;
    parseDataStructure(body, &reply);
    if (ZJLoadFailure::acceptRecord(reply, view))
    {
        return Succeeded;
    }
    // A body without an errorCode did not read.
    return reply.errorCode.empty() ? Unknown : Refused;
}
