#ifndef CAKIT_WIDGETS_CANAVIGATIONBARITEM_H
#define CAKIT_WIDGETS_CANAVIGATIONBARITEM_H

#include <string>

#include "CAKit/basics/CAVector.h"
#include "CAKit/widgets/CABarItem.h"

namespace CAKit {

class CAView;

// What a navigation bar shows for one controller: a title (as text, a title
// view or a title image), rows of button entries on the left and on the
// right, and whether the navigation controller hides the bar while the
// controller is on top.
//
// An entry of either row that is a CABarButtonItem is a button with an
// action; any other entry stands for the back button on the left and for a
// blank button on the right. A new item's left row holds one such entry:
// the back button.
class CANavigationBarItem : public CABarItem
{
public:
    static CANavigationBarItem* create(const std::string& title);

    CANavigationBarItem();
    virtual ~CANavigationBarItem();

    virtual bool isNavigationBarHidden();
    virtual void setNavigationBarHidden(bool hidden);
    virtual CAView* getTitleView();
    // Retains the new view and releases the old one.
    virtual void setTitleView(CAView* view);
    virtual CAImage* getTitleViewImage();
    virtual void setTitleViewImage(CAImage* image);
    // The rows themselves; callers may append CABarButtonItem entries.
    virtual CAVector<CAObject*>& getLeftButtonItems();
    virtual CAVector<CAObject*>& getRightButtonItems();
    virtual bool isBackButtonShown();
    // True puts a back button entry in front of the left row. False takes
    // the back button entry at the front of the left row away; entries of
    // the caller's own (CABarButtonItem) are never taken.
    virtual void setBackButtonShown(bool shown);

protected:
    bool m_bNavigationBarHidden;
    CAView* m_pTitleView;
    CAImage* m_pTitleViewImage;
    CAVector<CAObject*> m_vLeftButtonItems;
    CAVector<CAObject*> m_vRightButtonItems;
    bool m_bShowBackButton;
};

} // namespace CAKit

#endif // CAKIT_WIDGETS_CANAVIGATIONBARITEM_H
