/*
 * Turns views into window positions, drives the headless app with taps and drags at those
 * positions, and walks view trees to find views and judge whether one shows. rectInWindow and
 * centerInWindow sum frame origins up the superview chain when no view on it is transformed, and
 * otherwise use the view's world-space conversion. tap places tapAt at centerInWindow, and drag
 * samples pointAlongPath once per tick. Every finder goes through findView's depth-first walk, and
 * isVisibleInWindow pairs an ancestor walk with rectInWindow.
 */
#include "tests/support/TestKitViews.h"

#include <cmath>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAWindow.h"

namespace CAKit {
namespace TestKit {

namespace {

// The view's top-left corner in window units, summed exactly up the tree
// when no view on the way is scaled, rotated or skewed; false otherwise.
bool plainOriginInWindow(CAView* view, DPoint* out)
{
    float x = 0.0f;
    float y = 0.0f;
    for (CAView* v = view; v != nullptr; v = v->getSuperview())
    {
        // Any scale, rotation or skew on the chain makes a plain sum of origins wrong, so the
        // caller must fall back to the world-space conversion.
        if (v->getScaleX() != 1.0f || v->getScaleY() != 1.0f || v->getRotationX() != 0.0f ||
            v->getRotationY() != 0.0f || v->getSkewX() != 0.0f || v->getSkewY() != 0.0f)
        {
            return false;
        }
        // The topmost view's own origin is left out, so the sum is relative to it.
        if (v->getSuperview() != nullptr)
        {
            x += v->getFrame().origin.x;
            y += v->getFrame().origin.y;
        }
    }
    *out = DPoint(x, y);
    return true;
}

} // namespace

DRect rectInWindow(CAView* view)
{
    DPoint origin;
    if (plainOriginInWindow(view, &origin))
    {
        return DRect(origin, view->getContentSize());
    }
    // The world-space conversion accounts for the transforms the plain sum cannot.
    return view->convertRectToWorldSpace(view->getBounds());
}

DPoint centerInWindow(CAView* view)
{
    const DExtent size = view->getContentSize();
    DPoint origin;
    if (plainOriginInWindow(view, &origin))
    {
        return DPoint(origin.x + size.width / 2.0f, origin.y + size.height / 2.0f);
    }
    return view->convertToWorldSpace(DPoint(size.width / 2.0f, size.height / 2.0f));
}

void tapAt(HeadlessApp& app, const DPoint& windowPoint, int holdTicks, std::intptr_t id)
{
    app.touchDown(id, windowPoint);
    // Holding holdTicks ticks lets a delayed touch-began fire before the touch ends.
    app.tick(holdTicks);
    app.touchUp(id, windowPoint);
    // One more tick lets the touch-up be handled before the caller checks results.
    app.tick();
}

void tap(HeadlessApp& app, CAView* view, int holdTicks, std::intptr_t id)
{
    tapAt(app, centerInWindow(view), holdTicks, id);
}

DPoint pointAlongPath(const std::vector<DPoint>& path, float t)
{
    if (path.empty())
    {
        return DPointZero;
    }
    float total = 0.0f;
    for (size_t i = 1; i < path.size(); ++i)
    {
        total += pointDistance(path[i], path[i - 1]);
    }
    // A zero total means a single point or coinciding points, so t picks an end instead of
    // dividing by zero.
    if (total <= 0.0f || t <= 0.0f)
    {
        return t <= 0.0f ? path.front() : path.back();
    }
    // t above 1 is clamped to the end. Example: path (0,0),(10,0),(10,10) gives total 20; t = 0.75
    // gives want 15, the first segment takes 10, and f = 5/10 on the second gives (10,5).
    float want = std::min(t, 1.0f) * total;
    for (size_t i = 1; i < path.size(); ++i)
    {
        const float seg = pointDistance(path[i], path[i - 1]);
        // Zero-length segments never match, so f never divides by zero.
        if (want <= seg && seg > 0.0f)
        {
            const float f = want / seg;
            return DPoint(path[i - 1].x + (path[i].x - path[i - 1].x) * f,
                          path[i - 1].y + (path[i].y - path[i - 1].y) * f);
        }
        want -= seg;
    }
    // Reached when rounding leaves want slightly above the last segment.
    return path.back();
}

void drag(HeadlessApp& app, const std::vector<DPoint>& path, int ticks, std::intptr_t id, bool lift)
{
    if (path.empty())
    {
        return;
    }
    app.touchDown(id, path.front());
    // With ticks of 0 or less there are no moves. With ticks = 2 the moves go to t = 0.5 and then
    // 1.
    for (int i = 1; i <= ticks; ++i)
    {
        app.touchMove(id, pointAlongPath(path, static_cast<float>(i) / static_cast<float>(ticks)));
        app.tick();
    }
    if (lift)
    {
        app.touchUp(id, path.back());
        app.tick();
    }
}

CAView* findView(CAView* root, const std::function<bool(CAView*)>& fn)
{
    if (root == nullptr)
    {
        return nullptr;
    }
    if (fn(root))
    {
        return root;
    }
    for (CAView* subview : root->getSubviews())
    {
        if (CAView* found = findView(subview, fn))
        {
            return found;
        }
    }
    return nullptr;
}

CAView* findViewByTag(CAView* root, int tag)
{
    return findView(root, [tag](CAView* v) { return v->getTag() == tag; });
}

CAView* findViewByTextTag(CAView* root, const std::string& textTag)
{
    return findView(root, [&textTag](CAView* v) { return v->getTextTag() == textTag; });
}

CALabel* findViewByLabelText(CAView* root, const std::string& text)
{
    // The predicate matches only CALabel views, so the cast result is a CALabel or null.
    return static_cast<CALabel*>(findView(root, [&text](CAView* v) {
        CALabel* label = dynamic_cast<CALabel*>(v);
        return label != nullptr && label->getText() == text;
    }));
}

bool isVisibleInWindow(CAView* view)
{
    CAApplication* app = CAApplication::peekApplication();
    CAWindow* window = app ? app->getRootWindow() : nullptr;
    if (view == nullptr || window == nullptr || view->getDisplayedAlpha() <= 0.0f)
    {
        return false;
    }
    CAView* v = view;
    // The walk stops at the window; a view that never meets it fails the check below.
    for (; v != nullptr; v = v->getSuperview())
    {
        if (!v->isVisible())
        {
            return false;
        }
        if (v == window)
        {
            break;
        }
    }
    if (v != window)
    {
        return false;
    }
    const DRect r = rectInWindow(view);
    const DRect w(DPointZero, window->getContentSize());
    // The edge comparisons are strict, so a rectangle that only touches the window's edge counts
    // as not visible.
    return r.size.width > 0.0f && r.size.height > 0.0f && r.intersectsRect(w) &&
           r.getMaxX() > 0.0f && r.getMaxY() > 0.0f && r.getMinX() < w.getMaxX() && r.getMinY() < w.getMaxY();
}

const char* navigationRemovalName(CANavigationRemoval way)
{
    switch (way)
    {
    case CANavigationRemovalPop:
        return "Pop";
    case CANavigationRemovalPopToRoot:
        return "PopToRoot";
    case CANavigationRemovalReplace:
        return "Replace";
    case CANavigationRemovalSwipeBack:
        return "SwipeBack";
    // The count and any value outside the enumerators give "NoSuchWay".
    case CANavigationRemovalCount:
        break;
    }
    return "NoSuchWay";
}

} // namespace TestKit
} // namespace CAKit
