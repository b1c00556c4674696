#include "CAKit/drawing/CAImageCache.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/support/CCFileUtils.h"

namespace CAKit {

namespace {

CAImageCache* s_pImageCache = nullptr;

// One queued request. The target is retained (on the main thread) while the
// request is pending; the loader thread only reads the file path.
struct AsyncRequest {
    std::string key;      // the path as the caller wrote it
    std::string fullPath; // resolved on the main thread
    CAObject* target;
    ImageLoadedSelector selector;
    bool reportFailure;
};

// One finished request: the decoded image, or null when decoding failed.
struct AsyncResult {
    AsyncRequest* request;
    CAImage* image;
};

} // namespace

// The loader thread and its two queues. The request queue, the condition
// variable and the stop flag share one mutex, so a request or a stop can
// never slip in between the thread's check and its wait. Results have their
// own mutex; the pump on the main thread takes them one at a time.
struct CAImageCache::Loader {
    std::mutex requestMutex;
    std::condition_variable wake;
    std::deque<AsyncRequest*> requests;
    bool stop = false;

    std::mutex resultMutex;
    std::deque<AsyncResult*> results;

    std::thread thread;

    void run()
    {
        for (;;)
        {
            AsyncRequest* request = nullptr;
            {
                std::unique_lock<std::mutex> lock(requestMutex);
                wake.wait(lock, [this] { return stop || !requests.empty(); });
                if (stop)
                {
                    return;
                }
                request = requests.front();
                requests.pop_front();
            }
            // Decoding only: no GL call and no shared framework state.
            CAImage* image = new CAImage();
            if (!image->initWithImageFileThreadSafe(request->fullPath))
            {
                image->release(); // no texture and no timers: safe off the main thread
                image = nullptr;
            }
            AsyncResult* result = new AsyncResult{request, image};
            std::lock_guard<std::mutex> lock(resultMutex);
            results.push_back(result);
        }
    }
};

CAImageCache* CAImageCache::getInstance()
{
    if (s_pImageCache == nullptr)
    {
        s_pImageCache = new CAImageCache();
    }
    return s_pImageCache;
}

void CAImageCache::destroyInstance()
{
    CAImageCache* cache = s_pImageCache;
    s_pImageCache = nullptr;
    CC_SAFE_RELEASE(cache);
}

CAImageCache::CAImageCache() : m_pLoader(nullptr), m_uPendingCount(0) {}

CAImageCache::~CAImageCache()
{
    stopLoader();
    m_mImages.clear();
    if (s_pImageCache == this)
    {
        s_pImageCache = nullptr;
    }
}

void CAImageCache::stopLoader()
{
    if (m_pLoader == nullptr)
    {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_pLoader->requestMutex);
        m_pLoader->stop = true;
    }
    m_pLoader->wake.notify_all();
    if (m_pLoader->thread.joinable())
    {
        m_pLoader->thread.join();
    }
    // The thread is gone: both queues are ours. Nothing is delivered.
    std::vector<CAObject*> targets;
    for (AsyncRequest* request : m_pLoader->requests)
    {
        targets.push_back(request->target);
        delete request;
    }
    m_pLoader->requests.clear();
    for (AsyncResult* result : m_pLoader->results)
    {
        targets.push_back(result->request->target);
        CC_SAFE_RELEASE(result->image);
        delete result->request;
        delete result;
    }
    m_pLoader->results.clear();
    delete m_pLoader;
    m_pLoader = nullptr;
    if (m_uPendingCount > 0)
    {
        m_uPendingCount = 0;
        CAScheduler::unschedule(schedule_selector(CAImageCache::addImageAsyncCallBack), this);
    }
    // Targets last: releasing one may run arbitrary destructors.
    for (CAObject* target : targets)
    {
        CC_SAFE_RELEASE(target);
    }
}

void CAImageCache::purgeAsyncLoading()
{
    stopLoader();
}

