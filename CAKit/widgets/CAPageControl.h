#ifndef CAKIT_WIDGETS_CAPAGECONTROL_H
#define CAKIT_WIDGETS_CAPAGECONTROL_H

#include "CAKit/basics/CAColor.h"
#include "CAKit/basics/CAVector.h"
#include "CAKit/widgets/CAControl.h"

namespace CAKit {

class CAImage;
class CAImageView;

// The row of page dots under a carousel: one 14 x 14 dot per page, spread
// evenly over the width, the current page's dot with its own image and
// tint. The dots are built when the control enters the tree with a number
// of pages different from the number of dots it has.
//
// setCurrentPage only stores; updateCurrentPageDisplay shows it. A tap on
// another page's slot makes that page current, shows it (unless the
// display is deferred) and sends ValueChanged with the point (0, 0).
//
// Styles: 0 plain dots, 1 round dots, 2 bars, each a pair of images under
// "source_material/".
class CAPageControl : public CAControl
{
public:
    static CAPageControl* createWithCenter(const DRect& rect);

    CAPageControl();
    virtual ~CAPageControl();

    // CAResponder
    virtual bool touchBegan(CATouch* touch, CAEvent* event) override;
    virtual void touchMoved(CATouch* touch, CAEvent* event) override;
    virtual void touchEnded(CATouch* touch, CAEvent* event) override;
    virtual void touchCancelled(CATouch* touch, CAEvent* event) override;

    // CAView. init gives the control the images of style 0 and no image of
    // its own.
    virtual bool init() override;
    virtual bool initWithFrame(const DRect& rect) override;
    virtual bool initWithCenter(const DRect& rect) override;
    virtual void onEnter() override;
    virtual void onExit() override;
    virtual void visit() override;

    virtual int getNumberOfPages();
    virtual void setNumberOfPages(int pages);
    virtual int getCurrentPage();
    virtual void setCurrentPage(int page);
    // Stored only; the control does not consult it.
    virtual bool isHidesForSinglePage();
    virtual void setHidesForSinglePage(bool hides);
    virtual bool isDefersCurrentPageDisplay();
    virtual void setDefersCurrentPageDisplay(bool defers);
    virtual CAColorRGBA8 getPageIndicatorTintColor();
    virtual void setPageIndicatorTintColor(CAColorRGBA8 color);
    virtual CAColorRGBA8 getCurrentPageIndicatorTintColor();
    virtual void setCurrentPageIndicatorTintColor(CAColorRGBA8 color);
    virtual CAImage* getPageIndicatorImage();
    virtual void setPageIndicatorImage(CAImage* image);
    virtual CAImage* getCurrentPageIndicatorImage();
    virtual void setCurrentPageIndicatorImage(CAImage* image);
    virtual int getStyle();
    // A new style from 0 to 2 brings both of its images.
    virtual void setStyle(const int& style);

    // Gives every dot the image and tint of its role.
    void updateCurrentPageDisplay();

    // The dot views, one per page as of the last entry into the tree.
    const CAVector<CAImageView*>& getDots() const { return m_pIndicators; }

protected:
    // The page count as a dot count (a negative count has no dots).
    int pageSlots() const { return m_numberOfPages > 0 ? m_numberOfPages : 0; }
    void rebuildDots();
    // The dot images of style (0 to 2).
    void setStyleImages(int style);
    // Image and tint of a dot: the current page's or any other's.
    void paintDot(CAImageView* dot, bool current);

    int m_numberOfPages;
    int m_currentPage;
    bool m_bSinglePage;
    bool m_bDefersCurrentPageDisplay;
    CAColorRGBA8 m_indicatorColor;
    CAColorRGBA8 m_currentIndicatorColor;
    CAImage* m_pPageImage;
    CAImage* m_pCurrentPageImage;
    int m_nStyle;
    CAVector<CAImageView*> m_pIndicators;
};

} // namespace CAKit

#endif // CAKIT_WIDGETS_CAPAGECONTROL_H
