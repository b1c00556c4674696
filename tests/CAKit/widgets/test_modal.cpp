// Modal presentation by the window: hook order, slide timings on the virtual
// clock, and touch dispatch suspended for exactly the length of a slide.

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CATouchDispatcher.h"
#include "CAKit/drawing/CAViewAnimation.h"
#include "CAKit/drawing/CAWindow.h"
#include "tests/CAKit/widgets/test_view_controller_support.h"
#include "tests/support/TestKit.h"
#include "tests/support/TestKitApp.h"
#include "tests/support/TestKitRecorder.h"
#include "tests/support/TestKitViews.h"

using namespace CAKit;
using CAKit::TestKit::HeadlessApp;
using CAKit::TestKit::Recorder;
using CAKit::TestKit::RecordingController;

namespace {

constexpr std::int64_t kTickMicros = 16667;
// 0.1 s delay + 0.25 s slide.
constexpr std::int64_t kSlideMicros = 350000;
const CAColorRGBA8 kRootColor{200, 30, 30, 255};
const CAColorRGBA8 kModalColor{30, 30, 200, 255};

// A view that logs touches it accepts.
class TouchLog : public CAView
{
public:
    static TouchLog* make(Recorder* rec, const DRect& frame)
    {
        TouchLog* v = new TouchLog();
        v->initWithFrame(frame);
        v->autorelease();
        v->m_rec = rec;
        return v;
    }
    bool touchBegan(CATouch*, CAEvent*) override
    {
        m_rec->log("touchBegan", "modalButton");
        return true;
    }
    void touchEnded(CATouch*, CAEvent*) override { m_rec->log("touchEnded", "modalButton"); }

private:
    Recorder* m_rec = nullptr;
};

class ModalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_app.start());
        m_root = RecordingController::create(&m_rec, "root");
        window()->setRootViewController(m_root);
        m_modal = RecordingController::create(&m_rec, "modal");
        m_modal->retain();
        m_app.tick(); // drains the pool: the test and the window hold them
        m_rec.clear();
    }
    void TearDown() override
    {
        CAViewAnimation::removeAllAnimations();
        CC_SAFE_RELEASE_NULL(m_modal);
        m_app.finish();
    }

    CAWindow* window() { return m_app.window(); }
    CATouchDispatcher* dispatcher() { return m_app.app()->getTouchDispatcher(); }

    // Ticks one at a time until the log holds entry; the virtual time that
    // took, or -1.
    std::int64_t microsUntil(const std::string& entry, int maxTicks = 60)
    {
        const std::int64_t start = m_app.nowMicros();
        for (int i = 0; i < maxTicks && !m_rec.contains(entry); ++i)
        {
            EXPECT_FALSE(dispatcher()->isDispatchEnabled()) << "touches resumed before " << entry;
            m_app.tick();
        }
        return m_rec.contains(entry) ? m_app.nowMicros() - start : -1;
    }

    HeadlessApp m_app;
    Recorder m_rec;
    RecordingController* m_root = nullptr;
    RecordingController* m_modal = nullptr;
};

TEST_F(ModalTest, PresentingAndDismissingWithoutAnimation)
{
    window()->presentModalViewController(m_modal, false);
    EXPECT_EQ(m_rec.joined(), "modal.layoutViewInRect,modal.viewDidLoad,modal.viewDidAppear,root.viewDidDisappear");
    EXPECT_EQ(window()->getModalViewController(), m_modal);
    EXPECT_EQ(m_modal->getView()->getZOrder(), 1);
    EXPECT_EQ(m_modal->getView()->getFrame(), window()->getBounds());
    EXPECT_TRUE(dispatcher()->isDispatchEnabled());

    m_rec.clear();
    window()->dismissModalViewController(false);
    EXPECT_EQ(m_rec.joined(), "root.viewDidAppear,modal.viewDidDisappear,modal.viewDidUnload");
    EXPECT_EQ(window()->getModalViewController(), nullptr);
    EXPECT_EQ(m_modal->getView()->getSuperview(), nullptr);
    EXPECT_TRUE(dispatcher()->isDispatchEnabled());

    // The window let go of it.
    m_rec.clear();
    CC_SAFE_RELEASE_NULL(m_modal);
    EXPECT_EQ(m_rec.joined(), "modal.destroyed");
}

