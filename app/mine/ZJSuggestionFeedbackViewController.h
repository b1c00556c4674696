#pragma once

#include "CAKit/widgets/CAViewController.h"
#include "app/shell/widgets/ZJToastViewDelegate.h"

namespace CAKit {
class CAButton;
class CAControl;
class CATextField;
class CATextView;
} // namespace CAKit

class ZJProgressHub;

// The feedback page ("意见反馈"), opened from the mine page with the default
// constructor, signed in or not: a note (required) and a contact text. "提交"
// in the top bar sends both (doFeedback, with the member id but no token, as
// the server takes it); on success the toast "提交成功!" goes on the
// navigation controller's view and the page closes itself when the toast
// ends, as long as it is still the top screen. A page that goes before its
// toast ends is never told.
class ZJSuggestionFeedbackViewController : public CAKit::CAViewController, public ZJToastViewDelegate
{
public:
    ZJSuggestionFeedbackViewController();
    virtual ~ZJSuggestionFeedbackViewController();

    virtual void viewDidLoad() override;
    virtual void viewDidUnload() override;
    virtual void viewDidDisappear() override;
    virtual void onToastViewFinish() override;

    void onSubmitClicked(CAKit::CAControl* sender, CAKit::DPoint point);
    void onFeedbackReply(int* status, const char* body);

    CAKit::CATextView* getNoteView() const { return m_pNoteView; }
    CAKit::CATextField* getContactField() const { return m_pContactField; }
    CAKit::CAButton* getSubmitButton() const { return m_pSubmitButton; }
    ZJProgressHub* getHub() const { return m_pHub; }

private:
    ZJSuggestionFeedbackViewController(const ZJSuggestionFeedbackViewController&) = delete;
    ZJSuggestionFeedbackViewController& operator=(const ZJSuggestionFeedbackViewController&) = delete;

    CAKit::CATextView* m_pNoteView;
    ZJProgressHub* m_pHub;
    CAKit::CATextField* m_pContactField;
    CAKit::CAButton* m_pSubmitButton;
};
