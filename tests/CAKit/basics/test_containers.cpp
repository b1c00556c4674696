// Retaining containers: whatever they hold they have retained, whatever they
// drop they release, and nothing is released twice or kept too long.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "CAKit/basics/CAAutoreleasePool.h"
#include "CAKit/basics/CADeque.h"
#include "CAKit/basics/CAList.h"
#include "CAKit/basics/CAMap.h"
#include "CAKit/basics/CAVector.h"
#include "CAKit/basics/CCSet.h"

using namespace CAKit;

namespace {

class Item : public CAObject
{
public:
    // The constructor and destructor move the shared live counter, so TearDown can check that
    // every Item was destroyed exactly once.
    explicit Item(int* live) : m_live(live) { ++*m_live; }
    ~Item() override { --*m_live; }

private:
    int* m_live;
};

// Three items owned by the test (count 1 each), released at the end; the
// counts show what a container still holds.
class ContainerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (auto& item : items) item = new Item(&live);
    }
    // Each item must be back at count 1 (the test's own reference) before the test releases it.
    // Any other count means a container kept or dropped a reference.
    void TearDown() override
    {
        for (auto* item : items)
        {
            EXPECT_EQ(item->retainCount(), 1u) << "a container kept or lost a reference";
            item->release();
        }
        EXPECT_EQ(live, 0);
        // Destroying the pool stack drains anything a test autoreleased, so no pool carries over
        // into the next test.
        CAAutoreleasePoolStack::destroyInstance();
    }
    unsigned count(int i) const { return items[i]->retainCount(); }

    int live = 0;
    Item* items[3];
};

// The operations the sequence containers share, for each of them.
template <class C> class SequenceTest : public ContainerTest {};
typedef ::testing::Types<CAVector<Item*>, CADeque<Item*>, CAList<Item*>> Sequences;
TYPED_TEST_SUITE(SequenceTest, Sequences);

TYPED_TEST(SequenceTest, RetainOnEntryReleaseOnExit)
{
    Item* a = this->items[0];
    Item* b = this->items[1];
    {
        TypeParam c;
        c.pushBack(a);
        c.pushBack(b);
        c.pushBack(a);
        c.pushBack(nullptr); // stored, never retained or released
        EXPECT_EQ(c.size(), 4u);
        // Counts include the test's own reference: items[0] is held once by the test and twice by
        // the container (3), and items[1] once by each (2).
        EXPECT_EQ(this->count(0), 3u);
        EXPECT_EQ(this->count(1), 2u);

        {
            TypeParam copy(c);
            // The copy retains every non-null element again: 3+2 gives 5 for items[0], and 2+1
            // gives 3 for items[1]. Its destruction returns both counts.
            EXPECT_EQ(this->count(0), 5u);
            EXPECT_EQ(this->count(1), 3u);
        }
        EXPECT_EQ(this->count(0), 3u);

        c.eraseObject(a); // the first only
        EXPECT_EQ(this->count(0), 2u);
        EXPECT_EQ(c.size(), 3u);
        // Because the first a was erased, b is now at the front.
        EXPECT_EQ(c.front(), b);

        c.pushBack(a);
        c.eraseObject(a, true); // every one
        EXPECT_EQ(this->count(0), 1u);
        EXPECT_EQ(c.size(), 2u);

        c.eraseObject(this->items[2]); // absent: nothing
        EXPECT_EQ(this->count(2), 1u);

        c = c; // self-assignment changes nothing
        EXPECT_EQ(c.size(), 2u);
        EXPECT_EQ(this->count(1), 2u);

        TypeParam other;
        other.pushBack(this->items[2]);
        // Assignment releases what the target held and retains the source's elements. Here
        // items[2] returns to 1 and b reaches 3 (test, c, other).
        other = c; // drops items[2], takes b and null
        EXPECT_EQ(this->count(2), 1u);
        EXPECT_EQ(this->count(1), 3u);

        c.erase(c.begin());
        EXPECT_EQ(this->count(1), 2u);
        c.clear(); // skips the null
        EXPECT_TRUE(c.empty());
        // front() on an empty container yields nullptr rather than failing.
        EXPECT_EQ(c.front(), nullptr);

        c.pushBack(this->items[2]);
    } // destructors release what is left
}

