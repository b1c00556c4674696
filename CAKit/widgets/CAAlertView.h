#ifndef CAKIT_WIDGETS_CAALERTVIEW_H
#define CAKIT_WIDGETS_CAALERTVIEW_H

#include <string>

#include "CAKit/basics/CAColor.h"
#include "CAKit/basics/CAGeometry.h"
#include "CAKit/basics/CAVector.h"
#include "CAKit/drawing/CAView.h"
#include "CAKit/widgets/CATableView.h"

namespace CAKit {

class CAButton;
class CAClippingView;
class CAControl;
class CAImage;
class CALabel;
class CAScrollView;

// What an alert calls when one of its buttons is pressed: a member function
// of the target that gets the button's index (0 for the first one added).
// Write it as alertbutton_selector(MyScreen::onAlertClicked).
typedef void (CAObject::*SEL_CAAlertBtnEvent)(int index);
#ifndef alertbutton_selector
#define alertbutton_selector(_SELECTOR) static_cast<CAKit::SEL_CAAlertBtnEvent>(&_SELECTOR)
#endif

// The modal alert: a grey see-through view over the whole root window with
// a panel in its middle holding a title, a message and buttons. Pressing a
// button calls the target with the button's index and hides the alert; the
// panel fades and zooms in (0.2 s, EaseOut) when shown and out (0.2 s,
// EaseIn) when hidden.
//
//   CAAlertView* alert = CAAlertView::create();
//   alert->addButton("取消", red, nullptr, nullptr);
//   alert->addButton("确定", red, nullptr, nullptr);
//   alert->setTitle("提示", red);
//   alert->setMessage("是否删除此订单?", grey);
//   alert->setTarget(this, alertbutton_selector(MyScreen::onDeleteAlertClicked));
//   alert->show();
//
// Panel layout (panel width P = 0.67 x window width, message width M =
// P - 100 when that is positive, else P; R the window's height):
//   title      (0, 30, P, line height of the default font at 35)
//   message    ((P - M) / 2, title height + 50, M, wrapped height at 30)
//   buttons    from button top = min(message height, R / 2) + title
//              height + 75: one or two side by side in a row of 88, three
//              stacked in rows of 88, four or more as the rows of a table
//              264 high (the alert is its data source); with no button the
//              264 are still kept.
// A message taller than 150 scrolls, with the title, in a scroll view whose
// content reaches the message's end. Every show lays the alert out afresh.
//
// A press counts once per show: from hide on (the fade-out included) a
// press does nothing. The target is not retained: a screen that goes while its alert may
// still be up calls CAAlertView::clearTarget(this) (or setTarget(nullptr,
// nullptr) on the alert it holds) from its destructor; the alert's buttons
// then only close it.
//
// The alert is kept alive from show to hide by the list of shown alerts,
// then by the root window until its fade ends.
class CAAlertView : public CAView, public CATableViewDataSource, public CATableViewDelegate
{
public:
    // Text tag of every button.
    static const char* const kButtonTextTag;

    // An alert the size of the root window, not yet shown; null when init
    // fails.
    static CAAlertView* create();

    CAAlertView();
    virtual ~CAAlertView();

    // The view's init, the mask colour and the root window's size.
    virtual bool init() override;
    // An alert that leaves the window without being hidden (its window
    // went) leaves the shown alerts too.
    virtual void onExit() override;

    // An empty title or message is ignored.
    void setTitle(const std::string& title, const CAColorRGBA8& color);
    void setMessage(const std::string& message, const CAColorRGBA8& color);
    // A square button with the title in every state. Without images the
    // backgrounds are plain: clear when normal, light grey when pressed.
    void addButton(const char* title, const CAColorRGBA8& titleColor, CAImage* normalImage = nullptr,
                   CAImage* highlightedImage = nullptr);
    void addButton(const std::string& title, const CAColorRGBA8& titleColor, CAImage* normalImage = nullptr,
                   CAImage* highlightedImage = nullptr);
    // Not retained; (nullptr, nullptr) leaves the alert without a target.
    void setTarget(CAObject* target, SEL_CAAlertBtnEvent selector);
    // Every alert that has this target forgets it (the screens' way out when
    // they go while an alert of theirs may be up).
    static void clearTarget(CAObject* target);

    // Nothing while the alert is shown. Otherwise lays it out, puts it in
    // the root window at z order 65535 and fades it in; an alert still
    // fading out is taken back and shown again.
    void show();
    // Nothing unless shown: leaves the shown alerts and fades out; the end
    // of the fade takes the alert out of the window.
    void hide();
    // A button's TouchUpInside.
    void onButtonClicked(CAControl* button, DPoint point);

    // CATableViewDataSource: the button table's rows, one button each.
    virtual CATableViewCell* cellForRow(CATableView* table, const DExtent& cellSize, unsigned int section,
                                        unsigned int row) override;
    virtual unsigned int numberOfRows(CATableView* table, unsigned int section) override;
    virtual unsigned int heightForRow(CATableView* table, unsigned int section, unsigned int row) override;

    // Between show and hide.
    bool isShowing() const;
    // Alerts between show and hide, in the whole process.
    static unsigned long getShownAlertCount();

    CALabel* getTitleLabel() const { return m_pTitleLabel; }
    CALabel* getMessageLabel() const { return m_pMessageLabel; }
    const CAVector<CAButton*>& getButtons() const { return m_vButtons; }
    CAButton* getButton(unsigned int index) const;
    // Made by the layout (null before the first show).
    CAClippingView* getPanel() const { return m_pPanel; }
    CATableView* getButtonTable() const { return m_pButtonTable; }
    CAScrollView* getMessageScrollView() const { return m_pScrollView; }
    CAObject* getTarget() const { return m_pTarget; }
    SEL_CAAlertBtnEvent getSelector() const { return m_pSelector; }
    float getAlertHeight() const { return m_fAlertHeight; }
    float getTitleHeight() const { return m_fTitleHeight; }
    float getMessageHeight() const { return m_fMessageHeight; }
    float getButtonTop() const { return m_fButtonTop; }
    float getPanelWidth() const { return m_fPanelWidth; }
    float getMessageWidth() const { return m_fMessageWidth; }
    // Thickness of the separator lines.
    static float separatorThickness();

protected:
    CALabel* makeLabel(const std::string& fontName);
    // The whole layout of a show, from zero heights and a new panel.
    void layout();
    void measureHeights();
    void placeButtons();
    void addLine(const DRect& rect);
    void setHighlightedImage(CAButton* button, const char* path);
    // Leaves the shown alerts without a release now (the caller may be the
    // alert's last owner).
    void leaveShownAlerts();
    void onHidden();

    std::string m_sMessageFontName;
    CALabel* m_pTitleLabel;
    CALabel* m_pMessageLabel;
    CAVector<CAButton*> m_vButtons;
    // Retained; made by the layout for four or more buttons.
    CATableView* m_pButtonTable;
    CAObject* m_pTarget;
    SEL_CAAlertBtnEvent m_pSelector;
    float m_fAlertHeight;
    float m_fTitleHeight;
    float m_fMessageHeight;
    float m_fButtonTop;
    // Retained; made by the layout.
    CAClippingView* m_pPanel;
    float m_fPanelWidth;
    float m_fMessageWidth;
    // Inside the panel when the message scrolls.
    CAScrollView* m_pScrollView;
};

} // namespace CAKit

#endif // CAKIT_WIDGETS_CAALERTVIEW_H
