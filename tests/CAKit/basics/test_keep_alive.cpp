// The scope hold: its object lives through the scope, and a hold that would
// free it while foreign code is on the stack (a scope held from foreign code
// is open) leaves the last reference to the autorelease pool instead.

#include <gtest/gtest.h>

#include <optional>

#include "CAKit/basics/CAAutoreleasePool.h"
#include "CAKit/basics/CAKeepAlive.h"

using namespace CAKit;

namespace {

class Tracked : public CAObject
{
public:
    explicit Tracked(bool* freed) : m_freed(freed) {}
    ~Tracked() override { *m_freed = true; }

private:
    bool* m_freed;
};

class KeepAliveTest : public ::testing::Test
{
protected:
    void SetUp() override { CAAutoreleasePoolStack::destroyInstance(); }
    void TearDown() override { CAAutoreleasePoolStack::destroyInstance(); }
};

TEST_F(KeepAliveTest, TheLastReferenceGivenBackUnderForeignCodeWaitsForThePool)
{
    struct Row
    {
        const char* name;
        CAKeepAlive::Caller caller;
        // Inside a scope held from foreign code, of another object.
        bool underForeignCode;
        // The owner lets the object go inside the hold's scope.
        bool letGo;
        // Freed as the hold's scope ends; freed once the pool is drained.
        bool freedAtEnd;
        bool freedAtDrain;
    };
    const Row rows[] = {
        {"held from foreign code, let go inside", CAKeepAlive::FromForeignCode, false, true, false, true},
        {"held from own code under foreign code, let go inside", CAKeepAlive::FromOwnCode, true, true, false,
         true},
        {"held from foreign code under foreign code, let go inside", CAKeepAlive::FromForeignCode, true, true,
         false, true},
        {"held from foreign code, kept by its owner", CAKeepAlive::FromForeignCode, false, false, false, false},
        // Once every foreign scope has closed, a hold frees at once again.
        {"held from own code, let go inside", CAKeepAlive::FromOwnCode, false, true, true, true},
        {"held from own code, kept by its owner", CAKeepAlive::FromOwnCode, false, false, false, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        bool freed = false;
        Tracked* object = new Tracked(&freed);
        CAObject* caller = new CAObject();
        {
            std::optional<CAKeepAlive> foreign;
            if (row.underForeignCode)
            {
                foreign.emplace(caller, CAKeepAlive::FromForeignCode);
            }
            {
                CAKeepAlive hold(object, row.caller);
                if (row.letGo)
                {
                    object->release();
                }
                EXPECT_FALSE(freed);
            }
            EXPECT_EQ(freed, row.freedAtEnd);
            if (!row.letGo)
            {
                // Given back at once: nothing waits in the pool.
                EXPECT_EQ(object->retainCount(), 1u);
                EXPECT_EQ(object->getAutoreleaseCount(), 0u);
            }
        }
        CAAutoreleasePoolStack::getInstance()->pop();
        EXPECT_EQ(freed, row.freedAtDrain);
        if (!row.letGo)
        {
            object->release();
            EXPECT_TRUE(freed);
        }
        caller->release();
    }
}

} // namespace
