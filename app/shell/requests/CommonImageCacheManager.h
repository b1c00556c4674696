#pragma once

#include <cstddef>
#include <deque>
#include <list>
#include <string>
#include <unordered_map>

#include "CAKit/basics/CADeque.h"
#include "CAKit/basics/CAObject.h"

namespace CAKit {
class CAImage;
}

// Keeps the memory cache of remote pictures in bounds.
//
// Pictures a caller asked not to keep (release flag other than 0) are held
// here and taken out of the image cache 10 s after they were handed over,
// oldest first; a view still showing one keeps it alive on its own.
//
// Pictures the cache keeps for good (downloads under their key, files
// under their path) are noted here in the order they came; when their
// pixels pass the cache limit, the oldest that nothing but the cache holds
// are dropped until the rest fit.
class CommonImageCacheManager : public CAKit::CAObject
{
public:
    static constexpr float kHoldSeconds = 10.0f;

    static CommonImageCacheManager* getInstance();
    static void destroyInstance();

    // Holds the image (once) and takes it out of the image cache 10 s later.
    void addImage(CAKit::CAImage* image);
    // Takes the oldest held image out of the image cache and lets it go.
    void removeOldestImage();
    unsigned long getHeldImageCount() const { return m_dHeldImages.size(); }
    bool isHolding(CAKit::CAImage* image) const { return m_dHeldImages.contains(image); }

    // Notes an image cache entry of a remote picture, then trims.
    void noteCachedImage(const std::string& key);
    // Drops the oldest noted entries that nothing else holds while the
    // noted pictures pass the limit.
    void trimCache();
    void setCacheLimit(std::size_t bytes) { m_uCacheLimit = bytes; }
    std::size_t getCacheLimit() const { return m_uCacheLimit; }
    // Pixel bytes of the noted entries still in the image cache.
    std::size_t getCachedBytes();
    static std::size_t imageBytes(CAKit::CAImage* image);

    // The clock of the 10-second holds.
    virtual void update(float dt) override;

private:
    CommonImageCacheManager();
    virtual ~CommonImageCacheManager();

    CAKit::CADeque<CAKit::CAImage*> m_dHeldImages;
    std::deque<float> m_dReleaseTimes;  // one per held image, same order
    float m_fClock;
    std::list<std::string> m_lNotedKeys;  // oldest first
    std::unordered_map<std::string, std::list<std::string>::iterator> m_mNotedIndex;
    std::size_t m_uCacheLimit;
};
