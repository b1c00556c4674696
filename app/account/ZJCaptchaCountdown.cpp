#include "app/account/ZJCaptchaCountdown.h"

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAScale9ImageView.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CATextField.h"
#include "app/account/ZJAccountUI.h"

using namespace CAKit;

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
    CATextField* field = ZJAccountUI::addInputRow(
        parent, ZJAccountUI::inputBox(DRect(centreX - 278, top, 310, 90), false, "zj/signin_code.png"),
        DRect(80, 5, 208, 80), unicode_to_utf8(L"验证码"), 1, false, delegate);
    m_pButton = ZJAccountUI::addTaggedButton(
        parent, ZJAccountUI::captchaButton(DRect(centreX + 62, top, 216, 90), &m_pLabel), tag, m_pScreen, onTap);
    return field;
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
    ZJAccountUI::showCountdown(m_pLabel, m_nSeconds, m_suffix);
}

void ZJCaptchaCountdown::stop()
{
    ZJAccountUI::resetCaptchaButton(m_pButton, m_pLabel);
    stopTimer();
}

void ZJCaptchaCountdown::stopTimer()
{
    CAScheduler::unschedule(m_pfnTick, m_pScreen);
}

void ZJCaptchaCountdown::endUnlessCodeComes(ZJProgressHub* hub, CAView* view, const int* status, const char* body)
{
    // A cancelled, failed or refused request ends the count.
    if (ZJAccountUI::captchaRequestFailed(hub, view, status, body))
    {
        stop();
    }
}

void ZJCaptchaCountdown::forgetViews()
{
    m_pButton = nullptr;
    m_pLabel = nullptr;
}
