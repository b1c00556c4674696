#include "app/shell/kit/ZJLoadFreshness.h"

#include <algorithm>

#include "CAKit/basics/CALog.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/shell/kit/ZJOnceChange.h"
#include "app/shell/kit/ZJOnceChangeLock.h"
#include "app/shell/kit/ZJRecordFreshness.h"
#include "app/shell/kit/ZJScreenNavigation.h"
#include "app/shell/kit/ZJScreenRequest.h"
#include "app/shell/requests/CommonHttpManager.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "app/shell/widgets/ZJToastView.h"

using namespace CAKit;

const char* const ZJLoadFreshness::kNotMadeText = "操作未完成，请重试";

namespace {

// Load answers taken and left unsettled at the end of their delivery.
unsigned long s_unsettledAnswers = 0;

} // namespace

ZJLoadFreshness::ZJLoadFreshness(ZJRecordKind kind, CAObject* screen, SEL_SCHEDULE load)
    : m_eKind(kind)
    , m_pScreen(screen)
    , m_pLoad(load)
    , m_eLoad(LoadNone)
    , m_bDue(true)
    , m_bAskAgain(false)
    , m_bTaken(false)
    , m_uTakenSequence(0)
    , m_pWaitingHub(nullptr)
{
    ZJRecordFreshness::attach(this);
}

ZJLoadFreshness::~ZJLoadFreshness()
{
    ZJRecordFreshness::detach(this);
}

unsigned int ZJLoadFreshness::screenId() const
{
    return m_pScreen != nullptr ? m_pScreen->getObjectId() : 0u;
}

// ---------------------------------------------------------------- sending

bool ZJLoadFreshness::sendLoad(ZJProgressHub* hub, const CommonHttpRequestInfo& request,
                               CommonHttpDataCallback callback)
{
    CommonHttpRequestInfo sent;
    if (!ZJScreenRequest::send(hub, request, m_pScreen, callback, &sent))
    {
        return false;
    }
    loadSent(sent);
    return true;
}

bool ZJLoadFreshness::sendChange(ZJProgressHub* hub, const CommonHttpRequestInfo& request,
                                 CommonHttpDataCallback callback)
{
    CommonHttpRequestInfo sent;
    if (!ZJScreenRequest::send(hub, request, m_pScreen, callback, &sent))
    {
        return false;
    }
    changeSent(sent);
    return true;
}

bool ZJLoadFreshness::sendLoad(const std::vector<ZJLoadFreshness*>& loads, ZJProgressHub* hub,
                               const CommonHttpRequestInfo& request, CommonHttpDataCallback callback)
{
    if (loads.empty())
    {
        return false;
    }
    CommonHttpRequestInfo sent;
    if (!ZJScreenRequest::send(hub, request, loads.front()->m_pScreen, callback, &sent))
    {
        return false;
    }
    for (ZJLoadFreshness* load : loads)
    {
        load->loadSent(sent);
    }
    return true;
}

void ZJLoadFreshness::loadSent(const CommonHttpRequestInfo& sent)
{
    m_load = sent;
    // A change out may be taken after the shop read this load.
    m_eLoad = ZJRecordFreshness::isChangeOut(m_eKind) ? LoadStale : LoadFresh;
    m_bAskAgain = false;
}

void ZJLoadFreshness::changeSent(const CommonHttpRequestInfo& sent)
{
    ZJRecordFreshness::changeSent(m_eKind, m_pScreen, this, sent);
}

void ZJLoadFreshness::changeOfKindSent(bool own)
{
    if (m_eLoad == LoadFresh)
    {
        m_eLoad = LoadStale;
    }
    if (!own)
    {
        // The records shown do not hold it (a screen that is not shown loads
        // them when it appears).
        m_bDue = true;
    }
}

// ---------------------------------------------------------------- the gate

