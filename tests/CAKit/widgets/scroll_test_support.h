#ifndef ZJ_TESTS_CAKIT_WIDGETS_SCROLL_TEST_SUPPORT_H
#define ZJ_TESTS_CAKIT_WIDGETS_SCROLL_TEST_SUPPORT_H

// Shared pieces of the scroll view and pull-to-refresh tests: a delegate
// that logs every notification, a scroll view that shows its protected
// parts, a window test with such a scroll view on it, finger helpers that
// control the release speed, and a check for the framework's built-in
// images.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/widgets/CAIndicator.h"
#include "CAKit/widgets/CAScrollView.h"
#include "tests/support/TestKitApp.h"
#include "tests/support/TestKitRecorder.h"
#include "tests/support/TestKitScroll.h"
#include "tests/support/TestKitWindowTest.h"

namespace CAKit {
namespace TestKit {

// Logs each notification by name; a tap also keeps its point.
class RecordingScrollDelegate : public CAScrollViewDelegate
{
public:
    explicit RecordingScrollDelegate(Recorder* rec) : m_rec(rec) {}

    void scrollViewDidScroll(CAScrollView* view) override
    {
        m_rec->log("didScroll");
        offsets.push_back(view->getContentOffset());
    }
    void scrollViewDidStopScrolling(CAScrollView*) override { m_rec->log("didStopScrolling"); }
    void scrollViewWillBeginDragging(CAScrollView*) override { m_rec->log("willBeginDragging"); }
    void scrollViewDragging(CAScrollView*) override { m_rec->log("dragging"); }
    void scrollViewDidEndDragging(CAScrollView*) override { m_rec->log("didEndDragging"); }
    void scrollViewDidBeginZooming(CAScrollView*) override { m_rec->log("didBeginZooming"); }
    void scrollViewHeaderRefreshTriggered(CAScrollView*) override { m_rec->log("headerRefresh"); }
    void scrollViewFooterRefreshTriggered(CAScrollView*) override { m_rec->log("footerRefresh"); }
    void scrollViewDidTap(CAScrollView*, const DPoint& point) override
    {
        m_rec->log("didTap");
        taps.push_back(point);
    }
    void scrollViewDidMoveByUser(CAScrollView*) override { m_rec->log("didMoveByUser"); }

    std::vector<DPoint> offsets;
    std::vector<DPoint> taps;

private:
    Recorder* m_rec;
};

// A scroll view whose content view and indicators tests may look at, and
// which logs its didStopScrolling hook.
class ProbeScrollView : public CAScrollView
{
public:
    static ProbeScrollView* create(const DRect& frame)
    {
        ProbeScrollView* view = new ProbeScrollView();
        view->initWithFrame(frame);
        view->autorelease();
        return view;
    }

    void didStopScrolling() override { ++stopHooks; }

    CAView* container() const { return m_pContainer; }
    CAIndicator* horizontalIndicator() const { return m_pIndicatorHorizontal; }
    CAIndicator* verticalIndicator() const { return m_pIndicatorVertical; }

    int stopHooks = 0;
};

// Fingers with a known release speed. Each move is one platform move and
// one tick. fingerHold moves the finger by a small nudge and keeps it there
// a few frames, so the speed samples all fall in the dead zone and the
// release has no speed.
inline void fingerDown(HeadlessApp& app, const DPoint& at, std::intptr_t id = 1)
{
    app.touchDown(id, at);
}

inline DPoint fingerMoves(HeadlessApp& app, DPoint at, const DPoint& step, int count, std::intptr_t id = 1)
{
    for (int i = 0; i < count; ++i)
    {
        at = DPoint(at.x + step.x, at.y + step.y);
        app.touchMove(id, at);
        app.tick();
    }
    return at;
}

inline DPoint fingerHold(HeadlessApp& app, DPoint at, const DPoint& nudge, std::intptr_t id = 1)
{
    at = DPoint(at.x + nudge.x, at.y + nudge.y);
    app.touchMove(id, at);
    app.tick(4);
    return at;
}

inline void fingerUp(HeadlessApp& app, const DPoint& at, std::intptr_t id = 1)
{
    app.touchUp(id, at);
    app.tick();
}

inline bool isFinite(const DPoint& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// A window test with a probe scroll view at a frame of the window, its
// content 400 x 2000, at rest at offset 0 and reporting to a recording
// delegate. prepareScroll adds to the view before it settles.
class ScrollWindowTest : public WindowTest
{
protected:
    explicit ScrollWindowTest(const DRect& frame) : m_frame(frame) {}

    void SetUp() override
    {
        WindowTest::SetUp();
        if (HasFatalFailure())
        {
            return;
        }
        scroll = keep(ProbeScrollView::create(m_frame));
        scroll->setScrollContentSize(DExtent(400, 2000));
        prepareScroll();
        ASSERT_TRUE(settle(app, scroll));
        scroll->setScrollViewDelegate(&delegate);
    }

    void TearDown() override
    {
        if (scroll)
        {
            scroll->setScrollViewDelegate(nullptr);
        }
        WindowTest::TearDown();
    }

    virtual void prepareScroll() {}

    Recorder rec;
    RecordingScrollDelegate delegate{&rec};
    ProbeScrollView* scroll = nullptr;

private:
    DRect m_frame;
};

} // namespace TestKit
} // namespace CAKit

#endif
