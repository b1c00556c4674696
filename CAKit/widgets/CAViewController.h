#ifndef CAKIT_WIDGETS_CAVIEWCONTROLLER_H
#define CAKIT_WIDGETS_CAVIEWCONTROLLER_H

#include <string>

#include "CAKit/basics/CAGeometry.h"
#include "CAKit/drawing/CAKeypadDelegate.h"
#include "CAKit/drawing/CAResponder.h"
#include "CAKit/drawing/CAView.h"

namespace CAKit {

class CANavigationController;
class CANavigationBarItem;
class CATabBarController;
class CATabBarItem;

// The controller of one screen. It owns one root view, made with the
// controller, and turns the view's entry into and exit from the running
// tree into the hooks screens override:
//
//   addViewToSuperview(parent)   parent running: layoutViewInRect(parent
//                                bounds) (no viewDidLayout), then viewDidLoad
//   removeViewFromSuperview()    running: viewDidUnload, then the root view
//                                is emptied (a screen shown again rebuilds)
//   layoutViewInRect(rect)       the view takes rect as its frame; once
//                                loaded, viewDidLayout follows
//   viewDidAppear / viewDidDisappear   called by the window and the
//                                container controllers
//
// Entry and exit through an ancestor only resume or pause the controller's
// timers. The controller is the root view's next responder, and its own next
// responder is the root view's superview.
class CAViewController : public CAResponder, public CAViewDelegate, public CAKeypadDelegate
{
public:
    CAViewController();
    virtual ~CAViewController();

    // CAResponder
    virtual CAResponder* nextResponder() override;
    virtual bool touchBegan(CATouch* touch, CAEvent* event) override;
    virtual void touchMoved(CATouch* touch, CAEvent* event) override;
    virtual void touchEnded(CATouch* touch, CAEvent* event) override;
    virtual void touchCancelled(CATouch* touch, CAEvent* event) override;

    virtual bool init();
    virtual const std::string& getTitle();
    // A bar that already shows the controller is not updated.
    virtual void setTitle(const std::string& title);
    virtual CANavigationController* getNavigationController();
    virtual CANavigationBarItem* getNavigationBarItem();
    virtual CATabBarController* getTabBarController();
    virtual CATabBarItem* getTabBarItem();
    // Always false: the controller never registers for keys itself.
    virtual bool isKeypadEnabled();
    virtual void setKeypadEnabled(bool enabled);
    virtual CAView* getView();
    virtual void viewDidLoad();
    virtual void viewDidUnload();
    virtual void viewDidAppear();
    virtual void viewDidDisappear();
    virtual void viewDidLayout();
    virtual void keyBackClicked() override;
    virtual void keyMenuClicked() override;
    virtual void addViewToSuperview(CAView* superview);
    virtual void removeViewFromSuperview();
    virtual void layoutViewInRect(const DRect& rect) override;
    virtual void viewDidEnter() override;
    virtual void viewWillExit() override;

    // Retain the new item and release the old one. A new item (not null)
    // of a controller that a navigation controller holds rebuilds the
    // controller's bar at once (CANavigationController::refreshNavigationBar);
    // one of a controller that a tab bar controller holds is put on its tab
    // at once (CATabBarController::refreshTabItem).
    void setNavigationBarItem(CANavigationBarItem* item);
    void setTabBarItem(CATabBarItem* item);
    // Written by the container controller that holds this one.
    void setNavigationController(CANavigationController* controller) { m_pNavigationController = controller; }
    void setTabBarController(CATabBarController* controller) { m_pTabBarController = controller; }

    // The view is in a tree and visible.
    bool isViewVisible();
    // Set by the view's entry or exit after addViewToSuperview or
    // removeViewFromSuperview cleared it.
    bool isLoadLatched() const { return m_bLifeLock; }

protected:
    // The containers' refresh for this controller (the links are set).
    void refreshNavigationControllerBar();
    void refreshTabBarControllerItem();

    // For container controllers. Touch dispatch suspended unless held
    // already records a suspension (then held is set).
    static void suspendTouches(bool& held);
    // The one resume for the suspension held records (then held is clear).
    static void resumeTouches(bool& held);
    // Takes a child's view out and unloads it. When the child's view has
    // already been told it leaves (its ancestor is leaving, and the walk
    // reached it before the container's own exit hook), removing it runs no
    // hook, so the child is told here.
    static void unloadChild(CAViewController* child);

    std::string m_sTitle;
    CANavigationController* m_pNavigationController;
    CANavigationBarItem* m_pNavigationBarItem;
    CATabBarController* m_pTabBarController;
    CATabBarItem* m_pTabBarItem;
    CAView* m_pView;
    bool m_bLifeLock;
    bool m_bKeypadEnabled;
};

} // namespace CAKit

#endif // CAKIT_WIDGETS_CAVIEWCONTROLLER_H
