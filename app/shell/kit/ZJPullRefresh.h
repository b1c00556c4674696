#pragma once

namespace CAKit {
class CAScrollView;
}

// The end of a pull-to-refresh, which every reply path of a screen with a
// pulled list or page comes to. Main thread only.
class ZJPullRefresh
{
public:
    // Ends a pull of scrollView without reloading it: its pull views go
    // back to rest and the content settles inside its bounds. Null: nothing.
    static void end(CAKit::CAScrollView* scrollView);

private:
    ZJPullRefresh() = delete;
};
