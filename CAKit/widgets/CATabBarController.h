#ifndef CAKIT_WIDGETS_CATABBARCONTROLLER_H
#define CAKIT_WIDGETS_CATABBARCONTROLLER_H

#include <string>

#include "CAKit/basics/CAColor.h"
#include "CAKit/basics/CAGeometry.h"
#include "CAKit/basics/CAVector.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/widgets/CAPageView.h"
#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CATabBar.h"
#include "CAKit/widgets/CATabBarItem.h"
#include "CAKit/widgets/CAViewController.h"

namespace CAKit {

// A view controller that shows one of its children at a time, with a tab
// bar at the top (position 0) or the bottom (position 1) for choosing:
//
//   CATabBarController* tabs = new CATabBarController();
//   tabs->initWithViewControllers(children, 1);   // before the view loads
//   nav->initWithRootViewController(tabs);
//   tabs->release();
//   ...
//   tabs->selectViewControllerAtIndex(2);
//
// The children's views live on the pages of a horizontal page view, one
// page per child; a child loads when it is first selected (the selected one
// at load), or when a page swipe (with page scrolling on) starts next to it.
// A child without a tab bar item gets one titled "item0", "item1", ... after
// its position. Switching hides the old child's view (it stays loaded) and
// tells it viewDidDisappear, then the new one loads the first time and is
// told viewDidAppear.
//
// The bar's default images are "source_material/tabBar_bg.png",
// "tabBar_selected_bg.png" and "tabBar_selected_indicator.png"; each image
// setter makes the matching colour white and each colour setter drops the
// matching image. Showing or hiding the bar with animation moves it over
// 0.25 s with touch dispatch suspended, exactly one resume for it whatever
// ends it.
class CATabBarController : public CAViewController,
                           public CATabBarDelegate,
                           public CAPageViewDelegate,
                           public CAScrollViewDelegate
{
public:
    static constexpr float kBarAnimationTime = 0.25f;

    CATabBarController();
    virtual ~CATabBarController();

    // CAObject: lays out the bar and the pages at the current bar position.
    virtual void update(float dt) override;
    // CAResponder: whether the user may swipe between the pages.
    virtual void setScrollEnabled(bool enabled) override;
    // CAViewController
    virtual void viewDidLoad() override;
    // The bar and the pages go, and every loaded child is unloaded: the next
    // load builds them all again.
    virtual void viewDidUnload() override;
    virtual void viewDidAppear() override;
    virtual void viewDidDisappear() override;
    virtual void viewDidLayout() override;

    // Position 0: the bar at the top; 1: at the bottom. False while the view
    // is loaded and for a list holding null.
    virtual bool initWithViewControllers(const CAVector<CAViewController*>& viewControllers, int position = 1);
    // False for an index out of range or the selected one.
    virtual bool selectViewControllerAtIndex(unsigned int index);
    virtual int getSelectedIndex();
    virtual void setTabBarHidden(bool hidden, bool animated);
    virtual bool isPageScrollEnabled();
    virtual bool isTabBarHidden();
    virtual const int& getTabBarPosition();
    virtual CAImage* getTabBarBackgroundImage();
    virtual void setTabBarBackgroundImage(CAImage* image);
    virtual const CAColorRGBA8& getTabBarBackgroundColor();
    virtual void setTabBarBackgroundColor(const CAColorRGBA8& color);
    virtual CAImage* getTabBarSelectedBackgroundImage();
    virtual void setTabBarSelectedBackgroundImage(CAImage* image);
    virtual const CAColorRGBA8& getTabBarSelectedBackgroundColor();
    virtual void setTabBarSelectedBackgroundColor(const CAColorRGBA8& color);
    virtual CAImage* getTabBarSelectedIndicatorImage();
    virtual void setTabBarSelectedIndicatorImage(CAImage* image);
    virtual const CAColorRGBA8& getTabBarSelectedIndicatorColor();
    virtual void setTabBarSelectedIndicatorColor(const CAColorRGBA8& color);
    virtual const CAColorRGBA8& getTabBarTitleColorForNormal();
    virtual void setTabBarTitleColorForNormal(const CAColorRGBA8& color);
    virtual const CAColorRGBA8& getTabBarTitleColorForSelected();
    virtual void setTabBarTitleColorForSelected(const CAColorRGBA8& color);
    // CATabBarDelegate: a tap on another tab selects its child.
    virtual void tabBarDidSelectItem(CATabBar* tabBar, CATabBarItem* item, unsigned int index) override;
    // CAPageViewDelegate: a page swipe selects the child it ended on.
    virtual void pageViewDidFinishPaging(CAPageView* pageView) override;
    // CAScrollViewDelegate: a page swipe starting shows (and loads) the
    // neighbours.
    virtual void scrollViewWillBeginDragging(CAScrollView* view) override;
    virtual void updateSelectedViewController();

    // Puts the controller's tab bar item on its tab (CAViewController's
    // setTabBarItem calls it).
    void refreshTabItem(CAViewController* viewController);

    const CAVector<CAViewController*>& getViewControllers() const { return m_vViewControllers; }
    CAViewController* getViewControllerAtIndex(unsigned int index) const;
    // Made when the view loads; null before that and after an unload.
    CATabBar* getTabBar() const { return m_pTabBar; }
    CAPageView* getPageView() const { return m_pPageView; }
    // When set before the view loads, the bar shows its selected indicator.
    void setShowTabBarSelectedIndicator(bool show) { m_bShowTabBarSelectedIndicator = show; }
    bool isTabBarAnimating() const { return m_bBarAnimating; }

protected:
    // Bar origins for the bar's height h in a view of height H.
    DPoint shownBarOrigin();
    DPoint hiddenBarOrigin();
    DPoint currentBarOrigin();

    void barProgressStep(float step, float elapsed, float total);
    void barAnimationFinished();
    void endBarAnimation();

    bool m_bPageScrollEnabled;
    bool m_bTabBarHidden;
    int m_iTabBarPosition;
    CAImage* m_pTabBarBackgroundImage;
    CAColorRGBA8 m_sTabBarBackgroundColor;
    CAImage* m_pTabBarSelectedBackgroundImage;
    CAColorRGBA8 m_sTabBarSelectedBackgroundColor;
    CAImage* m_pTabBarSelectedIndicatorImage;
    CAColorRGBA8 m_sTabBarSelectedIndicatorColor;
    CAColorRGBA8 m_sTabBarTitleColorForNormal;
    CAColorRGBA8 m_sTabBarTitleColorForSelected;
    float m_fProgress;
    bool m_bShowTabBarSelectedIndicator;
    CAVector<CAViewController*> m_vViewControllers;
    int m_iSelectedIndex;
    int m_iLastSelectedIndex;
    // Held by the view, not retained.
    CAPageView* m_pPageView;
    CATabBar* m_pTabBar;

    std::string m_sBarId;
    bool m_bBarAnimating;
    bool m_bBarHoldsTouches;
};

} // namespace CAKit

#endif // CAKIT_WIDGETS_CATABBARCONTROLLER_H