TEST_F(ContainerTest, VectorIndexOperations)
{
    CAVector<Item*> v;
    v.pushBack(items[0]);
    v.insert(0, items[1]);
    v.insert(v.size(), items[2]); // append
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v.at(0), items[1]);
    EXPECT_EQ(v.at(2), items[2]);
    EXPECT_EQ(v.getIndex(items[2]), 2u);
    EXPECT_EQ(count(1), 2u);

    // replace releases the old element and retains the new one. items[1] falls from 2 to 1, and
    // items[2], which v already held once, rises to 3.
    v.replace(0, items[2]);
    EXPECT_EQ(count(1), 1u);
    EXPECT_EQ(count(2), 3u);
    v.erase(v.begin());
    EXPECT_EQ(count(2), 2u);
    v.erase(1);
    EXPECT_EQ(count(2), 1u);
    // getIndex reports an absent element as ULONG_MAX.
    EXPECT_EQ(v.getIndex(items[2]), ULONG_MAX);
    EXPECT_EQ(v.size(), 1u);

    std::vector<Item*> raw = {items[1], items[2]};
    CAVector<Item*> fromRaw(raw);
    EXPECT_EQ(count(1), 2u);
    CADeque<Item*> d(fromRaw);
    CAVector<Item*> back(d);
    // Converting between container kinds retains again. fromRaw, d and back each hold items[1] on
    // top of the test's reference, giving 4.
    EXPECT_EQ(count(1), 4u);
    EXPECT_TRUE(back.equals(fromRaw));
}

// The only reference is the vector's: replacing the element with itself must
// not destroy it on the way.
TEST_F(ContainerTest, ReplaceWithTheSameObjectKeepsItAlive)
{
    int extraLive = 0;
    Item* only = new Item(&extraLive);
    CAVector<Item*> v;
    v.pushBack(only);
    // After this release the vector owns the only reference, so a replace that released before
    // retaining would destroy the object.
    only->release();
    v.replace(0, only);
    ASSERT_EQ(extraLive, 1);
    EXPECT_EQ(only->retainCount(), 1u);

    CADeque<Item*> d;
    d.pushBack(only);
    // Clearing v leaves d as the sole owner, so the deque's replace faces the same last-reference
    // case.
    v.clear();
    d.replace(0, only);
    ASSERT_EQ(extraLive, 1);
    d.clear();
    EXPECT_EQ(extraLive, 0);
}

TEST_F(ContainerTest, ListAndDequeEnds)
{
    CAList<Item*> l;
    l.popFront(); // empty: nothing
    l.pushBack(items[0]);
    l.pushBack(items[1]);
    EXPECT_EQ(l.front(), items[0]);
    l.popFront();
    EXPECT_EQ(count(0), 1u);
    EXPECT_EQ(l.front(), items[1]);
    l.clear();
    EXPECT_EQ(count(1), 1u);

    CADeque<Item*> d;
    EXPECT_EQ(d.front(), nullptr);
    d.popFront();
    d.pushBack(items[0]);
    d.pushBack(items[1]);
    d.pushFront(items[2]);
    EXPECT_TRUE(d.contains(items[1]));
    // pushFront put items[2] at index 0, which moves items[0] to index 1.
    EXPECT_EQ(d.getIndex(items[0]), 1u);
    d.popBack();
    EXPECT_FALSE(d.contains(items[1]));
    EXPECT_EQ(count(1), 1u);
    d.erase(0);
    EXPECT_EQ(count(2), 1u);
    EXPECT_EQ(d.getIndex(items[2]), ULONG_MAX);
    EXPECT_EQ(d.front(), items[0]);
}

