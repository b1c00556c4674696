// Object model: reference counts, user object, ids, and the autorelease pools
// drained once a frame.

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "CAKit/basics/CAAutoreleasePool.h"
#include "CAKit/basics/CAObject.h"
#include "CAKit/basics/CAScheduler.h"

using namespace CAKit;

namespace {

// Records its name in a shared log when it is destroyed.
class Tracked : public CAObject
{
public:
    Tracked(std::vector<int>* log, int name) : m_log(log), m_name(name) {}
    ~Tracked() override { m_log->push_back(m_name); }

private:
    std::vector<int>* m_log;
    int m_name;
};

class ObjectTest : public ::testing::Test
{
protected:
    void SetUp() override { CAAutoreleasePoolStack::destroyInstance(); }
    void TearDown() override { CAAutoreleasePoolStack::destroyInstance(); }

    CAAutoreleasePoolStack* stack() { return CAAutoreleasePoolStack::getInstance(); }

    std::vector<int> destroyed;
};

TEST_F(ObjectTest, NewObjectDefaultsAndIds)
{
    CAObject* a = new CAObject();
    CAObject* b = new CAObject();
    EXPECT_EQ(a->retainCount(), 1u);
    EXPECT_EQ(a->getAutoreleaseCount(), 0u);
    EXPECT_EQ(a->getTag(), -1);
    EXPECT_TRUE(a->getTextTag().empty());
    EXPECT_EQ(a->getUserData(), nullptr);
    EXPECT_EQ(a->getUserObject(), nullptr);
    EXPECT_EQ(a->copy(), nullptr);
    EXPECT_EQ(b->getObjectId(), a->getObjectId() + 1);
    EXPECT_EQ(b->getObjectIdText(), std::to_string(b->getObjectId()));
    EXPECT_TRUE(a->isEqual(a));
    EXPECT_FALSE(a->isEqual(b));
    a->release();
    b->release();
}

TEST_F(ObjectTest, SetUserObjectRetainsNewReleasesOldAndKeepsTheSameOne)
{
    CAObject* owner = new CAObject();
    Tracked* u = new Tracked(&destroyed, 1);
    owner->setUserObject(u);
    u->release(); // the owner holds the only reference now
    owner->setUserObject(u); // same object: must not be released first
    ASSERT_TRUE(destroyed.empty());
    EXPECT_EQ(u->retainCount(), 1u);

    Tracked* v = new Tracked(&destroyed, 2);
    owner->setUserObject(v);
    EXPECT_EQ(destroyed, std::vector<int>({1}));
    v->release();
    owner->release(); // the destructor releases the user object
    EXPECT_EQ(destroyed, std::vector<int>({1, 2}));
}

TEST_F(ObjectTest, DrainReleasesNewestFirstAndPopOnEmptyStackIsHarmless)
{
    stack()->pop(); // nothing there
    EXPECT_EQ(stack()->getCurrentPool(), nullptr);

    for (int i = 1; i <= 4; ++i)
    {
        (new Tracked(&destroyed, i))->autorelease();
    }
    EXPECT_EQ(stack()->getPoolCount(), 1u); // the first autorelease pushed it
    EXPECT_TRUE(destroyed.empty());
    stack()->pop();
    EXPECT_EQ(destroyed, std::vector<int>({4, 3, 2, 1}));
    EXPECT_EQ(stack()->getPoolCount(), 0u);
    EXPECT_EQ(stack()->getCurrentPool(), nullptr);
}

// Autorelease counting across frames: each row builds one object, autoreleases
// it `autoreleases` times after `retains` extra retains, then pops frames; the
// object lives as long as the row says.
TEST_F(ObjectTest, AutoreleaseCountingAcrossFrames)
{
    struct Row
    {
        const char* name;
        int retains;
        int autoreleases;
        int explicitReleases; // after the autoreleases, within the frame
        bool aliveAfterFrame;
        unsigned countAfterFrame;
    };
    const Row rows[] = {
        {"factory object nobody keeps", 0, 1, 0, false, 0},
        {"factory object retained by an owner", 1, 1, 0, true, 1},
        {"retained then autoreleased twice dies in one drain", 1, 2, 0, false, 0},
        {"autoreleased then released to zero dies at once", 0, 1, 1, false, 0},
        {"twice retained survives two entries", 2, 2, 0, true, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        destroyed.clear();
        Tracked* obj = new Tracked(&destroyed, 7);
        for (int i = 0; i < row.retains; ++i) obj->retain();
        for (int i = 0; i < row.autoreleases; ++i) obj->autorelease();
        EXPECT_EQ(obj->getAutoreleaseCount(), static_cast<unsigned>(row.autoreleases));
        for (int i = 0; i < row.explicitReleases; ++i) obj->release();
        if (row.explicitReleases > 0 && !row.aliveAfterFrame)
        {
            EXPECT_EQ(destroyed.size(), 1u) << "should die at the explicit release";
        }
        stack()->pop(); // end of frame
        EXPECT_EQ(destroyed.empty(), row.aliveAfterFrame);
        if (row.aliveAfterFrame)
        {
            EXPECT_EQ(obj->retainCount(), row.countAfterFrame);
            EXPECT_EQ(obj->getAutoreleaseCount(), 0u);
            // Next frame: nothing pending for it any more.
            (new CAObject())->autorelease();
            stack()->pop();
            EXPECT_TRUE(destroyed.empty());
            for (unsigned i = 0; i < row.countAfterFrame; ++i) obj->release();
        }
        EXPECT_EQ(destroyed.size(), 1u);
    }
}

TEST_F(ObjectTest, ObjectListedTwiceDiesMidDrainAndTheDrainGoesOn)
{
    Tracked* a = new Tracked(&destroyed, 1);
    a->autorelease();
    Tracked* b = new Tracked(&destroyed, 2);
    b->autorelease();
    a->autorelease(); // a over-listed: its first release destroys it
    EXPECT_EQ(stack()->getCurrentPool()->size(), 3u);
    stack()->pop();
    EXPECT_EQ(destroyed, std::vector<int>({1, 2}));
}

TEST_F(ObjectTest, DrainAllPoolsKeepsThePoolsAndReusesTheCurrentOne)
{
    (new Tracked(&destroyed, 1))->autorelease();
    stack()->push();
    (new Tracked(&destroyed, 2))->autorelease();
    CAAutoreleasePool* current = stack()->getCurrentPool();
    stack()->drainAllPools();
    EXPECT_EQ(destroyed, std::vector<int>({1, 2})); // oldest pool first
    EXPECT_EQ(stack()->getPoolCount(), 2u);
    (new Tracked(&destroyed, 3))->autorelease();
    EXPECT_EQ(stack()->getCurrentPool(), current);
    EXPECT_EQ(stack()->getPoolCount(), 2u);
    stack()->pop();
    EXPECT_EQ(destroyed, std::vector<int>({1, 2, 3}));
    EXPECT_EQ(stack()->getPoolCount(), 1u);
}

// An object still listed in an older pool must leave that pool when it is
// destroyed, or the older pool's drain would release freed memory (ASan).
TEST_F(ObjectTest, DestroyedObjectLeavesOlderPoolsToo)
{
    // Destroyed by an explicit release while a newer pool is current.
    Tracked* a = new Tracked(&destroyed, 1);
    a->autorelease();
    stack()->push();
    a->release();
    EXPECT_EQ(destroyed, std::vector<int>({1}));
    stack()->pop();
    stack()->pop();

    // Destroyed while the newer pool is drained, with an entry left in the
    // older one.
    Tracked* b = new Tracked(&destroyed, 2);
    b->autorelease();
    stack()->push();
    b->autorelease();
    stack()->pop();
    EXPECT_EQ(destroyed, std::vector<int>({1, 2}));
    EXPECT_EQ(stack()->getCurrentPool()->size(), 0u);
    stack()->pop();
    EXPECT_EQ(stack()->getPoolCount(), 0u);
}

TEST_F(ObjectTest, DestroyInstanceDrainsEverything)
{
    (new Tracked(&destroyed, 1))->autorelease();
    stack()->push();
    (new Tracked(&destroyed, 2))->autorelease();
    CAAutoreleasePoolStack::destroyInstance();
    EXPECT_EQ(destroyed, std::vector<int>({1, 2}));
    EXPECT_EQ(stack()->getPoolCount(), 0u); // a fresh, empty stack
}

// A release run by a drain may autorelease further objects: they are drained
// in the same pop.
class AutoreleasesOnDestruction : public CAObject
{
public:
    explicit AutoreleasesOnDestruction(std::vector<int>* log) : m_log(log) {}
    ~AutoreleasesOnDestruction() override { (new Tracked(m_log, 9))->autorelease(); }

private:
    std::vector<int>* m_log;
};

TEST_F(ObjectTest, ObjectsAutoreleasedDuringADrainAreDrainedToo)
{
    (new AutoreleasesOnDestruction(&destroyed))->autorelease();
    stack()->pop();
    EXPECT_EQ(destroyed, std::vector<int>({9}));
    EXPECT_EQ(stack()->getPoolCount(), 0u);
}

// Worker threads retain and release objects the main thread also holds, and
// make objects of their own: counts and ids stay exact.
TEST_F(ObjectTest, CountsAndIdsAreExactAcrossThreads)
{
    CAObject* shared = new CAObject();
    const int threads = 4, rounds = 20000, made = 500;
    std::vector<std::vector<unsigned>> ids(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
    {
        workers.emplace_back([&, t]() {
            for (int i = 0; i < rounds; ++i)
            {
                shared->retain();
                shared->release();
            }
            for (int i = 0; i < made; ++i)
            {
                CAObject* own = new CAObject();
                ids[t].push_back(own->getObjectId());
                own->release();
            }
        });
    }
    for (auto& w : workers) w.join();
    EXPECT_EQ(shared->retainCount(), 1u);
    std::set<unsigned> all;
    for (auto& v : ids) all.insert(v.begin(), v.end());
    EXPECT_EQ(all.size(), static_cast<size_t>(threads * made));
    shared->release();
}

} // namespace
