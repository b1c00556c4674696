#include "app/shell/kit/ZJScreenRequest.h"

#include "app/model/ZJMemberData.h"
#include "app/shell/requests/CommonHttpManager.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "app/shell/widgets/ZJToastView.h"

using namespace CAKit;

const char* const ZJScreenRequest::kNotSignedInText = "你未登录!!!";

bool ZJScreenRequest::isSignedIn()
{
    return !g_memberData.memberId.empty();
}

bool ZJScreenRequest::checkSignedIn(CAView* toastParent)
{
    if (isSignedIn())
    {
        return true;
    }
    ZJToastView::show(toastParent, kNotSignedInText);
    return false;
}

CommonHttpParams ZJScreenRequest::memberParams()
{
    CommonHttpParams params;
    params["memberId"] = g_memberData.memberId;
    params["token"] = g_memberData.token;
    return params;
}

CommonHttpParams ZJScreenRequest::memberIdParams()
{
    CommonHttpParams params;
    params["memberId"] = g_memberData.memberId;
    return params;
}

CommonHttpParams ZJScreenRequest::memberParams(const CommonHttpParams& params)
{
    CommonHttpParams all = params;
    for (const CommonHttpParams::value_type& member : memberParams())
    {
        all[member.first] = member.second;
    }
    return all;
}

bool ZJScreenRequest::send(ZJProgressHub* hub, const std::string& url, const CommonHttpParams& params,
                           CAObject* target, CommonHttpDataCallback callback)
{
    return showFor(hub, CommonHttpManager::getInstance()->sendPost(url, params, target, callback, false));
}

bool ZJScreenRequest::sendForMember(ZJProgressHub* hub, CAView* toastParent, const std::string& url,
                                    CAObject* target, CommonHttpDataCallback callback)
{
    return sendForMember(hub, toastParent, url, CommonHttpParams(), target, callback);
}

bool ZJScreenRequest::sendForMember(ZJProgressHub* hub, CAView* toastParent, const std::string& url,
                                    const CommonHttpParams& params, CAObject* target, CommonHttpDataCallback callback)
{
    return checkSignedIn(toastParent) && send(hub, url, memberParams(params), target, callback);
}

bool ZJScreenRequest::sendGet(ZJProgressHub* hub, const std::string& url, const CommonHttpParams& params,
                              CAObject* target, CommonHttpDataCallback callback)
{
    return showFor(hub, CommonHttpManager::getInstance()->sendGet(url, params, target, callback, false));
}

bool ZJScreenRequest::sendFile(ZJProgressHub* hub, const std::string& url, const CommonHttpParams& params,
                               const std::string& filePath, CAObject* target, CommonHttpDataCallback callback)
{
    return showFor(hub,
                   CommonHttpManager::getInstance()->sendPostFile(url, params, filePath, target, callback, false));
}

bool ZJScreenRequest::showFor(ZJProgressHub* hub, bool taken)
{
    if (taken && hub != nullptr)
    {
        hub->show();
    }
    return taken;
}

bool ZJScreenRequest::isOut(CAObject* target, const std::string& url, const CommonHttpParams& params)
{
    CommonHttpManager* manager = CommonHttpManager::peekInstance();
    return manager != nullptr && manager->isOut(target, url, params);
}

bool ZJScreenRequest::isAnswering(const std::string& url, const CommonHttpParams& params)
{
    CommonHttpManager* manager = CommonHttpManager::peekInstance();
    if (manager == nullptr || manager->getAnsweredRequest() == nullptr)
    {
        return true;
    }
    return manager->isAnswering(url, params);
}

const CommonHttpRequestInfo* ZJScreenRequest::answeredRequest()
{
    CommonHttpManager* manager = CommonHttpManager::peekInstance();
    return manager != nullptr ? manager->getAnsweredRequest() : nullptr;
}

std::string ZJScreenRequest::answeredParam(const std::string& name)
{
    const CommonHttpRequestInfo* info = answeredRequest();
    if (info == nullptr)
    {
        return std::string();
    }
    CommonHttpParams::const_iterator found = info->params.find(name);
    return found != info->params.end() ? found->second : std::string();
}
