#include "app/shell/kit/ZJOnceChange.h"

#include "CAKit/basics/CAObject.h"
#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/shell/kit/ZJLoadFreshness.h"
#include "app/shell/kit/ZJNoLoginHandler.h"
#include "app/shell/kit/ZJOnceChangeLock.h"
#include "app/shell/kit/ZJScreenRequest.h"
#include "app/shell/widgets/ZJAlertPopup.h"
#include "app/shell/widgets/ZJToastView.h"

using namespace CAKit;

ZJOnceChange::ZJOnceChange(CAObject* screen, CommonHttpDataCallback reply)
    : m_pScreen(screen)
    , m_pReply(reply)
    , m_pNoticeTarget(nullptr)
    , m_pNoticePressed(nullptr)
{
}

ZJOnceChange::~ZJOnceChange()
{
    // Their answers are read all the same, without this screen.
    for (ZJOnceChangeLock* lock : ZJOnceChangeLock::waitedForBy(this))
    {
        lock->setGate(nullptr);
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

void ZJOnceChange::setTakenText(const std::string& text)
{
    m_sTakenText = text;
}

std::string ZJOnceChange::nameOf(const std::string& what, const CommonHttpParams& by)
{
    // Each text after its length: no two lists of texts give the same name.
    std::string name = std::to_string(what.size()) + ":" + what;
    for (const std::pair<const std::string, std::string>& value : by)
    {
        name += " " + std::to_string(value.first.size()) + ":" + value.first;
        name += "=" + std::to_string(value.second.size()) + ":" + value.second;
    }
    return name;
}

bool ZJOnceChange::maySend(const std::string& name, ZJProgressHub* hub)
{
    ZJOnceChangeLock* lock = ZJOnceChangeLock::find(name);
    if (lock == nullptr)
    {
        return true;
    }
    if (lock->getState() == ZJOnceChangeLock::Out && !lock->mayStillAnswer())
    {
        // The request manager that had it has gone: no answer comes.
        lock->lost();
    }
    if (lock->getState() == ZJOnceChangeLock::Unknown)
    {
        showNotice();
        return false;
    }
    if (lock->waitsForMember())
    {
        // Its answer waits for the member who sent it to sign in again: told
        // here then, should this screen still show.
        lock->setGate(this);
        CAViewController* controller = dynamic_cast<CAViewController*>(m_pScreen);
        ZJToastView::show(controller != nullptr ? controller->getView() : nullptr, ZJScreenRequest::kNotSignedInText);
        return false;
    }
    // On its way, or answered while its screen was away: its answer answers
    // this ask too, here.
    lock->setGate(this);
    if (hub != nullptr)
    {
        hub->show();
    }
    return false;
}

bool ZJOnceChange::send(const std::vector<ZJRecordKind>& kinds, ZJProgressHub* hub,
                        const CommonHttpRequestInfo& request, const std::string& name)
{
    if (!maySend(name, hub))
    {
        return false;
    }
    return ZJOnceChangeLock::send(name, this, kinds, hub, request) != nullptr;
}

ZJOnceChange::Outcome ZJOnceChange::readEnvelope(const int* status, const char* body, ZJProgressHub* hub,
                                                 ZJDataStructure* envelope)
{
    if (hub != nullptr)
    {
        hub->hide();
    }
    if (!isAnswering())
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
    ZJOnceChangeLock* lock = ZJOnceChangeLock::answering();
    if (lock != nullptr && !lock->isOfMemberSignedIn())
    {
        if (!ZJScreenRequest::isSignedIn())
        {
            // Nobody signed in is not another member: the answer waits for
            // the member who sent it, its name locked meanwhile.
            lock->holdForMember();
            return ForMember;
        }
        // Another member's change: the member of now is told nothing of it
        // (a "NOLOGIN" refuses a login that has gone).
        lock->settle(outcome);
        return OtherMember;
    }
    // Settled before anything is shown: a refusal's "NOLOGIN" calls out.
    answered(outcome);
    if (outcome == Refused && envelope.errorCode == "NOLOGIN" && ZJNoLoginHandler::refusesLoginGone())
    {
        // The login it went under has gone, and the member has signed in
        // again since: nobody is signed out, but the change was not made.
        ZJToastView::show(toastParent, ZJLoadFreshness::kNotMadeText);
    }
    else if (outcome == Refused)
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
    if (ZJOnceChangeLock* lock = ZJOnceChangeLock::answering())
    {
        lock->settle(outcome);
    }
    if (outcome == Unknown)
    {
        showNotice();
    }
    return outcome;
}

bool ZJOnceChange::appear(ZJProgressHub* hub)
{
    bool lost = false;
    bool tell = false;
    for (ZJOnceChangeLock* lock : ZJOnceChangeLock::waitedForBy(this))
    {
        if (lock->getState() == ZJOnceChangeLock::Out && !lock->mayStillAnswer())
        {
            lock->lost();
            lost = true;
            tell = tell || lock->isOfMemberSignedIn();
            continue;
        }
        // Answered meanwhile: read once the screen shows (once a member
        // signs in, when nobody is).
        lock->setGate(this);
        if (hub != nullptr && !lock->waitsForMember())
        {
            hub->show();
        }
    }
    if (tell)
    {
        showNotice();
    }
    return lost;
}

bool ZJOnceChange::isOut() const
{
    for (ZJOnceChangeLock* lock : ZJOnceChangeLock::waitedForBy(this))
    {
        if (lock->getState() != ZJOnceChangeLock::Unknown && !lock->waitsForMember())
        {
            return true;
        }
    }
    return false;
}

bool ZJOnceChange::isAnswering() const
{
    const ZJOnceChangeLock* lock = ZJOnceChangeLock::answering();
    return lock != nullptr && lock->getGate() == this;
}

bool ZJOnceChange::isUnknown(const std::string& name) const
{
    const ZJOnceChangeLock* lock = ZJOnceChangeLock::find(name);
    return lock != nullptr && lock->getState() == ZJOnceChangeLock::Unknown;
}

bool ZJOnceChange::isOutFor(const CAObject* screen)
{
    return screen != nullptr && ZJOnceChangeLock::isAwaitedBy(screen);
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
            shown->getSelector() == m_pNoticePressed && shown->getMessageLabel() != nullptr &&
            shown->getMessageLabel()->getText() == m_sNoticeText)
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
    ZJOnceChangeLock::forgetAll();
}