bool ZJLoadFreshness::mayChange(CAView* toastParent, const std::function<void()>& change, ZJProgressHub* hub)
{
    if (m_fnWaiting || (ZJRecordFreshness::changesGoOneAtATime(m_eKind) && isChangeOut()))
    {
        ZJToastView::show(toastParent, kNotMadeText, 1);
        return false;
    }
    if (!m_bDue)
    {
        return true;
    }
    // What the change is about may have changed at the shop: it waits for
    // the records, the hub up from the ask to the change's answer.
    m_fnWaiting = change;
    m_pWaitingHub = hub;
    if (hub != nullptr)
    {
        hub->show();
    }
    if (m_eLoad != LoadNone)
    {
        // The load out is read first (or, stale, asked again).
        return false;
    }
    if (ZJRecordFreshness::isChangeOut(m_eKind))
    {
        m_bAskAgain = true;
        return false;
    }
    callLoad();
    if (m_eLoad == LoadNone)
    {
        // The load could not go (nobody signed in, say).
        giveUpWaiting(toastParent);
    }
    return false;
}

void ZJLoadFreshness::giveUpWaiting(CAView* parent)
{
    if (!m_fnWaiting)
    {
        return;
    }
    m_fnWaiting = nullptr;
    ZJProgressHub* hub = m_pWaitingHub;
    m_pWaitingHub = nullptr;
    hideHubWhenIdle(hub);
    ZJToastView::show(parent, kNotMadeText, 1);
}

// ---------------------------------------------------------------- replies

bool ZJLoadFreshness::answersLoad() const
{
    return answersLoad(ZJScreenRequest::answeredRequest());
}

bool ZJLoadFreshness::answersLoad(const CommonHttpRequestInfo* answered) const
{
    return answered == nullptr ||
           (m_load.type != CAHttpRequest::HttpRequestNone && ZJScreenRequest::answers(answered, m_load));
}

ZJLoadFreshness::Reading ZJLoadFreshness::readLoad(ZJProgressHub* hub, const std::function<Reading()>& read)
{
    return readLoad(ZJScreenRequest::answeredRequest(), hub, read);
}

ZJLoadFreshness::Reading ZJLoadFreshness::readLoad(const CommonHttpRequestInfo* answered, ZJProgressHub* hub,
                                                   const std::function<Reading()>& read)
{
    Reading reading = Reading::Dropped;
    if (answersLoad(answered))
    {
        if (takeLoadAnswer())
        {
            reading = read();
            if (reading == Reading::Dropped)
            {
                reading = Reading::NotRead;
            }
            settle(reading);
        }
    }
    hideHubWhenIdle(hub);
    return reading;
}

ZJLoadFreshness::Reading ZJLoadFreshness::readLoad(const std::vector<ZJLoadFreshness*>& loads, ZJProgressHub* hub,
                                                   const std::function<Reading()>& read)
{
    const CommonHttpRequestInfo* answered = ZJScreenRequest::answeredRequest();
    // Each load that it answers is out no more; it shows only when it is
    // fresh for every kind.
    bool all = true;
    std::vector<ZJLoadFreshness*> taken;
    std::vector<ZJLoadFreshness*> stale;
    for (ZJLoadFreshness* load : loads)
    {
        if (!load->answersLoad(answered))
        {
            all = false;
            continue;
        }
        taken.push_back(load);
        if (!load->takeAnswerQuietly())
        {
            stale.push_back(load);
        }
    }
    Reading reading = Reading::Dropped;
    if (all && stale.empty() && !taken.empty())
    {
        reading = read();
        if (reading == Reading::Dropped)
        {
            reading = Reading::NotRead;
        }
        for (ZJLoadFreshness* load : taken)
        {
            load->settle(reading);
        }
    }
    else
    {
        // Shown for none: each is due. The one load is asked again by the
        // kinds it was stale for, once no change of theirs is out (asked by
        // another, it would be stale again); by every one when it answered
        // an earlier load of some.
        const std::vector<ZJLoadFreshness*>& asking = stale.empty() ? taken : stale;
        for (ZJLoadFreshness* load : taken)
        {
            load->m_bTaken = false;
            load->m_bDue = true;
            load->m_bAskAgain = std::find(asking.begin(), asking.end(), load) != asking.end();
        }
        for (ZJLoadFreshness* load : asking)
        {
            load->askAgainIfMay();
        }
    }
    bool busy = false;
    for (ZJLoadFreshness* load : loads)
    {
        busy = busy || load->isBusy();
    }
    if (hub != nullptr && !busy)
    {
        hub->hide();
    }
    return reading;
}

