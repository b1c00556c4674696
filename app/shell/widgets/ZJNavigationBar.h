#pragma once

#include <string>

#include "CAKit/drawing/CAView.h"

namespace CAKit {
class CAButton;
class CAControl;
class CALabel;
class CANavigationController;
class CAScale9ImageView;
} // namespace CAKit

// The top bar of an app screen: 128 points high across the window, a light
// grey band whose lower 88 points hold the back button on the left and the
// centred title; an optional one-point line just below it. The app's
// navigation controller hides its own bar, so this is the title bar the
// user sees.
//
//   ZJNavigationBar* bar = new ZJNavigationBar(false);
//   bar->init();
//   bar->setLeftButtonVisible(true, true);       // the button pops
//   bar->setNavigationController(navigationController);
//   bar->setTitle(title);
//   getView()->addSubview(bar);
//   bar->release();
//
// Screens with a back action of their own pass popOnClick false and add
// their target to getLeftButton().
//
// The bar holds a reference to its navigation controller while it is in the
// running view tree (so a tap never reaches a controller that has gone) and
// none while it is out of it: a screen on the controller's stack would
// otherwise keep the controller alive through its own bar. Main thread only.
class ZJNavigationBar : public CAKit::CAView
{
public:
    // The bar's height: a pushed screen's content starts this far down.
    static constexpr float kHeight = 128.0f;

    // The bar of a pushed screen, the steps above in one: with its bottom
    // line, title, and a back button that pops navigation; added to parent,
    // which holds the only reference.
    static ZJNavigationBar* addBackBar(CAKit::CAView* parent, const std::string& title,
                                       CAKit::CANavigationController* navigation);

    explicit ZJNavigationBar(bool showBottomLine);
    virtual ~ZJNavigationBar();

    // Builds the bar at (0, 0, window width, 128); false only when the
    // view's own init fails.
    virtual bool init() override;
    // The background and the line follow the new size; the button and the
    // title keep their places.
    virtual void setFrame(const CAKit::DRect& rect) override;
    // The bar's own colour only.
    virtual void setColor(const CAKit::CAColorRGBA8& color) override;
    virtual void onEnter() override;
    virtual void onExit() override;

    // Shows or hides the back button; with popOnClick a tap on it pops the
    // navigation controller (without popOnClick its targets stay as they are).
    void setLeftButtonVisible(bool visible, bool popOnClick);
    // The back button's action: pops the navigation controller, when there
    // is one, without animation.
    void onLeftButtonClicked(CAKit::CAControl* control, CAKit::DPoint point);
    // Makes the title label on first use, moves it back to the middle of the
    // button band and shows the title on one line.
    void setTitle(const std::string& title);
    void setNavigationController(CAKit::CANavigationController* controller);
    CAKit::CANavigationController* getNavigationController() const { return m_pNavigationController; }

    CAKit::CAButton* getLeftButton() const { return m_pLeftButton; }
    CAKit::CALabel* getTitleLabel() const { return m_pTitleLabel; }
    CAKit::CAScale9ImageView* getBackgroundView() const { return m_pBackgroundView; }
    CAKit::CAView* getBottomLine() const { return m_pBottomLine; }

private:
    ZJNavigationBar(const ZJNavigationBar&) = delete;
    ZJNavigationBar& operator=(const ZJNavigationBar&) = delete;

    void holdController();
    void dropController();

    CAKit::CANavigationController* m_pNavigationController;
    CAKit::CAScale9ImageView* m_pBackgroundView;
    CAKit::CALabel* m_pTitleLabel;
    CAKit::CAButton* m_pLeftButton;
    CAKit::CAView* m_pBottomLine;
    bool m_bShowBottomLine;
    // The bar holds a reference to m_pNavigationController.
    bool m_bHoldsController;
};
