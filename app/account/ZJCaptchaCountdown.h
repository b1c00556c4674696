#pragma once

#include <string>

#include "CAKit/basics/CAGeometry.h"
#include "CAKit/basics/CAObject.h"
#include "CAKit/widgets/CAControl.h"

namespace CAKit {
class CAButton;
class CALabel;
class CATextField;
class CATextFieldDelegate;
class CAView;
} // namespace CAKit

class ZJProgressHub;

// The get-code row of a form and its count: the code field, the get-code
// button and, once a code is asked for, kSeconds seconds counted down on
// the button's label (the seconds left and the screen's suffix, "59s后获取"),
// the button disabled meanwhile. The screen stays the timer's target: its
// own timer selector calls tick(). A member of the screen:
//
//   m_countdown(this, schedule_selector(MyScreen::onCountdownTimer), text(L"s后获取"))
//   void MyScreen::onCountdownTimer(float dt) { m_countdown.tick(); }
class ZJCaptchaCountdown
{
public:
    static const int kSeconds = 60;

    ZJCaptchaCountdown(CAKit::CAObject* screen, CAKit::SEL_SCHEDULE tick, const std::string& suffix);

    // Puts the code row on the parent at the top y, its centre x being the
    // form's: the code box (ZJAccountForm::inputBox) with its number field
    // "验证码" and the delegate, then the get-code button with its label
    // "获取验证码", the tag and the screen's selector on a tap. Returns the
    // field.
    CAKit::CATextField* addRow(CAKit::CAView* parent, float centreX, float top, CAKit::CATextFieldDelegate* delegate,
                               int tag, CAKit::SEL_CAControl onTap);

    CAKit::CAButton* getButton() const { return m_pButton; }
    CAKit::CALabel* getLabel() const { return m_pLabel; }
    // The seconds left; kSeconds once started, 0 before.
    int getSeconds() const { return m_nSeconds; }

    // The button disabled, the count at kSeconds; the first tick a second
    // from now (a timer without a delay fires on the next frame), then one
    // every second.
    void start();
    // A second gone: the label shows what is left; at 0 the count ends.
    void tick();
    // Ends the count: the button back to normal with "获取验证码", the timer
    // off.
    void stop();
    // Only the timer off (the screen's view going).
    void stopTimer();
    // The reply to the request for a code, read as the account forms read
    // one (ZJAccountForm::replyAccepted): a refusal shows its text, a
    // success "短信发送成功". The count ends when the code is not coming
    // (cancelled, failed or refused).
    void endUnlessCodeComes(ZJProgressHub* hub, CAKit::CAView* view, const int* status, const char* body);
    // Forgets the button and its label (the screen letting go of its views).
    void forgetViews();

private:
    ZJCaptchaCountdown(const ZJCaptchaCountdown&) = delete;
    ZJCaptchaCountdown& operator=(const ZJCaptchaCountdown&) = delete;

    // The get-code button (tag 0) in frame, with its label.
    static CAKit::CAButton* makeButton(const CAKit::DRect& frame, CAKit::CALabel** label);
    // The button back to normal with "获取验证码".
    void resetButton();
    // Whether the code is not coming: the request was cancelled, failed or
    // refused (shown as the reply says).
    static bool codeRequestFailed(ZJProgressHub* hub, CAKit::CAView* view, const int* status, const char* body);

    CAKit::CAObject* m_pScreen;
    CAKit::SEL_SCHEDULE m_pfnTick;
    std::string m_suffix;
    CAKit::CAButton* m_pButton;
    CAKit::CALabel* m_pLabel;
    int m_nSeconds;
};