CAImage* CAImageCache::addImage(const std::string& path)
{
    if (path.empty())
    {
        return nullptr;
    }
    CAImage* cached = m_mImages.getValue(path);
    if (cached != nullptr)
    {
        return cached;
    }
    CAImage* image = new CAImage();
    if (!image->initWithImageFile(path))
    {
        image->release();
        return nullptr;
    }
    m_mImages.erase(path);
    m_mImages.insert(path, image);
    image->release(); // the cache is now the only owner
    return image;
}

void CAImageCache::addImageAsync(const std::string& path, CAObject* target, ImageLoadedSelector selector,
                                 bool reportFailure)
{
    CAImage* cached = m_mImages.getValue(path);
    if (cached != nullptr)
    {
        if (target != nullptr && selector != nullptr)
        {
            (target->*selector)(cached);
        }
        return;
    }
    if (path.empty())
    {
        return;
    }
    if (m_pLoader == nullptr)
    {
        m_pLoader = new Loader();
        m_pLoader->thread = std::thread([loader = m_pLoader] { loader->run(); });
    }
    if (m_uPendingCount == 0)
    {
        CAScheduler::scheduleForever(schedule_selector(CAImageCache::addImageAsyncCallBack), this, 0.0f, false);
    }
    ++m_uPendingCount;

    CC_SAFE_RETAIN(target);
    AsyncRequest* request = new AsyncRequest{path, CCFileUtils::getInstance()->resolvePath(path), target, selector,
                                             reportFailure};
    {
        std::lock_guard<std::mutex> lock(m_pLoader->requestMutex);
        m_pLoader->requests.push_back(request);
    }
    m_pLoader->wake.notify_one();
}

void CAImageCache::addImageAsyncCallBack(float)
{
    if (m_pLoader == nullptr)
    {
        return;
    }
    AsyncResult* result = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_pLoader->resultMutex);
        if (m_pLoader->results.empty())
        {
            return;
        }
        result = m_pLoader->results.front();
        m_pLoader->results.pop_front();
    }
    AsyncRequest* request = result->request;
    CAImage* image = result->image;
    delete result;

    // Count the delivery first: a callback may queue a new request.
    if (m_uPendingCount > 0 && --m_uPendingCount == 0)
    {
        CAScheduler::unschedule(schedule_selector(CAImageCache::addImageAsyncCallBack), this);
    }
    if (image != nullptr)
    {
        image->uploadTexture();
        m_mImages.erase(request->key);
        m_mImages.insert(request->key, image);
        image->release();
        if (request->target != nullptr && request->selector != nullptr)
        {
            (request->target->*(request->selector))(image);
        }
    }
    else if (request->reportFailure && request->target != nullptr && request->selector != nullptr)
    {
        (request->target->*(request->selector))(nullptr);
    }
    CC_SAFE_RELEASE(request->target);
    delete request;
}

CAImage* CAImageCache::imageForKey(const std::string& key)
{
    return m_mImages.getValue(key);
}

void CAImageCache::setImageForKey(CAImage* image, const std::string& key)
{
    if (image == nullptr)
    {
        return;
    }
    m_mImages.insert(key, image);
}

void CAImageCache::removeImageForKey(const std::string& key)
{
    m_mImages.erase(key);
}

void CAImageCache::removeImage(CAImage* image)
{
    if (image == nullptr || m_mImages.size() == 0)
    {
        return;
    }
    CAMap<std::string, CAImage*> copy(m_mImages);
    m_mImages.clear();
    for (auto& entry : copy)
    {
        if (!entry.second->isEqual(image))
        {
            m_mImages.insert(entry.first, entry.second);
        }
    }
}

void CAImageCache::removeUnusedImages()
{
    if (m_mImages.size() == 0)
    {
        return;
    }
    // Judge the counts before copying: the copy holds one more reference.
    std::vector<std::string> unused;
    for (auto& entry : m_mImages)
    {
        if (entry.second->retainCount() == 1)
        {
            unused.push_back(entry.first);
        }
    }
    for (const std::string& key : unused)
    {
        m_mImages.erase(key);
    }
}

} // namespace CAKit