TEST_F(ContainerTest, MapInsertKeepsThePresentValue)
{
    {
        CAMap<std::string, Item*> m;
        EXPECT_TRUE(m.insert("a", items[0]));
        // Inserting under a key that is already present returns false and leaves the stored value,
        // and its count, unchanged.
        EXPECT_FALSE(m.insert("a", items[1]));
        EXPECT_EQ(count(1), 1u); // not retained
        EXPECT_EQ(m.getValue("a"), items[0]);
        EXPECT_EQ(m.getValue("b"), nullptr);
        EXPECT_TRUE(m.insert("b", items[1]));
        EXPECT_EQ(m.getAllKeys(), std::vector<std::string>({"a", "b"}));

        CAMap<std::string, Item*> copy(m);
        // The copied map retains its values again, giving 3 (test, m, copy). Erasing "a" from the
        // copy succeeds only once and brings the count back to 2.
        EXPECT_EQ(count(0), 3u);
        EXPECT_TRUE(copy.erase("a"));
        EXPECT_FALSE(copy.erase("a"));
        EXPECT_EQ(count(0), 2u);

        CAMap<Item*, CAObject*> byObject;
        byObject.insert(items[2], items[0]);
        // Values are retained even when the keys are objects: items[0] goes from 2 back to 3.
        EXPECT_EQ(count(0), 3u);
        EXPECT_EQ(count(2), 1u); // keys are not retained
    }
}

TEST_F(ContainerTest, SetHoldsEachMemberOnce)
{
    CCSet* set = new CCSet();
    set->addObject(items[0]);
    set->addObject(items[0]);
    set->addObject(items[1]);
    set->addObject(nullptr);
    // Adding the same member twice and adding null both leave the set at two members, and items[0]
    // is retained only once.
    EXPECT_EQ(set->count(), 2);
    EXPECT_EQ(count(0), 2u);
    CAObject* previous = nullptr;
    for (CCSetIterator it = set->begin(); it != set->end(); ++it)
    {
        EXPECT_LT(previous, *it); // address order
        previous = *it;
    }
    set->removeObject(items[1]);
    EXPECT_FALSE(set->containsObject(items[1]));
    EXPECT_EQ(count(1), 1u);
    set->addObject(items[2]);
    // Releasing the set destroys it, and its destructor releases items[0] and items[2].
    set->release(); // the destructor releases the members
}

// An element whose destruction reaches back into the container that drops
// it finds the container already consistent.
class Watcher : public CAObject
{
public:
    explicit Watcher(CAVector<CAObject*>* home) : m_home(home) {}
    // The size is recorded when the watcher is destroyed. The initial 99 shows whether the
    // destructor ran at all, and 0 shows the vector was already empty by then.
    ~Watcher() override { seenSize = m_home->size(); }
    static unsigned long seenSize;

private:
    CAVector<CAObject*>* m_home;
};
unsigned long Watcher::seenSize = 99;

TEST_F(ContainerTest, ClearEmptiesBeforeReleasing)
{
    CAVector<CAObject*> v;
    Watcher* w = new Watcher(&v);
    v.pushBack(items[0]);
    v.pushBack(w);
    w->release();
    v.clear();
    EXPECT_EQ(Watcher::seenSize, 0u);
}

TEST_F(ContainerTest, ContainersAreObjectsThemselves)
{
    auto* v = new CAVector<Item*>();
    v->pushBack(items[0]);
    v->autorelease();
    // Autoreleasing the vector defers its destruction, so items[0] stays retained until the pool
    // is popped. Popping then destroys the vector, which releases items[0].
    EXPECT_EQ(count(0), 2u);
    CAAutoreleasePoolStack::getInstance()->pop();
    EXPECT_EQ(count(0), 1u);
}

} // namespace
