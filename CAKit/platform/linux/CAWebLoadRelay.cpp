#include "CAKit/platform/linux/CAWebLoadRelay.h"

#include <algorithm>

namespace CAKit {

namespace {

// A call into the relay: the outermost delivers the delegate's calls as it
// returns.
class Depth
{
public:
    explicit Depth(unsigned int& depth) : m_depth(depth) { ++m_depth; }
    ~Depth() { --m_depth; }
    Depth(const Depth&) = delete;
    Depth& operator=(const Depth&) = delete;

private:
    unsigned int& m_depth;
};

} // namespace

CAWebLoadRelay::CAWebLoadRelay(Engine& engine, Delegate& delegate)
    : m_engine(engine)
    , m_delegate(delegate)
    , m_depth(0)
    , m_delivering(false)
{
}

void CAWebLoadRelay::ask(const std::string& url, Event::AskKind kind, const std::function<unsigned long()>& start)
{
    if (isClosed())
    {
        return;
    }
    {
        Depth depth(m_depth);
        // What the ask tells (what the load it replaced held, given its
        // place back) is told once the engine has the load; what was
        // queued of a load before it is judged again as of it (held by the
        // tracker, it leaves the queue; when the ask drops an older one
        // still undecided, it came before the ask and stays).
        const Reaction reaction = m_tracker.on(Event::ask(url, kind, untold()));
        if (reaction.untoldHeld)
        {
            dropUntold();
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
        Depth depth(m_depth);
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
        Depth depth(m_depth);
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
        Depth depth(m_depth);
        reaction = judge(event);
        if (reaction.ask != 0)
        {
            // The engine waits for the answer: the delegate is asked now,
            // inside another of its calls too, ahead of what is queued
            // (told as the outermost call returns); whatever it does
            // meanwhile is judged before its answer.
            bool allowed = true;
            if (!isClosed())
            {
                const bool delivering = m_delivering;
                m_delivering = true;
                allowed = m_delegate.shouldLoad(event.url);
                m_delivering = delivering;
            }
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
        Depth depth(m_depth);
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
    m_calls.push_back({false, CAWebLoadTracker::Tell(), call});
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
        m_calls.push_back({true, tell, nullptr});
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

void CAWebLoadRelay::deliver()
{
    if (m_depth != 0 || m_delivering)
    {
        return;
    }
    m_delivering = true;
    while (!m_calls.empty() && !isClosed())
    {
        const Queued next = m_calls.front();
        m_calls.pop_front();
        if (next.isTell)
        {
            m_delegate.tell(next.tell);
        }
        else
        {
            next.call();
        }
    }
    // Closed by a call: nothing more is told.
    m_calls.clear();
    m_delivering = false;
}

bool CAWebLoadRelay::isUntold(const Queued& queued)
{
    return queued.isTell && queued.tell.load != 0;
}

std::vector<CAWebLoadTracker::Tell> CAWebLoadRelay::untold() const
{
    std::vector<CAWebLoadTracker::Tell> tells;
    for (const Queued& queued : m_calls)
    {
        if (isUntold(queued))
        {
            tells.push_back(queued.tell);
        }
    }
    return tells;
}

void CAWebLoadRelay::dropUntold()
{
    m_calls.erase(std::remove_if(m_calls.begin(), m_calls.end(), isUntold), m_calls.end());
}

} // namespace CAKit