bool ZJLoadFreshness::takeAnswerQuietly()
{
    const Load load = m_eLoad;
    m_eLoad = LoadNone;
    if (load == LoadStale)
    {
        return false;
    }
    // Shown, it is read after every change before it was answered and
    // before none since; "due" goes once it could be read.
    m_bTaken = true;
    m_uTakenSequence = m_load.sequence;
    return true;
}

bool ZJLoadFreshness::takeLoadAnswer()
{
    if (takeAnswerQuietly())
    {
        return true;
    }
    staleAnswerDropped();
    return false;
}

void ZJLoadFreshness::staleAnswerDropped()
{
    m_bDue = true;
    m_bAskAgain = true;
    askAgainIfMay();
}

void ZJLoadFreshness::settle(Reading reading)
{
    if (!m_bTaken)
    {
        // Forgotten while it was read (another member's records).
        return;
    }
    switch (reading)
    {
    case Reading::Read:
        // The shopper has seen what the shop holds: a change of the kind
        // whose outcome was lost before this load went is no longer blind.
        ZJOnceChangeLock::recordsRead(m_eKind, m_load);
        loadRead();
        break;
    case Reading::MoreNotRead:
        loadMoreNotRead();
        break;
    default:
        loadNotRead();
        break;
    }
}

void ZJLoadFreshness::loadRead()
{
    m_bTaken = false;
    m_bDue = false;
    m_bAskAgain = false;
    m_pWaitingHub = nullptr;
    if (m_fnWaiting)
    {
        // It looks again at what it names, on the records read.
        std::function<void()> change;
        change.swap(m_fnWaiting);
        change();
    }
}

void ZJLoadFreshness::readElsewhere()
{
    loadRead();
}

void ZJLoadFreshness::loadNotRead()
{
    m_bTaken = false;
    // Not at once again: a failing shop would be asked over and over.
    m_bDue = true;
    m_bAskAgain = false;
    CAViewController* screen = dynamic_cast<CAViewController*>(m_pScreen);
    giveUpWaiting(screen != nullptr ? screen->getView() : nullptr);
}

void ZJLoadFreshness::loadMoreNotRead()
{
    if (!m_bDue)
    {
        // The pages read before are still the shop's (a further page goes
        // only while they are, and nothing has said otherwise since).
        m_bTaken = false;
        return;
    }
    loadNotRead();
}

void ZJLoadFreshness::deliveryEnded(const CommonHttpRequestInfo& request)
{
    if (!m_bTaken || m_uTakenSequence != request.sequence)
    {
        return;
    }
    ++s_unsettledAnswers;
    logMessage("ZJLoadFreshness: the answer of load %lu (%s) was taken and neither read nor not read; "
               "settled as not read",
               request.sequence, request.url.c_str());
    loadNotRead();
}

unsigned long ZJLoadFreshness::unsettledAnswers()
{
    return s_unsettledAnswers;
}

void ZJLoadFreshness::loadLost()
{
    m_eLoad = LoadNone;
    m_bDue = true;
    screenLeft();
}

bool ZJLoadFreshness::takeChangeAnswer(bool known)
{
    return takeChangeAnswer(ZJScreenRequest::answeredRequest(), known);
}

bool ZJLoadFreshness::takeChangeAnswer(const CommonHttpRequestInfo* answered, bool known)
{
    if (!ZJRecordFreshness::takeChange(this, answered))
    {
        return false;
    }
    if (!known)
    {
        m_bDue = true;
        m_bAskAgain = true;
    }
    ZJRecordFreshness::changeLeft(m_eKind);
    return true;
}

