#include "CAKit/platform/linux/CAWebLoadRelay.h"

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
        // place back) is told once the engine has the load.
        judge(Event::ask(url, kind));
        m_tracker.on(Event::engineTook(start()));
        m_engine.awaitRest(m_tracker.isRestDue());
    }
    deliver();
}

void CAWebLoadRelay::askFailed(const std::string& url)
{
    {
        Depth depth(m_depth);
        judge(Event::askFailed(url));
    }
    deliver();
}

void CAWebLoadRelay::stop()
{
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
    Reaction reaction;
    {
        Depth depth(m_depth);
        reaction = judge(event);
        if (reaction.ask != 0)
        {
            // What came before is told first; then the delegate is asked,
            // and whatever it does meanwhile is judged before its answer.
            deliverNow();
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
    m_calls.push_back(call);
    deliver();
}

CAWebLoadRelay::Reaction CAWebLoadRelay::judge(const Event& event)
{
    const Reaction reaction = m_tracker.on(event);
    carryOut(reaction);
    return reaction;
}

void CAWebLoadRelay::carryOut(const Reaction& reaction)
{
    // The delegate's calls wait their turn: the engine first.
    for (const CAWebLoadTracker::Tell& tell : reaction.tells)
    {
        m_calls.push_back([this, tell] { m_delegate.tell(tell); });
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
    if (m_depth == 0 && !m_delivering)
    {
        deliverNow();
    }
}

void CAWebLoadRelay::deliverNow()
{
    const bool delivering = m_delivering;
    m_delivering = true;
    while (!m_calls.empty() && !isClosed())
    {
        const std::function<void()> next = m_calls.front();
        m_calls.pop_front();
        next();
    }
    // Closed by a call: nothing more is told.
    m_calls.clear();
    m_delivering = delivering;
}

} // namespace CAKit
