#include "app/order/ZJOrderActions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAFTFontCache.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/cart/ZJCashierDeskViewController.h"
#include "app/common/ZJRequestType.h"
#include "app/common/ZJUtils.h"
#include "app/goods/ZJGoodsDetailViewController.h"
#include "app/model/ZJMemberData.h"
#include "app/order/ZJEvaluateGoodsViewController.h"
#include "app/order/ZJOrderTrackViewController.h"
#include "app/shell/CommonHttpManager.h"
#include "app/shell/ZJAlertPopup.h"
#include "app/shell/ZJLoadFailure.h"
#include "app/shell/ZJProgressHub.h"
#include "app/shell/ZJReplyStatus.h"
#include "app/shell/ZJToastView.h"

using namespace CAKit;

namespace
{

const char* const kNotSignedIn = "你未登录!!!";
const float kLoadDelay = 0.3f;
const float kBarHeight = 128.0f;

void pushScreen(CAViewController* screen)
{
    if (CANavigationController* navigation = ZJOrderActions::rootNavigation())
    {
        navigation->pushViewController(screen, true);
    }
    screen->release();
}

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
    CommonHttpParams params;
    params["memberId"] = g_memberData.memberId;
    params["token"] = g_memberData.token;
    params["orderId"] = orderId;
    return CommonHttpManager::getInstance()->sendPost(getRequestUrl(request), params, target, reply, false);
}

// A parameter of the request being answered, or null.
const std::string* answeredParam(const char* name)
{
    CommonHttpManager* manager = CommonHttpManager::peekInstance();
    const CommonHttpRequestInfo* info = manager != nullptr ? manager->getAnsweredRequest() : nullptr;
    if (info == nullptr)
    {
        return nullptr;
    }
    auto it = info->params.find(name);
    return it != info->params.end() ? &it->second : nullptr;
}

} // namespace

CANavigationController* ZJOrderActions::rootNavigation()
{
    CAApplication* application = CAApplication::peekApplication();
    CAWindow* window = application != nullptr ? application->getRootWindow() : nullptr;
    return window != nullptr ? dynamic_cast<CANavigationController*>(window->getRootViewController()) : nullptr;
}

bool ZJOrderActions::isTopScreen(CAViewController* screen)
{
    CANavigationController* navigation = rootNavigation();
    return screen != nullptr && navigation != nullptr && navigation->getTopViewController() == screen;
}

void ZJOrderActions::openCashierDesk(const ZJOrderData& order)
{
    ZJCashierDeskViewController* desk = new ZJCashierDeskViewController();
    desk->setOrderNum(order.orderNum);
    desk->setPayAmount(floatToString(2, order.finalMoney));
    desk->setOrderId(intToString(order.orderId));
    pushScreen(desk);
}

void ZJOrderActions::openTracking(const ZJOrderData& order)
{
    ZJOrderTrackViewController* track = new ZJOrderTrackViewController();
    track->setOrderId(intToString(order.orderId));
    track->setLogisticsMode(order.status != 2);
    pushScreen(track);
}

void ZJOrderActions::openEvaluation(const ZJOrderData& order)
{
    ZJEvaluateGoodsViewController* evaluate = new ZJEvaluateGoodsViewController();
    evaluate->setOrderData(order);
    pushScreen(evaluate);
}

void ZJOrderActions::openGoodsPage(const ZJProductDataInOrder& line)
{
    ZJGoodsDetailViewController* goods = new ZJGoodsDetailViewController();
    goods->setGoodsId(intToString(line.goodsId));
    goods->setProductId(line.productId);
    pushScreen(goods);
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
    const std::string* id = answeredParam("orderId");
    return id != nullptr && !id->empty() ? leadingInt(*id) : -1;
}

int ZJOrderActions::answeredPage()
{
    const std::string* page = answeredParam("page");
    return page != nullptr ? leadingInt(*page) : 0;
}

void ZJOrderActions::noteSend(bool accepted, int& requestsOut, ZJProgressHub* hub)
{
    if (accepted)
    {
        ++requestsOut;
        if (hub != nullptr)
        {
            hub->show();
        }
    }
    else if (requestsOut == 0 && hub != nullptr)
    {
        hub->hide();
    }
}

void ZJOrderActions::noteReply(int& requestsOut, ZJProgressHub* hub)
{
    if (requestsOut > 0)
    {
        --requestsOut;
    }
    if (requestsOut == 0 && hub != nullptr)
    {
        hub->hide();
    }
}

