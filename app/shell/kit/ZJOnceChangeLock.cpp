#include "app/shell/kit/ZJOnceChangeLock.h"

#include <map>

#include "CAKit/basics/CAKeepAlive.h"
#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/widgets/CANavigationController.h"
#include "app/model/ZJDataStructure.h"
#include "app/model/ZJMemberData.h"
#include "app/shell/kit/ZJRecordFreshness.h"
#include "app/shell/kit/ZJScreenNavigation.h"
#include "app/shell/kit/ZJScreenRequest.h"
#include "app/shell/requests/CommonHttpManager.h"
#include "app/shell/widgets/ZJToastView.h"

using namespace CAKit;

namespace
{

// Every lock that matters, by name, each with one reference.
std::map<std::string, ZJOnceChangeLock*>& lockRegistry()
{
    // Never destroyed: a screen that goes late at exit still finds it.
    static std::map<std::string, ZJOnceChangeLock*>* locks = new std::map<std::string, ZJOnceChangeLock*>();
    return *locks;
}

ZJOnceChangeLock* s_answering = nullptr;

// The one button of the notice shown with no screen of the change.
const char* const kNoticeButton = "知道了";

// The lock whose answer is read for the scope.
class AnsweringLock
{
public:
    explicit AnsweringLock(ZJOnceChangeLock* lock) : m_pBefore(s_answering) { s_answering = lock; }
    ~AnsweringLock() { s_answering = m_pBefore; }
    AnsweringLock(const AnsweringLock&) = delete;
    AnsweringLock& operator=(const AnsweringLock&) = delete;

private:
    ZJOnceChangeLock* m_pBefore;
};

// The request manager's answer of request for the scope: the shell reads
// which login a refusal refuses by it (ZJNoLoginHandler), and the kit how
// its transfer ended (a change that never reached the shop).
class AnswerOf
{
public:
    AnswerOf(const CommonHttpRequestInfo* request, CAHttpResponse::Ending ending)
        : m_pManager(CommonHttpManager::peekInstance())
        , m_before(m_pManager != nullptr ? m_pManager->beginAnswer(request, ending) : CommonHttpManager::Answering())
    {
    }
    ~AnswerOf()
    {
        if (m_pManager != nullptr)
        {
            m_pManager->endAnswer(m_before);
        }
    }
    AnswerOf(const AnswerOf&) = delete;
    AnswerOf& operator=(const AnswerOf&) = delete;

private:
    CommonHttpManager* m_pManager;
    CommonHttpManager::Answering m_before;
};

} // namespace

// ---------------------------------------------------------------- the locks

ZJOnceChangeLock* ZJOnceChangeLock::find(const std::string& name)
{
    const std::map<std::string, ZJOnceChangeLock*>& locks = lockRegistry();
    const std::map<std::string, ZJOnceChangeLock*>::const_iterator it = locks.find(name);
    return it != locks.end() ? it->second : nullptr;
}

ZJOnceChangeLock* ZJOnceChangeLock::send(const std::string& name, ZJOnceChange* gate,
                                         const std::vector<ZJRecordKind>& kinds, ZJProgressHub* hub,
                                         const CommonHttpRequestInfo& request)
{
    if (find(name) != nullptr)
    {
        return nullptr;
    }
    ZJOnceChangeLock* lock = new ZJOnceChangeLock(name, gate);
    lock->m_request = request;
    lock->m_sMemberId = g_memberData.memberId;
    if (!kinds.empty())
    {
        lock->m_bShows = true;
        lock->m_eShowsIn = kinds.front();
    }
    if (gate != nullptr)
    {
        lock->m_sTakenText = gate->takenText();
        lock->m_sNoticeText = gate->noticeText();
    }
    // The registry holds the one reference.
    lockRegistry()[name] = lock;
    if (!ZJRecordFreshness::sendChange(kinds, hub, request, lock,
                                       commonhttpdata_selector(ZJOnceChangeLock::onAnswer)))
    {
        lock->unregister();
        return nullptr;
    }
    return lock;
}

std::vector<ZJOnceChangeLock*> ZJOnceChangeLock::waitedForBy(const ZJOnceChange* gate)
{
    std::vector<ZJOnceChangeLock*> waited;
    if (gate == nullptr)
    {
        return waited;
    }
    for (const std::pair<const std::string, ZJOnceChangeLock*>& entry : lockRegistry())
    {
        if (entry.second->m_pGate == gate)
        {
            waited.push_back(entry.second);
        }
    }
    return waited;
}

bool ZJOnceChangeLock::isAwaitedBy(const CAObject* screen)
{
    for (const std::pair<const std::string, ZJOnceChangeLock*>& entry : lockRegistry())
    {
        ZJOnceChangeLock* lock = entry.second;
        if (lock->m_eState == Unknown || lock->m_pGate == nullptr || lock->m_pGate->screen() != screen ||
            lock->waitsForMember())
        {
            continue;
        }
        // Out, but gone from the request manager (it ended) and not being
        // read: no answer is to come (the screen's next appearance or ask
        // finds it lost).
        if (lock->m_eState == Out && lock != s_answering && !lock->mayStillAnswer())
        {
            continue;
        }
        return true;
    }
    return false;
}

