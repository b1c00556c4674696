#ifndef ZJ_TESTS_CAKIT_WIDGETS_TEST_CONTAINER_SUPPORT_H
#define ZJ_TESTS_CAKIT_WIDGETS_TEST_CONTAINER_SUPPORT_H

// Pieces shared by the navigation and tab bar controller tests: a
// controller that logs its hooks as "name.hook" and can run a script from a
// hook, a view that logs the touches it takes, the touch dispatcher's
// suspension count, and a fixture with the headless application and the log.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CATouchDispatcher.h"
#include "CAKit/drawing/CAView.h"
#include "CAKit/drawing/CAViewAnimation.h"
#include "CAKit/widgets/CAViewController.h"
#include "tests/support/TestKitApp.h"
#include "tests/support/TestKitRecorder.h"

namespace CAKit {
namespace TestKit {

class ScriptedController : public CAViewController
{
public:
    // Autoreleased.
    static ScriptedController* create(Recorder* rec, const std::string& name)
    {
        ScriptedController* c = new ScriptedController(rec, name);
        c->init();
        c->setTitle(name);
        c->autorelease();
        return c;
    }

    ~ScriptedController() override { m_rec->log("destroyed", m_name); }

    void layoutViewInRect(const DRect& rect) override
    {
        m_rec->log("layoutViewInRect", m_name);
        CAViewController::layoutViewInRect(rect);
    }
    void viewDidLoad() override
    {
        m_rec->log("viewDidLoad", m_name);
        getView()->addSubview(CAView::createWithFrame(DRect(0, 0, 10, 10)));
        run(onLoad);
    }
    void viewDidUnload() override { m_rec->log("viewDidUnload", m_name); }
    void viewDidAppear() override
    {
        m_rec->log("viewDidAppear", m_name);
        run(onAppear);
    }
    void viewDidDisappear() override
    {
        m_rec->log("viewDidDisappear", m_name);
        run(onDisappear);
    }
    void viewDidLayout() override { m_rec->log("viewDidLayout", m_name); }

    const std::string& name() const { return m_name; }

    // Run once each, from the hook of the same name.
    std::function<void()> onLoad;
    std::function<void()> onAppear;
    std::function<void()> onDisappear;

private:
    ScriptedController(Recorder* rec, const std::string& name) : m_rec(rec), m_name(name) {}

    static void run(std::function<void()>& script)
    {
        if (script)
        {
            std::function<void()> once;
            once.swap(script);
            once();
        }
    }

    Recorder* m_rec;
    std::string m_name;
};

// A view that takes every touch and logs "name.touchBegan" / "name.touchEnded".
class TouchLogView : public CAView
{
public:
    static TouchLogView* create(Recorder* rec, const std::string& name, const DRect& frame)
    {
        TouchLogView* v = new TouchLogView(rec, name);
        v->initWithFrame(frame);
        v->autorelease();
        return v;
    }
    bool touchBegan(CATouch*, CAEvent*) override
    {
        m_rec->log("touchBegan", m_name);
        return true;
    }
    void touchEnded(CATouch*, CAEvent*) override { m_rec->log("touchEnded", m_name); }

private:
    TouchLogView(Recorder* rec, const std::string& name) : m_rec(rec), m_name(name) {}

    Recorder* m_rec;
    std::string m_name;
};

inline int touchSuspensions()
{
    CAApplication* app = CAApplication::peekApplication();
    return app && app->getTouchDispatcher() ? app->getTouchDispatcher()->getDisableCount() : -1;
}

// The headless application and the log the controllers write to; running
// animations end with the test.
class ContainerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(app.start()); }

    void TearDown() override
    {
        CAViewAnimation::removeAllAnimations();
        app.finish();
    }

    // The log without the destructions (which follow the frame's pool).
    std::string hooks()
    {
        std::string out;
        for (const std::string& call : rec.calls())
        {
            if (call.size() < 10 || call.compare(call.size() - 10, 10, ".destroyed") != 0)
            {
                out += (out.empty() ? "" : ",") + call;
            }
        }
        return out;
    }

    HeadlessApp app;
    Recorder rec;
};

} // namespace TestKit
} // namespace CAKit

#endif // ZJ_TESTS_CAKIT_WIDGETS_TEST_CONTAINER_SUPPORT_H
