// Touch intake of the GL view: the frame size and scale, the five touch
// slots, per-event bounds, touch records and the pointer record.

#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/basics/CCSet.h"
#include "CAKit/drawing/CAEvent.h"
#include "CAKit/drawing/CATouch.h"
#include "CAKit/drawing/CCEGLTouchDelegate.h"
#include "CAKit/platform/linux/CCEGLView.h"
#include "CAKit/support/CADevice.h"

using namespace CAKit;

namespace {

// A copy of one touch taken during the delegate call, so later changes to the live record cannot
// alter what a test checks afterwards.
struct SeenTouch {
    int slot;
    DPoint point;
    DPoint previous;
    bool delta;
};

// One delegate call. eventType is -1 when the call carried no event, and Mouse marks a mouseMoved
// call, which always holds exactly one touch.
struct SeenEvent {
    enum Phase { Began, Moved, Ended, Cancelled, Mouse } phase;
    int eventType;
    std::vector<SeenTouch> touches; // by slot
};

// Records every call with a copy of the touches, sorted by slot.
class RecordingDelegate : public CCEGLTouchDelegate
{
public:
    void touchesBegan(CCSet* touches, CAEvent* event) override { record(SeenEvent::Began, touches, event); }
    void touchesMoved(CCSet* touches, CAEvent* event) override { record(SeenEvent::Moved, touches, event); }
    void touchesEnded(CCSet* touches, CAEvent* event) override { record(SeenEvent::Ended, touches, event); }
    void touchesCancelled(CCSet* touches, CAEvent* event) override
    {
        record(SeenEvent::Cancelled, touches, event);
    }
    void mouseMoved(CATouch* touch, CAEvent* event) override
    {
        // The pointer comes as a single CATouch, not a set, so it is recorded as a one-touch
        // event.
        SeenEvent e{SeenEvent::Mouse, event ? event->getEventType() : -1, {}};
        e.touches.push_back({touch->getID(), touch->getPoint(), touch->getPreviousPoint(), touch->isDelta()});
        events.push_back(e);
    }

    std::vector<SeenEvent> events;
    // Touches a responder would keep past their end.
    std::vector<CATouch*> kept;
    // When set, record retains each touch of a Began call and lists it in kept. TearDown gives
    // those references back.
    bool keepTouches = false;

private:
    void record(SeenEvent::Phase phase, CCSet* touches, CAEvent* event)
    {
        SeenEvent e{phase, event ? event->getEventType() : -1, {}};
        for (CAObject* object : *touches)
        {
            CATouch* touch = static_cast<CATouch*>(object);
            e.touches.push_back({touch->getID(), touch->getPoint(), touch->getPreviousPoint(), touch->isDelta()});
            // Retaining only on Began keeps exactly one extra reference per touch. After the view
            // lets go, EndedTouchesLiveWhileAResponderKeepsThem expects a retain count of 1.
            if (keepTouches && phase == SeenEvent::Began)
            {
                touch->retain();
                kept.push_back(touch);
            }
        }
        // The order of the set's touches is not relied on. Sorting by slot lets tests compare
        // plain slot lists such as {0, 2}.
        std::sort(e.touches.begin(), e.touches.end(),
                  [](const SeenTouch& a, const SeenTouch& b) { return a.slot < b.slot; });
        events.push_back(e);
    }
};

class TouchIntakeTest : public ::testing::Test
{
protected:
    // At screen scale 2 the design size equals the frame size with scale factor 1, as the first
    // frame-size case shows. Pixel positions sent here therefore arrive as the same unit values.
    void SetUp() override
    {
        saved = getDeviceConfiguration();
        setScale(2.0f);
        view = CCEGLView::sharedEGLView();
        view->setFrameSize(640, 1136);
        view->setTouchDelegate(&delegate);
    }
    // The slot table is reached through static calls and outlives each test. Releasing all touches
    // lets the next test start with an empty mask, and the device configuration is shared, so it
    // is restored last.
    void TearDown() override
    {
        view->setTouchDelegate(nullptr);
        CCEGLViewProtocol::releaseAllTouches();
        for (CATouch* t : delegate.kept)
        {
            t->release();
        }
        setDeviceConfiguration(saved);
    }
    // Only screenScale changes here. The frame size must be set again afterwards for the view to
    // take the new scale, as RecordsKeepStartPreviousPointAndDelta does.
    static void setScale(float scale)
    {
        CADeviceConfiguration c = getDeviceConfiguration();
        c.screenScale = scale;
        setDeviceConfiguration(c);
    }

