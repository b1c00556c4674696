// The keypad dispatcher: its registry of back- and menu-key delegates and the
// dispatch of the keys to them.

#include <functional>
#include <string>
#include <vector>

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

// ---------------------------------------------------------------------------
// Dispatching the keys.

namespace {

// Logs its keys and runs a hook from inside them.
class Listener : public CAKeypadDelegate
{
public:
    Listener(const char* name, std::vector<std::string>* log) : m_name(name), m_log(log) {}
    virtual ~Listener() = default;
    void keyBackClicked() override
    {
        m_log->push_back(m_name + ".back");
        if (onKey)
        {
            onKey();
        }
    }
    void keyMenuClicked() override { m_log->push_back(m_name + ".menu"); }
    std::function<void()> onKey;

private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

} // namespace

TEST_F(KeypadTest, KeysReachEveryDelegateInRegistrationOrder)
{
    std::vector<std::string> log;
    Listener a("a", &log), b("b", &log);
    dispatcher->addDelegate(&a);
    dispatcher->addDelegate(&b);
    dispatcher->addDelegate(&a);
    EXPECT_TRUE(dispatcher->dispatchKeypadMSG(kTypeBackClicked));
    EXPECT_TRUE(dispatcher->dispatchKeypadMSG(kTypeMenuClicked));
    EXPECT_FALSE(dispatcher->dispatchKeypadMSG(static_cast<CAKeypadMSGType>(7)));
    EXPECT_EQ(log, (std::vector<std::string>{"a.back", "b.back", "a.back", "a.menu", "b.menu", "a.menu"}));
    EXPECT_FALSE(dispatcher->isDispatching());
}

TEST_F(KeypadTest, ChangesDuringADispatchWaitForItsEnd)
{
    std::vector<std::string> log;
    Listener a("a", &log), c("c", &log);
    // b goes away (its owner frees it) when a hears the key: it must not be
    // called, even though it comes after a in this very dispatch.
    Listener* b = new Listener("b", &log);
    dispatcher->addDelegate(&a);
    dispatcher->addDelegate(b);
    a.onKey = [&] {
        dispatcher->removeDelegate(b);
        delete b;
        b = nullptr;
        dispatcher->addDelegate(&c);
        // c is counted as registered already, so its own removal works.
        EXPECT_EQ(dispatcher->countHandlersOf(&c), 1);
        EXPECT_TRUE(dispatcher->isDispatching());
    };
    dispatcher->dispatchKeypadMSG(kTypeBackClicked);
    EXPECT_EQ(log, (std::vector<std::string>{"a.back"}));
    EXPECT_EQ(order(), (std::vector<CAKeypadDelegate*>{&a, &c}));

    // The next key reaches the added one.
    a.onKey = nullptr;
    log.clear();
    dispatcher->dispatchKeypadMSG(kTypeBackClicked);
    EXPECT_EQ(log, (std::vector<std::string>{"a.back", "c.back"}));
}

TEST_F(KeypadTest, AnAdditionWithdrawnInTheSameDispatchLeavesNothing)
{
    std::vector<std::string> log;
    Listener a("a", &log), b("b", &log);
    dispatcher->addDelegate(&a);
    a.onKey = [&] {
        dispatcher->addDelegate(&b);
        dispatcher->removeDelegate(&b);
        // A delegate removing itself while it is being called.
        dispatcher->removeDelegate(&a);
        dispatcher->dispatchKeypadMSG(kTypeMenuClicked);  // nested: a is gone already
    };
    dispatcher->dispatchKeypadMSG(kTypeBackClicked);
    EXPECT_EQ(log, (std::vector<std::string>{"a.back"}));
    EXPECT_TRUE(dispatcher->getHandlers().empty());
}