bool ZJLoadFreshness::readChangeReply(const int* status, const char* body, CAView* toastParent, ZJProgressHub* hub)
{
    bool known = false;
    const bool taken = ZJLoadFailure::readChangeReply(status, body, toastParent, &known);
    // A reply to none of the screen's changes (sent for another login)
    // changes nothing.
    const bool ours = takeChangeAnswer(known);
    hideHubWhenIdle(hub);
    return ours && taken;
}

void ZJLoadFreshness::requestLoad()
{
    m_bDue = true;
    m_bAskAgain = true;
    askAgainIfMay();
}

void ZJLoadFreshness::ownChangeUnsure()
{
    m_bDue = true;
    m_bAskAgain = true;
}

// ---------------------------------------------------------------- the screen

void ZJLoadFreshness::screenLeft()
{
    CANavigationController* navigation = ZJScreenNavigation::rootNavigation();
    giveUpWaiting(navigation != nullptr ? navigation->getView() : nullptr);
}

void ZJLoadFreshness::forgetAll()
{
    m_load = CommonHttpRequestInfo();
    m_bTaken = false;
    m_eLoad = LoadNone;
    m_bDue = true;
    m_bAskAgain = false;
    m_fnWaiting = nullptr;
    m_pWaitingHub = nullptr;
    ZJRecordFreshness::dropChangesOf(this);
}

void ZJLoadFreshness::askAgainIfMay()
{
    if (m_bAskAgain && mayLoadNow() && CommonHttpManager::reachesTarget(m_pScreen))
    {
        callLoad();
        if (m_eLoad == LoadNone)
        {
            // The load could not go (nobody signed in, say): a change that
            // waited for it is not made.
            CAViewController* screen = dynamic_cast<CAViewController*>(m_pScreen);
            giveUpWaiting(screen != nullptr ? screen->getView() : nullptr);
        }
    }
}

void ZJLoadFreshness::callLoad()
{
    if (m_pScreen != nullptr && m_pLoad != nullptr)
    {
        (m_pScreen->*m_pLoad)(0.0f);
    }
}

// ---------------------------------------------------------------- questions

ZJLoadFreshness::State ZJLoadFreshness::state() const
{
    switch (m_eLoad)
    {
    case LoadFresh:
        return State::LoadOut;
    case LoadStale:
        return State::LoadOutStale;
    default:
        return m_bDue ? State::LoadDue : State::NothingOut;
    }
}

void ZJLoadFreshness::hideHubWhenIdle(ZJProgressHub* hub) const
{
    if (hub != nullptr && !isBusy())
    {
        hub->hide();
    }
}

bool ZJLoadFreshness::mayLoadNow() const
{
    return m_bDue && m_eLoad == LoadNone && !ZJRecordFreshness::isChangeOut(m_eKind);
}

bool ZJLoadFreshness::isChangeOut() const
{
    return !ZJRecordFreshness::changesOutOf(this).empty();
}

bool ZJLoadFreshness::isBusy() const
{
    // A change waiting waits for a load out, or for one that goes once the
    // changes out are answered.
    return m_eLoad != LoadNone || isChangeOut() || (m_bAskAgain && m_bDue && ZJRecordFreshness::isChangeOut(m_eKind)) ||
           ZJOnceChange::isOutFor(m_pScreen);
}

bool ZJLoadFreshness::isChangeWaitingFor(const CAObject* screen)
{
    if (screen == nullptr)
    {
        return false;
    }
    for (const ZJLoadFreshness* reader : ZJRecordFreshness::readers())
    {
        if (reader->m_pScreen == screen && reader->isChangeWaiting())
        {
            return true;
        }
    }
    return false;
}

std::vector<CommonHttpRequestInfo> ZJLoadFreshness::changesOut() const
{
    return ZJRecordFreshness::changesOutOf(this);
}
