#ifndef CAKIT_WIDGETS_CABUTTON_H
#define CAKIT_WIDGETS_CABUTTON_H

#include <functional>
#include <string>

#include "CAKit/basics/CAColor.h"
#include "CAKit/basics/CAGeometry.h"
#include "CAKit/widgets/CAControl.h"

namespace CAKit {

class CAImage;
class CAImageView;
class CALabel;

typedef enum {
    CAButtonTypeCustom = 0,
    CAButtonTypeSquareRect = 1,
    CAButtonTypeRoundedRect = 2,
} CAButtonType;

// The push button. For each control state it may have its own background
// view, image, image tint, title and title colour; a state without an image
// or title shows the Normal one (the Selected one while the button is
// selected). The image and the title are laid out in the bounds by fixed
// proportions:
//
//   image and title  image scaled into half the width and 45 % of the height,
//                    centred at 35 % of the height; title centred at 75 %,
//                    font size 20 % of the height
//   image only       image scaled into three quarters of the bounds, centred
//   title only       title centred, font size 40 % of the height
//
// The font size is chosen by the first layout that has a title and kept
// (setTitleFontSize changes it). An image without width or height counts
// as no image.
//
// Touches become the control events TouchDown, TouchMoved,
// TouchMovedOutside, TouchUpInside, TouchUpOutside, TouchLongPress (0.5 s
// after touch down without a move, with the point (0, 0)) and
// TouchCancelled. A Highlighted or Disabled button takes no new touch. With
// toggle enabled a tap ending inside flips the selected flag.
class CAButton : public CAControl
{
public:
    static CAButton* create(const CAButtonType& buttonType);
    static CAButton* createWithFrame(const DRect& rect, const CAButtonType& buttonType);
    static CAButton* createWithCenter(const DRect& rect, const CAButtonType& buttonType);

    explicit CAButton(const CAButtonType& buttonType);
    virtual ~CAButton();

    // CAResponder
    virtual bool touchBegan(CATouch* touch, CAEvent* event) override;
    virtual void touchMoved(CATouch* touch, CAEvent* event) override;
    virtual void touchEnded(CATouch* touch, CAEvent* event) override;
    virtual void touchCancelled(CATouch* touch, CAEvent* event) override;

    // CAView
    virtual bool init() override;
    virtual void didEnter() override;
    virtual void onExit() override;
    virtual void setContentSize(const DExtent& size) override;

    // CAControl: the whole look of the button.
    virtual void setControlState(const CAControlState& state) override;

    virtual bool isToggleEnabled();
    virtual void setToggleEnabled(bool enabled);
    virtual bool isSelected();
    virtual bool isTouchDownAccepted();

    // Per-state looks; the state CAControlStateAll sets all four.
    void setBackgroundViewForState(const CAControlState& state, CAView* view);
    void setImageForState(const CAControlState& state, CAImage* image);
    void setTitleForState(const CAControlState& state, const std::string& title);
    void setImageColorForState(const CAControlState& state, const CAColorRGBA8& color);
    void setTitleColorForState(const CAControlState& state, const CAColorRGBA8& color);

    void setTitleFontSize(float size);
    // Moves the title's centre away from the bounds' centre.
    void setTitleOffset(const DExtent& offset);

    // What a state has been given (null, empty or the default when nothing;
    // All and values outside the four states give null, empty or white).
    CAView* getBackgroundViewForState(const CAControlState& state) const;
    CAImage* getImageForState(const CAControlState& state) const;
    const std::string& getTitleForState(const CAControlState& state) const;
    CAColorRGBA8 getImageColorForState(const CAControlState& state) const;
    CAColorRGBA8 getTitleColorForState(const CAControlState& state) const;
    float getTitleFontSize() const { return m_fTitleFontSize; }
    const DExtent& getTitleOffset() const { return m_obTitleOffset; }
    const CAButtonType& getButtonType() const { return m_eButtonType; }

    // The button's own subviews (both drawn above the background).
    CAImageView* getImageView() const { return m_pImageView; }
    CALabel* getTitleLabel() const { return m_pLabel; }

    // A touch is down on the button now (its began was taken and it has not
    // ended, been cancelled or outlived the button's stay in the tree).
    bool isTracking() const { return m_bTracking; }

protected:
    void ccTouchLongPress(float dt);
    void removeLongPressTimer();
    // Ends the touch under way and its long press timer; false when no
    // touch was under way.
    bool stopTracking();
    // The state a touch that leaves the button returns to.
    CAControlState restingState() const;
    // Applies store to state's look (to each of the four for
    // CAControlStateAll; nothing outside them); a look that store changed
    // (it returns true) shows at once while the button is in a tree.
    void setLookForState(const CAControlState& state, const std::function<bool(int)>& store);

    bool m_bAllowsSelected;
    bool m_bSelected;
    bool m_bTouchClick;
    CAButtonType m_eButtonType;
    CAImage* m_pImage[4];
    std::string m_sTitle[4];
    CAColorRGBA8 m_sImageColor[4];
    CAColorRGBA8 m_sTitleColor[4];
    CAImageView* m_pImageView;
    CALabel* m_pLabel;
    CAView* m_pBackgroundView[4];
    float m_fTitleFontSize;
    DExtent m_obTitleOffset;

private:
    bool m_bTracking;
};

} // namespace CAKit

#endif // CAKIT_WIDGETS_CABUTTON_H
