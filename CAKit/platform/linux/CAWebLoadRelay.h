#ifndef CAKIT_PLATFORM_LINUX_CAWEBLOADRELAY_H
#define CAKIT_PLATFORM_LINUX_CAWEBLOADRELAY_H

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "CAKit/platform/linux/CAWebLoadTracker.h"

namespace CAKit {

// The order of a web view's work on each event, whatever its delegate does
// inside the calls it gets: the event is judged by the load tracker (which
// calls out to nothing), what comes of it is done on the page's engine (its
// loading stopped, a load asked again, a finished page's title asked, the
// engine asked to report its rest), and the delegate is told last.
//
// Every call to the delegate goes through one queue, in order, delivered as
// the outermost call into the relay returns (what the view asks, or what
// the engine tells), each only while the view is open: never inside
// another call to the delegate. A call the delegate makes into the view
// meanwhile (a stop, a load, evaluateJS and what the engine tells during
// its wait) is simply the next event: judged and done at once, its own
// calls to the delegate queued behind those still to be made. Nothing the
// relay read before a call to the delegate is used after it, so the
// delegate may stop the view, load again or let it go from any call.
// (Whoever owns the relay keeps it alive through each of its calls, and
// through each call to its delegate.)
//
// The turn is the process's, not the view's: one delegate may serve several
// views, and a wait inside its call (evaluateJS) serves every page. While a
// call into any relay or to any relay's delegate is on its way, every relay
// queues; as the outermost of them all returns, the calls queued are made in
// the order they came, whichever view they are of. Main thread only.
//
// A navigation is the one call whose answer the engine waits for: the
// delegate is asked at once, with the tracker's handler returned, also
// inside another of its calls (a navigation decided while it waits on a
// script), ahead of what is queued, which waits for the outermost call as
// ever. Its answer is an event of its own (Answered), judged against what
// the tracker holds then. A stop, a load asked, the view closed or the end
// of the page's process meanwhile has overtaken the navigation: the engine
// dropped it, and it is refused whatever the answer.
//
// What is queued is still true when told: a load the view asks while tells
// of a load wait in the queue (the delegate asked it inside an earlier call,
// or while asked about a navigation), the failure of the page gone with its
// process among them, hands them to the tracker, which judges them as of
// the ask: held with the load it replaced (told should the ask give that
// load its place back; what the page shown is owed, also should the ask end
// without a page of its own), they leave the queue; as the ask drops an
// older one still undecided, they came before it and are told as queued.
// A page's news (its finish, its title, its failure) still queued as
// another page is shown is no longer true: it is not told
// (CAWebLoadTracker::isStillTrue).
// Once the view is closed the relay does nothing: no event is judged,
// nothing is asked of the engine.
//
// No engine in it: the web view's wrapper gives it one; tests give it a
// model, and a delegate that does anything.
class CAWebLoadRelay
{
public:
    typedef CAWebLoadTracker::Event Event;
    typedef CAWebLoadTracker::Reaction Reaction;

    // What the relay asks of the page's engine.
    class Engine
    {
    public:
        virtual ~Engine() {}
        // Stops the engine's loading (nothing it let go goes on).
        virtual void stop() = 0;
        // Asks the engine for the view's load again (its process ended):
        // false when it has none; asked, the engine's count of loads asked
        // then.
        virtual bool loadAgain(unsigned long& asked) = 0;
        // The view's load finished: its title is asked (then
        // TitleAnswered), the page fitted (ScriptAnswered), for load.
        virtual void pageFinished(unsigned long load) = 0;
        // Whether the engine is to report its rest (Rested).
        virtual void awaitRest(bool wanted) = 0;
    };

    // What the relay tells the view's delegate.
    class Delegate
    {
    public:
        virtual ~Delegate() {}
        // Whether the navigation to url may go.
        virtual bool shouldLoad(const std::string& url) = 0;
        virtual void tell(const CAWebLoadTracker::Tell& tell) = 0;
    };

    CAWebLoadRelay(Engine& engine, Delegate& delegate);
    ~CAWebLoadRelay();
    CAWebLoadRelay(const CAWebLoadRelay&) = delete;
    CAWebLoadRelay& operator=(const CAWebLoadRelay&) = delete;

    // What the view asks: a load (start asks the engine for it and gives
    // the engine's count of loads asked then), one that could not be asked
    // of the engine, its stop, its closing.
    void ask(const std::string& url, Event::AskKind kind, const std::function<unsigned long()>& start);
    void askFailed(const std::string& url);
    void stop();
    void close();

    // What the engine tells: a navigation (true: let it go), and any other
    // event (its reaction, done by then).
    bool navigation(const Event& event);
    Reaction on(const Event& event);

    // A call of the view's to its owner (a script's answer), made in turn
    // with the delegate's, only while the view is open.
    void call(const std::function<void()>& call);

    const CAWebLoadTracker& tracker() const { return m_tracker; }
    bool isClosed() const { return m_tracker.isClosed(); }

private:
    // Feeds the tracker and does what its reaction asks of the engine; the
    // delegate's calls are queued.
    Reaction judge(const Event& event);
    void carryOut(const Reaction& reaction);
    // Makes the calls queued of every relay, in the order they came, unless
    // a call into a relay or to a delegate is still on its way: the
    // outermost delivers.
    static void deliver();
    // A call queued: a tell, or the view's call to its owner; its turn among
    // the calls of every relay.
    struct Queued
    {
        bool isTell;
        CAWebLoadTracker::Tell tell;
        std::function<void()> call;
        unsigned long turn;
    };
    void queue(bool isTell, const CAWebLoadTracker::Tell& tell, const std::function<void()>& call);
    // Which of the calls queued are tells no longer true as a load is asked
    // (held by the tracker should it say so): those of a load, and the page
    // gone with its process.
    std::vector<bool> untold() const;

    Engine& m_engine;
    Delegate& m_delegate;
    CAWebLoadTracker m_tracker;
    std::deque<Queued> m_calls;
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_CAWEBLOADRELAY_H
