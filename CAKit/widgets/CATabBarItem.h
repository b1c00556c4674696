#ifndef CAKIT_WIDGETS_CATABBARITEM_H
#define CAKIT_WIDGETS_CATABBARITEM_H

#include <string>

#include "CAKit/widgets/CABarItem.h"

namespace CAKit {

// The model of one tab: title, image, the image of the selected tab and the
// text of the tab's badge (empty: no badge).
class CATabBarItem : public CABarItem
{
public:
    static CATabBarItem* create(const std::string& title, CAImage* image, CAImage* selectedImage);

    CATabBarItem();
    virtual ~CATabBarItem();

    virtual CAImage* getSelectedImage();
    // Retains the new image and releases the old one.
    virtual void setSelectedImage(CAImage* image);
    virtual const std::string& getBadgeValue();
    // Stores the value only: a tab shows it when the item is next put on the
    // bar (CATabBar::replaceItemAtIndex).
    virtual void setBadgeValue(const std::string& value);

protected:
    CAImage* m_pSelectedImage;
    std::string m_sBadgeValue;
};

} // namespace CAKit

#endif // CAKIT_WIDGETS_CATABBARITEM_H