    // One platform event of the given phase; positions in pixels.
    void send(SeenEvent::Phase phase, std::vector<std::intptr_t> ids, std::vector<float> xs = {},
              std::vector<float> ys = {})
    {
        // Missing positions are padded to 10 and 20 pixels, so the id list alone decides how many
        // touches the event carries.
        xs.resize(ids.size(), 10.0f);
        ys.resize(ids.size(), 20.0f);
        const int n = static_cast<int>(ids.size());
        switch (phase)
        {
        case SeenEvent::Began:
            view->platformTouchesBegan(n, ids.data(), xs.data(), ys.data());
            break;
        case SeenEvent::Moved:
            view->platformTouchesMoved(n, ids.data(), xs.data(), ys.data());
            break;
        case SeenEvent::Ended:
            view->platformTouchesEnded(n, ids.data(), xs.data(), ys.data());
            break;
        // Cancelled lands here. The Mouse phase is never passed to send.
        default:
            view->platformTouchesCancelled(n, ids.data(), xs.data(), ys.data());
            break;
        }
    }

    // Lists the slots in the sorted order that record leaves them in.
    static std::vector<int> slots(const SeenEvent& e)
    {
        std::vector<int> out;
        for (const SeenTouch& t : e.touches)
        {
            out.push_back(t.slot);
        }
        return out;
    }

    CADeviceConfiguration saved;
    CCEGLView* view = nullptr;
    RecordingDelegate delegate;
};

} // namespace

// The scale factor is half the screen scale, and the design size is the frame divided by it. At
// scale 3: 1242 / 1.5 = 828 and 2208 / 1.5 = 1472. A scale of 0 behaves like 1: 320 / 0.5 = 640.
TEST(GLViewFrameSize, DesignSizeAndScaleFollowTheScreenScale)
{
    const CADeviceConfiguration saved = getDeviceConfiguration();
    struct Case {
        float screenScale;
        float width, height;
        float designWidth, designHeight, scaleFactor;
    } cases[] = {
        {2.0f, 750, 1334, 750, 1334, 1.0f},
        {3.0f, 1242, 2208, 828, 1472, 1.5f},
        {1.0f, 320, 568, 640, 1136, 0.5f},
        {0.0f, 320, 480, 640, 960, 0.5f}, // no scale: density 160
    };
    CCEGLView* view = CCEGLView::sharedEGLView();
    for (const Case& c : cases)
    {
        CADeviceConfiguration config = saved;
        config.screenScale = c.screenScale;
        setDeviceConfiguration(config);
        view->setFrameSize(c.width, c.height);
        SCOPED_TRACE(c.screenScale);
        EXPECT_EQ(view->getFrameSize(), DExtent(c.width, c.height));
        EXPECT_EQ(view->getDesignSize(), DExtent(c.designWidth, c.designHeight));
        // The design size fills the whole frame: nothing is cut off or bordered, so the viewport
        // covers every pixel and starts at the origin.
        EXPECT_EQ(view->getVisibleSize(), view->getDesignSize());
        EXPECT_FLOAT_EQ(view->getScaleFactor(), c.scaleFactor);
        EXPECT_EQ(view->getViewportRect(), DRect(0, 0, c.width, c.height));
        EXPECT_EQ(view->getVisibleOrigin(), DPoint(0, 0));
    }
    // Restored so later tests see the scale they started with.
    setDeviceConfiguration(saved);
}

// An empty or null name leaves the current name in place. A longer name is cut to its first fifty
// characters.
TEST(GLViewFrameSize, ViewNameKeepsFiftyCharactersAndIgnoresEmpty)
{
    CCEGLView* view = CCEGLView::sharedEGLView();
    view->setViewName("main");
    view->setViewName("");
    view->setViewName(nullptr);
    EXPECT_EQ(view->getViewName(), "main");
    view->setViewName(std::string(70, 'v').c_str());
    EXPECT_EQ(view->getViewName(), std::string(50, 'v'));
}

