// What tables, lists and collections share, run over all three: cells only
// near the visible area while the content flies, selection orders with the
// scroll view's notifications first, taps that stop a fling or move, the
// selection dropped by a reload, the highlight and the deferred first
// reload dropped when the view reloads or leaves the screen, and a data
// source that goes while the content still moves.

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAViewAnimation.h"
#include "CAKit/platform/linux/CCEGLView.h"
#include "tests/CAKit/widgets/cell_view_test_support.h"
#include "tests/CAKit/widgets/scroll_test_support.h"
#include "tests/support/TestKitScroll.h"
#include "tests/support/TestKitViews.h"
#include "tests/support/TestKitWindowTest.h"

using namespace CAKit;
using namespace CAKit::TestKit;

namespace {

// The views lie at (0, 100) in the window, 640 x 600.
const DRect kFrame(0, 100, 640, 600);
const CellViewKind kKinds[] = {CellViewKind::Table, CellViewKind::List, CellViewKind::Collection};

class CellViewsTest : public WindowTest
{
protected:
    // A harness whose view is on the window, reloaded and at rest.
    std::unique_ptr<CellViewHarness> shown(CellViewKind kind, unsigned int slots)
    {
        std::unique_ptr<CellViewHarness> h(new CellViewHarness(kind, kFrame, slots));
        app.window()->addSubview(h->view);
        h->reload();
        settle(app, h->view);
        app.tick(2);
        h->rec.clear();
        return h;
    }
};

// Where slot n lies along the content, by kind: table rows are followed by
// a separator of 1 (screen scale 2), list cells by one of 2, collection
// items sit three to a row.
float slotTop(CellViewKind kind, unsigned int slot)
{
    switch (kind)
    {
    case CellViewKind::Table:
        return 101.0f * slot;
    case CellViewKind::List:
        return 102.0f * slot;
    default:
        return 100.0f * (slot / CellViewHarness::kItemsPerRow);
    }
}

std::set<unsigned int> expectedNearVisible(CellViewKind kind, unsigned int slots, float offsetY)
{
    // The visible area grown by 10 % of its height (600) above and below;
    // edges that touch count as meeting.
    const float top = offsetY - 60.0f;
    const float bottom = offsetY + 660.0f;
    std::set<unsigned int> expected;
    for (unsigned int n = 0; n < slots; ++n)
    {
        const float y = slotTop(kind, n);
        if (y + 100.0f >= top && y <= bottom)
        {
            expected.insert(n);
        }
    }
    return expected;
}

std::set<unsigned int> shownSlots(CellViewHarness& h)
{
    std::set<unsigned int> shown;
    for (CAView* v : h.view->getSubviews())
    {
        if (CATableViewCell* c = dynamic_cast<CATableViewCell*>(v))
        {
            shown.insert(static_cast<unsigned int>(c->getRow()));
        }
        else if (CAListViewCell* c = dynamic_cast<CAListViewCell*>(v))
        {
            shown.insert(static_cast<unsigned int>(c->getIndex()));
        }
        else if (CACollectionViewCell* c = dynamic_cast<CACollectionViewCell*>(v))
        {
            shown.insert(static_cast<unsigned int>(c->getRow()) * CellViewHarness::kItemsPerRow +
                         static_cast<unsigned int>(c->getItem()));
        }
    }
    return shown;
}

std::string describe(const std::set<unsigned int>& slots)
{
    std::string out;
    for (unsigned int n : slots)
    {
        out += std::to_string(n) + " ";
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------------------
// Cells near the visible area

TEST_F(CellViewsTest, WhileTheContentFliesOnlyCellsNearTheVisibleAreaExist)
{
    const unsigned int slots = 300;
    for (CellViewKind kind : kKinds)
    {
        SCOPED_TRACE(kindName(kind));
        std::unique_ptr<CellViewHarness> h = shown(kind, slots);
        EXPECT_EQ(shownSlots(*h), expectedNearVisible(kind, slots, 0.0f));

        // A fling upwards, checked frame by frame until it rests.
        drag(app, {DPoint(320, 650), DPoint(320, 250)}, 4);
        int frames = 0;
        float furthest = 0.0f;
        while (!isScrollViewAtRest(h->view) && frames < kSettleTicks)
        {
            const float y = h->view->getContentOffset().y;
            furthest = std::max(furthest, y);
            ASSERT_EQ(describe(shownSlots(*h)), describe(expectedNearVisible(kind, slots, y)))
                << "frame " << frames << " at offset " << y;
            app.tick();
            ++frames;
        }
        EXPECT_GT(furthest, 1500.0f) << "the fling should carry the content well down";
        EXPECT_EQ(describe(shownSlots(*h)),
                  describe(expectedNearVisible(kind, slots, h->view->getContentOffset().y)));

        // Cells come back for reuse: never more were made than the load
        // area holds at once, plus one.
        const int made = kind == CellViewKind::Table ? h->tableSource.cellsMade
                         : kind == CellViewKind::List ? h->listSource.cellsMade
                                                      : h->collectionSource.cellsMade;
        const int perLoadArea = (kind == CellViewKind::Collection ? 3 : 1) * (720 / 100 + 2);
        EXPECT_LE(made, perLoadArea + 1);
        EXPECT_GT(made, 0);
    }
}

// ---------------------------------------------------------------------------
// Selection

struct SelectionCase {
    const char* name;
    bool allows;
    bool multiple;
    std::vector<unsigned int> taps;
    const char* expected;
    std::set<unsigned int> selectedAfter;
};

TEST_F(CellViewsTest, TapsSelectInTheirOrderAfterTheScrollViewsOwnNotices)
{
    const SelectionCase cases[] = {
        {"single: a tap on another slot deselects the old one first; a tap on the selected one reports both",
         true, false, {1, 2, 2}, "S1,D1,S2,D2,S2", {2}},
        {"multiple: taps add; a tap on a selected slot only deselects it", true, true, {1, 2, 1}, "S1,S2,D1", {2}},
        {"selection off (the default): taps select nothing", false, false, {1, 2}, "", {}},
    };
    for (CellViewKind kind : kKinds)
    {
        for (const SelectionCase& c : cases)
        {
            SCOPED_TRACE(std::string(kindName(kind)) + ": " + c.name);
            std::unique_ptr<CellViewHarness> h = shown(kind, 20);
            RecordingScrollDelegate scrollDelegate(&h->rec);
            h->view->setScrollViewDelegate(&scrollDelegate);
            if (c.allows)
            {
                h->view->setAllowsSelection(true);
            }
            h->view->setAllowsMultipleSelection(c.multiple);
            for (unsigned int slot : c.taps)
            {
                ASSERT_NE(h->cell(slot), nullptr);
                const size_t before = h->rec.calls().size();
                tap(app, h->cell(slot));
                // This tap's entries: the scroll view hears of it before the
                // delegate hears of the selection.
                const std::vector<std::string> calls(h->rec.calls().begin() + static_cast<long>(before),
                                                     h->rec.calls().end());
                const auto tapAt = std::find(calls.begin(), calls.end(), "didTap");
                const auto endAt = std::find(calls.begin(), calls.end(), "didEndDragging");
                ASSERT_NE(tapAt, calls.end());
                ASSERT_NE(endAt, calls.end());
                EXPECT_LT(tapAt, endAt);
                for (auto it = calls.begin(); it != calls.end(); ++it)
                {
                    if (it->find("Select") != std::string::npos)
                    {
                        EXPECT_GT(it, endAt);
                    }
                }
                settle(app, h->view);
            }
            EXPECT_EQ(h->selections(), c.expected);
            for (unsigned int n = 0; n < 4; ++n)
            {
                const CAControlState want = c.selectedAfter.count(n) ? CAControlStateSelected : CAControlStateNormal;
                EXPECT_EQ(h->cell(n)->getControlState(), want) << "slot " << n;
            }
            h->view->setScrollViewDelegate(nullptr);
        }
    }
}

TEST_F(CellViewsTest, CellsThatRefuseTheLookOrTheTapKeepTheirOwnState)
{
    for (CellViewKind kind : kKinds)
    {
        SCOPED_TRACE(kindName(kind));
        std::unique_ptr<CellViewHarness> h = shown(kind, 20);
        h->view->setAllowsSelection(true);

        // A disabled cell takes no tap.
        h->cell(1)->setControlState(CAControlStateDisabled);
        tap(app, h->cell(1));
        EXPECT_EQ(h->selections(), "");
        EXPECT_EQ(h->cell(1)->getControlState(), CAControlStateDisabled);

        // A cell that is not selectable shows Normal, yet its slot is
        // selected: the next tap elsewhere deselects it.
        h->cell(2)->setSelectable(false);
        tap(app, h->cell(2));
        EXPECT_EQ(h->cell(2)->getControlState(), CAControlStateNormal);
        EXPECT_EQ(h->cell(2)->getBackgroundView()->getColor(), makeColorRGBA8(255, 255, 255, 255));
        tap(app, h->cell(3));
        EXPECT_EQ(h->selections(), "S2,D2,S3");
    }
}

TEST_F(CellViewsTest, TheHighlightShowsAfterAMomentAndAMoveTakesItBack)
{
    for (CellViewKind kind : kKinds)
    {
        SCOPED_TRACE(kindName(kind));
        std::unique_ptr<CellViewHarness> h = shown(kind, 20);
        h->view->setAllowsSelection(true);
        CAReusableCell* cell = h->cell(1);
        const DPoint at = centerInWindow(cell);

        app.touchDown(1, at);
        app.tick(kTapHoldTicks);
        EXPECT_EQ(cell->getControlState(), CAControlStateNormal) << "the touch has only just reached the view";
        app.tick(4);
        EXPECT_EQ(cell->getControlState(), CAControlStateHighlighted);

        // A move past the slop cancels the tap.
        app.touchMove(1, DPoint(at.x, at.y - 40));
        app.tick();
        EXPECT_EQ(cell->getControlState(), CAControlStateNormal);
        app.touchUp(1, DPoint(at.x, at.y - 40));
        app.tick();
        settle(app, h->view);
        EXPECT_EQ(h->selections(), "");
        for (unsigned int n = 0; n < 6; ++n)
        {
            if (CAReusableCell* c = h->cell(n))
            {
                EXPECT_EQ(c->getControlState(), CAControlStateNormal) << "slot " << n;
            }
        }
    }
}

TEST_F(CellViewsTest, ATapWhileTheContentFliesOnlyStopsIt)
{
    for (CellViewKind kind : kKinds)
    {
        SCOPED_TRACE(kindName(kind));
        std::unique_ptr<CellViewHarness> h = shown(kind, 300);
        h->view->setAllowsSelection(true);
        drag(app, {DPoint(320, 650), DPoint(320, 250)}, 4);
        app.tick(2);
        ASSERT_TRUE(h->view->isDecelerating());
        ASSERT_GE(std::fabs(h->view->getSpeed().y), 1.0f);

        // A tap in the middle of the view, on whatever cell lies there.
        tapAt(app, DPoint(320, 400));
        const float stoppedAt = h->view->getContentOffset().y;
        ASSERT_TRUE(settle(app, h->view));
        EXPECT_NEAR(h->view->getContentOffset().y, stoppedAt, 1.0f) << "the tap should have stopped the content";
        EXPECT_EQ(h->selections(), "");

        // At rest, the same tap selects.
        tapAt(app, DPoint(320, 400));
        EXPECT_FALSE(h->selections().empty());
    }
}

TEST_F(CellViewsTest, AReloadDropsTheSelection)
{
    for (CellViewKind kind : kKinds)
    {
        SCOPED_TRACE(kindName(kind));
        std::unique_ptr<CellViewHarness> h = shown(kind, 20);
        h->view->setAllowsSelection(true);
        tap(app, h->cell(1));
        ASSERT_EQ(h->cell(1)->getControlState(), CAControlStateSelected);

        h->reload();
        app.tick();
        for (unsigned int n = 0; n < 6; ++n)
        {
            EXPECT_EQ(h->cell(n)->getControlState(), CAControlStateNormal) << "slot " << n;
        }
        // Single selection: nothing is left to deselect.
        tap(app, h->cell(2));
        EXPECT_EQ(h->selections(), "S1,S2");
    }
}

// ---------------------------------------------------------------------------
// Reloads and exits against pending work

TEST_F(CellViewsTest, AReloadForgetsTheHighlightedCellAndItsPendingHighlight)
{
    for (CellViewKind kind : kKinds)
    {
        for (int highlightedFirst = 0; highlightedFirst < 2; ++highlightedFirst)
        {
            SCOPED_TRACE(std::string(kindName(kind)) + (highlightedFirst ? ", highlight shown" : ", highlight pending"));
            std::unique_ptr<CellViewHarness> h = shown(kind, 20);
            h->view->setAllowsSelection(true);
            CAReusableCell* old = h->cell(1);
            const DPoint at = centerInWindow(old);
            app.touchDown(1, at);
            app.tick(kTapHoldTicks + (highlightedFirst ? 4 : 0));
            ASSERT_EQ(old->getControlState(), highlightedFirst ? CAControlStateHighlighted : CAControlStateNormal);

            h->reload();
            EXPECT_FALSE(CAViewAnimation::isAnimating(h->view->getObjectIdText()));
            EXPECT_EQ(old->getControlState(), CAControlStateNormal);
            app.tick(6);
            app.touchUp(1, at);
            app.tick();
            settle(app, h->view);
            // The lift finds no highlighted cell: the old one is in a queue or
            // shows another slot now.
            EXPECT_EQ(h->selections(), "");
            for (unsigned int n = 0; n < 6; ++n)
            {
                EXPECT_NE(h->cell(n)->getControlState(), CAControlStateHighlighted) << "slot " << n;
            }
        }
    }
}

TEST_F(CellViewsTest, LeavingTheScreenDropsTheDeferredReloadAndThePendingHighlight)
{
    for (CellViewKind kind : kKinds)
    {
        SCOPED_TRACE(kindName(kind));
        {
            // Entered without a reload, gone within the frame: its one-frame
            // reload must not reach the data source later.
            CellViewHarness h(kind, kFrame, 20);
            app.window()->addSubview(h.view);
            EXPECT_TRUE(CAViewAnimation::isAnimating(h.view->getObjectIdText()));
            h.view->removeFromSuperview();
            EXPECT_FALSE(CAViewAnimation::isAnimating(h.view->getObjectIdText()));
            app.tick(3);
            EXPECT_TRUE(h.rec.empty()) << h.rec.joined();
        }
        {
            std::unique_ptr<CellViewHarness> h = shown(kind, 20);
            h->view->setAllowsSelection(true);
            CAReusableCell* cell = h->cell(1);
            app.touchDown(1, centerInWindow(cell));
            app.tick(kTapHoldTicks);
            ASSERT_TRUE(CAViewAnimation::isAnimating(h->view->getObjectIdText()));
            h->view->removeFromSuperview();
            EXPECT_FALSE(CAViewAnimation::isAnimating(h->view->getObjectIdText()));
            app.tick(6);
            EXPECT_EQ(cell->getControlState(), CAControlStateNormal);
            app.touchUp(1, DPoint(320, 300));
            app.tick();
            EXPECT_EQ(h->selections(), "");
        }
    }
}

TEST_F(CellViewsTest, AViewEnteringEmptyLoadsItselfOnTheNextFrameOnlyWithADataSource)
{
    for (CellViewKind kind : kKinds)
    {
        SCOPED_TRACE(kindName(kind));
        CellViewHarness h(kind, kFrame, 20);
        app.window()->addSubview(h.view);
        // The block's one frame, after the frame that scheduled it.
        EXPECT_TRUE(app.runUntil([&h] { return h.cell(0) != nullptr; }, 3));
        EXPECT_EQ(h.rec.count(kind == CellViewKind::List ? "numberOfCells" : "numberOfSections"),
                  kind == CellViewKind::List ? 2 : 1);
        h.view->removeFromSuperview();

        // Without a data source the reload, deferred or not, does nothing.
        CellViewHarness empty(kind, kFrame, 20);
        empty.detachSources();
        app.window()->addSubview(empty.view);
        app.tick(2);
        empty.reload();
        app.tick(2);
        EXPECT_TRUE(empty.rec.empty());
        EXPECT_TRUE(empty.view->getSubviews().empty());
        EXPECT_EQ(empty.view->getScrollContentSize(), DExtent(640, 600));
    }
}

TEST_F(CellViewsTest, ADataSourceThatGoesWhileTheContentMovesIsAskedNothingMore)
{
    for (CellViewKind kind : kKinds)
    {
        SCOPED_TRACE(kindName(kind));
        std::unique_ptr<CellViewHarness> h = shown(kind, 300);
        drag(app, {DPoint(320, 650), DPoint(320, 250)}, 4);
        ASSERT_TRUE(h->view->isDecelerating());
        const float before = h->view->getContentOffset().y;
        h->detachSources();
        h->rec.clear();
        ASSERT_TRUE(settle(app, h->view));
        EXPECT_GT(h->view->getContentOffset().y, before + 300.0f);
        EXPECT_TRUE(h->rec.empty()) << h->rec.joined();
        // The cells that left were still taken back.
        for (unsigned int n = 0; n < 5; ++n)
        {
            EXPECT_EQ(h->cell(n), nullptr);
        }
    }
}

TEST_F(CellViewsTest, APointerHoveringOverCellsHighlightsThem)
{
    // The pointer goes through the GL view's mouse intake, in pixels.
    auto pointerAt = [this](const DPoint& at) {
        CCEGLView* glView = CCEGLView::sharedEGLView();
        const float scale = glView->getScaleFactor();
        const DRect& viewport = glView->getViewportRect();
        glView->onMouseMoved(at.x * scale + viewport.origin.x, at.y * scale + viewport.origin.y, nullptr);
        app.tick();
    };
    for (CellViewKind kind : kKinds)
    {
        SCOPED_TRACE(kindName(kind));
        std::unique_ptr<CellViewHarness> h = shown(kind, 20);
        h->view->setMouseScrollMode(true);
        EXPECT_TRUE(h->view->isMouseMovedEnabled());
        h->view->setAllowsSelection(true);
        tap(app, h->cell(3));
        ASSERT_EQ(h->selections(), "S3");

        pointerAt(centerInWindow(h->cell(1)));
        EXPECT_EQ(h->cell(1)->getControlState(), CAControlStateHighlighted);
        pointerAt(centerInWindow(h->cell(3)));
        EXPECT_EQ(h->cell(1)->getControlState(), CAControlStateNormal);
        EXPECT_EQ(h->cell(3)->getControlState(), CAControlStateHighlighted);
        pointerAt(centerInWindow(h->cell(4)));
        EXPECT_EQ(h->cell(3)->getControlState(), CAControlStateSelected) << "a selected cell goes back to Selected";
        EXPECT_EQ(h->cell(4)->getControlState(), CAControlStateHighlighted);
        // Out of the view: the highlight goes.
        pointerAt(DPoint(320, 50));
        EXPECT_EQ(h->cell(4)->getControlState(), CAControlStateNormal);
        EXPECT_EQ(h->selections(), "S3") << "hovering selects nothing";
    }
}

TEST_F(CellViewsTest, ADelegateMayDropTheViewWhenASelectionIsReported)
{
    // A screen that closes on a choice: the view's last holder lets it go
    // from inside the selection callback.
    for (CellViewKind kind : kKinds)
    {
        SCOPED_TRACE(kindName(kind));
        std::unique_ptr<CellViewHarness> h = shown(kind, 20);
        h->view->setAllowsSelection(true);
        CellViewHarness* raw = h.get();
        bool dropped = false;
        auto drop = [&dropped, raw]() {
            if (!dropped)
            {
                dropped = true;
                raw->detachSources();
                raw->view->removeFromSuperview();
                raw->view->release();
                raw->view = nullptr;
            }
        };
        h->tableSource.onSelect = [drop](unsigned int, unsigned int) { drop(); };
        h->listSource.onSelect = [drop](unsigned int) { drop(); };
        h->collectionSource.onSelect = [drop](unsigned int, unsigned int, unsigned int) { drop(); };
        tap(app, h->cell(2));
        app.tick(3);
        EXPECT_TRUE(dropped);
        // The harness's view is gone; give it a stand-in to let go of.
        h->view = CATableView::createWithFrame(kFrame);
        h->view->retain();
        h->tableView = nullptr;
        h->listView = nullptr;
        h->collectionView = nullptr;
    }
}

// ---------------------------------------------------------------------------
// The cells themselves

TEST_F(CellViewsTest, ACellsLookFollowsItsStateThroughItsBackgroundView)
{
    const CAColorRGBA8 white = {255, 255, 255, 255};
    const CAColorRGBA8 blue = {50, 193, 255, 255};
    const CAColorRGBA8 grey = {127, 127, 127, 255};
    const struct {
        const char* name;
        CAReusableCell* cell;
        bool backgroundInCell; // else in the content view
    } kinds[] = {
        {"table cell", CATableViewCell::create("a"), false},
        {"list cell", CAListViewCell::create("a"), false},
        {"collection cell", CACollectionViewCell::create("a"), true},
    };
    for (const auto& k : kinds)
    {
        SCOPED_TRACE(k.name);
        CAReusableCell* cell = k.cell;
        EXPECT_EQ(cell->getReuseIdentifier(), "a");
        EXPECT_TRUE(cell->hasNextResponder()) << "touches it does not take go on to the view that shows it";
        EXPECT_FALSE(cell->isDisplayOutsideBounds());
        EXPECT_EQ(cell->getColor(), makeColorRGBA8(255, 255, 255, 0));

        cell->setFrame(DRect(0, 0, 200, 80));
        CAView* background = cell->getBackgroundView();
        ASSERT_NE(background, nullptr);
        EXPECT_EQ(cell->getContentView()->getFrame(), DRect(0, 0, 200, 80));
        EXPECT_EQ(background->getFrame(), DRect(0, 0, 200, 80));
        EXPECT_EQ(background->getSuperview(), k.backgroundInCell ? static_cast<CAView*>(cell) : cell->getContentView());
        EXPECT_EQ(background->getZOrder(), -1);

        const struct {
            CAControlState state;
            CAColorRGBA8 look;
        } looks[] = {{CAControlStateHighlighted, blue}, {CAControlStateSelected, blue},
                     {CAControlStateDisabled, grey}, {CAControlStateNormal, white}};
        for (const auto& l : looks)
        {
            cell->setControlState(l.state);
            EXPECT_EQ(cell->getControlState(), l.state);
            EXPECT_EQ(background->getColor(), l.look) << "state " << l.state;
        }

        // Not selectable: Selected is stored and shown as Normal.
        cell->setSelectable(false);
        cell->setControlState(CAControlStateSelected);
        EXPECT_EQ(cell->getControlState(), CAControlStateNormal);
        EXPECT_EQ(background->getColor(), white);
        cell->setSelectable(true);

        // Without the state look the state is stored, the look stays.
        cell->setStateLookEnabled(false);
        cell->setControlState(CAControlStateDisabled);
        EXPECT_EQ(cell->getControlState(), CAControlStateDisabled);
        EXPECT_EQ(background->getColor(), white);
        cell->setStateLookEnabled(true);

        // Reuse puts the content view back; the state stays.
        cell->setControlState(CAControlStateDisabled);
        cell->setVisible(false);
        cell->getContentView()->setScale(2.0f);
        cell->getContentView()->setRotation(30.0f);
        cell->resetCell();
        EXPECT_TRUE(cell->isVisible());
        EXPECT_FLOAT_EQ(cell->getContentView()->getScale(), 1.0f);
        EXPECT_FLOAT_EQ(cell->getContentView()->getRotation(), 0.0f);
        EXPECT_EQ(cell->getContentView()->getFrame(), DRect(0, 0, 200, 80));
        EXPECT_EQ(cell->getControlState(), CAControlStateDisabled);
        EXPECT_EQ(background->getColor(), white);

        // A new background view takes the bounds and the place behind; none
        // at all leaves the looks without effect.
        CAView* plain = CAView::create();
        cell->setBackgroundView(plain);
        EXPECT_EQ(background->getSuperview(), nullptr);
        EXPECT_EQ(plain->getFrame(), DRect(0, 0, 200, 80));
        EXPECT_EQ(plain->getZOrder(), -1);
        cell->setBackgroundView(nullptr);
        EXPECT_EQ(plain->getSuperview(), nullptr);
        cell->setControlState(CAControlStateSelected);
        cell->setFrame(DRect(0, 0, 100, 40));
        EXPECT_EQ(cell->getControlState(), CAControlStateSelected);
        EXPECT_EQ(cell->getContentView()->getFrame(), DRect(0, 0, 100, 40));
    }
}
