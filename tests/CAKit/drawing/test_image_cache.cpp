// The image cache: keyed storage, purging, and asynchronous loading on the
// loader thread with delivery on the main thread, one image per frame.

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <png.h>

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageCache.h"
#include "tests/CAKit/drawing/test_image_fixtures.h"
#include "tests/support/TestKitApp.h"

using namespace CAKit;
using ImageFixtures::Bytes;

namespace {

// Records deliveries: the image and the frame it came in.
class LoadTarget : public CAObject
{
public:
    // The image is read with dynamic_cast, so a delivery with a null object is recorded as a null
    // entry. frame must already be set, because the current frame number is read through it on
    // each delivery.
    void loaded(CAObject* object)
    {
        images.push_back(dynamic_cast<CAImage*>(object));
        frames.push_back(*frame);
    }
    std::vector<CAImage*> images;
    std::vector<int> frames;
    // This points at the fixture's frame counter once tickUntil or the test sets it.
    const int* frame = nullptr;
};

class ImageCacheTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(app.start()); }
    void TearDown() override { app.finish(); }

    // A PNG file of the given size in the scratch folder.
    std::string pngFile(const std::string& name, unsigned side, unsigned char fill = 90)
    {
        const std::string path = ImageFixtures::scratch(name);
        ImageFixtures::writeFile(path, ImageFixtures::png(side, side, PNG_COLOR_TYPE_RGB, 8,
                                                          Bytes(static_cast<size_t>(side) * side * 3, fill)));
        return path;
    }

    std::string brokenFile(const std::string& name)
    {
        const std::string path = ImageFixtures::scratch(name);
        // A valid 8x8 PNG is cut to half its bytes, so the file exists but cannot be decoded.
        Bytes png = ImageFixtures::png(8, 8, PNG_COLOR_TYPE_RGB, 8, Bytes(8 * 8 * 3, 1));
        png.resize(png.size() / 2);
        ImageFixtures::writeFile(path, png);
        return path;
    }

    // Ticks until the target has count deliveries or the cache has nothing
    // pending; counts the frame of each tick.
    bool tickUntil(LoadTarget* target, size_t count, CAImageCache* cache)
    {
        // The target is pointed at this fixture's counter before ticking starts, so every delivery
        // records the frame it arrived in.
        target->frame = &frame;
        return app.runUntil(
            [&] {
                // The counter goes up once per tick, so two deliveries with different recorded
                // frames arrived on different ticks.
                ++frame;
                std::this_thread::yield(); // let the loader thread run
                // Both parts are needed. Enough deliveries can arrive while a request is still
                // pending, and a cache with nothing pending may still be short of deliveries, for
                // example when loads fail without calling back.
                return target->images.size() >= count && cache->getPendingCount() == 0;
            },
            kTickBound);
    }

    bool tickUntilIdle(CAImageCache* cache)
    {
        return app.runUntil(
            [&] {
                std::this_thread::yield();
                return cache->getPendingCount() == 0;
            },
            kTickBound);
    }

    // The loader is a real thread: a generous number of virtual frames.
    static const int kTickBound = 200000;

    TestKit::HeadlessApp app;
    int frame = 0;
};

} // namespace

TEST_F(ImageCacheTest, AddImageDecodesOnceAndOwnsTheImage)
{
    CAImageCache* cache = CAImageCache::getInstance();
    const std::string path = pngFile("cached.png", 4);
    CAImage* image = cache->addImage(path);
    ASSERT_NE(image, nullptr);
    // A count of 1 means the cache is the only owner. The caller does not release what addImage
    // returns.
    EXPECT_EQ(image->retainCount(), 1u); // the cache alone
    EXPECT_NE(image->getTextureName(), 0u);
    EXPECT_EQ(cache->addImage(path), image);
    // CAImage::create for a path already in the cache gives back the cached image rather than a
    // new one.
    EXPECT_EQ(CAImage::create(path), image);
    EXPECT_EQ(cache->imageForKey(path), image);

    EXPECT_EQ(cache->addImage(""), nullptr);
    EXPECT_EQ(CAImage::create(""), nullptr);
    // A file that fails to decode gives null and leaves nothing stored under its path, as the next
    // line checks.
    EXPECT_EQ(cache->addImage(brokenFile("broken.png")), nullptr);
    EXPECT_EQ(cache->imageForKey(ImageFixtures::scratch("broken.png")), nullptr);
    EXPECT_EQ(cache->addImage(ImageFixtures::scratch("missing.png")), nullptr);
}

