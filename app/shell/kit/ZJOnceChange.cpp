#include "app/shell/kit/ZJOnceChange.h"

#include <map>

#include "CAKit/basics/CAObject.h"
#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAWindow.h"
#include "app/shell/kit/ZJRecordFreshness.h"
#include "app/shell/kit/ZJScreenRequest.h"
#include "app/shell/widgets/ZJAlertPopup.h"
#include "app/shell/widgets/ZJToastView.h"

using namespace CAKit;

namespace
{

// Every named change the app sent and may not send again: the gate whose
// change is on its way, or null once its outcome was not known. A change
// that was answered leaves.
std::map<std::string, ZJOnceChange*>& namedChanges()
{
    // Never destroyed: a screen that goes late at exit still finds it.
    static std::map<std::string, ZJOnceChange*>* changes = new std::map<std::string, ZJOnceChange*>();
    return *changes;
}

} // namespace

ZJOnceChange::ZJOnceChange(CAObject* screen)
    : m_pScreen(screen)
    , m_bOut(false)
    , m_pNoticeTarget(nullptr)
    , m_pNoticePressed(nullptr)
{
}

ZJOnceChange::~ZJOnceChange()
{
    if (m_bOut)
    {
        lost();
    }
    if (m_pNoticeTarget != nullptr)
    {
        CAAlertView::clearTarget(m_pNoticeTarget);
    }
}

void ZJOnceChange::setNotice(const std::string& message, const std::string& button, CAObject* target,
                             SEL_CAAlertBtnEvent pressed)
{
    m_sNoticeText = message;
    m_sNoticeButton = button;
    m_pNoticeTarget = target;
    m_pNoticePressed = pressed;
}

std::string ZJOnceChange::fullName(const std::string& name) const
{
    if (!name.empty())
    {
        return name;
    }
    // Object ids are never given twice in a run: a later screen's one
    // change is another.
    return "#" + std::to_string(m_pScreen != nullptr ? m_pScreen->getObjectId() : 0u);
}

bool ZJOnceChange::stillOut() const
{
    return m_bOut && ZJScreenRequest::isOut(m_pScreen, m_request);
}

void ZJOnceChange::lost()
{
    m_bOut = false;
    namedChanges()[m_sOutName] = nullptr;
}

bool ZJOnceChange::maySend(const std::string& name)
{
    if (m_bOut)
    {
        if (stillOut())
        {
            return false;
        }
        // Withheld while the screen was away, and not yet told.
        lost();
        showNotice();
        return false;
    }
    std::map<std::string, ZJOnceChange*>& changes = namedChanges();
    const std::map<std::string, ZJOnceChange*>::iterator it = changes.find(fullName(name));
    if (it == changes.end())
    {
        return true;
    }
    if (it->second != nullptr)
    {
        if (it->second->stillOut())
        {
            return false;
        }
        // Its screen missed the answer: it tells when it appears; this one
        // tells now.
        it->second->lost();
    }
    showNotice();
    return false;
}

bool ZJOnceChange::send(const std::vector<ZJRecordKind>& kinds, ZJProgressHub* hub,
                        const CommonHttpRequestInfo& request, CommonHttpDataCallback callback,
                        const std::string& name)
{
    if (!maySend(name))
    {
        return false;
    }
    if (!ZJRecordFreshness::sendChange(kinds, hub, request, m_pScreen, callback))
    {
        return false;
    }
    m_bOut = true;
    m_request = request;
    m_sOutName = fullName(name);
    namedChanges()[m_sOutName] = this;
    return true;
}

ZJOnceChange::Outcome ZJOnceChange::readEnvelope(const int* status, const char* body, ZJProgressHub* hub,
                                                 ZJDataStructure* envelope)
{
    if (hub != nullptr)
    {
        hub->hide();
    }
    if (!m_bOut)
    {
        return NotOut;
    }
    if (ZJReplyStatus::wasNotSent(status))
    {
        return NotSent;
    }
    if (status == nullptr || *status != ZJReplyStatus::kStatusBody || body == nullptr || body[0] == '\0')
    {
        return Unknown;
    }
    parseDataStructure(body, envelope);
    if (envelope->errorCode.empty())
    {
        return Unknown;
    }
    return envelope->errorCode == "y" ? Taken : Refused;
}

ZJOnceChange::Outcome ZJOnceChange::settle(Outcome outcome, const ZJDataStructure& envelope, CAView* toastParent)
{
    if (outcome == NotOut)
    {
        return NotOut;
    }
    // Settled before anything is shown: a refusal's "NOLOGIN" calls out.
    answered(outcome);
    if (outcome == Refused)
    {
        ZJLoadFailure::acceptRecord(envelope, toastParent);
    }
    else if (outcome == NotSent)
    {
        ZJToastView::show(toastParent, ZJReplyStatus::kTimeoutText);
    }
    return outcome;
}

ZJOnceChange::Outcome ZJOnceChange::answered(Outcome outcome)
{
    m_bOut = false;
    if (outcome == Unknown)
    {
        namedChanges()[m_sOutName] = nullptr;
        showNotice();
    }
    else
    {
        namedChanges().erase(m_sOutName);
    }
    return outcome;
}

bool ZJOnceChange::appear()
{
    if (!m_bOut || stillOut())
    {
        return false;
    }
    lost();
    showNotice();
    return true;
}

bool ZJOnceChange::isUnknown(const std::string& name) const
{
    const std::map<std::string, ZJOnceChange*>& changes = namedChanges();
    const std::map<std::string, ZJOnceChange*>::const_iterator it = changes.find(fullName(name));
    return it != changes.end() && it->second == nullptr;
}

void ZJOnceChange::showNotice()
{
    CAApplication* application = CAApplication::peekApplication();
    CAWindow* window = application != nullptr ? application->getRootWindow() : nullptr;
    if (window == nullptr || m_sNoticeText.empty())
    {
        return;
    }
    for (CAView* view : window->getSubviews())
    {
        CAAlertView* shown = dynamic_cast<CAAlertView*>(view);
        if (shown != nullptr && shown->isShowing() && shown->getTarget() == m_pNoticeTarget &&
            shown->getSelector() == m_pNoticePressed)
        {
            return;
        }
    }
    CAAlertView* alert = createAlertView("提示", m_sNoticeText.c_str(), {m_sNoticeButton});
    if (alert == nullptr)
    {
        return;
    }
    alert->setTarget(m_pNoticeTarget, m_pNoticePressed);
    alert->show();
}

void ZJOnceChange::forgetAll()
{
    namedChanges().clear();
}
