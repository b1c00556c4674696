#pragma once

#include "CAKit/basics/CAObject.h"
#include "CAKit/basics/CAGeometry.h"
#include "CAKit/widgets/CATextField.h"
#include "app/cart/ZJChangeGoodsCountViewDelegate.h"

namespace CAKit {
class CAControl;
class CAView;
} // namespace CAKit

// The modal pop-up "修改购买数量" in which the shopper steps or types the
// quantity of one cart line: a dimmed overlay over the whole window (text
// tag "changecountviewshowtexttag", so the back key leaves it alone) with a
// white 500 x 380 box: the title, minus, the count field, plus, "取消" and
// "确定".
//
//   ZJChangeGoodsCountView* dialog = new ZJChangeGoodsCountView(count, 200, stock);
//   dialog->show();
//   dialog->setDelegate(this);
//   ...onChangeGoodsCountFinish(dialog, count, changed): dialog->release();
//
// The count stays within 1 .. the smaller limit (a smaller limit below 1
// wins: a line without stock shows 0), whether stepped, typed or read from
// the field on confirm; a confirm whose count is below 1 or equal to the
// opening count reports no change. The dialog never closes itself: the
// receiver releases it, which takes the overlay off the window.
class ZJChangeGoodsCountView : public CAKit::CAObject, public CAKit::CATextFieldDelegate
{
public:
    static const char* const kTextTag;  // "changecountviewshowtexttag"
    enum
    {
        kMinusTag = 100,
        kPlusTag = 101,
        kConfirmTag = 110,
        kCancelTag = 111,
    };

    ZJChangeGoodsCountView(int count, int firstLimit, int secondLimit);
    virtual ~ZJChangeGoodsCountView();

    // Puts the overlay on the root window (z order 0xffff).
    void show();
    void setDelegate(ZJChangeGoodsCountViewDelegate* delegate) { m_pDelegate = delegate; }
    ZJChangeGoodsCountViewDelegate* getDelegate() const { return m_pDelegate; }

    // CATextFieldDelegate: typed or pasted text replaces the field's text,
    // clamped; a text ending in a non-digit is taken without its last
    // character and unclamped (confirm clamps it).
    virtual bool textFieldShouldInsertText(CAKit::CATextField* sender, const char* text, int len) override;
    // The box goes back to the middle of the overlay.
    virtual bool textFieldShouldDetachKeyboard(CAKit::CATextField* sender) override;
    // The box moves up just clear of a keyboard that would cover it.
    virtual void keyboardHeightChanged(int height) override;

    void onCountButtonClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void onButtonClicked(CAKit::CAControl* control, CAKit::DPoint point);

    int getCount() const { return m_nCount; }
    int getInitialCount() const { return m_nInitialCount; }
    int getLimit() const;
    CAKit::CATextField* getCountField() const { return m_pCountField; }
    CAKit::CAView* getOverlay() const { return m_pOverlay; }
    CAKit::CAView* getBox() const { return m_pBox; }

private:
    ZJChangeGoodsCountView(const ZJChangeGoodsCountView&) = delete;
    ZJChangeGoodsCountView& operator=(const ZJChangeGoodsCountView&) = delete;

    void initCountView();
    // At least 1, then at most the smaller limit.
    int clamp(int count) const;
    void showCount();

    ZJChangeGoodsCountViewDelegate* m_pDelegate;
    CAKit::CATextField* m_pCountField;
    CAKit::CAView* m_pOverlay;  // retained
    CAKit::CAView* m_pBox;
    int m_nInitialCount;
    int m_nCount;
    int m_nFirstLimit;
    int m_nSecondLimit;
};