TEST_F(ImageCacheTest, KeysAndPurging)
{
    CAImageCache* cache = CAImageCache::getInstance();
    CAImage* held = cache->addImage(pngFile("held.png", 2));
    CAImage* loose = cache->addImage(pngFile("loose.png", 2));
    ASSERT_NE(held, nullptr);
    ASSERT_NE(loose, nullptr);
    // The extra retain stands in for another user. It is what lets held survive removeUnusedImages
    // below.
    held->retain(); // as a view would

    // A present key keeps its image.
    cache->setImageForKey(loose, "alias");
    // Setting an image under a key that is already present keeps the first image, so "alias" still
    // maps to loose.
    cache->setImageForKey(held, "alias");
    EXPECT_EQ(cache->imageForKey("alias"), loose);
    cache->setImageForKey(nullptr, "nothing");
    EXPECT_EQ(cache->imageForKey("nothing"), nullptr);

    // This purge keeps loose, which is stored under two keys but held by nothing else.
    cache->removeUnusedImages(); // loose is held twice by the cache itself
    EXPECT_EQ(cache->imageForKey(ImageFixtures::scratch("held.png")), held);
    EXPECT_EQ(cache->imageForKey(ImageFixtures::scratch("loose.png")), loose);
    cache->removeImageForKey("alias");
    // With the alias gone, loose is now held by the cache alone and is purged. held survives
    // through the test's retain.
    cache->removeUnusedImages();
    EXPECT_EQ(cache->imageForKey(ImageFixtures::scratch("held.png")), held);
    EXPECT_EQ(cache->imageForKey(ImageFixtures::scratch("loose.png")), nullptr);

    cache->setImageForKey(held, "second");
    // removeImage drops the image under every key it is stored under, both "second" and its path,
    // and leaves only the test's own retain.
    cache->removeImage(held);
    EXPECT_EQ(cache->imageForKey("second"), nullptr);
    EXPECT_EQ(cache->imageForKey(ImageFixtures::scratch("held.png")), nullptr);
    EXPECT_EQ(held->retainCount(), 1u);
    held->release();
}

TEST_F(ImageCacheTest, AsyncForACachedPathAnswersAtOnce)
{
    CAImageCache* cache = CAImageCache::getInstance();
    const std::string path = pngFile("ready.png", 2);
    CAImage* image = cache->addImage(path);
    LoadTarget* target = new LoadTarget();
    target->frame = &frame;
    // For a path already cached, the target is called right away, within this call, and nothing is
    // queued.
    cache->addImageAsync(path, target, image_loaded_selector(LoadTarget::loaded));
    ASSERT_EQ(target->images.size(), 1u);
    EXPECT_EQ(target->images[0], image);
    EXPECT_EQ(cache->getPendingCount(), 0u);
    // A null target or a null selector does nothing: no call and no pending request. The target's
    // count stays at 1, so no reference is kept for it.
    cache->addImageAsync(path, nullptr, image_loaded_selector(LoadTarget::loaded));
    cache->addImageAsync(path, target, nullptr);
    EXPECT_EQ(target->images.size(), 1u);
    EXPECT_EQ(cache->getPendingCount(), 0u);
    EXPECT_EQ(target->retainCount(), 1u);
    target->release();
}

TEST_F(ImageCacheTest, AsyncDeliversOneImagePerFrameThenStopsThePump)
{
    CAImageCache* cache = CAImageCache::getInstance();
    LoadTarget* target = new LoadTarget();
    std::vector<std::string> paths;
    for (int i = 0; i < 3; ++i)
    {
        paths.push_back(pngFile("async" + std::to_string(i) + ".png", 8 + i, static_cast<unsigned char>(i)));
        cache->addImageAsync(paths.back(), target, image_loaded_selector(LoadTarget::loaded));
    }
    EXPECT_EQ(cache->getPendingCount(), 3u);
    // Each of the three pending requests holds one reference to the target, on top of the test's
    // own.
    EXPECT_EQ(target->retainCount(), 4u); // one per pending request
    EXPECT_TRUE(CAScheduler::isScheduled(schedule_selector(CAImageCache::addImageAsyncCallBack), cache));

    // The condition waits for all three deliveries and an empty pending queue. The checks below
    // then see the final state.
    ASSERT_TRUE(tickUntil(target, 3, cache));
    ASSERT_EQ(target->images.size(), 3u);
    // Deliveries land on different frames, at most one image per tick.
    EXPECT_NE(target->frames[0], target->frames[1]);
    EXPECT_NE(target->frames[1], target->frames[2]);
    for (CAImage* image : target->images)
    {
        ASSERT_NE(image, nullptr);
        EXPECT_NE(image->getTextureName(), 0u); // uploaded on the main thread
    }
    // Each image landed in the cache under the path as written.
    for (const std::string& path : paths)
    {
        EXPECT_NE(cache->imageForKey(path), nullptr);
    }
    EXPECT_EQ(cache->getPendingCount(), 0u);
    // Once nothing is pending the delivery callback is no longer scheduled. A later request would
    // need to schedule it again.
    EXPECT_FALSE(CAScheduler::isScheduled(schedule_selector(CAImageCache::addImageAsyncCallBack), cache));
    EXPECT_EQ(target->retainCount(), 1u);
    target->release();
}

