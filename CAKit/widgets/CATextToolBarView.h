#ifndef CAKIT_WIDGETS_CATEXTTOOLBARVIEW_H
#define CAKIT_WIDGETS_CATEXTTOOLBARVIEW_H

#include <string>
#include <vector>

#include "CAKit/drawing/CAView.h"
#include "CAKit/drawing/CAViewAnimationModule.h"

namespace CAKit {

class CAClippingView;
class CAControl;

// The edit menu: a row of titled buttons on a rounded panel, 88 units high
// and two thirds of the window wide, over a screen dimmed in translucent
// grey. A button runs its entry's action and closes the menu; a tap on the
// dimmed screen closes it without action. The menu is found in the root
// window by its text tag "CATextToolBarView".
//
// Entries do not retain their targets; whoever puts up a menu whose targets
// may go before it either holds them with holdTarget or closes the menu
// (closeMenusOf) when they go. The owner, a text input, becomes first
// responder again when the menu is destroyed.
class CATextToolBarView : public CAView
{
public:
    static constexpr const char* kTextTag = "CATextToolBarView";
    // The panel's height; its centre sits this far above the window's middle.
    static constexpr float kPanelHeight = 88.0f;

    // One entry: the action's target (not retained), the action and the
    // button's title.
    struct CallbackTarget {
        CAObject* target;
        SEL_CallFunc selector;
        std::string title;
    };

    static CATextToolBarView* create();

    CATextToolBarView();
    virtual ~CATextToolBarView();

    virtual bool init() override;
    // Every touch on the menu is taken; one ending outside a button closes
    // the menu.
    virtual bool touchBegan(CATouch* touch, CAEvent* event) override;
    virtual void touchEnded(CATouch* touch, CAEvent* event) override;

    void addButton(const std::string& title, CAObject* target, SEL_CallFunc selector);
    // Builds the panel, puts the menu into the root window on top of
    // everything and makes it first responder. owner may be null.
    void show(CAView* owner);

    // Keeps object alive as long as the menu lives (for targets that nothing
    // else holds while the menu shows).
    void holdTarget(CAObject* object);

    const std::vector<CallbackTarget>& getEntries() const { return m_vCallbackTargets; }
    CAView* getOwner() const { return m_pOwner; }
    CAClippingView* getPanel() const { return m_pPanel; }

    // A menu is in the root window.
    static bool isShowing();
    // The menu in the root window (the last one put up), or null.
    static CATextToolBarView* getShowing();
    // Closes the menu in the root window, if any.
    static void hide();
    // Closes, without handing first responder back, every menu in the root
    // window whose owner is object or one of whose entries targets it.
    static void closeMenusOf(CAObject* object);

    // Installs the label's copy menu: one entry, "复制". Done once when the
    // program starts; calling it again changes nothing.
    static void installLabelCopyMenu();

protected:
    void ccButtonClicked(CAControl* button, DPoint point);

    std::vector<CallbackTarget> m_vCallbackTargets;
    CAClippingView* m_pPanel;
    CAView* m_pOwner;
    CAObject* m_pHeldTarget;
};

} // namespace CAKit

#endif // CAKIT_WIDGETS_CATEXTTOOLBARVIEW_H
