#include "tests/app/mine/MineScreenTest.h"

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/widgets/CATabBarController.h"
#include "app/shell/startup/ZJMainTabBar.h"

using namespace CAKit;
using namespace CAKit::TestKit;

ZJMineViewController* MineScreenTest::openMineTab()
{
    // The tab's title sits in the bar along the bottom 98 units.
    CAView* title = findView(app.window(), [](CAView* view) {
        CALabel* label = dynamic_cast<CALabel*>(view);
        return label != nullptr && label->getText() == "我的" && centerInWindow(label).y > 1136.0f - 98.0f &&
               isVisibleInWindow(label);
    });
    if (title == nullptr)
    {
        ADD_FAILURE() << "no mine tab";
        return nullptr;
    }
    tap(app, title);
    ZJMainTabBar* tabs = app.tabBar();
    app.runUntil([tabs] { return tabs != nullptr && tabs->getSelectedIndex() == 3; }, 30);
    ZJMineViewController* mine =
        tabs != nullptr ? dynamic_cast<ZJMineViewController*>(tabs->getViewControllerAtIndex(3)) : nullptr;
    if (mine == nullptr || !isVisibleInWindow(mine->getView()))
    {
        ADD_FAILURE() << "the mine page does not show";
        return nullptr;
    }
    return mine;
}

void MineScreenTest::popTop()
{
    if (CANavigationController* nav = app.navigation())
    {
        nav->popViewControllerAnimated(false);
    }
    app.tick(2);
}

bool MineScreenTest::waitForRequests(ZJRequestType kind, std::size_t count)
{
    const bool seen = app.runUntil([&] { return app.requestsOf(kind).size() >= count; }, 120);
    settleReplies();
    return seen;
}

void MineScreenTest::settleReplies(int ticks)
{
    app.settle(ticks);
}

CALabel* MineScreenTest::label(const std::string& text, CAView* root)
{
    return findViewByLabelText(root != nullptr ? root : app.window(), text);
}

bool MineScreenTest::tapLabel(const std::string& text, CAView* root)
{
    CALabel* found = label(text, root);
    if (found == nullptr)
    {
        ADD_FAILURE() << "no label " << text;
        return false;
    }
    tap(app, found);
    return true;
}

void MineScreenTest::tapView(CAView* view)
{
    ASSERT_NE(view, nullptr);
    tap(app, view);
}

std::string MineScreenTest::lastField(ZJRequestType kind, const std::string& name)
{
    const std::vector<LoggedRequest> requests = app.requestsOf(kind);
    if (requests.empty())
    {
        ADD_FAILURE() << "no request of kind " << static_cast<int>(kind);
        return std::string();
    }
    return requests.back().request.field(name);
}

void MineScreenTest::expectScreenshot(const std::string& name)
{
    app.settle(10);
    app.expectScreen(name);
}
