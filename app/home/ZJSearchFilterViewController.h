#pragma once

#include "CAKit/widgets/CAViewController.h"

// The search filter popup. The search screen presents it as the root
// window's modal controller. Its view load gives the controller the text tag
// "searchfilterviewshowtexttag" and its view a dimmed colour, which is how
// the window's back key finds it:
//
//   if the values panel is visible (isConditionViewVisible), the key hides
//   it (setConditionViewVisible(false)); otherwise it dismisses the popup.
//
// So far the popup has no panels of its own: the panel's visibility is a
// flag that holds only while the view is loaded.
class ZJSearchFilterViewController : public CAKit::CAViewController
{
public:
    ZJSearchFilterViewController();
    virtual ~ZJSearchFilterViewController();

    virtual void viewDidLoad() override;
    virtual void viewDidUnload() override;

    // Whether the values panel is visible; false before the view is built.
    bool isConditionViewVisible() const;
    // Shows or hides the values panel; nothing happens before the view is
    // built.
    void setConditionViewVisible(bool visible);

private:
    bool m_bViewLoaded;
    bool m_bConditionViewVisible;
};
