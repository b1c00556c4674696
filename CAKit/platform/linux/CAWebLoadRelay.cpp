#include "CAKit/platform/linux/CAWebLoadRelay.h"

#include <algorithm>

namespace CAKit {

namespace {

// The turn of every relay's delegate calls: one at a time in the process.
struct RelayTurns
{
    std::vector<CAWebLoadRelay*> relays;
    // Calls into a relay, and calls to a delegate, on their way.
    unsigned int open = 0;
    // The order calls were queued in.
    unsigned long queued = 0;
};

RelayTurns& relayTurns()
{
    // (Never destroyed: a relay may go as the process ends.)
    static RelayTurns* turns = new RelayTurns();
    return *turns;
}

// A call into a relay, or to a delegate, on its way (however it ends, a
// delegate's throw too): the outermost delivers as it returns.
class OpenCall
{
public:
    OpenCall() { ++relayTurns().open; }
    ~OpenCall() { --relayTurns().open; }
    OpenCall(const OpenCall&) = delete;
    OpenCall& operator=(const OpenCall&) = delete;
};

} // namespace

CAWebLoadRelay::CAWebLoadRelay(Engine& engine, Delegate& delegate)
    : m_engine(engine)
    , m_delegate(delegate)
{
    relayTurns().relays.push_back(this);
}

CAWebLoadRelay::~CAWebLoadRelay()
{
    std::vector<CAWebLoadRelay*>& relays = relayTurns().relays;
    relays.erase(std::remove(relays.begin(), relays.end(), this), relays.end());
}

void CAWebLoadRelay::ask(const std::string& url, Event::AskKind kind, const std::function<unsigned long()>& start)
{
    if (isClosed())
    {
        return;
    }
    {
        OpenCall open;
        // What the ask tells (what the load it replaced held, given its
        // place back) is told once the engine has the load; what was
        // queued of a load before it is judged again as of it (held by the
        // tracker, it leaves the queue; when the ask drops an older one
        // still undecided, it came before the ask and stays).
        const std::vector<bool> marks = untold();
        std::vector<CAWebLoadTracker::Tell> tells;
        for (std::size_t i = 0; i < m_calls.size(); ++i)
        {
            if (marks[i])
            {
                tells.push_back(m_calls[i].tell);
            }
        }
        const Reaction reaction = m_tracker.on(Event::ask(url, kind, tells));
        if (reaction.untoldHeld)
        {
            std::deque<Queued> kept;
            for (std::size_t i = 0; i < m_calls.size(); ++i)
            {
                if (!marks[i])
                {
                    kept.push_back(m_calls[i]);
                }
            }
            m_calls.swap(kept);
        }
        carryOut(reaction);
        m_tracker.on(Event::engineTook(start()));
        m_engine.awaitRest(m_tracker.isRestDue());
    }
    deliver();
}

void CAWebLoadRelay::askFailed(const std::string& url)
{
    if (isClosed())
    {
        return;
    }
    {
        OpenCall open;
        judge(Event::askFailed(url));
    }
    deliver();
}

void CAWebLoadRelay::stop()
{
    if (isClosed())
    {
        return;
    }
    {
        OpenCall open;
        judge(Event::stop());
        m_engine.stop();
        m_engine.awaitRest(m_tracker.isRestDue());
    }
    deliver();
}

void CAWebLoadRelay::close()
{
    if (isClosed())
    {
        return;
    }
    m_tracker.on(Event::close());
    m_calls.clear();
    m_engine.stop();
    m_engine.awaitRest(false);
}

bool CAWebLoadRelay::navigation(const Event& event)
{
    if (isClosed())
    {
        return false;
    }
    Reaction reaction;
    {
        OpenCall open;
        reaction = judge(event);
        if (reaction.ask != 0)
        {
            // The engine waits for the answer: the delegate is asked now,
            // inside another of its calls too, ahead of what is queued
            // (told as the outermost call returns); whatever it does
            // meanwhile is judged before its answer.
            const bool allowed = isClosed() || m_delegate.shouldLoad(event.url);
            reaction = judge(Event::answered(reaction.ask, allowed));
        }
    }
    deliver();
    return reaction.allow && !isClosed();
}

CAWebLoadRelay::Reaction CAWebLoadRelay::on(const Event& event)
{
    if (isClosed())
    {
        return Reaction();
    }
    Reaction reaction;
    {
        OpenCall open;
        reaction = judge(event);
    }
    deliver();
    return reaction;
}

void CAWebLoadRelay::call(const std::function<void()>& call)
{
    if (isClosed())
    {
        return;
    }
    queue(false, CAWebLoadTracker::Tell(), call);
    deliver();
}

CAWebLoadRelay::Reaction CAWebLoadRelay::judge(const Event& event)
{
    // Closed (by the delegate, meanwhile too): nothing is judged, nothing
    // asked of the engine.
    if (isClosed())
    {
        return Reaction();
    }
    const Reaction reaction = m_tracker.on(event);
    carryOut(reaction);
    return reaction;
}

void CAWebLoadRelay::carryOut(const Reaction& reaction)
{
    // The delegate's calls wait their turn: the engine first.
    for (const CAWebLoadTracker::Tell& tell : reaction.tells)
    {
        queue(true, tell, nullptr);
    }
    if (reaction.stopEngine)
    {
        m_engine.stop();
    }
    if (reaction.finished)
    {
        m_engine.pageFinished(reaction.load);
    }
    if (reaction.loadAgain)
    {
        unsigned long asked = 0;
        if (m_engine.loadAgain(asked))
        {
            m_tracker.on(Event::engineTook(asked));
        }
        else
        {
            carryOut(m_tracker.on(Event::loadAgainFailed()));
        }
    }
    m_engine.awaitRest(!isClosed() && m_tracker.isRestDue());
}

void CAWebLoadRelay::queue(bool isTell, const CAWebLoadTracker::Tell& tell, const std::function<void()>& call)
{
    m_calls.push_back({isTell, tell, call, ++relayTurns().queued});
}

void CAWebLoadRelay::deliver()
{
    RelayTurns& turns = relayTurns();
    if (turns.open != 0)
    {
        return;
    }
    OpenCall delivering;
    for (;;)
    {
        // The call queued first, of any relay still there (a call may let
        // any view go); a closed relay's queue is empty.
        CAWebLoadRelay* next = nullptr;
        for (CAWebLoadRelay* relay : turns.relays)
        {
            if (relay->m_calls.empty())
            {
                continue;
            }
            if (next == nullptr || relay->m_calls.front().turn < next->m_calls.front().turn)
            {
                next = relay;
            }
        }
        if (next == nullptr)
        {
            return;
        }
        const Queued call = next->m_calls.front();
        next->m_calls.pop_front();
        // A page's news is told only while that page is shown (another
        // committed meanwhile: it went with its page).
        if (call.isTell && !next->m_tracker.isStillTrue(call.tell))
        {
            continue;
        }
        // Nothing of next is read after its call.
        if (call.isTell)
        {
            next->m_delegate.tell(call.tell);
        }
        else
        {
            call.call();
        }
    }
}

std::vector<bool> CAWebLoadRelay::untold() const
{
    std::vector<bool> marks;
    for (const Queued& queued : m_calls)
    {
        marks.push_back(queued.isTell && (queued.tell.load != 0 || queued.tell.pageGone));
    }
    return marks;
}

} // namespace CAKit