TEST_F(ModalTest, AnimatedPresentSlidesInFromTheRightWithTouchesSuspended)
{
    const float width = window()->getBounds().size.width;
    window()->presentModalViewController(m_modal, true);
    EXPECT_EQ(m_rec.joined(), "modal.layoutViewInRect,modal.viewDidLoad,modal.viewDidAppear");
    EXPECT_FALSE(dispatcher()->isDispatchEnabled());
    EXPECT_FLOAT_EQ(m_modal->getView()->getFrame().origin.x, width);

    // A touch on the sliding view never reaches it, not even after the end.
    TouchLog* button = TouchLog::make(&m_rec, DRect(0, 0, 640, 1136));
    m_modal->getView()->addSubview(button);
    m_app.touchDown(1, DPoint(320, 500));

    const std::int64_t took = microsUntil("root.viewDidDisappear");
    EXPECT_GE(took, kSlideMicros);
    EXPECT_LE(took, kSlideMicros + 3 * kTickMicros);
    EXPECT_TRUE(dispatcher()->isDispatchEnabled());
    EXPECT_FLOAT_EQ(m_modal->getView()->getFrame().origin.x, 0.0f);
    EXPECT_EQ(dispatcher()->getDisableCount(), 0);

    m_app.touchUp(1, DPoint(320, 500));
    EXPECT_FALSE(m_rec.contains("modalButton.touchBegan"));
    // Touches work again.
    CAKit::TestKit::tapAt(m_app, DPoint(320, 500), 0, 2);
    EXPECT_EQ(m_rec.count("modalButton.touchBegan"), 1);
    EXPECT_EQ(m_rec.count("modalButton.touchEnded"), 1);
}

TEST_F(ModalTest, TheSlideMovesOnTheVirtualClock)
{
    m_root->getView()->setColor(kRootColor);
    m_modal->getView()->setColor(kModalColor);
    window()->presentModalViewController(m_modal, true);
    const float width = window()->getBounds().size.width;
    // During the delay the view waits at the right edge; half way through
    // the slide it is half way in.
    m_app.tick(6);
    EXPECT_FLOAT_EQ(m_modal->getView()->getFrame().origin.x, width);
    // The engine runs from the second tick on: after 15 ticks its clock
    // reads 13 ticks, 0.1 s of delay and 0.117 s of the 0.25 s slide.
    m_app.tick(9);
    const float x = m_modal->getView()->getFrame().origin.x;
    EXPECT_GT(x, width * 0.4f);
    EXPECT_LT(x, width * 0.6f);

    // On screen: the root still shows on the left, the modal on the right.
    CACapturedFrame frame;
    ASSERT_TRUE(m_app.capture(frame));
    EXPECT_TRUE(CAKit::TestKit::colorNear(frame, m_app.toPixelX(100), m_app.toPixelY(500), kRootColor));
    EXPECT_TRUE(CAKit::TestKit::colorNear(frame, m_app.toPixelX(width - 100), m_app.toPixelY(500), kModalColor));

    ASSERT_GT(microsUntil("root.viewDidDisappear"), 0);
    m_app.tick();
    ASSERT_TRUE(m_app.capture(frame));
    EXPECT_TRUE(CAKit::TestKit::colorNear(frame, m_app.toPixelX(100), m_app.toPixelY(500), kModalColor));
}