ZJOnceChangeLock* ZJOnceChangeLock::answering()
{
    return s_answering;
}

void ZJOnceChangeLock::recordsRead(ZJRecordKind kind, const CommonHttpRequestInfo& request)
{
    const CommonHttpParams::const_iterator member = request.params.find("memberId");
    if (member == request.params.end())
    {
        return;
    }
    std::vector<ZJOnceChangeLock*> seen;
    for (const std::pair<const std::string, ZJOnceChangeLock*>& entry : lockRegistry())
    {
        const ZJOnceChangeLock* lock = entry.second;
        if (lock->m_eState == Unknown && lock->m_bShows && lock->m_eShowsIn == kind &&
            request.sequence > lock->m_uLostAfter && member->second == lock->m_sMemberId)
        {
            seen.push_back(entry.second);
        }
    }
    for (ZJOnceChangeLock* lock : seen)
    {
        lock->unregister();
    }
}

void ZJOnceChangeLock::forgetAll()
{
    std::map<std::string, ZJOnceChangeLock*> locks;
    locks.swap(lockRegistry());
    for (const std::pair<const std::string, ZJOnceChangeLock*>& entry : locks)
    {
        ZJOnceChangeLock* lock = entry.second;
        lock->unscheduleAll();
        lock->m_pGate = nullptr;
        lock->release();
    }
}

ZJOnceChangeLock::ZJOnceChangeLock(const std::string& name, ZJOnceChange* gate)
    : m_sName(name)
    , m_eState(Out)
    , m_bShows(false)
    , m_eShowsIn(ZJRecordKind::Orders)
    , m_uLostAfter(0)
    , m_pGate(gate)
    , m_bRead(false)
    , m_bForMember(false)
    , m_nHeldStatus(0)
    , m_bHeldBody(false)
    , m_eHeldEnding(CAHttpResponse::EndedLost)
{
}

ZJOnceChangeLock::~ZJOnceChangeLock()
{
    unscheduleAll();
}

void ZJOnceChangeLock::unscheduleAll()
{
    CAScheduler::unschedule(schedule_selector(ZJOnceChangeLock::handOverHeld), this);
    CAScheduler::unschedule(schedule_selector(ZJOnceChangeLock::waitForMember), this);
}

bool ZJOnceChangeLock::isRegistered() const
{
    return find(m_sName) == this;
}

void ZJOnceChangeLock::unregister()
{
    m_pGate = nullptr;
    unscheduleAll();
    std::map<std::string, ZJOnceChangeLock*>& locks = lockRegistry();
    const std::map<std::string, ZJOnceChangeLock*>::iterator it = locks.find(m_sName);
    if (it != locks.end() && it->second == this)
    {
        locks.erase(it);
        release();
    }
}

void ZJOnceChangeLock::setGate(ZJOnceChange* gate)
{
    if (!isRegistered())
    {
        return;
    }
    m_pGate = gate;
    if (m_eState == Held)
    {
        handOverSoon();
    }
}

bool ZJOnceChangeLock::mayStillAnswer()
{
    return m_eState == Out && ZJScreenRequest::isOut(this, m_request);
}

bool ZJOnceChangeLock::isOfMemberSignedIn() const
{
    return g_memberData.memberId == m_sMemberId;
}

bool ZJOnceChangeLock::waitsForMember() const
{
    // Nobody signed in is not another member: the answer is the sender's
    // to hear, when the sender signs in again.
    return m_eState == Held && m_bForMember && !ZJScreenRequest::isSignedIn();
}

void ZJOnceChangeLock::settle(ZJOnceChange::Outcome outcome)
{
    m_bRead = true;
    if (outcome == ZJOnceChange::Unknown)
    {
        lost();
        return;
    }
    // Taken or refused: the name may go again.
    unregister();
}

void ZJOnceChangeLock::holdForMember()
{
    m_bRead = true;
    m_eState = Held;
    m_bForMember = true;
    awaitMember();
}

void ZJOnceChangeLock::lost()
{
    m_eState = Unknown;
    m_pGate = nullptr;
    // A load of its records sent from now on shows what the shop holds.
    m_uLostAfter = ZJScreenRequest::lastSequence();
    unscheduleAll();
}

// ---------------------------------------------------------------- the answer

