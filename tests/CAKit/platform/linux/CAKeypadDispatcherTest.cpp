// The keypad dispatcher's registry of back- and menu-key delegates.

#include <gtest/gtest.h>

#include "CAKit/basics/CAAutoreleasePoolStack.h"
#include "CAKit/drawing/CAKeypadDelegate.h"
#include "CAKit/drawing/CAKeypadDispatcher.h"
#include "CAKit/drawing/CAKeypadHandler.h"

using namespace CAKit;

namespace {

class Screen : public CAKeypadDelegate
{
};

class KeypadTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        dispatcher->release();
        CAAutoreleasePoolStack::getInstance()->pop();
    }

    std::vector<CAKeypadDelegate*> order() const
    {
        std::vector<CAKeypadDelegate*> out;
        for (CAKeypadHandler* h : dispatcher->getHandlers())
        {
            out.push_back(h->getDelegate());
        }
        return out;
    }

    CAKeypadDispatcher* dispatcher = new CAKeypadDispatcher();
    Screen home, cart, mine;
};

} // namespace

TEST_F(KeypadTest, HandlersKeepRegistrationOrderAndCountDuplicates)
{
    dispatcher->addDelegate(&home);
    dispatcher->addDelegate(&cart);
    dispatcher->addDelegate(&home);
    dispatcher->addDelegate(&mine);
    EXPECT_EQ(order(), (std::vector<CAKeypadDelegate*>{&home, &cart, &home, &mine}));
    EXPECT_EQ(dispatcher->countHandlersOf(&home), 2);

    // Removal takes the first handler of the delegate and leaves the rest.
    dispatcher->removeDelegate(&home);
    EXPECT_EQ(order(), (std::vector<CAKeypadDelegate*>{&cart, &home, &mine}));
    dispatcher->removeDelegate(&home);
    dispatcher->removeDelegate(&home); // none left: nothing
    EXPECT_EQ(order(), (std::vector<CAKeypadDelegate*>{&cart, &mine}));
}

TEST_F(KeypadTest, NullAndUnknownDelegatesChangeNothing)
{
    dispatcher->addDelegate(&cart);
    dispatcher->addDelegate(nullptr);
    dispatcher->removeDelegate(nullptr);
    dispatcher->removeDelegate(&mine);
    EXPECT_EQ(order(), (std::vector<CAKeypadDelegate*>{&cart}));
}

TEST_F(KeypadTest, HandlersAreRetainedByTheDispatcherOnly)
{
    dispatcher->addDelegateNow(&home);
    CAKeypadHandler* handler = dispatcher->getHandlers().at(0);
    CAAutoreleasePoolStack::getInstance()->pop(); // the factory's autorelease
    ASSERT_EQ(handler->retainCount(), 1u);
    handler->setDelegate(&mine);
    EXPECT_EQ(dispatcher->countHandlersOf(&mine), 1);
    dispatcher->removeDelegateNow(&mine);
    EXPECT_TRUE(dispatcher->getHandlers().empty());
}
