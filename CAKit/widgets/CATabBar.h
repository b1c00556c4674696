#ifndef CAKIT_WIDGETS_CATABBAR_H
#define CAKIT_WIDGETS_CATABBAR_H

#include <set>

#include "CAKit/basics/CAColor.h"
#include "CAKit/basics/CAGeometry.h"
#include "CAKit/basics/CAVector.h"
#include "CAKit/drawing/CAView.h"
#include "CAKit/widgets/CABadgeView.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CATabBarItem.h"

namespace CAKit {

class CATabBar;

// What a tab bar tells its owner (the tab bar controller).
class CATabBarDelegate
{
public:
    virtual ~CATabBarDelegate() {}
    // A tab was tapped and is now the selected one (a tap on the selected
    // tab tells it again).
    virtual void tabBarDidSelectItem(CATabBar* tabBar, CATabBarItem* item, unsigned int index)
    {
        (void)tabBar;
        (void)item;
        (void)index;
    }
    // A forbidden tab was tapped; item and index are those of the tab that
    // stays selected.
    virtual void tabBarDidTapForbiddenItem(CATabBar* tabBar, CATabBarItem* item, unsigned int index)
    {
        (void)tabBar;
        (void)item;
        (void)index;
    }
};

// The row of tabs of a tab bar controller: one toggle button per item with
// the item's title and image (the selected image on the selected tab), a
// badge in each tab's upper right corner, a background for the whole bar, a
// background for the selected tab and, once showSelectedIndicator was
// called, an 8-unit line under the selected tab that slides to a newly
// selected one.
//
// The tabs live in a content view 98 units high and at most 1024 wide,
// centred in the bar; a bar at the top (position 0) is 40 units higher and
// keeps its tabs below the status bar's strip. The default images are
// "source_material/tabBar_bg.png", "tabBar_selected_bg.png" and
// "tabBar_selected_indicator.png". Each image setter makes the matching
// colour white; each colour setter drops the matching image.
class CATabBar : public CAView
{
public:
    // Position 0: at the top of its controller; 1: at the bottom.
    static CATabBar* create(const CAVector<CATabBarItem*>& items, const DExtent& size = DExtentZero,
                            const int& position = 1);

    CATabBar();
    virtual ~CATabBar();

    virtual bool initWithItems(const CAVector<CATabBarItem*>& items, const DExtent& size, const int& position);
    virtual CAImage* getBackgroundImage();
    virtual void setBackgroundImage(CAImage* image);
    virtual const CAColorRGBA8& getBackgroundColor();
    virtual void setBackgroundColor(const CAColorRGBA8& color);
    virtual CAImage* getSelectedBackgroundImage();
    virtual void setSelectedBackgroundImage(CAImage* image);
    virtual const CAColorRGBA8& getSelectedBackgroundColor();
    virtual void setSelectedBackgroundColor(const CAColorRGBA8& color);
    virtual CAImage* getSelectedIndicatorImage();
    // A null image keeps the indicator shown until its next layout.
    virtual void setSelectedIndicatorImage(CAImage* image);
    virtual const CAColorRGBA8& getSelectedIndicatorColor();
    virtual void setSelectedIndicatorColor(const CAColorRGBA8& color);
    virtual const CAColorRGBA8& getTitleColorForNormal();
    virtual void setTitleColorForNormal(const CAColorRGBA8& color);
    virtual const CAColorRGBA8& getTitleColorForSelected();
    virtual void setTitleColorForSelected(const CAColorRGBA8& color);
    virtual CATabBarDelegate* getDelegate();
    // Not retained.
    virtual void setDelegate(CATabBarDelegate* delegate);
    virtual const CAVector<CATabBarItem*>& getItems();
    virtual const DExtent& getItemSize();
    // -1 while no tab was ever selected.
    virtual int getSelectedIndex();
    virtual std::set<int> getForbiddenIndexes();

    // -1 deselects the tab (the index is kept); an index below -1 or past
    // the items does nothing.
    void setSelectedAtIndex(int index);
    void showSelectedIndicator();
    // Puts the item on tab index (title, images and badge); an index past
    // the items or a null item does nothing.
    void replaceItemAtIndex(unsigned int index, CATabBarItem* item);

    // The parts the bar shows now.
    CAView* getContentView() const { return m_pContentView; }
    CAView* getBackgroundView() const { return m_pBackgroundView; }
    CAView* getSelectedIndicatorView() const { return m_pSelectedIndicator; }
    const CAVector<CAButton*>& getButtons() const { return m_vButtons; }
    const CAVector<CABadgeView*>& getBadges() const { return m_vBadgeViews; }
    CATabBarItem* getSelectedItem() const { return m_pSelectedItem; }
    const int& getPosition() const { return m_nPosition; }
    bool isSelectedIndicatorShown() const { return m_bShowIndicator; }

protected:
    void showBackground();
    void showItems();
    void showSelectedIndicatorView();
    // A tab button's tap: the button's tag is the tab's index.
    void setTouchSelected(CAControl* control, DPoint point);

    CAImage* m_pBackgroundImage;
    CAColorRGBA8 m_sBackgroundColor;
    CAImage* m_pSelectedBackgroundImage;
    CAColorRGBA8 m_sSelectedBackgroundColor;
    CAImage* m_pSelectedIndicatorImage;
    CAColorRGBA8 m_sSelectedIndicatorColor;
    CAColorRGBA8 m_sTitleColor;
    CAColorRGBA8 m_sSelectedTitleColor;
    CATabBarDelegate* m_pDelegate;
    CAVector<CATabBarItem*> m_vItems;
    DExtent m_cItemSize;
    int m_nSelectedIndex;
    // Taps on these tabs do not select them.
    std::set<int> m_sForbiddenIndexes;
    bool m_bShowIndicator;
    int m_nPosition;
    // Not retained: an entry of m_vItems.
    CATabBarItem* m_pSelectedItem;
    CAView* m_pBackgroundView;
    CAView* m_pContentView;
    CAView* m_pSelectedIndicator;
    CAVector<CAButton*> m_vButtons;
    CAVector<CABadgeView*> m_vBadgeViews;
};

} // namespace CAKit

#endif // CAKIT_WIDGETS_CATABBAR_H