bool ZJOrderActions::checkSignedIn(CAViewController* screen)
{
    if (g_memberData.memberId.empty())
    {
        ZJToastView::show(screen->getView(), kNotSignedIn);
        return false;
    }
    return true;
}

void ZJOrderActions::answerConfirm(Kind kind, int answer, int orderId, CAViewController* screen,
                                   CommonHttpDataCallback reply, int& requestsOut, ZJProgressHub* hub)
{
    if (answer != 1 || !checkSignedIn(screen))
    {
        return;
    }
    noteSend(sendAction(kind, orderId, screen, reply), requestsOut, hub);
}

bool ZJOrderActions::scheduleLoad(CAObject* screen, SEL_SCHEDULE load, int& requestsOut)
{
    CommonHttpManager* manager = CommonHttpManager::peekInstance();
    const bool withheld = manager != nullptr && manager->takeWithheldReply(screen);
    if (withheld)
    {
        requestsOut = 0;
    }
    CAScheduler::schedule(load, screen, 0.0f, 1, kLoadDelay, false);
    return withheld;
}

void ZJOrderActions::cancelLoad(CAObject* screen, SEL_SCHEDULE load, ZJProgressHub* hub)
{
    CAScheduler::unschedule(load, screen);
    if (hub != nullptr)
    {
        hub->hide();
    }
}

bool ZJOrderActions::startLoad(CAViewController* screen, SEL_SCHEDULE load, bool viewsHeld)
{
    CAScheduler::unschedule(load, screen);
    return viewsHeld && checkSignedIn(screen);
}

void ZJOrderActions::sendOrderRequest(ZJRequestType request, const std::string& orderId, CAObject* target,
                                      CommonHttpDataCallback reply, int& requestsOut, ZJProgressHub* hub)
{
    noteSend(postOrderRequest(request, orderId, target, reply), requestsOut, hub);
}

bool ZJOrderActions::checkTransfer(int status, const char* body, CAView* view, bool quietFailure)
{
    return ZJReplyStatus::hasBody(&status, body, quietFailure ? nullptr : view);
}

ZJOrderActions::Outcome ZJOrderActions::readCommandReply(int status, const char* body, CAView* view,
                                                         bool quietFailure)
{
    if (!checkTransfer(status, body, view, quietFailure))
    {
        return Failed;
    }
    ZJDataStructure reply;
    parseDataStructure(body, &reply);
    return judgeErrorCode(reply, view);
}

ZJOrderActions::Outcome ZJOrderActions::judgeErrorCode(const ZJDataStructure& reply, CAView* view)
{
    return ZJLoadFailure::acceptRecord(reply, view) ? Succeeded : Failed;
}

CAScrollView* ZJOrderActions::addContentScrollView(CAView* view)
{
    const DExtent size = view->getFrame().size;
    CAScrollView* scrollView =
        CAScrollView::createWithFrame(DRect(0, kBarHeight, size.width, size.height - kBarHeight));
    scrollView->setShowsScrollIndicators(false);
    scrollView->setBounceHorizontal(false);
    scrollView->setContentOffset(DPoint(0, 0), false);
    view->addSubview(scrollView);
    return scrollView;
}

long long ZJOrderActions::cents(double amount)
{
    if (!std::isfinite(amount) || std::fabs(amount) > 1e15)
    {
        return 0;
    }
    // The amounts come as floats: 0.01f is a little below one cent, which
    // still counts as one cent.
    return std::llround(amount * 100.0);
}

std::string ZJOrderActions::moneyText(float amount)
{
    return "¥" + floatToString(2, amount);
}

long long ZJOrderActions::centsOfText(const std::string& amount)
{
    const char* text = amount.c_str();
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text, &end);
    if (end == text || errno == ERANGE)
    {
        return 0;
    }
    return cents(value);
}

float ZJOrderActions::textWidth(const std::string& text, int fontSize)
{
    return static_cast<float>(CAFTFontCache::getInstance()->getStringWidth("", fontSize, text, false, false) + 1);
}

float ZJOrderActions::textHeight(const std::string& text, int fontSize, float width)
{
    return static_cast<float>(
        CAFTFontCache::getInstance()->getStringHeight("", fontSize, text, static_cast<int>(width), 0, true) + 1);
}