void ZJOnceChangeLock::onAnswer(int* status, const char* body)
{
    if (m_eState != Out || !isRegistered())
    {
        // Forgotten (the app that sent it ended) or read already.
        return;
    }
    CAKeepAlive keep(this);
    if (const CommonHttpRequestInfo* answered = ZJScreenRequest::answeredRequest())
    {
        m_answered = *answered;
    }
    // Kept: held now, or read again for its member.
    m_nHeldStatus = status != nullptr ? *status : 1;
    m_bHeldBody = body != nullptr;
    const CommonHttpManager* manager = CommonHttpManager::peekInstance();
    m_eHeldEnding = manager != nullptr ? manager->getAnsweredEnding() : CAHttpResponse::EndedLost;
    m_sHeldBody = body != nullptr ? body : "";
    if (m_pGate != nullptr && !CommonHttpManager::reachesTarget(m_pGate->screen()))
    {
        // Read when its screen shows again.
        m_eState = Held;
        return;
    }
    handOver(status, body);
}

void ZJOnceChangeLock::handOverSoon()
{
    CAScheduler::unschedule(schedule_selector(ZJOnceChangeLock::handOverHeld), this);
    CAScheduler::schedule(schedule_selector(ZJOnceChangeLock::handOverHeld), this, 0.0f, 0, 0.0f, false);
}

void ZJOnceChangeLock::handOverHeld(float dt)
{
    (void)dt;
    CAScheduler::unschedule(schedule_selector(ZJOnceChangeLock::handOverHeld), this);
    if (m_eState != Held || !isRegistered())
    {
        return;
    }
    if (waitsForMember())
    {
        // Handed over once a member signs in.
        awaitMember();
        return;
    }
    if (m_pGate != nullptr && !CommonHttpManager::reachesTarget(m_pGate->screen()))
    {
        // Still covered: its next appearance hands it over.
        return;
    }
    CAKeepAlive keep(this);
    m_eState = Out;
    m_bForMember = false;
    // The copies: reading it may forget the lock.
    const int status = m_nHeldStatus;
    const std::string body = m_sHeldBody;
    const bool hasBody = m_bHeldBody;
    const CommonHttpRequestInfo answered = m_answered;
    int given = status;
    AnswerOf scope(&answered, m_eHeldEnding);
    handOver(&given, hasBody ? body.c_str() : nullptr);
}

void ZJOnceChangeLock::awaitMember()
{
    CAScheduler::unschedule(schedule_selector(ZJOnceChangeLock::waitForMember), this);
    CAScheduler::scheduleForever(schedule_selector(ZJOnceChangeLock::waitForMember), this, 0.0f);
}

void ZJOnceChangeLock::waitForMember(float dt)
{
    (void)dt;
    if (waitsForMember() && isRegistered())
    {
        return;
    }
    CAScheduler::unschedule(schedule_selector(ZJOnceChangeLock::waitForMember), this);
    // A member signed in: told if it is the one who sent it, settled if not.
    handOverHeld(0.0f);
}

void ZJOnceChangeLock::handOver(const int* status, const char* body)
{
    ZJOnceChange* gate = m_pGate;
    CAObject* screen = gate != nullptr ? gate->screen() : nullptr;
    const CommonHttpDataCallback reply = gate != nullptr ? gate->reply() : nullptr;
    if (screen == nullptr || reply == nullptr)
    {
        readAlone(status, body);
        return;
    }
    m_bRead = false;
    {
        // The screen's reading may pop it.
        CAKeepAlive keepScreen(screen);
        AnsweringLock scope(this);
        int given = status != nullptr ? *status : 1;
        (screen->*reply)(&given, body);
    }
    if (!m_bRead && m_eState == Out && isRegistered())
    {
        readAlone(status, body);
    }
}

void ZJOnceChangeLock::readAlone(const int* status, const char* body)
{
    // Over whatever screen shows, on the navigation's view, which outlives
    // the screens (the window's, without one).
    CANavigationController* navigation = ZJScreenNavigation::rootNavigation();
    CAApplication* application = CAApplication::peekApplication();
    CAView* shown = navigation != nullptr ? navigation->getView()
                    : application != nullptr ? application->getRootWindow() : nullptr;
    CAKeepAlive keepShown(shown);
    // Copies: reading it may forget the lock.
    const std::string taken = m_sTakenText;
    ZJOnceChange::Outcome outcome = ZJOnceChange::NotOut;
    {
        // The kit's reading of a change's answer, with no screen: the
        // envelope alone; the notice's text, should the outcome not be
        // known, over a button that leads nowhere.
        ZJOnceChange reader(nullptr, nullptr);
        reader.setNotice(m_sNoticeText, kNoticeButton, nullptr, nullptr);
        m_pGate = &reader;
        AnsweringLock scope(this);
        ZJDataStructure envelope;
        outcome = reader.readReply(status, body, shown, &parseDataStructure, &envelope);
        if (m_pGate == &reader)
        {
            m_pGate = nullptr;
        }
    }
    if (outcome == ZJOnceChange::Taken && !taken.empty())
    {
        ZJToastView::show(shown, taken);
    }
    if (m_eState == Out && isRegistered())
    {
        lost();
    }
}
