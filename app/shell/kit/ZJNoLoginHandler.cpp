#include "app/shell/kit/ZJNoLoginHandler.h"

#include "CAKit/widgets/CANavigationController.h"
#include "app/account/ZJLoginViewController.h"
#include "app/common/ZJMemberStore.h"
#include "app/model/ZJMemberData.h"
#include "app/shell/kit/ZJScreenNavigation.h"
#include "app/shell/kit/ZJScreenRequest.h"
#include "app/shell/kit/ZJReplyStatus.h"
#include "app/shell/widgets/ZJToastView.h"

using namespace CAKit;

namespace {

// The topmost login screen on the stack, or null.
ZJLoginViewController* loginOnStack(CANavigationController* navigation)
{
    for (int i = static_cast<int>(navigation->getViewControllerCount()) - 1; i >= 0; --i)
    {
        if (ZJLoginViewController* login = dynamic_cast<ZJLoginViewController*>(navigation->getViewControllerAtIndex(i)))
        {
            return login;
        }
    }
    return nullptr;
}

} // namespace

bool ZJNoLoginHandler::refusesLoginGone()
{
    // Whoever is signed in now signed in after the request went (a request
    // without a token, sent while nobody was signed in or with the member id
    // alone, tells it by the login it went under), or with a token other
    // than the one it carried. The server has refused neither.
    const CommonHttpRequestInfo* refused = ZJScreenRequest::answeredRequest();
    if (refused == nullptr || !ZJScreenRequest::isSignedIn())
    {
        return false;
    }
    const std::string refusedToken = ZJScreenRequest::answeredParam("token");
    return refused->login != memberLoginSerial() ||
           (!refusedToken.empty() && !g_memberData.token.empty() && refusedToken != g_memberData.token);
}

ZJLoginViewController* ZJNoLoginHandler::handle(const std::string& errorText)
{
    if (refusesLoginGone())
    {
        return nullptr;
    }
    if (!g_memberData.memberId.empty() || !g_memberData.token.empty())
    {
        clearMemberData();
    }
    CANavigationController* navigation = ZJScreenNavigation::rootNavigation();
    if (navigation == nullptr)
    {
        return nullptr;
    }
    ZJLoginViewController* login = loginOnStack(navigation);
    if (login == nullptr)
    {
        login = new ZJLoginViewController();
        navigation->pushViewController(login, true);
        // The stack holds it now (a push asked for from inside one of the
        // controller's own hooks holds it until the hook has returned).
        login->release();
    }
    // A blank text would be an empty bubble over the login screen.
    if (!ZJReplyStatus::isBlank(errorText))
    {
        // On the login screen, unless something covers it.
        if (CAViewController* top = navigation->getTopViewController())
        {
            ZJToastView::show(top->getView(), errorText);
        }
    }
    return login;
}
