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
#include "app/shell/kit/ZJScreenNavigation.h"
#include "app/shell/kit/ZJScreenRequest.h"
#include "app/shell/kit/ZJLoadFailure.h"
#include "app/shell/kit/ZJReplyStatus.h"
#include "app/shell/widgets/ZJAlertPopup.h"

using namespace CAKit;

namespace
{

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

// The request for one order: memberId, token, orderId. True when the
// request manager took it.
bool postOrderRequest(ZJRequestType request, const std::string& orderId, CAObject* target,
                      CommonHttpDataCallback reply)
{
    return ZJScreenRequest::send(nullptr, getRequestUrl(request), ZJOrderActions::orderParams(orderId), target, reply);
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
    CAAlertView* alert = showConfirmAlert("提示", questionOf(kind));
    alert->show();
    alert->setTarget(target, answer);
}

bool ZJOrderActions::sendAction(Kind kind, int orderId, CAObject* target, CommonHttpDataCallback reply)
{
    return postOrderRequest(requestOf(kind), intToString(orderId), target, reply);
}

int ZJOrderActions::answeredOrderId()
{
    const std::string id = ZJScreenRequest::answeredParam("orderId");
    return !id.empty() ? leadingInt(id) : -1;
}

int ZJOrderActions::answeredPage()
{
    return leadingInt(ZJScreenRequest::answeredParam("page"));
}

void ZJOrderActions::answerConfirm(Kind kind, int answer, int orderId, CAViewController* screen,
                                   CommonHttpDataCallback reply, ZJRequestCount& requests)
{
    if (answer != 1 || !ZJScreenRequest::checkSignedIn(screen->getView()))
    {
        return;
    }
    requests.sent(sendAction(kind, orderId, screen, reply));
}

bool ZJOrderActions::startLoad(CAViewController* screen, SEL_SCHEDULE load, bool viewsHeld)
{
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
    const bool taken = postOrderRequest(request, orderId, target, reply);
    requests.sent(taken);
    return taken;
}

void ZJOrderActions::countAnswer(ZJRequestCount& requests)
{
    requests.answered();
}

ZJOrderActions::Outcome ZJOrderActions::readCommandReply(int status, const char* body, CAView* view,
                                                         bool quietFailure)
{
    // A failed transfer is shown only when it is not quiet; a refusal always.
    if (!ZJReplyStatus::hasBody(&status, body, quietFailure ? nullptr : view))
    {
        return Failed;
    }
    ZJDataStructure reply;
    parseDataStructure(body, &reply);
    return ZJLoadFailure::acceptRecord(reply, view) ? Succeeded : Failed;
}
