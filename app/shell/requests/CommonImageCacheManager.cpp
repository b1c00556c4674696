#include "app/shell/requests/CommonImageCacheManager.h"

#include <vector>

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageCache.h"

using namespace CAKit;

#ifndef ZJ_IMAGE_CACHE_MB
#define ZJ_IMAGE_CACHE_MB 32
#endif

namespace
{

CommonImageCacheManager* s_pImageCacheManager = nullptr;

} // namespace

CommonImageCacheManager* CommonImageCacheManager::getInstance()
{
    if (s_pImageCacheManager == nullptr)
    {
        s_pImageCacheManager = new CommonImageCacheManager();
    }
    return s_pImageCacheManager;
}

void CommonImageCacheManager::destroyInstance()
{
    CommonImageCacheManager* manager = s_pImageCacheManager;
    s_pImageCacheManager = nullptr;
    CC_SAFE_RELEASE(manager);
}

CommonImageCacheManager::CommonImageCacheManager()
    : m_fClock(0.0f)
    , m_uCacheLimit(static_cast<std::size_t>(ZJ_IMAGE_CACHE_MB) * 1024u * 1024u)
{
}

CommonImageCacheManager::~CommonImageCacheManager()
{
    CAScheduler::unscheduleAllForTarget(this);
    if (s_pImageCacheManager == this)
    {
        s_pImageCacheManager = nullptr;
    }
}

void CommonImageCacheManager::addImage(CAImage* image)
{
    if (image == nullptr || m_dHeldImages.contains(image))
    {
        return;
    }
    if (m_dHeldImages.empty())
    {
        m_fClock = 0.0f;
        CAScheduler::scheduleForever(schedule_selector(CommonImageCacheManager::update), this, 0.0f);
    }
    m_dHeldImages.pushBack(image);
    m_dReleaseTimes.push_back(m_fClock + kHoldSeconds);
}

void CommonImageCacheManager::update(float dt)
{
    m_fClock += dt;
    // A little slack for the sum of float frame times.
    while (!m_dReleaseTimes.empty() && m_dReleaseTimes.front() <= m_fClock + 1e-4f)
    {
        removeOldestImage();
    }
    if (m_dHeldImages.empty())
    {
        CAScheduler::unschedule(schedule_selector(CommonImageCacheManager::update), this);
    }
}

void CommonImageCacheManager::removeOldestImage()
{
    if (m_dHeldImages.empty())
    {
        return;
    }
    CAImage* image = m_dHeldImages.front();
    if (CAImageCache* cache = CAImageCache::getInstance())
    {
        cache->removeImage(image);
    }
    m_dHeldImages.popFront();
    m_dReleaseTimes.pop_front();
}

std::size_t CommonImageCacheManager::imageBytes(CAImage* image)
{
    if (image == nullptr)
    {
        return 0;
    }
    const std::size_t bits = CAImage::bitsPerPixelForFormat(image->getPixelFormat());
    return static_cast<std::size_t>(image->getPixelsWide()) * image->getPixelsHigh() * bits / 8u;
}

void CommonImageCacheManager::noteCachedImage(const std::string& key)
{
    auto found = m_mNotedIndex.find(key);
    if (found != m_mNotedIndex.end())
    {
        m_lNotedKeys.erase(found->second);
    }
    m_lNotedKeys.push_back(key);
    m_mNotedIndex[key] = std::prev(m_lNotedKeys.end());
    trimCache();
}

std::size_t CommonImageCacheManager::getCachedBytes()
{
    CAImageCache* cache = CAImageCache::getInstance();
    std::size_t total = 0;
    for (auto it = m_lNotedKeys.begin(); it != m_lNotedKeys.end();)
    {
        CAImage* image = cache->imageForKey(*it);
        if (image == nullptr)
        {
            // Gone from the cache some other way.
            m_mNotedIndex.erase(*it);
            it = m_lNotedKeys.erase(it);
            continue;
        }
        total += imageBytes(image);
        ++it;
    }
    return total;
}

void CommonImageCacheManager::trimCache()
{
    std::size_t total = getCachedBytes();
    if (total <= m_uCacheLimit)
    {
        return;
    }
    CAImageCache* cache = CAImageCache::getInstance();
    for (auto it = m_lNotedKeys.begin(); it != m_lNotedKeys.end() && total > m_uCacheLimit;)
    {
        CAImage* image = cache->imageForKey(*it);
        // One reference: the cache's own; anything more is a view, a hold
        // or a delivery in this frame.
        if (image != nullptr && image->retainCount() == 1)
        {
            total -= imageBytes(image);
            cache->removeImageForKey(*it);
            m_mNotedIndex.erase(*it);
            it = m_lNotedKeys.erase(it);
            continue;
        }
        ++it;
    }
}
