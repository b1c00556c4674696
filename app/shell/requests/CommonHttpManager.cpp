#include "app/shell/requests/CommonHttpManager.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include <sys/stat.h>

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageCache.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/support/CCFileUtils.h"
#include "CAKit/support/MD5.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/shell/requests/CommonHttpResponseCallBack.h"
#include "app/shell/requests/CommonImageCacheManager.h"
#include "app/shell/widgets/CommonLoadingView.h"

using namespace CAKit;

#ifndef ZJ_REFERER_ROOT
#define ZJ_REFERER_ROOT "http://www.example.com/"
#endif

namespace
{

CommonHttpManager* s_pHttpManager = nullptr;

// Client numbers: data on 15 and 14, pictures on 13 and 12.
const int kFirstDataClient = 15;
const int kClientsPerKind = 2;
const int kTimeoutSeconds = 10;
int s_timeoutSeconds = kTimeoutSeconds;
const std::size_t kMaxInFlight = 2;
const int kLoadingZOrder = 0xFFFF;
const float kLoadingMinTime = 0.3f;

CommonHttpManager::ReplyObserver& replyObserver()
{
    static CommonHttpManager::ReplyObserver observer;
    return observer;
}

const char* const kFormContentType = "Content-Type:application/x-www-form-urlencoded; charset=UTF-8";

void appendHex(std::string& out, unsigned char byte)
{
    static const char digits[] = "0123456789ABCDEF";
    out.push_back('%');
    out.push_back(digits[byte >> 4]);
    out.push_back(digits[byte & 0x0F]);
}

CommonHttpResponseCallBack* holderOf(CAHttpRequest* request)
{
    return request ? dynamic_cast<CommonHttpResponseCallBack*>(request->getTarget()) : nullptr;
}

bool removeRequest(std::vector<CAHttpRequest*>& list, CAHttpRequest* request)
{
    auto it = std::find(list.begin(), list.end(), request);
    if (it == list.end())
    {
        return false;
    }
    list.erase(it);
    return true;
}

} // namespace

// ---------------------------------------------------------------- life

CommonHttpManager* CommonHttpManager::getInstance()
{
    if (s_pHttpManager == nullptr)
    {
        s_pHttpManager = new CommonHttpManager();
    }
    return s_pHttpManager;
}

CommonHttpManager* CommonHttpManager::peekInstance()
{
    return s_pHttpManager;
}

void CommonHttpManager::setTransferTimeout(int seconds)
{
    s_timeoutSeconds = seconds >= 1 ? seconds : kTimeoutSeconds;
}

int CommonHttpManager::getTransferTimeout()
{
    return s_timeoutSeconds;
}

void CommonHttpManager::destroyInstance()
{
    CommonHttpManager* manager = s_pHttpManager;
    s_pHttpManager = nullptr;
    delete manager;
}

CommonHttpManager::CommonHttpManager() : m_pLoadingView(nullptr)
{
    for (int i = 0; i < 2 * kClientsPerKind; ++i)
    {
        CAHttpClient* client = CAHttpClient::getInstance(kFirstDataClient - i);
        client->setTimeoutForConnect(s_timeoutSeconds);
        client->setTimeoutForRead(s_timeoutSeconds);
        (i < kClientsPerKind ? m_vDataClients : m_vImageClients).push_back(client);
    }
    CommonImageCacheManager::getInstance();
}

CommonHttpManager::~CommonHttpManager()
{
    if (s_pHttpManager == this)
    {
        s_pHttpManager = nullptr;
    }
    // Transfers under way end with their clients, and with them the
    // requests and holders the clients kept.
    for (int i = 0; i < 2 * kClientsPerKind; ++i)
    {
        CAHttpClient::destroyInstance(kFirstDataClient - i);
    }
    std::vector<CAHttpRequest*> waiting;
    waiting.swap(m_vDataWaiting);
    waiting.insert(waiting.end(), m_vImageWaiting.begin(), m_vImageWaiting.end());
    m_vImageWaiting.clear();
    m_vDataInFlight.clear();
    m_vImageInFlight.clear();
    for (CAHttpRequest* request : waiting)
    {
        request->release();
    }
    std::vector<CommonHttpResponseCallBack*> polls;
    polls.swap(m_vPolls);
    for (CommonHttpResponseCallBack* poll : polls)
    {
        CAScheduler::unscheduleAllForTarget(poll);
        poll->release();
    }
    if (m_pLoadingView)
    {
        m_pLoadingView->removeFromSuperview();
        m_pLoadingView->release();
        m_pLoadingView = nullptr;
    }
    CommonImageCacheManager::destroyInstance();
}

