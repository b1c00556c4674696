/*
 * Reply holders keep a caller retained until a response reaches its member callback. Download,
 * disk and data holders register their URL in g_pendingUrlTargets with a count that the destructor
 * decrements. A poll holder uses that map to see whether a picture is still on its way.
 * onHttpResponse sends data replies through deliverDataWith, between the manager's beginAnswer and
 * endAnswer, and sends picture replies through saveDownloadedImage, resending short bodies. Disk
 * holders finish in onImageLoaded when the image cache calls back. Poll holders run on scheduled
 * update calls until endPoll, and fall back to getImage.
 */
#include "app/shell/requests/CommonHttpResponseCallBack.h"

#include <cctype>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageCache.h"
#include "CAKit/http/CAHttpRequest.h"
#include "CAKit/support/CCFileUtils.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/common/ZJFileUtils.h"
#include "app/model/ZJDataStructure.h"
#include "app/shell/requests/CommonHttpManager.h"
#include "app/shell/requests/CommonImageCacheManager.h"

using namespace CAKit;

// Keyed by URL; registerUrl adds entries through operator[], and the destructor erases an entry
// when its holder count reaches zero.
std::map<std::string, CommonPendingUrl> g_pendingUrlTargets;

namespace
{

// Compares prefix with text from offset at, ignoring letter case; returns false if text ends
// first, so "Content-Len" never matches "content-length".
bool startsWithNoCase(const std::string& text, std::size_t at, const char* prefix)
{
    for (std::size_t i = 0; prefix[i] != '\0'; ++i)
    {
        if (at + i >= text.size()
            || std::tolower(static_cast<unsigned char>(text[at + i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
        {
            return false;
        }
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------- making

CommonHttpResponseCallBack::CommonHttpResponseCallBack(CAObject* target, CommonHttpDataCallback callback,
                                                       const std::string& url, const int& kind)
    : m_pDataCallback(callback)
    , m_pImageCallback(nullptr)
    , m_nReleaseCache(0)
    , m_nKind(kind)
    , m_eSource(ImageSourceNone)
    , m_sUrl(url)
    , m_nPollCount(0)
    , m_bRegistered(false)
    , m_pTarget(target)
{
    // Balanced by the release in the destructor, so the target outlives the reply.
    CC_SAFE_RETAIN(m_pTarget);
    // Data holders register here; picture holders are registered by their factories, and polls
    // never are.
    registerUrl();
}

CommonHttpResponseCallBack::CommonHttpResponseCallBack(CAObject* target, CommonHttpImageCallback callback,
                                                       const std::string& url, const int& releaseCache)
    : m_pDataCallback(nullptr)
    , m_pImageCallback(callback)
    , m_nReleaseCache(releaseCache)
    , m_nKind(KindImage)
    , m_eSource(ImageSourceNone)
    , m_sUrl(url)
    , m_nPollCount(0)
    , m_bRegistered(false)
    , m_pTarget(target)
{
    CC_SAFE_RETAIN(m_pTarget);
}

CommonHttpResponseCallBack::~CommonHttpResponseCallBack()
{
    // Only registered holders added to the count, so only they may take from it.
    if (m_bRegistered)
    {
        auto it = g_pendingUrlTargets.find(m_sUrl);
        // Two holders under one URL give a count of 2; the first destructor leaves 1, and the
        // second erases the entry.
        if (it != g_pendingUrlTargets.end() && --it->second.holders <= 0)
        {
            g_pendingUrlTargets.erase(it);
        }
    }
    if (m_pTarget)
    {
        // The last reference: whatever was withheld from it no longer matters.
        if (m_pTarget->retainCount() == 1)
        {
            if (CommonHttpManager* manager = CommonHttpManager::peekInstance())
            {
                manager->forgetWithheld(m_pTarget);
            }
        }
        // Dropped after the withheld check, which needs the count still held by this holder.
        m_pTarget->release();
        m_pTarget = nullptr;
    }
}

void CommonHttpResponseCallBack::registerUrl()
{
    CommonPendingUrl& entry = g_pendingUrlTargets[m_sUrl];
    // Only the first holder's target is recorded; later ones only raise the count.
    if (entry.holders == 0)
    {
        entry.target = m_pTarget;
    }
    ++entry.holders;
    m_bRegistered = true;
}

CommonHttpResponseCallBack* CommonHttpResponseCallBack::create(CAObject* target, CommonHttpDataCallback callback,
                                                               const std::string& url, const int& kind)
{
    CommonHttpResponseCallBack* holder = new CommonHttpResponseCallBack(target, callback, url, kind);
    // Callers get an autoreleased object and must retain it to keep it past the current pool.
    holder->autorelease();
    return holder;
}

CommonHttpResponseCallBack* CommonHttpResponseCallBack::createForImage(CAObject* target,
                                                                       CommonHttpImageCallback callback,
                                                                       const std::string& url, int* releaseFlag)
{
    CommonHttpResponseCallBack* holder =
        new CommonHttpResponseCallBack(target, callback, url, releaseFlag ? *releaseFlag : 0);
    // The source is set before registering, after the constructor that leaves it unregistered.
    holder->m_eSource = ImageSourceDownload;
    holder->registerUrl();
    holder->autorelease();
    return holder;
}

CommonHttpResponseCallBack* CommonHttpResponseCallBack::createForDiskImage(CAObject* target,
                                                                           CommonHttpImageCallback callback,
                                                                           const std::string& filePath,
                                                                           const std::string& url, int* releaseFlag)
{
    // Without a target nothing is allocated or loaded.
    if (target == nullptr)
    {
        return nullptr;
    }
    CommonHttpResponseCallBack* holder =
        new CommonHttpResponseCallBack(target, callback, url, releaseFlag ? *releaseFlag : 0);
    holder->m_eSource = ImageSourceDisk;
    holder->m_sFilePath = filePath;
    holder->registerUrl();
    holder->autorelease();
    // The cache keeps the holder while the file loads and lets it go after
    // the completion, whether or not the file decoded.
    CAImageCache::getInstance()->addImageAsync(filePath, holder,
                                               image_loaded_selector(CommonHttpResponseCallBack::onImageLoaded), true);
    return holder;
}

CommonHttpResponseCallBack* CommonHttpResponseCallBack::createForMemoryImage(CAObject* target,
                                                                             CommonHttpImageCallback callback,
                                                                             const std::string& url, int releaseFlag)
{
    if (target == nullptr)
    {
        return nullptr;
    }
    // A poll is not registered: it fetches nothing, it only waits for what
    // the registered holders fetch.
    CommonHttpResponseCallBack* holder = new CommonHttpResponseCallBack(target, callback, url, releaseFlag);
    holder->m_eSource = ImageSourcePoll;
    CommonHttpManager::getInstance()->addPoll(holder);
    // The new object starts with one reference and addPoll takes another; this release leaves only
    // the manager's.
    holder->release();  // the manager keeps it
    // update runs every kPollInterval until endPoll unschedules it.
    CAScheduler::schedule(schedule_selector(CommonHttpResponseCallBack::update), holder, kPollInterval);
    return holder;
}

// ---------------------------------------------------------------- replies

void CommonHttpResponseCallBack::onHttpResponse(CAHttpClient* client, CAHttpResponse* response)
{
    // A null response runs neither the callback nor any manager bookkeeping.
    if (response == nullptr)
    {
        return;
    }
    CommonHttpManager* manager = CommonHttpManager::getInstance();
    CAHttpRequest* request = response->getHttpRequest();
    if (m_nKind == KindData || m_nKind == KindDataNullWhenEmpty)
    {
        // The request leaves the manager's books before the callback, and a waiting request starts
        // only after the reply is handled.
        manager->dataRequestAnswered(request);
        if (m_nKind == KindData)
        {
            deliverData(client, response);
        }
        else
        {
            deliverDataKind1(client, response);
        }
        manager->replyHandled(m_info, m_pTarget);
        manager->startWaitingDataRequest();
        return;
    }
    // Kinds other than 0, 1 and 2 are ignored.
    if (m_nKind != KindImage)
    {
        return;
    }
    const bool shortBody = isShortBody(response);
    // A short body is still shown, even when the request goes out again.
    saveDownloadedImage(client, response, shortBody);
    // A request tagged -1 is resent at tags 0, 1, 2 and 3; the short reply to the tag-3 send is
    // then finished as answered.
    if (shortBody && request != nullptr && request->getTag() < kLastResendTag)
    {
        // Sent again on the same client; it keeps its place in flight.
        request->setTag(request->getTag() + 1);
        // No imageRequestAnswered here, so the request keeps its place and the next waiting one
        // does not start.
        client->send(request);
        return;
    }
    manager->imageRequestAnswered(request);
    manager->startWaitingImageRequest();
}

void CommonHttpResponseCallBack::deliverData(CAHttpClient*, CAHttpResponse* response)
{
    deliverDataWith(response, false);
}

void CommonHttpResponseCallBack::deliverDataKind1(CAHttpClient*, CAHttpResponse* response)
{
    deliverDataWith(response, true);
}

void CommonHttpResponseCallBack::deliverDataWith(CAHttpResponse* response, bool nullWhenEmpty)
{
    CommonHttpManager* manager = CommonHttpManager::getInstance();
    // The loading indicator is hidden even when no callback will run.
    manager->hideLoading();
    if (m_pDataCallback == nullptr || m_pTarget == nullptr)
    {
        return;
    }
    // The reply is withheld from an unreachable target; the destructor clears the mark when it
    // holds the target's last reference.
    if (!CommonHttpManager::reachesTarget(m_pTarget))
    {
        manager->markWithheld(m_pTarget);
        return;
    }
    // Status 1 with a null body is left for failures that carry no refusal.
    int status = 1;
    std::string text;
    const char* body = nullptr;
    if (response->isSucceed())
    {
        text = response->getResponseDataString();
        // A successful empty body gives status 4, with "" for kind 0 and null for kind 1; a
        // non-empty body gives status 0.
        status = text.empty() ? 4 : 0;
        body = (text.empty() && nullWhenEmpty) ? nullptr : text.c_str();
    }
    else if (carriesRefusal(response))
    {
        // The shop's refusal under an error status: read as every refusal.
        text = response->getResponseDataString();
        status = 0;
        body = text.c_str();
    }
    // The answering state is swapped in around the callback and the previous state restored, so
    // nested answers come back out in order.
    const CommonHttpManager::Answering previous = manager->beginAnswer(&m_info, response->getEnding());
    (m_pTarget->*m_pDataCallback)(&status, body);
    manager->endAnswer(previous);
}

bool CommonHttpResponseCallBack::carriesRefusal(CAHttpResponse* response)
{
    // Only a failure status with an answered, non-empty body is parsed.
    if (response == nullptr || response->isSucceed() || response->getEnding() != CAHttpResponse::EndedAnswered
        || response->getResponseData()->empty())
    {
        return false;
    }
    // The envelope alone: a refusal whose other fields the screen's record
    // would not take is a refusal all the same. "y" under an error status
    // is no answer the shop meant.
    ZJDataStructure envelope;
    parseDataStructure(response->getResponseDataString().c_str(), &envelope);
    // An empty errorCode is no refusal, and neither is "y".
    return !envelope.errorCode.empty() && envelope.errorCode != "y";
}

long CommonHttpResponseCallBack::contentLength(const std::string& headerText)
{
    // Redirects and interim answers come first: only the last response's
    // header lines count.
    std::size_t start = 0;
    // For "HTTP/1.1 301 ...\nLocation: ...\nHTTP/1.1 200 OK\nContent-Length: 10", start ends at
    // the second status line.
    for (std::size_t at = 0; at < headerText.size();)
    {
        if (startsWithNoCase(headerText, at, "HTTP/"))
        {
            start = at;
        }
        std::size_t next = headerText.find('\n', at);
        at = next == std::string::npos ? headerText.size() : next + 1;
    }
    // Stays -1 unless a matching header line is found; a later such line overrides an earlier one.
    long length = -1;
    for (std::size_t at = start; at < headerText.size();)
    {
        std::size_t next = headerText.find('\n', at);
        std::size_t end = next == std::string::npos ? headerText.size() : next;
        // The name is matched only at a line start.
        if (startsWithNoCase(headerText, at, "content-length"))
        {
            std::size_t colon = headerText.find(':', at);
            if (colon != std::string::npos && colon < end)
            {
                std::size_t digit = colon + 1;
                while (digit < end && (headerText[digit] == ' ' || headerText[digit] == '\t'))
                {
                    ++digit;
                }
                long value = 0;
                // Reading stops at the first non-digit, such as '\r', so "Content-Length: 1234\r"
                // yields 1234; the cap stops growth before a long run of digits overflows.
                while (digit < end && std::isdigit(static_cast<unsigned char>(headerText[digit])) && value < (1L << 48))
                {
                    value = value * 10 + (headerText[digit] - '0');
                    ++digit;
                }
                length = value;
            }
        }
        // Steps past the newline; on the last line end equals size and the loop ends.
        at = end + 1;
    }
    return length;
}

bool CommonHttpResponseCallBack::isShortBody(CAHttpResponse* response)
{
    // Only replies that succeeded or were cut off can be short.
    if (response == nullptr || !(response->isSucceed() || response->isCutShort()))
    {
        return false;
    }
    const std::vector<char>* header = response->getResponseHeader();
    const long expected = contentLength(std::string(header->begin(), header->end()));
    // With Content-Length 1000 and 600 bytes received this is true; without the header it is
    // always false.
    return expected >= 0 && static_cast<long>(response->getResponseData()->size()) < expected;
}

// ---------------------------------------------------------------- pictures

void CommonHttpResponseCallBack::deliverImage(CAImage* image)
{
    // A missing image, target or callback skips the call silently.
    if (image && m_pTarget && m_pImageCallback)
    {
        (m_pTarget->*m_pImageCallback)(image, m_sUrl.c_str());
    }
}

void CommonHttpResponseCallBack::saveDownloadedImage(CAHttpClient*, CAHttpResponse* response, bool shortBody)
{
    // With no callback or an unreachable target nothing is decoded, cached or written.
    if (m_pImageCallback == nullptr || !CommonHttpManager::reachesTarget(m_pTarget))
    {
        return;
    }
    // Failed replies count only when they were cut short.
    if (!response->isSucceed() && !shortBody)
    {
        return;
    }
    const std::vector<char>& body = *response->getResponseData();
    if (body.empty())
    {
        return;
    }
    CAImage* image =
        CAImage::createWithData(reinterpret_cast<const unsigned char*>(body.data()), static_cast<unsigned long>(body.size()));
    if (image == nullptr)
    {
        // Bytes that are no picture are neither kept nor written.
        return;
    }
    // Remote pictures are only drawn: the texture is all they need.
    image->releaseData();
    // A short body is shown while the whole one is fetched again, but it is
    // never kept: neither the cache nor the folder holds a cut picture.
    if (!shortBody)
    {
        const std::string key = CommonHttpManager::imageKey(m_sUrl);
        // Flag 0 caches in memory and writes the file, 1 only writes the file, and 2 does neither.
        if (m_nReleaseCache == 0)
        {
            CAImageCache* cache = CAImageCache::getInstance();
            cache->removeImageForKey(key);
            cache->setImageForKey(image, key);
        }
        if (m_nReleaseCache != 2)
        {
            const std::string folder = CommonHttpManager::imageFolder();
            CCFileUtils::createDirectory(folder.c_str());
            writeFile(folder + key, std::string(body.begin(), body.end()));
        }
    }
    // Held across the callback, which may drop the cache's reference.
    image->retain();
    deliverImage(image);
    // The cache manager is told only when the memory cache took the picture.
    if (!shortBody && m_nReleaseCache == 0)
    {
        CommonImageCacheManager::getInstance()->noteCachedImage(CommonHttpManager::imageKey(m_sUrl));
    }
    image->release();
}

void CommonHttpResponseCallBack::onImageLoaded(CAObject* loaded)
{
    // A failed load arrives as something other than a CAImage, or null.
    CAImage* image = dynamic_cast<CAImage*>(loaded);
    if (image == nullptr)
    {
        // The file is no picture: it goes, so the next ask downloads again.
        if (!m_sFilePath.empty())
        {
            ::unlink(m_sFilePath.c_str());
        }
        return;
    }
    image->releaseData();
    image->retain();
    deliverImage(image);
    // With a nonzero flag the picture is added to the cache manager; with 0 only its file path is
    // noted.
    if (m_nReleaseCache != 0)
    {
        CommonImageCacheManager::getInstance()->addImage(image);
    }
    else
    {
        CommonImageCacheManager::getInstance()->noteCachedImage(m_sFilePath);
    }
    image->release();
}

void CommonHttpResponseCallBack::update(float)
{
    // Holders that are not polls ignore scheduler ticks.
    if (m_eSource != ImageSourcePoll)
    {
        return;
    }
    ++m_nPollCount;
    CAImageCache* cache = CAImageCache::getInstance();
    // First under the picture's key, then under its file path.
    CAImage* image = cache->imageForKey(CommonHttpManager::imageKey(m_sUrl));
    if (image == nullptr)
    {
        image = cache->imageForKey(CommonHttpManager::imagePath(m_sUrl));
    }
    if (image != nullptr)
    {
        // endPoll drops the manager's reference, which may be the last; the retain keeps this
        // holder alive until the matching release.
        retain();
        endPoll();
        deliverImage(image);
        release();
        return;
    }
    // Any registered holder under the URL, whether download, disk or data, means the poll waits
    // another tick.
    if (g_pendingUrlTargets.count(m_sUrl) > 0)
    {
        return;  // still on its way
    }
    // Whatever was on its way is over and left nothing in memory (it failed,
    // or a release flag kept it out): ask once more, as a request of our
    // own, from the file or the network.
    retain();
    endPoll();
    if (CommonHttpManager* manager = CommonHttpManager::peekInstance())
    {
        // Copied because getImage takes a pointer to the flag.
        int flag = m_nReleaseCache;
        manager->getImage(m_sUrl, m_pTarget, m_pImageCallback, &flag);
    }
    release();
}

void CommonHttpResponseCallBack::endPoll()
{
    // Unscheduled before the manager lets go, so no tick reaches a freed holder.
    CAScheduler::unschedule(schedule_selector(CommonHttpResponseCallBack::update), this);
    if (CommonHttpManager* manager = CommonHttpManager::peekInstance())
    {
        manager->removePoll(this);
    }
}