TEST_F(ImageCacheTest, FailedAsyncLoadReleasesItsTargetWithoutACall)
{
    CAImageCache* cache = CAImageCache::getInstance();
    LoadTarget* target = new LoadTarget();
    target->frame = &frame;
    cache->addImageAsync(brokenFile("async-broken.png"), target, image_loaded_selector(LoadTarget::loaded));
    cache->addImageAsync(ImageFixtures::scratch("async-missing.png"), target,
                         image_loaded_selector(LoadTarget::loaded));
    // Failed requests hold the target like any other until they are dropped.
    EXPECT_EQ(target->retainCount(), 3u);
    // Failed loads deliver nothing, so this waits only for the queue to empty rather than for a
    // count of deliveries.
    ASSERT_TRUE(tickUntilIdle(cache));
    EXPECT_TRUE(target->images.empty());
    EXPECT_EQ(target->retainCount(), 1u);
    EXPECT_FALSE(CAScheduler::isScheduled(schedule_selector(CAImageCache::addImageAsyncCallBack), cache));

    // The loader still serves later requests.
    const std::string good = pngFile("after-failure.png", 3);
    cache->addImageAsync(good, target, image_loaded_selector(LoadTarget::loaded));
    ASSERT_TRUE(tickUntil(target, 1, cache));
    EXPECT_EQ(target->images.size(), 1u);

    // Asked to, the cache reports the failure with a null image first.
    cache->addImageAsync(brokenFile("async-reported.png"), target, image_loaded_selector(LoadTarget::loaded), true);
    ASSERT_TRUE(tickUntil(target, 2, cache));
    ASSERT_EQ(target->images.size(), 2u);
    EXPECT_EQ(target->images[1], nullptr);
    EXPECT_EQ(cache->imageForKey(ImageFixtures::scratch("async-reported.png")), nullptr);
    EXPECT_EQ(target->retainCount(), 1u);
    target->release();
}

// Destroying a cache with work queued joins its thread and releases every
// target and image (the leak checker watches).
TEST_F(ImageCacheTest, DestroyingTheCacheDrainsBothQueues)
{
    LoadTarget* target = new LoadTarget();
    target->frame = &frame;
    // This is a separate cache rather than the shared one, so releasing it below destroys it while
    // its twelve requests are still queued.
    CAImageCache* cache = new CAImageCache();
    for (int i = 0; i < 12; ++i)
    {
        cache->addImageAsync(pngFile("drain" + std::to_string(i) + ".png", 16), target,
                             image_loaded_selector(LoadTarget::loaded));
    }
    app.tick(); // maybe one delivery
    // Destroying the cache with work queued drops every reference it held to the target, whether
    // the request was waiting or already loaded.
    cache->release();
    EXPECT_EQ(target->retainCount(), 1u);
    app.tick(2); // the pump is gone with the cache
    // Only the single tick before the release could have delivered an image, so there is at most
    // one delivery.
    EXPECT_LE(target->images.size(), 1u);
    target->release();

    // The shared instance purges the same way and comes back fresh.
    LoadTarget* second = new LoadTarget();
    CAImageCache::getInstance()->addImageAsync(pngFile("purge.png", 16), second,
                                               image_loaded_selector(LoadTarget::loaded));
    // Destroying the shared instance also drops the target held by its pending request. The next
    // getInstance call makes a new cache.
    CAImageCache::destroyInstance();
    EXPECT_EQ(second->retainCount(), 1u);
    EXPECT_NE(CAImageCache::getInstance(), nullptr);
    second->release();
}

TEST_F(ImageCacheTest, TwoRequestsForOnePathDecodeTwiceAndTheLastOneStays)
{
    CAImageCache* cache = CAImageCache::getInstance();
    LoadTarget* target = new LoadTarget();
    const std::string path = pngFile("twice.png", 5);
    cache->addImageAsync(path, target, image_loaded_selector(LoadTarget::loaded));
    // Asking twice for the same path before it is cached starts two loads, and each delivers its
    // own image.
    cache->addImageAsync(path, target, image_loaded_selector(LoadTarget::loaded));
    ASSERT_TRUE(tickUntil(target, 2, cache));
    ASSERT_EQ(target->images.size(), 2u);
    EXPECT_NE(target->images[0], target->images[1]);
    // The second image replaces the first under the path, so the one delivered last is the one
    // that stays cached.
    EXPECT_EQ(cache->imageForKey(path), target->images[1]);
    target->release();
}
