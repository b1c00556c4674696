#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "CAKit/drawing/CAView.h"
#include "CAKit/widgets/CADatePickerView.h"

namespace CAKit {
class CAButton;
class CAControl;
} // namespace CAKit

class ZJDataPickerViewDelegate;

// The pop-up "选择出生日期": a dimmed layer over its parent with a white
// 450 x 540 panel holding the title, year/month/day wheels, "取消" and
// "确定". It keeps the chosen date as text: today's date when it is built
// ("%d-%02d-%02d"), then the text of the last non-empty preset
// (setDateString, as given, which also turns the wheels when it reads as a
// date the wheels offer), or the wheels' date ("%F") after the member turned
// them. "确定" hands that text to the delegate; "确定", "取消" and a touch on
// the dimmed layer hide the pop-up. The account manager makes one:
//
//   m_pDataPicker = ZJDataPickerView::create(getView());
//   m_pDataPicker->setDelegate(this);
//   m_pDataPicker->setVisible(false);
//   ...
//   m_pDataPicker->setDateString(birthText);
//   m_pDataPicker->setVisible(true);
class ZJDataPickerView : public CAKit::CAView, public CAKit::CADatePickerViewDelegate
{
public:
    static const float kPanelWidth;
    static const float kPanelHeight;

    // An autoreleased pop-up inserted over the parent's other subviews, as
    // large as the parent, visible; null for a null parent or when the view
    // cannot be made.
    static ZJDataPickerView* create(CAKit::CAView* parent);
    // Stops every live pop-up from calling delegate (it is going away).
    static void removeDelegate(ZJDataPickerViewDelegate* delegate);

    ZJDataPickerView();
    virtual ~ZJDataPickerView();

    // Hides the pop-up; the touch is never taken.
    virtual bool touchBegan(CAKit::CATouch* touch, CAKit::CAEvent* event) override;
    // CADatePickerViewDelegate: the member turned a wheel.
    virtual void dateChanged(const tm& date) override;

    // Not retained.
    void setDelegate(ZJDataPickerViewDelegate* delegate) { m_pDelegate = delegate; }
    ZJDataPickerViewDelegate* getDelegate() const { return m_pDelegate; }
    // The date to start from; an empty text changes nothing.
    void setDateString(std::string date);
    const std::string& getDateString() const { return m_sDate; }

    // Ok and cancel, told apart by their text tags "ok" and "cancel".
    void onButtonClicked(CAKit::CAControl* control, CAKit::DPoint point);

    CAKit::CADatePickerView* getDatePicker() const { return m_pDatePicker; }
    CAKit::CAView* getPanel() const { return m_pPanel; }
    CAKit::CAButton* getOkButton() const { return m_pOkButton; }
    CAKit::CAButton* getCancelButton() const { return m_pCancelButton; }

private:
    ZJDataPickerView(const ZJDataPickerView&) = delete;
    ZJDataPickerView& operator=(const ZJDataPickerView&) = delete;

    void initDataPickerView(const CAKit::DExtent& size);

    ZJDataPickerViewDelegate* m_pDelegate;
    std::string m_sDate;
    CAKit::CADatePickerView* m_pDatePicker;
    CAKit::CAView* m_pPanel;
    CAKit::CAButton* m_pOkButton;
    CAKit::CAButton* m_pCancelButton;
};
