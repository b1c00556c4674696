#include "app/shell/kit/ZJScreenRequest.h"

#include "app/common/ZJMemberStore.h"
#include "app/model/ZJMemberData.h"
#include "app/shell/requests/CommonHttpManager.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "app/shell/widgets/ZJToastView.h"

using namespace CAKit;

const char* const ZJScreenRequest::kNotSignedInText = "你未登录!!!";

namespace {

// The number of the last send.
unsigned long s_lastSequence = 0;

} // namespace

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

CommonHttpRequestInfo ZJScreenRequest::post(const std::string& url, const CommonHttpParams& params)
{
    return CommonHttpRequestInfo::of(CAHttpRequest::HttpRequestPost, url, params);
}

CommonHttpRequestInfo ZJScreenRequest::get(const std::string& url, const CommonHttpParams& params)
{
    return CommonHttpRequestInfo::of(CAHttpRequest::HttpRequestGet, url, params);
}

CommonHttpRequestInfo ZJScreenRequest::postFile(const std::string& url, const CommonHttpParams& params,
                                                const std::string& filePath)
{
    return CommonHttpRequestInfo::of(CAHttpRequest::HttpRequestPostFile, url, params, filePath);
}

bool ZJScreenRequest::send(ZJProgressHub* hub, const CommonHttpRequestInfo& request, CAObject* target,
                           CommonHttpDataCallback callback, CommonHttpRequestInfo* sent)
{
    CommonHttpRequestInfo stamped = request;
    // The login it goes under, so that a reply refusing it can be told from
    // one refusing the login of now.
    stamped.login = memberLoginSerial();
    stamped.sequence = s_lastSequence + 1;
    if (!showFor(hub, CommonHttpManager::getInstance()->send(stamped, target, callback, false)))
    {
        return false;
    }
    s_lastSequence = stamped.sequence;
    if (sent != nullptr)
    {
        *sent = stamped;
    }
    return true;
}

bool ZJScreenRequest::send(ZJProgressHub* hub, const std::string& url, const CommonHttpParams& params,
                           CAObject* target, CommonHttpDataCallback callback)
{
    return send(hub, post(url, params), target, callback);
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
    return send(hub, get(url, params), target, callback);
}

bool ZJScreenRequest::sendFile(ZJProgressHub* hub, const std::string& url, const CommonHttpParams& params,
                               const std::string& filePath, CAObject* target, CommonHttpDataCallback callback)
{
    return send(hub, postFile(url, params, filePath), target, callback);
}

unsigned long ZJScreenRequest::lastSequence()
{
    return s_lastSequence;
}

bool ZJScreenRequest::showFor(ZJProgressHub* hub, bool taken)
{
    if (taken && hub != nullptr)
    {
        hub->show();
    }
    return taken;
}

bool ZJScreenRequest::isOut(CAObject* target, const CommonHttpRequestInfo& request)
{
    CommonHttpManager* manager = CommonHttpManager::peekInstance();
    return manager != nullptr && manager->isOut(target, request);
}

bool ZJScreenRequest::isOut(CAObject* target, const std::string& url, const CommonHttpParams& params)
{
    return isOut(target, post(url, params));
}

bool ZJScreenRequest::isAnswering(const CommonHttpRequestInfo& request)
{
    const CommonHttpRequestInfo* answered = answeredRequest();
    return answered == nullptr || *answered == request;
}

bool ZJScreenRequest::isAnswering(const std::string& url, const CommonHttpParams& params)
{
    return isAnswering(post(url, params));
}

bool ZJScreenRequest::answers(const CommonHttpRequestInfo* answered, const CommonHttpRequestInfo& sent)
{
    if (answered == nullptr)
    {
        return true;
    }
    if (answered->sequence != 0 && sent.sequence != 0)
    {
        return answered->sequence == sent.sequence;
    }
    return *answered == sent;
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
