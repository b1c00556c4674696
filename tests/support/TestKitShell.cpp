/*
 * Finds the app shell's toasts and alerts for screen tests. toastsIn walks the toast class's list
 * of live toasts and keeps those whose superview chain reaches a root, by default the
 * application's root window. Every other toast probe builds on it: newToasts filters by object id,
 * currentToast takes the list's last entry, and the waits poll it through runUntil. pressAlert
 * looks up an alert view under the root window and taps the button whose normal-state title
 * matches.
 */
#include "tests/support/TestKitShell.h"

#include <algorithm>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/widgets/CAAlertView.h"
#include "CAKit/widgets/CAButton.h"

namespace CAKit {
namespace TestKit {

namespace {

bool isUnder(CAView* view, CAView* root)
{
    for (CAView* v = view; v != nullptr; v = v->getSuperview())
    {
        if (v == root)
        {
            return true;
        }
    }
    return false;
}

} // namespace

std::vector<ZJToastView*> toastsIn(CAView* root)
{
    std::vector<ZJToastView*> found;
    if (root == nullptr)
    {
        // With no root given, the application's root window is used; no application or no window
        // gives an empty list.
        CAApplication* application = CAApplication::peekApplication();
        root = application != nullptr ? application->getRootWindow() : nullptr;
    }
    if (root == nullptr)
    {
        return found;
    }
    for (ZJToastView* toast : ZJToastView::getLiveToasts())
    {
        // A toast passed in as root is not counted as under itself.
        if (toast != root && isUnder(toast, root))
        {
            found.push_back(toast);
        }
    }
    return found;
}

std::vector<ZJToastView*> newToasts(const std::vector<unsigned int>& seen, CAView* root)
{
    std::vector<ZJToastView*> found;
    for (ZJToastView* toast : toastsIn(root))
    {
        if (std::find(seen.begin(), seen.end(), toast->getObjectId()) == seen.end())
        {
            found.push_back(toast);
        }
    }
    return found;
}

ZJToastView* currentToast(CAView* root)
{
    const std::vector<ZJToastView*> toasts = toastsIn(root);
    return toasts.empty() ? nullptr : toasts.back();
}

std::string toastText(CAView* root)
{
    ZJToastView* toast = currentToast(root);
    return toast != nullptr ? toast->getText() : std::string();
}

bool waitForToast(HeadlessApp& app, const std::string& text, int maxTicks)
{
    return app.runUntil(
        [&text] {
            // Any toast in the window with exactly that text ends the wait, not only the last one
            // in the list.
            for (ZJToastView* toast : toastsIn())
            {
                if (toast->getText() == text)
                {
                    return true;
                }
            }
            return false;
        },
        maxTicks);
}

bool waitForNoToast(HeadlessApp& app, int maxTicks)
{
    return app.runUntil([] { return toastsIn().empty(); }, maxTicks);
}

bool pressAlert(HeadlessApp& app, const std::string& title)
{
    CAApplication* application = CAApplication::peekApplication();
    CAAlertView* alert = application != nullptr ? findViewByClass<CAAlertView>(application->getRootWindow()) : nullptr;
    if (alert == nullptr)
    {
        return false;
    }
    // Only the first button whose normal-state title matches is pressed, with 15 ticks run before
    // and after the tap; false comes back, with no ticks, when no title matches.
    for (CAButton* button : alert->getButtons())
    {
        if (button->getTitleForState(CAControlStateNormal) == title)
        {
            app.tick(15);
            tap(app, button);
            app.tick(15);
            return true;
        }
    }
    return false;
}

} // namespace TestKit
} // namespace CAKit