TEST_F(ModalTest, AnimatedDismissSlidesDownThenReleasesTheController)
{
    window()->presentModalViewController(m_modal, false);
    m_rec.clear();
    const float height = window()->getBounds().size.height;
    window()->dismissModalViewController(true);
    EXPECT_EQ(m_rec.joined(), "root.viewDidAppear");
    EXPECT_FALSE(dispatcher()->isDispatchEnabled());
    const std::int64_t took = microsUntil("modal.viewDidDisappear");
    EXPECT_GE(took, kSlideMicros);
    EXPECT_LE(took, kSlideMicros + 3 * kTickMicros);
    EXPECT_EQ(m_rec.joined(), "root.viewDidAppear,modal.viewDidDisappear,modal.viewDidUnload");
    EXPECT_TRUE(dispatcher()->isDispatchEnabled());
    EXPECT_EQ(window()->getModalViewController(), nullptr);
    // It slid down by its height before it left.
    EXPECT_FLOAT_EQ(m_modal->getView()->getFrame().origin.y, height);
}

TEST_F(ModalTest, ASecondPresentAndAStrayDismissAreIgnored)
{
    window()->dismissModalViewController(true);
    EXPECT_TRUE(m_rec.empty());
    EXPECT_EQ(dispatcher()->getDisableCount(), 0);

    window()->presentModalViewController(m_modal, true);
    RecordingController* other = RecordingController::create(&m_rec, "other");
    const unsigned int refs = other->retainCount();
    window()->presentModalViewController(other, false);
    EXPECT_EQ(other->retainCount(), refs);
    EXPECT_EQ(window()->getModalViewController(), m_modal);
    ASSERT_GT(microsUntil("root.viewDidDisappear"), 0);
    window()->presentModalViewController(other, true);
    EXPECT_FALSE(m_rec.contains("other.viewDidLoad"));

    // Dismissing twice: one slide, one resume.
    window()->dismissModalViewController(true);
    window()->dismissModalViewController(true);
    EXPECT_EQ(dispatcher()->getDisableCount(), 1);
    ASSERT_GT(microsUntil("modal.viewDidDisappear"), 0);
    m_app.tick(30);
    EXPECT_EQ(m_rec.count("modal.viewDidDisappear"), 1);
    EXPECT_EQ(dispatcher()->getDisableCount(), 0);
}

TEST_F(ModalTest, RemovingTheUnnamedAnimationsCannotStrandTouches)
{
    window()->presentModalViewController(m_modal, true);
    m_app.tick(3);
    // Widgets name their own blocks; clearing the unnamed ones must leave the
    // window's slide alone, so touches come back at its end.
    CAViewAnimation::removeAnimations("");
    EXPECT_TRUE(CAViewAnimation::isAnimating(window()->getObjectIdText()));
    ASSERT_GT(microsUntil("root.viewDidDisappear"), 0);
    EXPECT_TRUE(dispatcher()->isDispatchEnabled());
}

TEST_F(ModalTest, DismissingDuringThePresentSlideLeavesTheRootShown)
{
    // The modal is closed (by code: touches are suspended) before its
    // present slide has ended. The root, told it appears again, must not be
    // told it disappeared when the abandoned slide ends; touches come back
    // once both slides are over.
    for (bool animatedDismiss : {false, true})
    {
        m_rec.clear();
        window()->presentModalViewController(m_modal, true);
        m_app.tick(5);
        window()->dismissModalViewController(animatedDismiss);
        m_app.tick(60);
        EXPECT_EQ(window()->getModalViewController(), nullptr) << "animated " << animatedDismiss;
        EXPECT_FALSE(m_rec.contains("root.viewDidDisappear")) << m_rec.joined();
        EXPECT_EQ(m_rec.calls().back(), "modal.viewDidUnload") << m_rec.joined();
        EXPECT_TRUE(dispatcher()->isDispatchEnabled()) << "animated " << animatedDismiss;
        EXPECT_EQ(dispatcher()->getDisableCount(), 0);
        EXPECT_FALSE(CAViewAnimation::isAnimating(window()->getObjectIdText()));
    }
}

TEST_F(ModalTest, TheSlidingModalIsVisibleInTheWindowOnlyOnceItIsIn)
{
    window()->presentModalViewController(m_modal, true);
    EXPECT_FALSE(CAKit::TestKit::isVisibleInWindow(m_modal->getView()));
    ASSERT_GT(microsUntil("root.viewDidDisappear"), 0);
    EXPECT_TRUE(CAKit::TestKit::isVisibleInWindow(m_modal->getView()));
}

} // namespace
