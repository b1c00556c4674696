#include "app/shell/kit/ZJPullRefresh.h"

#include "CAKit/widgets/CAScrollView.h"

using namespace CAKit;

void ZJPullRefresh::end(CAScrollView* scrollView)
{
    if (scrollView == nullptr)
    {
        return;
    }
    scrollView->layoutPullViews();
    scrollView->startDeceleration();
}