// ---------------------------------------------------------------- text

std::string CommonHttpManager::urlEncode(const std::string& value)
{
    std::string out;
    out.reserve(value.size() * 3);
    for (unsigned char c : value)
    {
        const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '/'
                           || c == '.';
        if (plain)
        {
            out.push_back(static_cast<char>(c));
        }
        else
        {
            appendHex(out, c);
        }
    }
    return out;
}

std::string CommonHttpManager::encodeImageUrl(const std::string& url)
{
    static const std::string unfit = "%\"<>\\^`{|}";
    std::string out;
    out.reserve(url.size());
    for (unsigned char c : url)
    {
        if (c <= 0x20 || c >= 0x7F || unfit.find(static_cast<char>(c)) != std::string::npos)
        {
            appendHex(out, c);
        }
        else
        {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

std::string CommonHttpManager::joinPairs(const CommonHttpParams& params, bool encodeValues)
{
    std::string out;
    for (const auto& pair : params)
    {
        if (!out.empty())
        {
            out.push_back('&');
        }
        out += pair.first;
        out.push_back('=');
        out += encodeValues ? urlEncode(pair.second) : pair.second;
    }
    return out;
}

std::string CommonHttpManager::imageKey(const std::string& url)
{
    return MD5(url).toUpperHexString();
}

std::string CommonHttpManager::imageFolder()
{
    return CCFileUtils::getInstance()->getWritablePath() + "image/";
}

std::string CommonHttpManager::imagePath(const std::string& url)
{
    return imageFolder() + imageKey(url);
}

long CommonHttpManager::imageFileLength(const std::string& path)
{
    struct stat info;
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    {
        return 0;
    }
    return static_cast<long>(info.st_size);
}

std::string CommonHttpManager::refererHeader()
{
    return std::string("Referer:") + ZJ_REFERER_ROOT;
}

bool CommonHttpManager::lessRequestCount(CAHttpClient* a, CAHttpClient* b)
{
    return static_cast<unsigned long>(a->getRequestCount()) < static_cast<unsigned long>(b->getRequestCount());
}

// ---------------------------------------------------------------- data

bool CommonHttpManager::isDuplicate(const CommonHttpRequestInfo& info, CAObject* target) const
{
    // Only the same target's ask is a duplicate: the reply on its way goes
    // to whoever asked, so another target (a screen opened again while the
    // one it replaced still waits) would never be answered.
    for (const std::vector<CAHttpRequest*>* list : {&m_vDataInFlight, &m_vDataWaiting})
    {
        for (CAHttpRequest* request : *list)
        {
            CommonHttpResponseCallBack* holder = holderOf(request);
            if (holder && holder->getTarget() == target && holder->getRequestInfo() == info)
            {
                return true;
            }
        }
    }
    return false;
}

bool CommonHttpManager::send(const CommonHttpRequestInfo& request, CAObject* target, CommonHttpDataCallback callback,
                             bool showLoading)
{
    const bool known = request.type == CAHttpRequest::HttpRequestGet ||
                       request.type == CAHttpRequest::HttpRequestPost ||
                       request.type == CAHttpRequest::HttpRequestPostFile;
    if (!known || isDuplicate(request, target))
    {
        return false;
    }
    CAHttpRequest* built = new CAHttpRequest();
    built->setRequestType(request.type);
    switch (request.type)
    {
    case CAHttpRequest::HttpRequestGet:
    {
        const std::string query = joinPairs(request.params, true);
        built->setUrl((query.empty() ? request.url : request.url + "?" + query).c_str());
        break;
    }
    case CAHttpRequest::HttpRequestPostFile:
        built->setUrl(request.url.c_str());
        built->setFileNameToPost(request.filePath);
        // Whole pairs: a value holding "&" or "=" arrives as it is.
        built->setFormFields(
            std::vector<std::pair<std::string, std::string>>(request.params.begin(), request.params.end()));
        break;
    default:
    {
        built->setUrl(request.url.c_str());
        const std::string body = joinPairs(request.params, true);
        built->setRequestData(body.data(), static_cast<unsigned int>(body.size()));
        built->setHeaders({kFormContentType});
        break;
    }
    }
    return sendData(request, built, target, callback, showLoading);
}

bool CommonHttpManager::sendGet(const std::string& url, const CommonHttpParams& params, CAObject* target,
                                CommonHttpDataCallback callback, bool showLoading)
{
    return send(CommonHttpRequestInfo::of(CAHttpRequest::HttpRequestGet, url, params), target, callback, showLoading);
}

bool CommonHttpManager::sendPost(const std::string& url, const CommonHttpParams& params, CAObject* target,
                                 CommonHttpDataCallback callback, bool showLoading)
{
    return send(CommonHttpRequestInfo::of(CAHttpRequest::HttpRequestPost, url, params), target, callback, showLoading);
}

bool CommonHttpManager::sendPostFile(const std::string& url, const CommonHttpParams& params,
                                     const std::string& filePath, CAObject* target, CommonHttpDataCallback callback,
                                     bool showLoading)
{
    return send(CommonHttpRequestInfo::of(CAHttpRequest::HttpRequestPostFile, url, params, filePath), target, callback,
                showLoading);
}

bool CommonHttpManager::sendData(const CommonHttpRequestInfo& info, CAHttpRequest* request, CAObject* target,
                                 CommonHttpDataCallback callback, bool showLoading)
{
    CommonHttpResponseCallBack* holder =
        CommonHttpResponseCallBack::create(target, callback, info.url, CommonHttpResponseCallBack::KindData);
    holder->setRequestInfo(info);
    request->setResponseCallback(holder, httpresponse_selector(CommonHttpResponseCallBack::onHttpResponse));
    if (m_vDataInFlight.size() >= kMaxInFlight)
    {
        m_vDataWaiting.push_back(request);  // keeps the reference
    }
    else
    {
        m_vDataInFlight.push_back(request);
        sendDataRequest(request);
    }
    if (showLoading)
    {
        this->showLoading();
    }
    return true;
}

void CommonHttpManager::sendOnLeastBusy(std::vector<CAHttpClient*>& clients, CAHttpRequest* request)
{
    // The two change places only when the second is strictly less busy; the
    // order stays for the next choice.
    if (clients.size() >= 2 && lessRequestCount(clients[1], clients[0]))
    {
        std::swap(clients[0], clients[1]);
    }
    clients.front()->send(request);
    request->release();
}

void CommonHttpManager::sendDataRequest(CAHttpRequest* request)
{
    sendOnLeastBusy(m_vDataClients, request);
}

void CommonHttpManager::sendImageRequest(CAHttpRequest* request)
{
    sendOnLeastBusy(m_vImageClients, request);
}

void CommonHttpManager::dataRequestAnswered(CAHttpRequest* request)
{
    removeRequest(m_vDataInFlight, request);
}

void CommonHttpManager::imageRequestAnswered(CAHttpRequest* request)
{
    removeRequest(m_vImageInFlight, request);
}

void CommonHttpManager::startWaitingDataRequest()
{
    while (m_vDataInFlight.size() < kMaxInFlight && !m_vDataWaiting.empty())
    {
        CAHttpRequest* request = m_vDataWaiting.back();
        m_vDataWaiting.pop_back();
        m_vDataInFlight.push_back(request);
        sendDataRequest(request);
    }
}

void CommonHttpManager::startWaitingImageRequest()
{
    while (m_vImageInFlight.size() < kMaxInFlight && !m_vImageWaiting.empty())
    {
        CAHttpRequest* request = m_vImageWaiting.back();
        m_vImageWaiting.pop_back();
        m_vImageInFlight.push_back(request);
        sendImageRequest(request);
    }
}

CommonHttpManager::Answering CommonHttpManager::beginAnswer(const CommonHttpRequestInfo* info,
                                                            CAHttpResponse::Ending ending)
{
    const Answering previous = m_answering;
    m_answering.request = info;
    m_answering.ending = ending;
    return previous;
}

void CommonHttpManager::endAnswer(const Answering& previous)
{
    m_answering = previous;
}

void CommonHttpManager::markWithheld(CAObject* target)
{
    if (target)
    {
        m_sWithheld.insert(target->getObjectId());
    }
}

bool CommonHttpManager::reachesTarget(CAObject* target)
{
    // A view controller whose view is off the tree or hidden, itself or
    // through a view it sits in (a screen covered by a pushed one, or on a
    // tab not selected, lies in a container its controller hides), is not
    // shown.
    CAViewController* controller = dynamic_cast<CAViewController*>(target);
    if (controller == nullptr)
    {
        return true;
    }
    if (!controller->isViewVisible())
    {
        return false;
    }
    for (CAView* view = controller->getView()->getSuperview(); view != nullptr; view = view->getSuperview())
    {
        if (!view->isVisible())
        {
            return false;
        }
    }
    return true;
}

void CommonHttpManager::setReplyObserver(ReplyObserver observer)
{
    replyObserver() = std::move(observer);
}

void CommonHttpManager::replyHandled(const CommonHttpRequestInfo& request, CAObject* target)
{
    // A copy: the observer may set another one.
    const ReplyObserver observer = replyObserver();
    if (observer)
    {
        observer(request, target);
    }
}

void CommonHttpManager::forgetWithheld(CAObject* target)
{
    if (target)
    {
        m_sWithheld.erase(target->getObjectId());
    }
}

bool CommonHttpManager::takeWithheldReply(CAObject* target)
{
    return target != nullptr && m_sWithheld.erase(target->getObjectId()) > 0;
}

bool CommonHttpManager::isOut(CAObject* target, const CommonHttpRequestInfo& request) const
{
    for (const std::vector<CAHttpRequest*>* list : {&m_vDataInFlight, &m_vDataWaiting})
    {
        for (CAHttpRequest* pending : *list)
        {
            const CommonHttpResponseCallBack* holder = holderOf(pending);
            if (holder != nullptr && holder->getTarget() == target && holder->getRequestInfo() == request)
            {
                return true;
            }
        }
    }
    return false;
}

// ---------------------------------------------------------------- loading

void CommonHttpManager::showLoading()
{
    if (m_pLoadingView)
    {
        m_pLoadingView->startAnimating();
        return;
    }
    CAApplication* application = CAApplication::getApplication();
    CAWindow* window = application ? application->getRootWindow() : nullptr;
    if (window == nullptr)
    {
        return;
    }
    m_pLoadingView = CommonLoadingView::createWithFrame(window->getBounds());
    if (m_pLoadingView == nullptr)
    {
        return;
    }
    m_pLoadingView->retain();
    m_pLoadingView->setLoadingMinTime(kLoadingMinTime);
    window->insertSubview(m_pLoadingView, kLoadingZOrder);
    // A window not yet running starts it when it enters.
    if (!window->isRunning())
    {
        m_pLoadingView->startAnimating();
    }
}

void CommonHttpManager::hideLoading()
{
    if (m_pLoadingView)
    {
        m_pLoadingView->stopAnimating();
    }
}

// ---------------------------------------------------------------- pictures

bool CommonHttpManager::isImageDownloadPending(const std::string& url) const
{
    const std::string wire = encodeImageUrl(url);
    for (const std::vector<CAHttpRequest*>* list : {&m_vImageInFlight, &m_vImageWaiting})
    {
        for (CAHttpRequest* request : *list)
        {
            if (wire == request->getUrl())
            {
                return true;
            }
        }
    }
    return false;
}

void CommonHttpManager::getImage(const std::string& url, CAObject* target, CommonHttpImageCallback callback,
                                 int* releaseFlag)
{
    if (url.empty())
    {
        return;
    }
    int noFlag = 0;
    int* flag = releaseFlag ? releaseFlag : &noFlag;
    const std::string key = imageKey(url);

    CAImage* cached = CAImageCache::getInstance()->imageForKey(key);
    if (cached != nullptr)
    {
        if (target && callback)
        {
            (target->*callback)(cached, url.c_str());
        }
        return;
    }
    // Another holder is fetching it: look in memory until it lands.
    if (isImageDownloadPending(url) || (g_pendingUrlTargets.count(url) > 0 && *flag == 0))
    {
        CommonHttpResponseCallBack::createForMemoryImage(target, callback, url, *flag);
        return;
    }
    const std::string path = imageFolder() + key;
    if (imageFileLength(path) >= 2)
    {
        CommonHttpResponseCallBack::createForDiskImage(target, callback, path, url, flag);
        return;
    }

    CAHttpRequest* request = new CAHttpRequest();
    request->setUrl(encodeImageUrl(url).c_str());
    request->setRequestType(CAHttpRequest::HttpRequestGet);
    request->setHeaders({refererHeader()});
    CommonHttpResponseCallBack* holder = CommonHttpResponseCallBack::createForImage(target, callback, url, flag);
    request->setResponseCallback(holder, httpresponse_selector(CommonHttpResponseCallBack::onHttpResponse));
    if (m_vImageInFlight.size() < kMaxInFlight)
    {
        m_vImageInFlight.push_back(request);
        sendImageRequest(request);
    }
    else
    {
        m_vImageWaiting.push_back(request);
    }
}

void CommonHttpManager::addPoll(CommonHttpResponseCallBack* poll)
{
    if (poll)
    {
        poll->retain();
        m_vPolls.push_back(poll);
    }
}

void CommonHttpManager::removePoll(CommonHttpResponseCallBack* poll)
{
    auto it = std::find(m_vPolls.begin(), m_vPolls.end(), poll);
    if (it != m_vPolls.end())
    {
        m_vPolls.erase(it);
        // Let go at the end of the frame: this runs inside the poll's own tick.
        poll->autorelease();
    }
}
