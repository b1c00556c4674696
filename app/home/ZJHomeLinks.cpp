#include "app/home/ZJHomeLinks.h"

#include <cctype>
#include <string>
#include <utility>

#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CATabBarController.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/account/ZJLoginViewController.h"
#include "app/account/ZJSignInViewController.h"
#include "app/common/ZJRequestType.h"
#include "app/common/ZJScanUrl.h"
#include "app/goods/ZJGoodsDetailViewController.h"
#include "app/mine/ZJMyPointsViewController.h"
#include "app/model/ZJDataStructure.h"
#include "app/model/ZJMemberData.h"
#include "app/shell/kit/ZJOnceChange.h"
#include "app/shell/kit/ZJScreenNavigation.h"
#include "app/shell/kit/ZJScreenRequest.h"
#include "app/shell/scanner/ZJScanResultViewController.h"
#include "app/shell/widgets/ZJSessionWebViewController.h"
#include "app/shell/widgets/ZJToastView.h"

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
    ZJScreenNavigation::pushScreen(result);
}

} // namespace

const char* const ZJHomeLinks::kPointsTakenText = "积分兑换成功，请到“溪贝”中查看";
const char* const ZJHomeLinks::kPointsUnknownText =
    "未能确认积分是否兑换成功，积分可能已经到账，请到“溪贝”中查看，不要重复扫码";

CATabBarController* ZJHomeLinks::mainTabBar()
{
    CANavigationController* navigation = ZJScreenNavigation::rootNavigation();
    return navigation != nullptr ? dynamic_cast<CATabBarController*>(navigation->getViewControllerAtIndex(0))
                                 : nullptr;
}

bool ZJHomeLinks::showMainTab(unsigned int index)
{
    CANavigationController* navigation = ZJScreenNavigation::rootNavigation();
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

bool ZJHomeLinks::handleScannedText(const std::string& text, ZJOnceChange& exchange)
{
    const std::pair<int, std::string> link = parseScanUrl(text);
    switch (link.first)
    {
    case ZJScanUrlGoods:
    {
        ZJGoodsDetailViewController* goods = new ZJGoodsDetailViewController();
        goods->setGoodsId(link.second);
        ZJScreenNavigation::pushScreen(goods);
        return false;
    }
    case ZJScanUrlRegister:
        ZJScreenNavigation::pushScreen(new ZJSignInViewController(link.second));
        return false;
    case ZJScanUrlPartnerCode:
        break;
    case ZJScanUrlWebPage:
        if (isWebAddress(link.second))
        {
            ZJSessionWebViewController* page = new ZJSessionWebViewController();
            page->setUrl(link.second);
            ZJScreenNavigation::pushScreen(page);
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

    if (!ZJScreenRequest::isSignedIn())
    {
        ZJLoginViewController* login = new ZJLoginViewController();
        login->retain();
        ZJScreenNavigation::pushScreen(login);
        ZJToastView::show(login->getView(), ZJScreenRequest::kNotSignedInText);
        login->release();
        return false;
    }
    // A code whose exchange may have been made is not sent again; one on
    // its way (from the other tab, say) answers here. Another code goes
    // beside it.
    const std::string name = pointsCodeName(link.second);
    if (!exchange.maySend(name))
    {
        return false;
    }
    CommonHttpParams params = ZJScreenRequest::memberParams();
    params["hideCode"] = link.second;
    // The code credits points: every screen's load of them out may have
    // been read before it, and what they show is due.
    return exchange.send({ZJRecordKind::EarningsAndPoints}, nullptr,
                         ZJScreenRequest::post(getRequestUrl(ZJRequestScanCreditExchange), params), name);
}

void ZJHomeLinks::handleCreditReply(CAViewController* screen, ZJOnceChange& exchange, int status, const char* body)
{
    CAView* view = screen != nullptr ? screen->getView() : nullptr;
    ZJDataStructure reply;
    if (exchange.readReply(&status, body, view, &parseDataStructure, &reply) == ZJOnceChange::Taken)
    {
        ZJToastView::show(view, unicode_to_utf8(L"积分成功!"));
    }
}

void ZJHomeLinks::setPointsNotice(ZJOnceChange& exchange, CAObject* screen, SEL_CAAlertBtnEvent pressed)
{
    exchange.setNotice(kPointsUnknownText, unicode_to_utf8(L"查看溪贝"), screen, pressed);
    exchange.setTakenText(kPointsTakenText);
}

void ZJHomeLinks::openPointsPage()
{
    ZJScreenNavigation::pushScreen(new ZJMyPointsViewController());
}

std::string ZJHomeLinks::pointsCodeName(const std::string& code)
{
    // The member id's length first, so that no other member and code give
    // the same name.
    const std::string& member = g_memberData.memberId;
    return "hideCode " + std::to_string(member.size()) + " " + member + code;
}
