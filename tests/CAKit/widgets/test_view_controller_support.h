/*
 * A test view controller that logs each lifecycle hook it receives, and its own destruction, into
 * a shared recorder under its name. viewDidLoad also saves the view's frame at that moment and
 * adds a 10x10 subview, so tests can check both the size at load and the content built then.
 * onTimer only counts its calls in timerCalls.
 */
#ifndef ZJ_TESTS_CAKIT_WIDGETS_TEST_VIEW_CONTROLLER_SUPPORT_H
#define ZJ_TESTS_CAKIT_WIDGETS_TEST_VIEW_CONTROLLER_SUPPORT_H

// A view controller that logs its hooks into a recorder as "name.hook".

#include <string>

#include "CAKit/widgets/CAViewController.h"
#include "tests/support/TestKitRecorder.h"

namespace CAKit {
namespace TestKit {

class RecordingController : public CAViewController
{
public:
    // Autoreleased, like every factory's object.
    static RecordingController* create(Recorder* rec, const std::string& name)
    {
        RecordingController* c = new RecordingController(rec, name);
        // init runs before autorelease, so the caller gets a ready object that the release pool
        // owns.
        c->init();
        c->autorelease();
        return c;
    }

    // Logs through m_rec, so the recorder must outlive every controller made with it.
    ~RecordingController() override { m_rec->log("destroyed", m_name); }

    void layoutViewInRect(const DRect& rect) override
    {
        m_rec->log("layoutViewInRect", m_name);
        // Logging comes before the base call, so this entry precedes any hook the base layout
        // triggers.
        CAViewController::layoutViewInRect(rect);
    }
    void viewDidLoad() override
    {
        m_rec->log("viewDidLoad", m_name);
        frameAtLoad = getView()->getFrame();
        // A screen builds its content here.
        getView()->addSubview(CAView::createWithFrame(DRect(0, 0, 10, 10)));
    }
    void viewDidUnload() override { m_rec->log("viewDidUnload", m_name); }
    void viewDidAppear() override { m_rec->log("viewDidAppear", m_name); }
    void viewDidDisappear() override { m_rec->log("viewDidDisappear", m_name); }
    void viewDidLayout() override { m_rec->log("viewDidLayout", m_name); }
    void keyBackClicked() override { m_rec->log("keyBackClicked", m_name); }

    void onTimer(float) { ++timerCalls; }

    DRect frameAtLoad;
    int timerCalls = 0;

private:
    // Private, so every instance comes from create.
    RecordingController(Recorder* rec, const std::string& name)
        : m_rec(rec)
        , m_name(name)
    {
    }

    // Never deleted here; the caller keeps it alive.
    Recorder* m_rec;
    std::string m_name;
};

} // namespace TestKit
} // namespace CAKit

#endif // ZJ_TESTS_CAKIT_WIDGETS_TEST_VIEW_CONTROLLER_SUPPORT_H
