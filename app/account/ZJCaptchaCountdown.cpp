#include "app/account/ZJCaptchaCountdown.h"

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAScale9ImageView.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CATextField.h"
#include "app/account/ZJAccountForm.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJReplyStatus.h"
#include "app/shell/widgets/ZJToastView.h"

using namespace CAKit;

namespace
{

std::string getCodeTitle()
{
    return unicode_to_utf8(L"获取验证码");
}

} // namespace

ZJCaptchaCountdown::ZJCaptchaCountdown(CAObject* screen, SEL_SCHEDULE tick, const std::string& suffix)
    : m_pScreen(screen)
    , m_pfnTick(tick)
    , m_suffix(suffix)
    , m_pButton(nullptr)
    , m_pLabel(nullptr)
    , m_nSeconds(0)
{
}

CATextField* ZJCaptchaCountdown::addRow(CAView* parent, float centreX, float top, CATextFieldDelegate* delegate,
                                        int tag, SEL_CAControl onTap)
{
    CATextField* field = ZJAccountForm::addInputRow(
        parent, ZJAccountForm::inputBox(DRect(centreX - 278, top, 310, 90), false, "zj/signin_code.png"),
        DRect(80, 5, 208, 80), unicode_to_utf8(L"验证码"), 1, false, delegate);
    m_pButton = ZJAccountForm::addTaggedButton(parent, makeButton(DRect(centreX + 62, top, 216, 90), &m_pLabel), tag,
                                               m_pScreen, onTap);
    return field;
}

CAButton* ZJCaptchaCountdown::makeButton(const DRect& frame, CALabel** label)
{
    CAButton* button = CAButton::createWithFrame(frame, CAButtonTypeCustom);
    button->setTitleColorForState(CAControlStateNormal, ZJPalette::kWhite);
    button->setBackgroundViewForState(CAControlStateNormal,
                                      CAScale9ImageView::createWithImage(CAImage::create("zj/signin_code_bg.png")));
    button->setTag(0);
    CALabel* caption = CALabel::createWithFrame(DRect(0, 0, frame.size.width, frame.size.height));
    caption->setTextAlignment(CATextAlignmentCenter);
    caption->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    caption->setFontSize(30);
    caption->setColor(ZJPalette::kWhite);
    caption->setText(getCodeTitle());
    button->addSubview(caption);
    *label = caption;
    return button;
}

void ZJCaptchaCountdown::start()
{
    m_nSeconds = kSeconds;
    m_pButton->setControlState(CAControlStateDisabled);
    CAScheduler::schedule(m_pfnTick, m_pScreen, 1.0f, kCCRepeatForever, 1.0f, false);
}

void ZJCaptchaCountdown::tick()
{
    --m_nSeconds;
    if (m_nSeconds <= 0)
    {
        stop();
        return;
    }
    if (m_pLabel != nullptr)
    {
        m_pLabel->setText(std::to_string(m_nSeconds) + m_suffix);
    }
}

void ZJCaptchaCountdown::stop()
{
    resetButton();
    stopTimer();
}

void ZJCaptchaCountdown::resetButton()
{
    if (m_pButton != nullptr)
    {
        m_pButton->setControlState(CAControlStateNormal);
    }
    if (m_pLabel != nullptr)
    {
        m_pLabel->setText(getCodeTitle());
    }
}

void ZJCaptchaCountdown::stopTimer()
{
    CAScheduler::unschedule(m_pfnTick, m_pScreen);
}

void ZJCaptchaCountdown::endUnlessCodeComes(ZJProgressHub* hub, CAView* view, const int* status, const char* body)
{
    // A cancelled, failed or refused request ends the count.
    if (codeRequestFailed(hub, view, status, body))
    {
        stop();
    }
}

bool ZJCaptchaCountdown::codeRequestFailed(ZJProgressHub* hub, CAView* view, const int* status, const char* body)
{
    switch (ZJReplyStatus::read(status, body, view, hub))
    {
    case ZJReplyStatus::OutcomeBody:
        break;
    case ZJReplyStatus::OutcomeNoBody:
        // Status 0 all the same: the code is on its way.
        return false;
    default:
        return true;
    }
    if (!ZJAccountForm::bodyAccepted(view, body))
    {
        return true;
    }
    ZJToastView::show(view, unicode_to_utf8(L"短信发送成功"));
    return false;
}

void ZJCaptchaCountdown::forgetViews()
{
    m_pButton = nullptr;
    m_pLabel = nullptr;
}