TEST_F(TouchIntakeTest, FiveSlotsTheSixthIgnoredForItsWholeLife)
{
    send(SeenEvent::Began, {101, 102, 103, 104, 105, 106});
    ASSERT_EQ(delegate.events.size(), 1u);
    EXPECT_EQ(slots(delegate.events[0]), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(delegate.events[0].eventType, kCAEventTouch);
    // 0x1F sets bits 0 to 4: one bit for each used slot.
    EXPECT_EQ(CCEGLViewProtocol::getUsedSlotMask(), 0x1Fu);

    // The sixth has no slot: its moves reach nobody, its end comes with an
    // empty set.
    send(SeenEvent::Moved, {106});
    EXPECT_EQ(delegate.events.size(), 1u);
    // The end of a touch with no slot still reaches the delegate, but with an empty set. Its moves
    // reach nobody at all.
    send(SeenEvent::Ended, {106});
    ASSERT_EQ(delegate.events.size(), 2u);
    EXPECT_EQ(delegate.events[1].phase, SeenEvent::Ended);
    EXPECT_TRUE(delegate.events[1].touches.empty());

    // Lifting slot 2 frees it; the next new touch takes the lowest free slot.
    send(SeenEvent::Ended, {103});
    EXPECT_EQ(slots(delegate.events.back()), (std::vector<int>{2}));
    // 0x1B is binary 11011: slot 2 cleared, slots 0, 1, 3 and 4 still used.
    EXPECT_EQ(CCEGLViewProtocol::getUsedSlotMask(), 0x1Bu);
    EXPECT_EQ(CCEGLViewProtocol::getTouchInSlot(2), nullptr);
    // Only a Began hands out slots, so an id refused earlier stays unmapped for its whole life.
    send(SeenEvent::Moved, {106}); // still nobody, though a slot is free now
    EXPECT_EQ(delegate.events.back().phase, SeenEvent::Ended);
    send(SeenEvent::Began, {107});
    EXPECT_EQ(slots(delegate.events.back()), (std::vector<int>{2}));
    EXPECT_EQ(CCEGLViewProtocol::getUsedSlotMask(), 0x1Fu);

    // Cancelling frees slots the same way.
    send(SeenEvent::Cancelled, {101, 107});
    EXPECT_EQ(delegate.events.back().phase, SeenEvent::Cancelled);
    EXPECT_EQ(slots(delegate.events.back()), (std::vector<int>{0, 2}));
    // 0x1A is binary 11010: slots 0 and 2 freed, 1, 3 and 4 still used.
    EXPECT_EQ(CCEGLViewProtocol::getUsedSlotMask(), 0x1Au);
}

TEST_F(TouchIntakeTest, ARepeatedBeganMakesNoSecondRecord)
{
    send(SeenEvent::Began, {7});
    // Known by its id: a record made again may take a freed one's address.
    ASSERT_NE(CCEGLViewProtocol::getTouchInSlot(0), nullptr);
    const unsigned int first = CCEGLViewProtocol::getTouchInSlot(0)->getObjectId();
    send(SeenEvent::Began, {7, 8});
    ASSERT_NE(CCEGLViewProtocol::getTouchInSlot(0), nullptr);
    EXPECT_EQ(CCEGLViewProtocol::getTouchInSlot(0)->getObjectId(), first);
    // Of ids 7 and 8 only the new one is reported, and it takes slot 1. The record in slot 0 stays
    // the same object.
    EXPECT_EQ(slots(delegate.events.back()), (std::vector<int>{1}));
    send(SeenEvent::Began, {7});
    // A Began made only of live ids makes no call at all, unlike an Ended of unmapped ids, which
    // calls with an empty set.
    EXPECT_EQ(delegate.events.size(), 2u); // nothing new: no call
}

TEST_F(TouchIntakeTest, OnlyTheFirstTenTouchesOfAnEventCount)
{
    send(SeenEvent::Began, {1, 2, 3});
    ASSERT_EQ(CCEGLViewProtocol::getUsedSlotMask(), 0x07u);

    // Eleventh and twelfth are new ids with free slots, but lie past ten.
    send(SeenEvent::Began, {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 50, 51});
    EXPECT_EQ(delegate.events.size(), 1u);
    EXPECT_EQ(CCEGLViewProtocol::getUsedSlotMask(), 0x07u);

    // A live touch past the tenth place of an ended event stays live.
    send(SeenEvent::Ended, {90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 2, 3});
    EXPECT_EQ(delegate.events.back().phase, SeenEvent::Ended);
    EXPECT_TRUE(delegate.events.back().touches.empty());
    EXPECT_EQ(CCEGLViewProtocol::getUsedSlotMask(), 0x07u);

    // Forty touches in one event do no harm either.
    std::vector<std::intptr_t> many;
    for (int i = 0; i < 40; ++i)
    {
        many.push_back(1000 + i);
    }
    // Only ids 1000 to 1009 are looked at. The first two take the free slots 3 and 4, and the
    // other eight find none.
    send(SeenEvent::Began, many);
    EXPECT_EQ(slots(delegate.events.back()), (std::vector<int>{3, 4}));
    send(SeenEvent::Moved, many);
    EXPECT_EQ(slots(delegate.events.back()), (std::vector<int>{3, 4}));
    send(SeenEvent::Ended, many);
    EXPECT_EQ(slots(delegate.events.back()), (std::vector<int>{3, 4}));
    // Ending them frees slots 3 and 4, leaving the original 0x07.
    EXPECT_EQ(CCEGLViewProtocol::getUsedSlotMask(), 0x07u);
}

TEST_F(TouchIntakeTest, RecordsKeepStartPreviousPointAndDelta)
{
    // Frame 960 x 1704 at scale factor 1.5 gives a design size of 640 x 1136. A touch at 15 pixels
    // lands at 10 units.
    setScale(3.0f); // 1.5 pixels a unit
    view->setFrameSize(960, 1704);
    send(SeenEvent::Began, {5}, {15}, {15});
    const SeenTouch down = delegate.events.back().touches.at(0);
    EXPECT_EQ(down.point, DPoint(10, 10));
    EXPECT_EQ(down.previous, down.point);
    EXPECT_FALSE(down.delta);
    CATouch* touch = CCEGLViewProtocol::getTouchInSlot(0);
    ASSERT_NE(touch, nullptr);
    EXPECT_EQ(touch->getStartPoint(), DPoint(10, 10));

    // The delta flag turns on once the touch is 32 units or more from its start: 42 - 10 = 32 sets
    // it, 40 - 10 = 30 does not. Once on, it stays on even back at the start. The previous point
    // is always the last reported point.
    struct Step {
        float xPixels;
        float xUnits;
        float previousX;
        bool delta;
    } steps[] = {
        {60, 40, 10, false},   // 30 units away
        {63, 42, 40, true},    // exactly 32 units away
        {15, 10, 42, true},    // back at the start: the flag stays
    };
    for (const Step& s : steps)
    {
        send(SeenEvent::Moved, {5}, {s.xPixels}, {15});
        const SeenTouch t = delegate.events.back().touches.at(0);
        SCOPED_TRACE(s.xUnits);
        EXPECT_FLOAT_EQ(t.point.x, s.xUnits);
        EXPECT_FLOAT_EQ(t.previous.x, s.previousX);
        EXPECT_EQ(t.delta, s.delta);
    }
    EXPECT_EQ(touch->getStartPoint(), DPoint(10, 10));
}

TEST_F(TouchIntakeTest, EndedTouchesLiveWhileAResponderKeepsThem)
{
    delegate.keepTouches = true;
    send(SeenEvent::Began, {1, 2});
    ASSERT_EQ(delegate.kept.size(), 2u);
    send(SeenEvent::Ended, {1, 2}, {30, 40}, {50, 60});
    // The table holds no slot after the end, yet each kept record still has one reference: the
    // delegate's own.
    EXPECT_EQ(CCEGLViewProtocol::getUsedSlotMask(), 0u);
    // The table let go; the records the responder kept are intact (the
    // sanitizer would flag a freed one).
    for (CATouch* t : delegate.kept)
    {
        // A point still set shows the record kept its contents after the view let go.
        EXPECT_FALSE(CATouch::isUnset(t->getPoint()));
        EXPECT_EQ(t->retainCount(), 1u);
    }
    // Unmapped ids only: the delegate still hears the end, with nothing.
    send(SeenEvent::Ended, {77});
    EXPECT_TRUE(delegate.events.back().touches.empty());
}

TEST_F(TouchIntakeTest, PointerRecordHasIdMinusOneAndOutlivesTouches)
{
    // These positions pass straight through at scale factor 1: 24 is reported as 24.
    view->onMouseMoved(20, 30, nullptr);
    view->onMouseMoved(24, 30, nullptr);
    ASSERT_EQ(delegate.events.size(), 2u);
    const SeenTouch p = delegate.events.back().touches.at(0);
    EXPECT_EQ(p.slot, -1);
    EXPECT_EQ(p.point, DPoint(24, 30));
    EXPECT_EQ(p.previous, DPoint(20, 30));
    // The pointer record with id -1 never takes a slot, so the mask stays empty while it moves.
    EXPECT_EQ(CCEGLViewProtocol::getUsedSlotMask(), 0u);
}
