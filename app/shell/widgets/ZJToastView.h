#pragma once

#include <string>
#include <vector>

#include "CAKit/drawing/CAView.h"

namespace CAKit {
class CALabel;
}

class ZJToastViewDelegate;

// The app's short message: a bubble with one text that removes itself a
// given time after scheduleRemove. Two looks:
//
//   plain        a dark bubble (black at alpha 200) of white text, size 26,
//                at most half the window wide plus 50; centred in the
//                window, or with position 1 its lower edge 128 points above
//                the window's bottom
//   add-to-cart  the 270 x 220 picture card with its clasp and the text
//                below it, centred (position is not looked at); a text
//                that wraps onto more than two lines makes the card taller
//                by what the further lines need
//
// Sizes are read from the window when the toast is built. Usual use:
//
//   ZJToastView* toast = new ZJToastView(text, 0, false, 1.0f);
//   toast->scheduleRemove();
//   toast->setDelegate(this);            // only when the screen must know
//   getView()->addSubview(toast);
//   toast->release();                    // the parent holds the only one
//
// or ZJToastView::show(getView(), text) for the same in one call.
//
// When the parent goes first the toast goes with it and no delegate call
// comes. Main thread only.
class ZJToastView : public CAKit::CAView
{
public:
    // Builds, schedules the removal, sets the delegate (may be null) and
    // adds the toast to parent, which then holds the only reference. Null
    // parent: nothing is made. Returns the toast (not retained for the
    // caller) or null.
    static ZJToastView* show(CAKit::CAView* parent, const std::string& text, int position = 0,
                             float seconds = 1.0f, ZJToastViewDelegate* delegate = nullptr,
                             bool addToCartStyle = false);

    // Stops every live toast from calling delegate (it is going away).
    static void removeDelegate(ZJToastViewDelegate* delegate);

    // The toasts that exist now, oldest first (in a tree or not).
    static const std::vector<ZJToastView*>& getLiveToasts();

    // The look is complete when the constructor returns (null text: empty).
    ZJToastView(const char* text, int position, bool addToCartStyle, float seconds);
    virtual ~ZJToastView();

    bool initToastView();

    // Not retained.
    void setDelegate(ZJToastViewDelegate* delegate) { m_pDelegate = delegate; }
    ZJToastViewDelegate* getDelegate() const { return m_pDelegate; }

    // One-shot timer of `seconds` that calls removeSelf.
    void scheduleRemove();
    // Tells the delegate, then leaves the parent (the parent's reference
    // goes with it).
    void removeSelf(float dt);

    const std::string& getText() const { return m_sText; }
    int getPosition() const { return m_nPosition; }
    bool isAddToCartStyle() const { return m_bAddToCartStyle; }
    float getSeconds() const { return m_fSeconds; }
    // The text label of the plain look; null in the add-to-cart look.
    CAKit::CALabel* getLabel() const { return m_pLabel; }

private:
    ZJToastView(const ZJToastView&) = delete;
    ZJToastView& operator=(const ZJToastView&) = delete;

    void buildPlainLook(const CAKit::DExtent& window);
    void buildAddToCartLook(const CAKit::DExtent& window);

    float m_fSeconds;
    std::string m_sText;
    CAKit::CALabel* m_pLabel;
    ZJToastViewDelegate* m_pDelegate;
    int m_nPosition;
    bool m_bAddToCartStyle;
};
