#ifndef CAKIT_WIDGETS_CABARBUTTONITEM_H
#define CAKIT_WIDGETS_CABARBUTTONITEM_H

#include <string>

#include "CAKit/widgets/CABarItem.h"
#include "CAKit/widgets/CAControl.h"

namespace CAKit {

// An entry of a navigation bar's button row with an action. The bar shows
// it as a button of the item's width: its image (pressed: the highlighted
// image, or the image darkened), or else its title in the bar's button
// colour (pressed: half as bright). A tap calls the target's selector with
// the button and the touch point, as a control event does. The target is
// not retained.
class CABarButtonItem : public CABarItem
{
public:
    // Width of an entry that is not given one, in units.
    static const unsigned int kDefaultWidth = 80;

    static CABarButtonItem* create(const std::string& title, CAImage* image, CAImage* highlightedImage);

    CABarButtonItem();
    virtual ~CABarButtonItem();

    virtual CAImage* getHighlightedImage();
    // Retains the new image and releases the old one.
    virtual void setHighlightedImage(CAImage* image);
    virtual unsigned int getItemWidth();
    virtual void setItemWidth(unsigned int width);
    virtual CAObject* getTarget();
    virtual SEL_CAControl getSelector();
    // The action of the button; null clears it.
    virtual void setTarget(CAObject* target, SEL_CAControl selector);

protected:
    CAImage* m_pHighlightedImage;
    unsigned int m_uItemWidth;
    CAObject* m_pTarget;
    SEL_CAControl m_selTouch;
};

} // namespace CAKit

#endif // CAKIT_WIDGETS_CABARBUTTONITEM_H
