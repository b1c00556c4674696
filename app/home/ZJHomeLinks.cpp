#include "app/home/ZJHomeLinks.h"

#include <cctype>
#include <utility>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CAControl.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CATabBarController.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/account/ZJLoginViewController.h"
#include "app/account/ZJSignInViewController.h"
#include "app/common/ZJRequestType.h"
#include "app/common/ZJScanUrl.h"
#include "app/goods/ZJGoodsDetailViewController.h"
#include "app/model/ZJDataStructure.h"
#include "app/model/ZJMemberData.h"
#include "app/shell/CommonHttpManager.h"
#include "app/shell/ZJLoadFailure.h"
#include "app/shell/ZJReplyStatus.h"
#include "app/shell/ZJScanResultViewController.h"
#include "app/shell/ZJSessionWebViewController.h"
#include "app/shell/ZJToastView.h"

using namespace CAKit;

namespace
{

bool startsWithNoCase(const std::string& text, const char* prefix)
{
    for (std::size_t i = 0; prefix[i] != '\0'; ++i)
    {
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(prefix[i]))
        {
            return false;
        }
    }
    return true;
}

void pushScanResult(const std::string& text)
{
    ZJScanResultViewController* result = new ZJScanResultViewController();
    result->setScanResult(text);
    ZJHomeLinks::pushScreen(result);
}

} // namespace

CANavigationController* ZJHomeLinks::rootNavigationController()
{
    CAApplication* application = CAApplication::peekApplication();
    CAWindow* window = application != nullptr ? application->getRootWindow() : nullptr;
    return window != nullptr ? dynamic_cast<CANavigationController*>(window->getRootViewController()) : nullptr;
}

CATabBarController* ZJHomeLinks::mainTabBar()
{
    CANavigationController* navigation = rootNavigationController();
    return navigation != nullptr ? dynamic_cast<CATabBarController*>(navigation->getViewControllerAtIndex(0))
                                 : nullptr;
}

void ZJHomeLinks::pushScreen(CAViewController* screen)
{
    if (screen == nullptr)
    {
        return;
    }
    if (CANavigationController* navigation = rootNavigationController())
    {
        navigation->pushViewController(screen, true);
    }
    screen->release();
}

bool ZJHomeLinks::showMainTab(unsigned int index)
{
    CANavigationController* navigation = rootNavigationController();
    CATabBarController* tabs = mainTabBar();
    if (navigation == nullptr || tabs == nullptr)
    {
        return false;
    }
    navigation->popToRootViewControllerAnimated(true);
    tabs->selectViewControllerAtIndex(index);
    return true;
}

bool ZJHomeLinks::isWebAddress(const std::string& text)
{
    return startsWithNoCase(text, "http://") || startsWithNoCase(text, "https://");
}

bool ZJHomeLinks::handleScannedText(const std::string& text, CAViewController* screen,
                                    CommonHttpDataCallback creditReply)
{
    const std::pair<int, std::string> link = parseScanUrl(text);
    switch (link.first)
    {
    case ZJScanUrlGoods:
    {
        ZJGoodsDetailViewController* goods = new ZJGoodsDetailViewController();
        goods->setGoodsId(link.second);
        pushScreen(goods);
        return false;
    }
    case ZJScanUrlRegister:
        pushScreen(new ZJSignInViewController(link.second));
        return false;
    case ZJScanUrlPartnerCode:
        break;
    case ZJScanUrlWebPage:
        if (isWebAddress(link.second))
        {
            ZJSessionWebViewController* page = new ZJSessionWebViewController();
            page->setUrl(link.second);
            pushScreen(page);
            return false;
        }
        // A web address somewhere inside another text is no page to open:
        // the text is shown as it stands.
        pushScanResult(text);
        return false;
    default:
        pushScanResult(text);
        return false;
    }

    if (g_memberData.memberId.empty())
    {
        ZJLoginViewController* login = new ZJLoginViewController();
        login->retain();
        pushScreen(login);
        ZJToastView::show(login->getView(), unicode_to_utf8(L"你未登录!!!"));
        login->release();
        return false;
    }
    CommonHttpParams params;
    params["memberId"] = g_memberData.memberId;
    params["token"] = g_memberData.token;
    params["hideCode"] = link.second;
    return CommonHttpManager::getInstance()->sendPost(getRequestUrl(ZJRequestScanCreditExchange), params, screen,
                                                      creditReply, false);
}

void ZJHomeLinks::handleCreditReply(CAViewController* screen, int status, const char* body)
{
    if (!ZJReplyStatus::hasBody(&status, body, screen != nullptr ? screen->getView() : nullptr))
    {
        return;
    }
    ZJDataStructure reply;
    parseDataStructure(body, &reply);
    if (ZJLoadFailure::acceptRecord(reply, screen != nullptr ? screen->getView() : nullptr))
    {
        showToast(screen, unicode_to_utf8(L"积分成功!"));
    }
}

void ZJHomeLinks::showToast(CAViewController* screen, const std::string& text)
{
    if (screen != nullptr)
    {
        ZJToastView::show(screen->getView(), text);
    }
}

void ZJHomeLinks::dropTargets(CAView* root, CAObject* target)
{
    if (root == nullptr || target == nullptr)
    {
        return;
    }
    if (CAControl* control = dynamic_cast<CAControl*>(root))
    {
        for (int event = 0; event < kCAControlEventCount; ++event)
        {
            const CAControlEvents e = static_cast<CAControlEvents>(event);
            if (control->getTarget(e) == target)
            {
                control->removeTarget(target, nullptr, e);
            }
        }
    }
    // A copy: nothing here changes the tree, but the list is the view's own.
    const CAVector<CAView*> subviews = root->getSubviews();
    for (CAView* subview : subviews)
    {
        dropTargets(subview, target);
    }
}
