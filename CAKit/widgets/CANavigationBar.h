#ifndef CAKIT_WIDGETS_CANAVIGATIONBAR_H
#define CAKIT_WIDGETS_CANAVIGATIONBAR_H

#include "CAKit/basics/CAColor.h"
#include "CAKit/basics/CAGeometry.h"
#include "CAKit/basics/CAVector.h"
#include "CAKit/drawing/CAView.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CAControl.h"

namespace CAKit {

class CANavigationBar;
class CANavigationBarItem;

// What a navigation bar tells its owner (the navigation controller).
class CANavigationBarDelegate
{
public:
    virtual ~CANavigationBarDelegate() {}
    // The back button was pressed.
    virtual void navigationBarBackClicked(CANavigationBar* navigationBar, bool animated)
    {
        (void)navigationBar;
        (void)animated;
    }
};

// The bar a navigation controller puts above each controller it holds: a
// background over the whole bar, and in the content view (the 88 units below
// the 40 left for the status bar) a centred title and a row of buttons on
// each side, as the bar's item describes them:
//
//   title     the item's title view (2/3 of the content height, width by
//             its own proportions), else its title image (at most 3/4 of
//             the content height), else a label of its title (font size 32,
//             the title colour), in the middle (content width - 4 x height)
//   left      80 x 70.4 buttons from x = 56 (centre) rightwards: the back
//             button (white arrow, yellowish while pressed) for an entry
//             that is not a CABarButtonItem, else the entry's button
//   right     the same from x = width - 56 leftwards; an entry that is not
//             a CABarButtonItem is a blank button
//
// setItem lays the item out at once; the other setters lay out while the
// bar is running, and entering the tree lays everything out.
class CANavigationBar : public CAView
{
public:
    // (0, 0): as wide as the window and 128 high.
    static CANavigationBar* create(const DExtent& size);

    CANavigationBar();
    virtual ~CANavigationBar();

    // CAView
    virtual void didEnter() override;

    virtual bool initWithSize(const DExtent& size);
    // Not null. The view takes no touches; it is laid out over the bar's
    // bounds now when the bar is running, else when it enters.
    virtual void setBackgroundView(CAView* view);
    virtual CAView* getBackgroundView();
    virtual void setTitleColor(const CAColorRGBA8& color);
    virtual const CAColorRGBA8& getTitleColor();
    // Colour of the titles of bar button items (pressed: half as bright).
    virtual void setButtonColor(const CAColorRGBA8& color);
    virtual const CAColorRGBA8& getButtonColor();
    virtual CANavigationBarDelegate* getDelegate();
    // Not retained.
    virtual void setDelegate(CANavigationBarDelegate* delegate);
    // Null shows a new item titled "The Title". Laid out at once.
    virtual void setItem(CANavigationBarItem* item);
    virtual CANavigationBarItem* getItem();

    // What the bar shows now: the holder of the title and the buttons, the
    // title's view (a label, the item's title view or an image view) and
    // the buttons of each row in the item's order.
    CAView* getContentView() const { return m_pContentView; }
    CAView* getTitleView() const { return m_pTitle; }
    const CAVector<CAButton*>& getLeftButtons() const { return m_vLeftButtons; }
    const CAVector<CAButton*>& getRightButtons() const { return m_vRightButtons; }

protected:
    void showBackground();
    void showTitle();
    void showLeftButton();
    void showRightButton();
    // Makes the row's buttons from the entries, from the centre x = startX
    // in the direction step (1 rightwards, -1 leftwards).
    void showButtons(const CAVector<CAObject*>& entries, CAVector<CAButton*>& buttons, float startX,
                     float step, bool left);
    // The back button's action.
    void goBack(CAControl* control, DPoint point);

    CAView* m_pBackgroundView;
    CAColorRGBA8 m_cTitleColor;
    CAColorRGBA8 m_cButtonColor;
    CANavigationBarDelegate* m_pDelegate;
    CANavigationBarItem* m_pItem;
    CAView* m_pContentView;
    CAView* m_pTitle;
    CAVector<CAButton*> m_vLeftButtons;
    CAVector<CAButton*> m_vRightButtons;
};

} // namespace CAKit

#endif // CAKIT_WIDGETS_CANAVIGATIONBAR_H
