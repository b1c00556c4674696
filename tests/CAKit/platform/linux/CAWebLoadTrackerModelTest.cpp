// The web view's load judged on many orders of what the view asks and what
// a page engine tells: a model of the engine plays a possible order and
// knows, for each load, what really became of it; the delegate's rules then
// say exactly what the view must tell.
//
// The engine of the model does what the real one does (WPE WebKit, seen
// from its signals): it reports the address of an ask still waiting for its
// decision with whatever it tells meanwhile (a start, a commit, a finish),
// and of an ask started until its page comes; it tells a load finished
// after each failure it tells, once the delegate told of the failure
// returned;
// it cancels a navigation on its way before it decides the next one, and
// the loading of the page shown after it; a start tells the newest ask or
// the page being left, and the engine names where the navigation goes only
// later; a step inside the page shown (a fragment, a step back or forward
// inside it, an entry the page pushed at its own address) is never decided
// and starts nothing; the page's own navigations come while a load of the
// view is asked, decided or on its way, twice to one address too; frames
// navigate at any moment; the page's leave prompt keeps a load back; the
// page's script stops what loads; redirects; process ends (told at once or
// after a newer ask) and the loads asked again after them, which may end
// again; a stop; the view closed mid-load; the engine at rest; and the
// engine deciding the view's load let go again and again without starting
// it (a few times, then it starts; or on and on, until the view stops it,
// and on after that until a page is shown: the start it had on its way
// comes later, after frames' navigations and the page's steps inside
// itself, and goes nowhere).
//
// The model plays the view through the relay its wrapper uses, and its
// delegate acts inside its calls at random, as screens do: in a navigation
// asked about, a failure, a finish, a title or a script call, it stops the
// view, asks a new load, reloads, steps back, waits on a script while the
// engine goes on (its frames navigate, titles are answered, the view's load
// is decided, a load on its way goes on, the page's process ends), or lets
// the view go, and may act again after the wait; or, after such a wait, it
// asks newer loads one after the other while what the engine told waits to
// be told, the engine going on with them (a page shown and finished), the
// leave prompt keeping one back, the page's process ending, refusals; or it
// loads a page that never comes (let go, then failed on its way, stopped
// by the page's script, or dropped by the engine for a link refused and
// never started) while the page shown's finish, title or fitting answer
// waits, as often as the view asks anything. The engine answers the titles
// and the fitting scripts the view asks at a page's finish. A
// navigation the view's stop, a new load or the end of the page's process
// overtook while the delegate was asked goes nowhere. The page's own navigations come
// however often, a link redirected from the view's own address used thirty
// times in a row too, and a link the user taps to the address of the
// view's load on its way.
//
// The rules checked on every order:
//   - every load the delegate allowed (asked of the view, or a navigation
//     of the page that started) is told finished or failed exactly once, at
//     its exact address, unless a later allowed load replaced it first (an
//     ask from the moment it is asked, a navigation of the page's own from
//     its start; a page shown, another page committed before its end was
//     told): then nothing;
//   - nothing is told of an ask the delegate refused or the script scheme;
//     an ask the safety rules refuse is told failed at its address; a frame's
//     navigation or one of the page's that never started tells nothing;
//   - a step inside the page shown tells nothing and ends nothing;
//   - a load the engine cancelled for a navigation that never went on (or
//     that the page's script stopped) ends as the engine rests: finished at
//     the page's address when its page was shown (whatever started since,
//     unless another page was shown), else failed where it stopped;
//   - a process end is judged against the view's load of its time: asked
//     again when the rule says so (once when decided, three times when not),
//     else failed at its address, or, with nothing on its way, the page on
//     screen failed; a load asked since the end goes on instead;
//   - a title told is an answer the engine gave for the page shown, once,
//     after that page's finish was told and before its failure: never once
//     another page was committed;
//   - a fitting answer applies exactly while the page it was asked for is
//     the one shown;
//   - at every rest of the engine: the page shown, if its load finished,
//     was told finished once since its commit (or failed, where its load
//     failed), and the last title answered for it was told;
//   - nothing is told inside another of the delegate's calls but a
//     navigation's question (one decided while it waits on a script);
//   - what was judged of a load and is still to be told (the delegate
//     inside an earlier call) as the view asks a newer load is no longer
//     true: it is owed only should that ask never go on (nor the view be
//     stopped while it waits), the failure of a page gone with its process
//     likewise; of the page shown, only once another page is committed;
//   - what is told of a page comes in the order it came: its finish before
//     its failure, and before the failure of the newer load it was held
//     for, which came after it; its title after its finish and before its
//     failure;
//   - every navigation is asked about (the page's own however often it
//     comes), but for the script scheme, a load asked again after a process
//     end where it was let go, and the engine's decisions past the bound;
//     the engine lets a navigation go exactly when the view's answer, not
//     overtaken, and its rules say so;
//   - the engine may make one decision of the view's load seventeen times
//     (its own and sixteen more: the same decision repeated, with no page
//     committed between, since the view asked the load, the engine took it
//     again or it was given its place back, and no refusal of it), and the
//     load let go goes on as usual; the eighteenth time it fails there (told
//     once), the engine's loading is stopped before the delegate hears it,
//     and from then on that decision never reaches the delegate until the
//     view asks again or a page is shown; the engine's loading is never
//     stopped otherwise;
//   - a closed view hears nothing, an answer of a script neither.
// A fixed list of seeds runs beside random ones, and the test says how
// often each of the orders named above was played (none may be missing from
// the fixed seeds). A failing order prints its seed and its steps;
// ZJ_TRACKER_SEED=<seed> plays that one order alone, with the tracker's log.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/platform/linux/CAWebLoadRelay.h"
#include "CAKit/platform/linux/CAWebLoadTracker.h"

using namespace CAKit;

namespace {

typedef CAWebLoadTracker Tracker;
typedef CAWebLoadTracker::Event Event;

const std::string kShop = "http://shop/";
const long kNever = 1L << 40;
// How often the engine may decide an address, going on as usual: one more
// time and the view ends its load there.
const int kDecisionsBound = 17;

std::string documentOf(const std::string& url)
{
    return url.substr(0, url.find('#'));
}

std::string placeOf(const std::string& url)
{
    const std::string::size_type hash = url.find('#');
    return hash == std::string::npos ? std::string() : url.substr(hash + 1);
}

// What the delegate and the safety rules say of an address: the delegate
// refuses addresses holding "blocked", the safety rules any scheme but
// http, "js:" is the script scheme.
Tracker::Verdict verdictOf(const std::string& url)
{
    if (url.compare(0, 3, "js:") == 0)
    {
        return Tracker::ScriptCall;
    }
    if (url.find("blocked") != std::string::npos)
    {
        return Tracker::Refuse;
    }
    return url.compare(0, 7, "http://") == 0 ? Tracker::Allow : Tracker::RefuseUnsafe;
}

// What the view's rules say, the delegate aside.
Tracker::Verdict rulesOf(const std::string& url)
{
    const Tracker::Verdict verdict = verdictOf(url);
    return verdict == Tracker::Refuse ? Tracker::Allow : verdict;
}

// The orders the model is meant to play, counted over a run.
typedef std::map<std::string, int> Played;
const char* const kNamedOrders[] = {
    "the page's own navigation while the view's ask waits for its decision",
    "the page's own navigation while the view's load is decided",
    "the page's own navigation while the view's load is on its way",
    "the page's own navigation twice to one address",
    "a step back to an entry the page pushed at its own address",
    "a step back inside the page while a load is on its way",
    "a commit with the waiting ask's address",
    "a finish with the waiting ask's address",
    "an event between a start and the engine naming where it goes",
    "a redirect of the load on its way",
    "a load asked again after its process ended, and ended again",
    "the view closed mid-load",
    "a process end told after a newer ask",
    "a load the page's script stopped",
    "a load the leave prompt kept back",
    "a load the leave prompt kept back after the page let go a navigation in its place",
    "a cancelled load ended as the engine rests",
    "the engine deciding the view's load again, then starting it",
    "the engine deciding the view's load again past the bound",
    "the engine deciding the view's load again after it was stopped for that",
    "the engine starting the view's load it was stopped for",
    "a frame's navigation between the stop and the late start",
    "a step inside the page between the stop and the late start",
    "the engine deciding the view's load again after its late start",
    "the page's own navigation after the engine decided the view's load again",
    "a new ask after the engine decided the view's load again",
    "a process end after the engine decided the view's load again",
    "the delegate stops the view in its call",
    "the delegate stops the view while asked about a redirect",
    "the delegate asks a new load in its call",
    "the delegate asks a new load while asked about the view's load",
    "the delegate reloads in its call",
    "the delegate steps back in its call",
    "the delegate waits on a script in its call while the engine goes on",
    "the delegate waits on a script while asked about a navigation",
    "the delegate lets the view go in its call",
    "a navigation overtaken while the delegate was asked",
    "the delegate asks a new load as it is told the load going round failed",
    "a link redirected from the view's own address used thirty times",
    "a link tapped to the address of the view's load on its way",
    "a navigation asked about while the delegate waits on a script in another call",
    "the page's own navigation while the delegate waits on a script",
    "the delegate asks a new load after waiting on a script in its call",
    "a load asked while what was judged of a load waits to be told",
    "the delegate asks loads one after the other while what the engine told waits to be told",
    "a load asked while the failure of a page gone with its process waits to be told",
    "the engine decides a load asked while what was judged of a load is held",
    "the leave prompt keeps a load back while what was judged of a load is held",
    "the page's process ends while what was judged of a load is held",
    "an ask refused while what was judged of a load is held",
    "a newer load let go fails while the page shown's finish waits",
    "a newer load let go fails while the page shown's title waits",
    "a newer load let go fails while the page shown's fitting answer waits",
    "a newer load let go is cancelled while the page shown's finish waits",
    "a newer load let go is cancelled while the page shown's title waits",
    "a newer load let go is cancelled while the page shown's fitting answer waits",
    "a newer load let go never starts while the page shown's finish waits",
    "a newer load let go never starts while the page shown's title waits",
    "a newer load let go never starts while the page shown's fitting answer waits",
    "a newer load let go ends without its page while the page shown's load waits for the engine's rest",
    "a title of the page shown answered while a newer load is on its way",
    "a fitting answer of the page shown while a newer load is on its way",
};

class Model : private CAWebLoadRelay::Engine, private CAWebLoadRelay::Delegate
{
public:
    Model(unsigned int seed, Played& played) : m_random(seed), m_played(played), m_relay(*this, *this) {}

    // Plays a random order; empty when every rule held, else what broke.
    std::string play()
    {
        startWithAPage();
        m_acting = true;
        const int steps = 10 + pick(40);
        for (int i = 0; i < steps && m_broken.empty(); ++i)
        {
            step(true);
        }
        // Nothing more is asked: the engine comes to rest.
        m_acting = false;
        for (int i = 0; i < 400 && m_broken.empty() && step(false); ++i)
        {
        }
        if (m_broken.empty() && !atRest())
        {
            broke("the model's engine never came to rest");
        }
        if (m_broken.empty())
        {
            rest();
            answerTitles();
            checkAtRest();
        }
        return m_broken.empty() ? std::string() : m_broken + "\nsteps: " + m_steps;
    }

private:
    // What may happen next, and how likely it is.
    struct Option
    {
        int weight;
        std::function<void()> run;
    };
    typedef std::vector<Option> Options;

    // ------------------------------------------------------------ loads

    enum Kind { Ask, PageNav, Step, Gone };
    struct Load
    {
        std::string url;
        Kind kind = Ask;
        bool history = false;
        // Its decision let it go once (asked again, it is not asked about
        // again); asked again after process ends; decided again by the
        // engine since.
        bool letGo = false;
        int agains = 0;
        int attempts = 0;
        int restarts = 0;
        // The view's load it replaced (asks and steps), given back should
        // it end nothing.
        int replaced = -1;
        long askedAt = -1;
        long startedAt = -1;
        // What really became of it: an end (told unless replaced first),
        // or nothing owed at all.
        bool ended = false;
        bool finished = false;
        std::string endAt;
        long endedAt = kNever;
        bool owesNothing = false;
        // Its end told to the delegate (its place among the ends told); an
        // end of no load of the view's (an ask that could not be asked of
        // the engine), owed whatever the view asks after.
        bool told = false;
        long toldAt = -1;
        bool ofNoLoad = false;
        // Its end, judged but not told yet as the view asked this load, is
        // held with the load that ask replaced (as a Gone's for heldFor).
        int heldWith = -1;
        // Cancelled by the engine for a navigation (-1: the page's script
        // stopped it), at an address; whether its page was shown then.
        bool cancelled = false;
        int cancelledFor = -1;
        std::string cancelledAt;
        // A page gone with its process, told failed unless this ask of
        // the view goes on; the load whose page it was, and whether it is
        // of no load (the page on screen once its load ended: held as the
        // view asks as the end of a load is).
        int heldFor = -1;
        int pageOf = -1;
        bool ofNoLoadsPage = false;
        bool kept = false;
        // Where its navigation goes when it starts (else its address); the
        // page let go a navigation of its own in its place since it was
        // decided.
        std::string goesTo;
        bool takenOver = false;
        // Since when an ask of the view that replaced it waits: what the
        // engine tells of it meanwhile is held.
        long heldSince = kNever;
        // A navigation of the page's that started while this ask of the
        // view waited: replaced by it should it go on.
        int behind = -1;
        // The address the view knows it by (where its navigation goes, once
        // the engine names it).
        std::string knownAt;
        // Started behind the view's ask: the load before it, whose held
        // outcome it takes over.
        int carries = -1;
        // Its page shown (when): its end is the page's news, lost (owed
        // nothing) once another page is shown before it is told.
        long committedAt = -1;
        bool lost = false;
        // It ended with no load of the view's on its way any more.
        bool endedLast = false;
        // The engine acted on it: an ask let go (and not kept back by the
        // leave prompt), or a navigation started.
        bool wentOn() const { return startedAt >= 0 || (kind == Ask && letGo && !kept); }
    };

    int pick(int count) { return static_cast<int>(m_random() % static_cast<unsigned int>(count)); }
    bool chance(int percent) { return pick(100) < percent; }
    void note(const std::string& what)
    {
        m_steps += (m_steps.empty() ? "" : "; ") + what;
        // One order played alone: its steps between the tracker's log lines.
        static const bool alone = std::getenv("ZJ_TRACKER_SEED") != nullptr;
        if (alone)
        {
            std::printf("  %s\n", what.c_str());
        }
    }
    void played(const char* order) { ++m_played[order]; }

    void broke(const std::string& what)
    {
        if (!m_broken.empty())
        {
            return;
        }
        m_broken = what;
        // One order played alone: what the model knows of each load.
        if (std::getenv("ZJ_TRACKER_SEED") == nullptr)
        {
            return;
        }
        for (std::size_t id = 0; id < m_loads.size(); ++id)
        {
            const Load& load = m_loads[id];
            m_broken += "\n  load " + std::to_string(id) + " " + load.url + " kind " + std::to_string(load.kind) +
                        " asked " + std::to_string(load.askedAt) + " started " + std::to_string(load.startedAt) +
                        " committed " + std::to_string(load.committedAt) +
                        (load.ended ? " ended " + std::to_string(load.endedAt) + " " + load.endAt : "") +
                        (load.owesNothing ? " nothing" : "") + (load.lost ? " lost" : "") + " heldFor " +
                        std::to_string(load.heldFor) + " behind " + std::to_string(load.behind) + " heldWith " +
                        std::to_string(load.heldWith) + (load.told ? " told" : "") + " -> " + owed(id);
        }
        m_broken += "\n  shown " + std::to_string(m_shown.load);
    }

    int add(const Load& load)
    {
        m_loads.push_back(load);
        m_loads.back().askedAt = ++m_clock;
        return static_cast<int>(m_loads.size()) - 1;
    }

    void end(int id, bool finished, const std::string& at)
    {
        Load& load = m_loads[static_cast<std::size_t>(id)];
        if (load.ended || load.owesNothing)
        {
            return;
        }
        load.ended = true;
        load.finished = finished;
        load.endAt = at;
        load.endedAt = ++m_clock;
        load.endedLast = !newerLoadOnItsWay();
    }

    void owesNothing(int id)
    {
        Load& load = m_loads[static_cast<std::size_t>(id)];
        if (!load.ended)
        {
            load.owesNothing = true;
        }
    }

    // ------------------------------------------------------------ feeding

    // What the engine tells, through the relay (the engine first, the
    // delegate last). In tail, the step that tells it reads nothing after:
    // the delegate may act inside its calls.
    Tracker::Reaction feed(const Event& event, bool tail = false)
    {
        ++m_fed;
        const bool mayAct = m_mayAct;
        m_mayAct = tail;
        const Tracker::Reaction reaction = m_relay.on(event);
        m_mayAct = mayAct;
        return reaction;
    }

    // A navigation the engine decides, and how the view is to decide it:
    // asking its delegate, or by its rules alone (let go: a load asked again
    // where it was let go; refused: the script scheme, the engine going round
    // past the bound).
    enum Expected { Asked, LetGoUnasked, RefusedUnasked };
    struct Deciding
    {
        std::string url;
        Expected expected = Asked;
        bool redirect = false;
        bool gesture = false;
        // The view's load's own decision; the page's fragment (its document
        // stays until the answer).
        bool viewsLoad = false;
        bool fragment = false;
        // What had overtaken the engine's decisions when the engine asked.
        unsigned long overtakes = 0;
        std::function<void(bool, bool)> apply;
        bool asked = false;
        bool applied = false;
        bool letGo = false;
        bool overtaken = false;
    };

    // The engine asks; the engine's state becomes what the view's answer
    // makes it (apply(let go, overtaken)) before the delegate hears anything
    // more: at once when the rules decide, else as the delegate answers.
    // What came of it; the rules checked.
    Deciding decide(const Event& event, Deciding deciding)
    {
        syncRoundAt();
        deciding.url = event.url;
        deciding.redirect = event.navigationKind == Event::RedirectNavigation;
        deciding.gesture = event.userGesture;
        deciding.overtakes = m_overtakes;
        if (deciding.expected != Asked)
        {
            deciding.applied = true;
            deciding.letGo = deciding.expected == LetGoUnasked;
            deciding.apply(deciding.letGo, false);
        }
        m_deciding.push_back(deciding);
        const std::size_t at = m_deciding.size() - 1;
        const bool mayAct = m_mayAct;
        m_mayAct = true;
        ++m_fed;
        bool letGo = false;
        letGo = m_relay.navigation(event);
        m_mayAct = mayAct;
        Deciding done = m_deciding[at];
        m_deciding.pop_back();
        if (!done.applied)
        {
            // Never asked (the view closed, or against the rules): the
            // engine is refused.
            done.applied = true;
            done.overtaken = m_overtakes != done.overtakes;
            done.apply(false, done.overtaken);
        }
        if (m_closed)
        {
            return done;
        }
        if (done.asked != (done.expected == Asked) && !done.overtaken)
        {
            broke(std::string(done.asked ? "asked about a navigation the view's rules decide: "
                                          : "a navigation never asked about: ") +
                  done.url);
        }
        if (letGo != done.letGo)
        {
            broke(std::string(letGo ? "let go against the view's answer: " : "refused against the view's answer: ") +
                  done.url);
        }
        return done;
    }

    // ------------------------------------------------------------ the relay's engine and delegate

    // The engine's loading stops: the view's stop, its closing, or past the
    // bound.
    void stop() override
    {
        ++m_overtakes;
        if (m_stopDue)
        {
            m_stopDue = false;
            ++m_boundStops;
            engineStops(m_stopAt);
            return;
        }
        if (m_viewStops > 0)
        {
            stopEngine();
            return;
        }
        if (!m_closing)
        {
            broke("the engine's loading stopped against the rule");
        }
    }

    // Asked again as a process end is judged.
    bool loadAgain(unsigned long& asked) override
    {
        m_endsAskedAgain.push_back(m_judgedEnd.serial);
        const int then = m_judgedEnd.then;
        if (!m_judgedEnd.due || then < 0)
        {
            return false;
        }
        Load& load = m_loads[static_cast<std::size_t>(then)];
        ++(load.letGo ? load.attempts : load.restarts);
        if (load.kind == Step)
        {
            // Loaded as a page of its own in the new process.
            load.kind = Ask;
            load.owesNothing = false;
            m_steps_unrested.erase(std::remove(m_steps_unrested.begin(), m_steps_unrested.end(), then),
                                   m_steps_unrested.end());
        }
        note("again " + load.url);
        load.knownAt.clear();
        load.cancelled = false;
        m_cancelledUnrested.erase(std::remove(m_cancelledUnrested.begin(), m_cancelledUnrested.end(), then),
                                  m_cancelledUnrested.end());
        m_ask = then;
        m_lastTaken = then;
        m_apiUri = load.url;
        asked = engineTakes();
        return true;
    }

    void pageFinished(unsigned long load) override
    {
        // The title and the fitting script run in the page shown now.
        m_titleAsks.push_back({load, m_shown.load});
        m_fitAsks.push_back({load, m_shown.load});
    }
    void awaitRest(bool) override {}

    bool shouldLoad(const std::string& url) override
    {
        // (A navigation's question may come inside another call.)
        if (m_inDelegate > 0)
        {
            played("a navigation asked about while the delegate waits on a script in another call");
        }
        InDelegate inside(*this);
        ++m_delegateAsked;
        if (m_deciding.empty())
        {
            broke("asked about a navigation the engine is not deciding: " + url);
            return true;
        }
        const std::size_t at = m_deciding.size() - 1;
        if (!m_deciding[at].gesture && !m_refusedUnasked.empty() && url == m_refusedUnasked)
        {
            broke("a decision the engine went round on reached the delegate before the view asked again: " + url);
        }
        m_deciding[at].asked = true;
        act(true);
        Deciding& deciding = m_deciding[at];
        const bool answer = url.find("blocked") == std::string::npos;
        if (!deciding.applied)
        {
            deciding.applied = true;
            deciding.overtaken = m_overtakes != deciding.overtakes;
            deciding.letGo = !deciding.overtaken && answer && rulesOf(url) == Tracker::Allow;
            if (deciding.overtaken)
            {
                played("a navigation overtaken while the delegate was asked");
            }
            const std::function<void(bool, bool)> apply = deciding.apply;
            apply(deciding.letGo, deciding.overtaken);
        }
        return answer;
    }

    void tell(const Tracker::Tell& tell) override
    {
        if (m_inDelegate > 0)
        {
            broke("told inside another of the delegate's calls: " + tell.text);
        }
        InDelegate inside(*this);
        heard(tell);
        act(false);
    }

    // A call of the delegate's on its way.
    class InDelegate
    {
    public:
        explicit InDelegate(Model& model) : m_model(model) { ++m_model.m_inDelegate; }
        ~InDelegate() { --m_model.m_inDelegate; }
        InDelegate(const InDelegate&) = delete;
        InDelegate& operator=(const InDelegate&) = delete;

    private:
        Model& m_model;
    };

    // ------------------------------------------------------------ the delegate's acts

    // Inside one of its calls, now and then, the delegate does what a screen
    // may (not while the step that led to the call still has work to do,
    // nor more than twice nested).
    void act(bool asked)
    {
        // (Quiet while the engine goes round or a link is used on and on,
        // which the delegate's acts would end long before their end: but
        // for the failure the bound ends the going round with.)
        const bool quiet = m_quiet > 0 && !m_tellingBoundFailure;
        const int percent = m_tellingBoundFailure ? 50 : m_actDepth == 0 ? 12 : 5;
        if (!m_acting || !m_mayAct || m_closed || quiet || m_actDepth >= 2 || !chance(percent))
        {
            return;
        }
        const bool deciding = asked && !m_deciding.empty();
        const Deciding about = deciding ? m_deciding.back() : Deciding();
        ++m_actDepth;
        Options can;
        can.push_back({3, [this, deciding, about] {
                           played("the delegate stops the view in its call");
                           if (deciding && about.redirect)
                           {
                               played("the delegate stops the view while asked about a redirect");
                           }
                           stopView();
                       }});
        can.push_back({3, [this, deciding, about] {
                           played("the delegate asks a new load in its call");
                           if (deciding && about.viewsLoad)
                           {
                               played("the delegate asks a new load while asked about the view's load");
                           }
                           if (m_tellingBoundFailure)
                           {
                               played("the delegate asks a new load as it is told the load going round failed");
                           }
                           ask(freshPage("p") + (chance(20) ? "-blocked" : ""));
                       }});
        if (m_tellingBoundFailure)
        {
            // (Most likely then: a screen that loads something else.)
            can.back().weight = 20;
        }
        if (m_shown.exists && m_shown.known == m_shown.at.address())
        {
            can.push_back({2, [this] {
                               played("the delegate reloads in its call");
                               ask(m_shown.known);
                           }});
        }
        if (m_historyAt > 0 && !m_endUntold && m_ask < 0 && documentOf(m_shown.known) == m_shown.at.document)
        {
            can.push_back({2, [this] {
                               played("the delegate steps back in its call");
                               stepBack();
                           }});
        }
        can.push_back({4, [this, deciding] {
                           played(deciding ? "the delegate waits on a script while asked about a navigation"
                                           : "the delegate waits on a script in its call while the engine goes on");
                           waitOnScript();
                           // Then, as a screen that loads what the script told
                           // it, a new load.
                           if (!m_closed && m_broken.empty() && chance(30))
                           {
                               played("the delegate asks a new load after waiting on a script in its call");
                               ask(freshPage("p"));
                           }
                       }});
        can.push_back({4, [this] {
                           played("the delegate asks loads one after the other while what the engine told waits "
                                  "to be told");
                           askWhileTellsWait();
                       }});
        can.push_back({1, [this] {
                           played("the delegate lets the view go in its call");
                           close();
                       }});
        // (What the engine told waits as the delegate loads a page that
        // never comes.)
        can.push_back({3, [this] {
                           waitOnScript(true);
                           if (!m_closed && m_broken.empty() && !m_endUntold && !m_lateStartDue)
                           {
                               newerLoadEndsWithoutItsPage();
                           }
                       }});
        run(can);
        --m_actDepth;
    }

    // As a screen that loads something else on what it hears: it waits on a
    // script while the engine goes on (what the engine tells meanwhile waits
    // to be told: a finish, a title, the end of the page's process), then
    // asks newer loads one after the other while the engine goes on with
    // them (once asked, nothing it was deciding waits for the delegate's
    // answer), the page's leave prompt keeps one back, a refusal gives a
    // load its place back, the page's process ends.
    void askWhileTellsWait()
    {
        waitOnScript(true);
        const int asks = 1 + pick(3);
        for (int i = 0; i < asks && !m_closed && m_broken.empty(); ++i)
        {
            ask(freshPage("p") + (chance(35) ? "-blocked" : ""));
            if (chance(40))
            {
                showAskedPage();
            }
            const int more = pick(7);
            for (int j = 0; j < more && !m_closed && m_broken.empty(); ++j)
            {
                Options can;
                if (m_ask >= 0 && m_decided < 0 && !m_lateStartDue)
                {
                    can.push_back({8, [this] { decideAsk(); }});
                }
                if (m_decided >= 0 && !m_lateStartDue)
                {
                    can.push_back({6, [this] { start(); }});
                }
                if (m_prov >= 0)
                {
                    can.push_back({6, [this] { m_going ? commit() : going(); }});
                }
                if (shownLoads() && m_prov < 0)
                {
                    can.push_back({6, [this] { finishShown(); }});
                }
                if (m_decided >= 0 && m_loads[static_cast<std::size_t>(m_decided)].kind == Ask && m_shown.alive &&
                    m_shown.prompts)
                {
                    can.push_back({8, [this] { leave(); }});
                }
                if (m_ends < 3)
                {
                    can.push_back({3, [this] { die(true); }});
                }
                if (!m_titleAsks.empty())
                {
                    can.push_back({4, [this] { answerTitle(); }});
                }
                if (!m_fitAsks.empty())
                {
                    can.push_back({2, [this] { answerFit(); }});
                }
                if (!run(can))
                {
                    break;
                }
            }
        }
    }

    // The engine goes on with the view's ask to its page's finish (unless it
    // is refused), its title answered now and then, and now and then the
    // page's process ends then.
    void showAskedPage()
    {
        for (int i = 0; i < 6 && !m_closed && m_broken.empty(); ++i)
        {
            if (m_ask >= 0 && m_decided < 0 && !m_lateStartDue)
            {
                decideAsk();
            }
            else if (m_decided >= 0 && !m_lateStartDue)
            {
                start();
            }
            else if (m_prov >= 0)
            {
                m_going ? commit() : going();
            }
            else
            {
                break;
            }
        }
        if (!m_closed && m_broken.empty() && shownLoads() && m_prov < 0)
        {
            finishShown();
        }
        if (!m_closed && m_broken.empty() && !m_titleAsks.empty() && chance(50))
        {
            answerTitle();
        }
        if (!m_closed && m_broken.empty() && m_ends < 3 && chance(40))
        {
            die(true);
        }
    }

    // What was judged of a load is held for a newer ask of the view that may
    // still give its place back.
    bool untoldIsHeld() const
    {
        for (const Load& load : m_loads)
        {
            // (An ask let go may still be kept back: until it starts.)
            const int with = load.kind == Gone ? load.heldFor : load.heldWith;
            if (with >= 0 && load.ended && !load.told && !load.owesNothing &&
                m_loads[static_cast<std::size_t>(with)].startedAt < 0 && !m_loads[static_cast<std::size_t>(with)].kept)
            {
                return true;
            }
        }
        return false;
    }

    // evaluateJS: the engine goes on while the delegate waits for the
    // answer. While a navigation waits for the delegate's answer, nothing
    // of it goes on, nor anything that would end it: frames navigate,
    // titles are answered, the page shown finishes, a load going on
    // meanwhile goes on, the page's process ends.
    void waitOnScript(bool telling = false)
    {
        note("(the delegate waits on a script)");
        const int steps = 1 + pick(3);
        // (telling: the engine tells the delegate more likely than not.)
        const int tells = telling ? 4 : 1;
        for (int i = 0; i < steps && m_broken.empty(); ++i)
        {
            Options can;
            if (m_endUntold)
            {
                can.push_back({40, [this] { tellEnd(); }});
            }
            else if (!m_deciding.empty())
            {
                can.push_back({4, [this] { frame(); }});
                if (m_ends < 3)
                {
                    can.push_back({2 * tells, [this] { die(true); }});
                }
                if (shownLoads() && m_prov < 0)
                {
                    can.push_back({4 * tells, [this] { finishShown(); }});
                }
                bool locked = false;
                for (const Deciding& deciding : m_deciding)
                {
                    locked = locked || deciding.redirect || deciding.fragment;
                }
                if (m_prov >= 0 && !m_going && !locked)
                {
                    can.push_back({4, [this] { going(); }});
                }
                if (m_prov >= 0 && m_going && !locked)
                {
                    can.push_back({4, [this] { commit(); }});
                }
            }
            else
            {
                can.push_back({4, [this] { frame(); }});
                if (m_ends < 3)
                {
                    can.push_back({2 * tells, [this] { die(true); }});
                }
                if (telling && shownLoads() && m_prov < 0)
                {
                    can.push_back({12, [this] { finishShown(); }});
                }
                // The script navigates the page.
                if (m_shown.alive)
                {
                    can.push_back({2, [this] {
                                       played("the page's own navigation while the delegate waits on a script");
                                       pageNavigation();
                                   }});
                }
                addEngineSteps(can, false, true);
            }
            if (!m_titleAsks.empty())
            {
                can.push_back({10 * tells, [this] { answerTitle(); }});
            }
            if (!m_fitAsks.empty())
            {
                can.push_back({4, [this] { answerFit(); }});
            }
            if (!run(can))
            {
                return;
            }
            tellWithin();
        }
    }

    // One of the options, by weight; false when there is none.
    bool run(const Options& can)
    {
        int total = 0;
        for (const Option& option : can)
        {
            total += option.weight;
        }
        if (total == 0)
        {
            return false;
        }
        int chosen = pick(total);
        for (const Option& option : can)
        {
            if (chosen < option.weight)
            {
                option.run();
                break;
            }
            chosen -= option.weight;
        }
        return true;
    }

    void heard(const Tracker::Tell& tell)
    {
        if (m_closed)
        {
            broke("told after the view closed: " + tell.text);
            return;
        }
        switch (tell.kind)
        {
        case Tracker::Tell::Script:
            note("(script " + tell.text + ")");
            return;
        case Tracker::Tell::Title:
            note("(title " + tell.text + ")");
            heardTitle(tell);
            return;
        case Tracker::Tell::Fail:
        case Tracker::Tell::Finish:
            break;
        }
        const bool finish = tell.kind == Tracker::Tell::Finish;
        const std::string told = std::string(finish ? "finish " : "fail ") + tell.text;
        note("(" + told + ")");
        m_told.push_back(told);
        const int of = toldLoad(tell);
        if (of >= 0)
        {
            m_loads[static_cast<std::size_t>(of)].toldAt = static_cast<long>(m_told.size());
        }
    }

    // A title told: an answer not told yet, of the page shown now (none
    // once another page is shown), after that page's finish was told and
    // before its failure.
    void heardTitle(const Tracker::Tell& tell)
    {
        TitleAnswer* answer = nullptr;
        for (TitleAnswer& candidate : m_titleAnswers)
        {
            if (!candidate.told && candidate.serial == tell.load && candidate.title == tell.text)
            {
                answer = &candidate;
                break;
            }
        }
        if (answer == nullptr || answer->of < 0)
        {
            broke("a title told for no answer, or told twice: " + tell.text);
            return;
        }
        answer->told = true;
        if (answer->of != m_shown.load)
        {
            broke("a title told after another page was shown: " + tell.text);
            return;
        }
        const Load& page = m_loads[static_cast<std::size_t>(answer->of)];
        if (!page.told || !page.finished)
        {
            broke("a title told before its page's finish: " + tell.text);
        }
        for (const Load& gone : m_loads)
        {
            if (gone.kind == Gone && gone.pageOf == answer->of && gone.told)
            {
                broke("a title told after its page's failure: " + tell.text);
            }
        }
    }

    // The load whose end the delegate was just told (the first ended there
    // not told yet, of those owed by now first), marked told; -1: none.
    // (The view says which failure is of the page gone with its process,
    // and which of a page shown.)
    int toldLoad(const Tracker::Tell& tell)
    {
        const bool finished = tell.kind == Tracker::Tell::Finish;
        const bool ofPage = finished || tell.pageGone || tell.page != 0;
        int of = -1;
        bool ofOwed = false;
        for (std::size_t id = 0; id < m_loads.size(); ++id)
        {
            const Load& load = m_loads[id];
            const bool candidate = load.ended && !load.owesNothing && !load.told && load.finished == finished &&
                                   load.endAt == tell.text && (load.kind == Gone) == tell.pageGone &&
                                   (load.committedAt >= 0 || load.kind == Gone) == ofPage;
            if (!candidate)
            {
                continue;
            }
            // (The failure of a page gone last, if another may be it: a page
            // loaded again fails at the same address.)
            const bool isOwed = !owed(id).empty();
            const Load* chosen = of >= 0 ? &m_loads[static_cast<std::size_t>(of)] : nullptr;
            const bool before = chosen == nullptr || (load.kind != Gone && chosen->kind == Gone) ||
                                ((load.kind == Gone) == (chosen->kind == Gone) && load.endedAt < chosen->endedAt);
            if ((isOwed && !ofOwed) || (isOwed == ofOwed && before))
            {
                of = static_cast<int>(id);
                ofOwed = isOwed;
            }
        }
        if (of >= 0)
        {
            m_loads[static_cast<std::size_t>(of)].told = true;
        }
        return of;
    }

    // The view asks a newer load (id, before it is the view's) while the
    // delegate is inside a call: what was judged of a load before and is not
    // told yet waits in the view's queue, and is no longer true. It is held
    // with the load the ask replaced, as what the engine tells while the ask
    // waits: owed should the ask never go on, nothing once the engine is
    // stopped while it waits (a title counts as come as the ask is asked).
    // An end the view holds already for an ask still waiting stays as it
    // is, and so does an end of no load of the view's. An ask that drops an
    // older one still undecided holds nothing: what waits came before it.
    void untoldHeldFor(int id)
    {
        if (m_inDelegate == 0 || m_loads[static_cast<std::size_t>(id)].replaced != m_current)
        {
            return;
        }
        bool anyHeld = false;
        for (std::size_t other = 0; other < m_loads.size(); ++other)
        {
            Load& load = m_loads[other];
            if (static_cast<int>(other) == id || !load.ended || load.owesNothing || load.told || load.ofNoLoad)
            {
                continue;
            }
            if (load.kind == Gone)
            {
                // Held for an ask that gave its place back: queued since; the
                // page gone with its process once its load ended, as it came.
                const bool queued = load.heldFor >= 0 && !m_loads[static_cast<std::size_t>(load.heldFor)].wentOn() &&
                                    !isViewsOrWaitedFor(load.heldFor);
                if (queued || (load.ofNoLoadsPage && load.heldFor < 0))
                {
                    if (load.ofNoLoadsPage)
                    {
                        played("a load asked while the failure of a page gone with its process waits to be told");
                    }
                    anyHeld = true;
                    load.heldFor = id;
                }
                continue;
            }
            // (Held for an ask that waits still, or dropped as it went on:
            // as it is.)
            const bool held = load.heldWith >= 0 ? isViewsOrWaitedFor(load.heldWith) ||
                                                        m_loads[static_cast<std::size_t>(load.heldWith)].wentOn()
                                                 : load.heldSince != kNever && load.heldSince <= load.endedAt;
            if (!held)
            {
                anyHeld = true;
                load.heldWith = id;
            }
        }
        if (anyHeld)
        {
            played("a load asked while what was judged of a load waits to be told");
        }
    }

    // ------------------------------------------------------------ the engine

    struct Entry
    {
        std::string document;
        std::string place;
        std::string address() const { return place.empty() ? document : document + "#" + place; }
    };
    struct Shown
    {
        bool exists = false;
        bool alive = false;
        int load = -1;
        Entry at;
        bool loading = false;
        // Its leave prompt asks before it is left.
        bool prompts = false;
        // The engine's loading stopped: it loads no more, its cancellation
        // still to come.
        bool stopped = false;
        // Where the engine rests (committed there, or told moved), and the
        // address the view was told last (those, or a finish's).
        std::string restedAt;
        std::string known;
        unsigned long process = 0;
    };

    std::string freshPage(const char* kind) { return kShop + kind + std::to_string(++m_names); }

    // The address the engine gives now: an ask still to start, else the
    // page shown.
    std::string engineUri() const
    {
        if (!m_apiUri.empty())
        {
            return m_apiUri;
        }
        return m_shown.exists ? m_shown.at.address() : std::string();
    }

    // The engine gives an ask's address instead of the page's.
    bool askWaits() const { return !m_apiUri.empty(); }

    // The page shown loads still (the engine's loading not stopped).
    bool shownLoads() const { return m_shown.alive && m_shown.loading && !m_shown.stopped; }

    bool atRest() const
    {
        return m_ask < 0 && m_decided < 0 && m_prov < 0 && !(m_shown.alive && m_shown.loading) && !m_endUntold &&
               !m_lateStartDue;
    }

    void startWithAPage()
    {
        ask(kShop + "home");
        decideAsk();
        start();
        going();
        commit();
        finishShown();
        answerTitles();
        rest();
    }

    // One step of the engine or the view (anything: the view asks and the
    // page acts too; else the engine only goes on); false when nothing
    // could be done.
    bool step(bool anything)
    {
        Options can;
        if (anything && !m_closed)
        {
            addAsks(can);
            can.push_back({3, [this] { stopView(); }});
            can.push_back({1, [this] { close(); }});
            if (!m_endUntold && !m_lateStartDue)
            {
                can.push_back({4, [this] { newerLoadEndsWithoutItsPage(); }});
            }
        }
        if (m_endUntold)
        {
            // Nothing of the engine comes before the end is told.
            can.push_back({40, [this] { tellEnd(); }});
        }
        else
        {
            if (anything)
            {
                addPageActions(can);
            }
            addEngineSteps(can, anything);
        }
        if (!m_titleAsks.empty())
        {
            can.push_back({20, [this] { answerTitle(); }});
        }
        if (!m_fitAsks.empty())
        {
            can.push_back({10, [this] { answerFit(); }});
        }
        if (!run(can))
        {
            return false;
        }
        tellWithin();
        return true;
    }

    void addAsks(Options& can)
    {
        can.push_back({8, [this] { ask(freshPage("p")); }});
        can.push_back({3, [this] { ask(freshPage("p") + "-blocked"); }});
        can.push_back({2, [this] { ask("ftp://shop/u" + std::to_string(++m_names)); }});
        can.push_back({2, [this] { ask("js:call" + std::to_string(++m_names)); }});
        can.push_back({1, [this] { askFailed(); }});
        if (m_shown.exists && m_shown.known == m_shown.at.address())
        {
            // The page shown again (a reload), where the view knows it is.
            can.push_back({3, [this] { ask(m_shown.known); }});
        }
        // A place of the page shown, where the view knows which page that is.
        if (m_shown.alive && documentOf(m_shown.known) == m_shown.at.document)
        {
            can.push_back({3, [this] { ask(m_shown.at.document + "#f" + std::to_string(++m_names)); }});
        }
        // (Not a place of the page shown where the view no longer knows the
        // page is: no view can tell a load of it from a move inside it.)
        const bool misjudged =
            documentOf(m_endedGoingRound) == m_shown.at.document && m_shown.known != m_shown.at.address();
        if (!m_endedGoingRound.empty() && !misjudged)
        {
            // The address of a load the engine went round on, asked again.
            can.push_back({2, [this] { ask(m_endedGoingRound); }});
        }
        // (Where the view knows which page is shown: it judges the step by it.)
        if (m_historyAt > 0 && !m_endUntold && m_ask < 0 && documentOf(m_shown.known) == m_shown.at.document)
        {
            can.push_back({8, [this] { stepBack(); }});
        }
    }

    bool asksInsideShownDocument() const
    {
        for (int id : {m_ask, m_decided})
        {
            if (id >= 0 && m_loads[static_cast<std::size_t>(id)].kind == Ask &&
                documentOf(m_loads[static_cast<std::size_t>(id)].url) == m_shown.at.document)
            {
                return true;
            }
        }
        return false;
    }

    // What the page and its frames do of their own, and what befalls them.
    void addPageActions(Options& can)
    {
        if (m_shown.alive)
        {
            can.push_back({10, [this] { pageNavigation(); }});
            // (Not while the view's ask of a place of the page waits: where
            // the page is decides what the ask does, and the view cannot
            // know it until the engine rests.)
            // (More likely while a start the engine had on its way before
            // its loading stopped is still to come.)
            if (!asksInsideShownDocument())
            {
                can.push_back({m_lateStartDue ? 8 : 3, [this] { pageFragment(); }});
                can.push_back({m_lateStartDue ? 8 : 4, [this] { pushEntry(); }});
            }
            if (m_prov >= 0 || shownLoads())
            {
                can.push_back({2, [this] { pageStop(); }});
            }
        }
        can.push_back({m_lateStartDue ? 8 : 4, [this] { frame(); }});
        if (m_ends < 3)
        {
            can.push_back({3, [this] { die(); }});
        }
        if (m_prov >= 0)
        {
            can.push_back({2, [this] { failOnItsWay(); }});
            if (m_going)
            {
                can.push_back({4, [this] { redirect(); }});
            }
        }
        if (m_ask >= 0 && m_loads[static_cast<std::size_t>(m_ask)].kind == Ask)
        {
            can.push_back({1, [this] { noFilter(); }});
        }
        if (m_decided >= 0 && m_loads[static_cast<std::size_t>(m_decided)].kind == Ask && m_shown.alive &&
            m_shown.prompts)
        {
            can.push_back({6, [this] { leave(); }});
        }
        // The page's link to the address the view asked last, which the
        // server sends elsewhere, used on and on once the page is done. (Not
        // where the engine went round, until a page is shown or the view
        // asks: the view cannot tell it from the engine's decisions going
        // on.)
        if (atRest() && m_shown.alive && verdictOf(m_roundAt) == Tracker::Allow &&
            documentOf(m_roundAt) != m_shown.at.document && m_roundAt != m_refusedUnasked)
        {
            can.push_back({2, [this] { useRedirectedLink(); }});
        }
    }

    // The engine going on with what it has (nested: while the delegate
    // waits on a script, never going round nor resting).
    void addEngineSteps(Options& can, bool anything, bool nested = false)
    {
        // (Nothing decided after the engine's loading stopped starts before
        // the start it still had on its way.)
        if (m_lateStartDue)
        {
            can.push_back({10, [this] { lateStart(); }});
        }
        if (m_ask >= 0 && m_decided < 0 && !m_lateStartDue)
        {
            can.push_back({15, [this] { decideAsk(); }});
        }
        if (m_decided >= 0 && !m_lateStartDue)
        {
            can.push_back({15, [this] { start(); }});
        }
        if (decidesViewsLoadAgain())
        {
            can.push_back({6, [this] { decideAgain(); }});
            if (!nested)
            {
                can.push_back({1, [this] { goRound(); }});
            }
        }
        if (!m_refusedUnasked.empty() && m_refusedAgainLeft > 0 && !m_closed)
        {
            can.push_back({3, [this] { decideRefusedAgain(); }});
        }
        if (m_prov >= 0 && !m_going)
        {
            can.push_back({15, [this] { going(); }});
        }
        if (m_prov >= 0 && m_going)
        {
            can.push_back({12, [this] { commit(); }});
        }
        if (shownLoads() && m_prov < 0)
        {
            can.push_back({10, [this] { finishShown(); }});
        }
        if (anything && atRest())
        {
            can.push_back({5, [this] { rest(); }});
        }
    }

    // ------------------------------------------------------------ what the view asks

    // The engine takes a load asked of it (or asked again): its count of
    // loads asked; what it decides of it now is afresh.
    unsigned long engineTakes()
    {
        m_rounds = 0;
        ++m_asked;
        if (m_processGone)
        {
            ++m_process;
            m_processGone = false;
        }
        return m_asked;
    }

    void ask(const std::string& url)
    {
        note("ask " + url);
        if (decidedAgain())
        {
            played("a new ask after the engine decided the view's load again");
        }
        Load load;
        load.url = url;
        load.replaced = replacedByAsk();
        const int id = add(load);
        untoldHeldFor(id);
        dropWaitingAsk();
        asked(id);
        askEngine(url, Event::LoadAsk);
    }

    // The view asks the engine (the engine drops what it was deciding); its
    // decisions of the address asked are counted afresh, and one it went
    // round on reaches the delegate again.
    void askEngine(const std::string& url, Event::AskKind kind)
    {
        m_roundAt = url;
        m_rounds = 0;
        m_refusedUnasked.clear();
        m_lateStarted = false;
        ++m_overtakes;
        ++m_fed;
        const bool mayAct = m_mayAct;
        m_mayAct = true;
        m_relay.ask(url, kind, [this] { return engineTakes(); });
        m_mayAct = mayAct;
    }

    // The view's ask is the engine's, and the address it gives until the
    // ask's page comes.
    void asked(int id)
    {
        // What the load it replaced told before is told (by now, or as the
        // ask the engine dropped for this one goes).
        for (int held = m_loads[static_cast<std::size_t>(id)].replaced; held >= 0;
             held = m_loads[static_cast<std::size_t>(held)].carries)
        {
            m_loads[static_cast<std::size_t>(held)].heldSince = m_loads[static_cast<std::size_t>(id)].askedAt;
        }
        m_current = id;
        m_ask = id;
        m_lastTaken = id;
        m_apiUri = m_loads[static_cast<std::size_t>(id)].url;
        if (m_endUntold)
        {
            ++m_death.asksSince;
        }
    }

    // What a new ask replaces: the view's load, or past an ask the engine
    // drops for it (never let go), the load that one replaced.
    int replacedByAsk() const
    {
        if (m_current >= 0)
        {
            const Load& current = m_loads[static_cast<std::size_t>(m_current)];
            if (current.kind == Ask && !current.letGo && current.startedAt < 0 && !current.ended &&
                !current.owesNothing)
            {
                return current.replaced;
            }
            // A step inside the page not yet shown done, as an ask still
            // undecided.
            if (current.kind == Step && std::find(m_steps_unrested.begin(), m_steps_unrested.end(), m_current) !=
                                            m_steps_unrested.end())
            {
                return current.replaced;
            }
        }
        return m_current;
    }

    // The engine drops an ask still waiting for its decision for a newer
    // one: one let go before (asked again after a process end) failed.
    void dropWaitingAsk()
    {
        if (m_ask < 0)
        {
            return;
        }
        if (m_loads[static_cast<std::size_t>(m_ask)].letGo)
        {
            end(m_ask, false, m_loads[static_cast<std::size_t>(m_ask)].url);
        }
        else
        {
            owesNothing(m_ask);
        }
        m_ask = -1;
    }

    // A step back: inside the document shown it is made at once, never
    // decided; to another document it is a load.
    void stepBack()
    {
        const Entry& entry = m_history[static_cast<std::size_t>(m_historyAt - 1)];
        const std::string url = entry.address();
        Load load;
        load.url = url;
        load.history = true;
        load.replaced = replacedByAsk();
        if (m_shown.alive && entry.document == m_shown.at.document)
        {
            note("back " + url + " (inside)");
            if (m_lateStartDue)
            {
                played("a step inside the page between the stop and the late start");
            }
            if (url == m_shown.at.address())
            {
                played("a step back to an entry the page pushed at its own address");
            }
            if (m_prov >= 0)
            {
                played("a step back inside the page while a load is on its way");
            }
            load.kind = Step;
            load.owesNothing = true;
            const int id = add(load);
            untoldHeldFor(id);
            // What the load it replaced told before is told (and what the
            // loads it took over held), as for an ask.
            for (int held = load.replaced; held >= 0; held = m_loads[static_cast<std::size_t>(held)].carries)
            {
                m_loads[static_cast<std::size_t>(held)].heldSince = m_loads[static_cast<std::size_t>(id)].askedAt;
            }
            m_current = id;
            m_lastTaken = id;
            m_steps_unrested.push_back(id);
            --m_historyAt;
            m_shown.at = entry;
            askEngine(url, Event::HistoryAsk);
            return;
        }
        note("back " + url);
        load.replaced = replacedByAsk();
        const int id = add(load);
        untoldHeldFor(id);
        dropWaitingAsk();
        asked(id);
        m_history_target = m_historyAt - 1;
        askEngine(url, Event::HistoryAsk);
    }

    void askFailed()
    {
        const std::string url = freshPage("x");
        note("askfail " + url);
        Load load;
        load.url = url;
        load.ofNoLoad = true;
        const int id = add(load);
        end(id, false, url);
        const bool mayAct = m_mayAct;
        m_mayAct = true;
        m_relay.askFailed(url);
        m_mayAct = mayAct;
    }

    // The view's load, or one the view's ask waiting for its start replaced.
    bool isViewsOrWaitedFor(int id) const
    {
        for (int load = m_current; load >= 0;)
        {
            if (load == id)
            {
                return true;
            }
            const Load& waiting = m_loads[static_cast<std::size_t>(load)];
            load = (waiting.kind == Ask || waiting.kind == Step) && waiting.startedAt < 0 ? waiting.replaced : -1;
        }
        return false;
    }

    // A load of the view's that never went on leaves the chain of loads
    // given their place back.
    void unlink(int id)
    {
        const int replaced = m_loads[static_cast<std::size_t>(id)].replaced;
        for (Load& load : m_loads)
        {
            if (load.replaced == id)
            {
                // What the load behind it held while it waited is told.
                load.replaced = replaced;
                for (int held = replaced; held >= 0; held = m_loads[static_cast<std::size_t>(held)].carries)
                {
                    m_loads[static_cast<std::size_t>(held)].heldSince = load.askedAt;
                }
            }
        }
        giveBack(id);
    }

    // The view's ask ends without the engine acting on it: the load it
    // replaced is the view's again.
    void giveBack(int id)
    {
        if (m_current == id)
        {
            m_current = m_loads[static_cast<std::size_t>(id)].replaced;
            // What it held (and what the loads it took over held) is told.
            for (int told = m_current; told >= 0; told = m_loads[static_cast<std::size_t>(told)].carries)
            {
                m_loads[static_cast<std::size_t>(told)].heldSince = kNever;
            }
        }
    }

    void stopView()
    {
        note("stop");
        // The engine stops (stop()).
        ++m_viewStops;
        m_relay.stop();
        --m_viewStops;
        if (m_prov >= 0)
        {
            const std::string at = m_provAt;
            m_prov = -1;
            feed(Event::failed(at, Event::FailureCancelled));
            tellFinished();
        }
        // (After the start the engine still has on its way, if so.)
        if (!m_lateStartDue)
        {
            cancelShownPage();
        }
    }

    // The engine's loading stopped (by the view, or by the view for a load
    // it went round on): nothing it let go goes on, nothing is given its
    // place back, and none of it is told.
    void stopEngine()
    {
        // What the loads the view's ask replaced told meanwhile is held with
        // them, and dropped with them.
        const bool unrestedStep = std::find(m_steps_unrested.begin(), m_steps_unrested.end(), m_current) !=
                                  m_steps_unrested.end();
        if (m_current >= 0 && ((m_loads[static_cast<std::size_t>(m_current)].kind == Ask &&
                                m_loads[static_cast<std::size_t>(m_current)].startedAt < 0) ||
                               unrestedStep))
        {
            excuseHeld(m_current);
        }
        if (m_current >= 0)
        {
            m_loads[static_cast<std::size_t>(m_current)].replaced = -1;
        }
        for (int id : {m_ask, m_decided, m_prov})
        {
            if (id >= 0)
            {
                owesNothing(id);
            }
        }
        // A decision the engine dropped waits for nothing any more.
        for (std::size_t id = 0; id < m_loads.size(); ++id)
        {
            if (m_loads[id].cancelled && !m_loads[id].ended)
            {
                owesNothing(static_cast<int>(id));
            }
        }
        if (m_current >= 0)
        {
            owesNothing(m_current);
        }
        m_ask = -1;
        m_decided = -1;
        m_apiUri.clear();
        // Nothing is on its way any more, steps are done.
        m_steps_unrested.clear();
        m_death.onItsWay = false;
        // The page shown loads no more (its cancellation comes, after the
        // start the engine still had on its way, if so); gone with a process
        // whose end is not told yet, the view stopped its load all the same.
        if (m_shown.alive && m_shown.loading)
        {
            owesNothing(m_shown.load);
            m_shown.stopped = true;
        }
        if (m_endUntold && m_death.shown.alive && m_death.shown.loading && m_death.shown.load >= 0)
        {
            owesNothing(m_death.shown.load);
        }
    }

    // The loading of the page shown ends (owed nothing: the view stopped it).
    void cancelShownPage()
    {
        if (m_shown.alive && m_shown.loading)
        {
            owesNothing(m_shown.load);
            m_shown.loading = false;
            note("cancel " + m_shown.at.address());
            feed(Event::failed(m_shown.at.address(), Event::FailureCancelled));
            tellFinished();
        }
    }

    // (What the page shown is owed stays: the page is shown still.)
    void excuseHeld(int ask)
    {
        for (int id = m_loads[static_cast<std::size_t>(ask)].replaced; id >= 0;)
        {
            Load& load = m_loads[static_cast<std::size_t>(id)];
            for (int carried = load.carries; carried >= 0;)
            {
                Load& before = m_loads[static_cast<std::size_t>(carried)];
                if (before.ended && before.endedAt >= before.heldSince && !isPageEnd(before))
                {
                    before.ended = false;
                    before.owesNothing = true;
                }
                carried = before.carries;
            }
            if (load.ended && load.endedAt >= load.heldSince && !isPageEnd(load))
            {
                load.ended = false;
                load.owesNothing = true;
            }
            load.heldSince = kNever;
            id = load.kind == Ask && load.startedAt < 0 && !load.ended ? load.replaced : -1;
        }
        for (Load& load : m_loads)
        {
            if (((load.kind == Gone && load.heldFor == ask) || (load.heldWith == ask && !load.told)) &&
                !isPageEnd(load))
            {
                load.ended = false;
                load.owesNothing = true;
            }
        }
    }

    // The end of a page shown: its load's end after its commit, or the
    // page gone with its process.
    // (The page gone after its load ended, as the load on its way then
    // went with it, is that load's: owed only should it never go on.)
    static bool isPageEnd(const Load& load)
    {
        return load.committedAt >= 0 || (load.kind == Gone && load.ofNoLoadsPage);
    }

    void close()
    {
        note("close");
        if (m_ask >= 0 || m_decided >= 0 || m_prov >= 0 || (m_shown.alive && m_shown.loading))
        {
            played("the view closed mid-load");
        }
        ++m_overtakes;
        m_closing = true;
        m_relay.close();
        m_closing = false;
        m_closed = true;
    }

    // ------------------------------------------------------------ decisions

    // The engine decides the view's load (its own decision, or the same
    // again): how many times since the count began.
    int countDecision(const std::string& url)
    {
        syncRoundAt();
        m_rounds += url == m_roundAt ? 1 : 0;
        return m_rounds;
    }

    // The decisions of the view's load are counted where it is: afresh once
    // an older load is given its place back.
    void syncRoundAt()
    {
        const Load* current = m_current >= 0 ? &m_loads[static_cast<std::size_t>(m_current)] : nullptr;
        if (current != nullptr && (current->kind == Ask || current->kind == Step) && current->url != m_roundAt)
        {
            m_roundAt = current->url;
            m_rounds = 0;
        }
    }

    // The ask's navigation ended before its page: the engine gives the
    // page's address again (unless a newer ask waits).
    void forgetAsksAddress(int id)
    {
        if (m_ask < 0 && id >= 0 && m_loads[static_cast<std::size_t>(id)].kind == Ask)
        {
            m_apiUri.clear();
        }
    }

    // The engine says a load that failed ended (after the failure, and what
    // the delegate did as it was told of it), with the address it gives now:
    // the page shown's (the view is told where the page is), or an ask's.
    void tellFinished(bool tail = false)
    {
        if (!askWaits() && m_shown.alive)
        {
            m_shown.known = m_shown.at.address();
        }
        feed(Event::finished(engineUri(), true), tail);
    }

    // The engine ends the navigation on its way for a newer one (before it
    // decides that one).
    void cancelOnItsWay(int forLoad, bool tail = false)
    {
        if (m_prov < 0)
        {
            return;
        }
        Load& load = m_loads[static_cast<std::size_t>(m_prov)];
        load.cancelled = true;
        load.cancelledFor = forLoad;
        load.cancelledAt = m_provAt;
        load.knownAt = m_provAt;
        m_cancelledUnrested.push_back(m_prov);
        const std::string at = m_provAt;
        forgetAsksAddress(m_prov);
        m_prov = -1;
        note("cancel " + at);
        feed(Event::failed(at, Event::FailureCancelled), tail);
        tellFinished(tail);
    }

    void decideAsk()
    {
        const int id = m_ask;
        const std::string url = m_loads[static_cast<std::size_t>(id)].url;
        cancelOnItsWay(id);
        note("nav " + url);
        if (untoldIsHeld())
        {
            played("the engine decides a load asked while what was judged of a load is held");
        }
        // Asked again after a process end where it was let go: it goes
        // without asking.
        const bool again = m_loads[static_cast<std::size_t>(id)].letGo;
        countDecision(url);
        Deciding deciding;
        deciding.expected = rulesOf(url) == Tracker::ScriptCall ? RefusedUnasked : again ? LetGoUnasked : Asked;
        deciding.viewsLoad = true;
        deciding.apply = [this, id, url](bool letGo, bool overtaken) { decidedAsk(id, url, letGo, overtaken); };
        decide(Event::navigation(url, Event::PlainNavigation, rulesOf(url)), deciding);
    }

    // What comes of the view's ask as the engine is answered (nothing, when
    // something overtook it: that decided it).
    void decidedAsk(int id, const std::string& url, bool letGo, bool overtaken)
    {
        if (overtaken)
        {
            return;
        }
        Load& load = m_loads[static_cast<std::size_t>(id)];
        const Tracker::Verdict verdict = letGo ? Tracker::Allow : verdictOf(url);
        const bool fragment = m_shown.alive && !load.history && documentOf(url) == m_shown.at.document &&
                              !placeOf(url).empty() && url != m_shown.at.address();
        m_ask = -1;
        if (verdict == Tracker::RefuseUnsafe)
        {
            end(id, false, url);
        }
        else if (verdict != Tracker::Allow)
        {
            owesNothing(id);
        }
        else if (fragment)
        {
            // Scrolled to as it is let go: nothing loads.
            load.kind = Step;
            load.owesNothing = true;
            load.letGo = true;
            m_steps_unrested.push_back(id);
            pushHistory({m_shown.at.document, placeOf(url)});
            m_shown.at = m_history[static_cast<std::size_t>(m_historyAt)];
        }
        else
        {
            load.letGo = true;
            m_decided = id;
        }
        if (verdict != Tracker::Allow || fragment)
        {
            m_apiUri.clear();
        }
        if (verdict != Tracker::Allow && untoldIsHeld())
        {
            played("an ask refused while what was judged of a load is held");
        }
        if (verdict != Tracker::Allow)
        {
            // Refused, it is not decided again: counted afresh.
            m_rounds = url == m_roundAt ? 0 : m_rounds;
            giveBack(id);
            givesAsksAddressAgain();
        }
    }

    // An ask gave its place back to the view's load before it: when that is
    // an ask still on its way to its page, the engine gives its address
    // again.
    void givesAsksAddressAgain()
    {
        if (m_ask >= 0 || m_current < 0)
        {
            return;
        }
        const Load& load = m_loads[static_cast<std::size_t>(m_current)];
        if (load.kind == Ask && (m_decided == m_current || m_prov == m_current))
        {
            m_apiUri = load.url;
        }
    }

    // The page navigates of its own: a link, its script (also to the
    // address it went to just before), one meant for a new window, a link
    // the user taps to the address of the view's load on its way.
    void pageNavigation()
    {
        std::string url = freshPage("l");
        bool gesture = false;
        const int kind = pick(10);
        const bool again = m_lastPageNav >= 0 && (m_prov == m_lastPageNav || m_decided == m_lastPageNav);
        if (again && chance(50))
        {
            url = m_loads[static_cast<std::size_t>(m_lastPageNav)].url;
            played("the page's own navigation twice to one address");
        }
        else if (decidesViewsLoadAgain() && chance(20))
        {
            url = m_loads[static_cast<std::size_t>(m_decided)].url;
            gesture = true;
            played("a link tapped to the address of the view's load on its way");
        }
        else if (kind == 0)
        {
            url += "-blocked";
        }
        else if (kind == 1)
        {
            url = "data:l" + std::to_string(++m_names);
        }
        else if (kind == 2)
        {
            url = "js:l" + std::to_string(++m_names);
        }
        navigateOwn(url, gesture);
    }

    // The page's own navigation to url.
    int navigateOwn(std::string url, bool gesture)
    {
        if (m_ask >= 0)
        {
            played("the page's own navigation while the view's ask waits for its decision");
        }
        if (m_decided >= 0 && m_loads[static_cast<std::size_t>(m_decided)].kind == Ask)
        {
            played("the page's own navigation while the view's load is decided");
        }
        if (m_prov >= 0 && m_loads[static_cast<std::size_t>(m_prov)].kind == Ask)
        {
            played("the page's own navigation while the view's load is on its way");
        }
        if (decidedAgain())
        {
            played("the page's own navigation after the engine decided the view's load again");
        }
        Load load;
        load.url = url;
        load.kind = PageNav;
        const int id = add(load);
        m_lastPageNav = id;
        cancelOnItsWay(id);
        note("link " + url);
        const bool newWindow = chance(20);
        Event event = Event::navigation(url, newWindow ? Event::NewWindowNavigation : Event::PlainNavigation,
                                        rulesOf(url));
        // One meant for a new window comes of a tap.
        event.userGesture = gesture || newWindow;
        Deciding deciding;
        deciding.expected = rulesOf(url) == Tracker::ScriptCall ? RefusedUnasked : Asked;
        deciding.apply = [this, id, url](bool letGo, bool overtaken) {
            if (overtaken)
            {
                // The engine dropped it as it was overtaken: what it decided
                // since (while the delegate was asked) was decided after.
                owesNothing(id);
                return;
            }
            ownNavigationGoes(id, url, letGo);
        };
        decide(event, deciding);
        return id;
    }

    // What comes of the page's own navigation as the engine is answered.
    void ownNavigationGoes(int id, const std::string& url, bool letGo)
    {
        if (letGo && m_decided < 0)
        {
            // The view's load whose decision the engine dropped waits for a
            // start still, as far as the view knows: this one's.
            for (auto it = m_cancelledUnrested.rbegin(); it != m_cancelledUnrested.rend(); ++it)
            {
                Load& dropped = m_loads[static_cast<std::size_t>(*it)];
                if (dropped.kind == Ask && dropped.letGo && dropped.startedAt < 0 && !dropped.ended &&
                    !dropped.owesNothing && isViewsOrWaitedFor(*it))
                {
                    dropped.cancelled = false;
                    m_decided = *it;
                    m_cancelledUnrested.erase(std::next(it).base());
                    break;
                }
            }
        }
        const bool askDecided = m_decided >= 0 && m_loads[static_cast<std::size_t>(m_decided)].kind == Ask;
        if (letGo && askDecided)
        {
            // The engine drops the decision of the view's load for it, and
            // starts it next: the view cannot tell it from its own load,
            // which goes there (where it went, it is its own still).
            Load& decided = m_loads[static_cast<std::size_t>(m_decided)];
            if (url != decided.url)
            {
                decided.goesTo = url;
            }
            decided.takenOver = true;
            owesNothing(id);
        }
        else if (letGo)
        {
            // It replaces a navigation of the page's decided and not
            // started (whose decision the engine drops).
            if (m_decided >= 0)
            {
                owesNothing(m_decided);
            }
            m_decided = id;
            m_framesLetGo.clear();
        }
        else
        {
            owesNothing(id);
            if (askDecided)
            {
                // The engine dropped the decision of the view's load for
                // this one: nothing starts; it ends as the engine rests.
                Load& decided = m_loads[static_cast<std::size_t>(m_decided)];
                decided.cancelled = true;
                decided.cancelledFor = id;
                decided.cancelledAt = decided.url;
                m_cancelledUnrested.push_back(m_decided);
                m_decided = -1;
                forgetAsksAddress(m_cancelledUnrested.back());
            }
        }
    }

    // The page's link to the address the view asked last, which the server
    // sends on to a page of its own, used again and again once the page is
    // done (a "home" link, say): each asked about, each told.
    void useRedirectedLink()
    {
        const std::string from = m_roundAt;
        const std::string to = freshPage("landing");
        ++m_quiet;
        int used = 0;
        for (; used < 30 && m_broken.empty() && !m_closed && atRest() && m_shown.alive; ++used)
        {
            rest();
            if (!atRest() || m_closed || !m_broken.empty())
            {
                break;
            }
            const int id = navigateOwn(from, false);
            if (m_decided != id || m_lateStartDue)
            {
                break;
            }
            start();
            if (m_prov == id && !m_going)
            {
                going();
            }
            if (m_prov == id)
            {
                redirectTo(to);
            }
            if (m_prov == id && m_going)
            {
                commit();
            }
            if (shownLoads() && m_prov < 0 && m_shown.load == id)
            {
                finishShown();
            }
            answerTitles();
        }
        --m_quiet;
        if (used == 30)
        {
            played("a link redirected from the view's own address used thirty times");
        }
    }

    // The page goes to a place inside itself: nothing loads.
    void pageFragment()
    {
        const std::string place = "g" + std::to_string(++m_names);
        const std::string document = m_shown.at.document;
        const std::string url = document + "#" + place;
        note("nav " + url + " (the page's)");
        if (m_lateStartDue)
        {
            played("a step inside the page between the stop and the late start");
        }
        Deciding deciding;
        deciding.fragment = true;
        deciding.apply = [this, document, place](bool letGo, bool) {
            if (letGo)
            {
                pushHistory({document, place});
                m_shown.at = m_history[static_cast<std::size_t>(m_historyAt)];
            }
        };
        decide(Event::navigation(url, Event::PlainNavigation, Tracker::Allow), deciding);
    }

    // The page's script adds a history entry: at its own address, or at
    // another place of its document. Nothing is asked, nothing loads.
    void pushEntry()
    {
        Entry entry = m_shown.at;
        if (chance(50))
        {
            entry.place = "s" + std::to_string(++m_names);
        }
        note("push " + entry.address());
        if (m_lateStartDue)
        {
            played("a step inside the page between the stop and the late start");
        }
        pushHistory(entry);
        m_shown.at = entry;
    }

    void pushHistory(const Entry& entry)
    {
        m_history.resize(static_cast<std::size_t>(m_historyAt + 1));
        m_history.push_back(entry);
        m_historyAt = static_cast<int>(m_history.size()) - 1;
    }

    void frame()
    {
        const int kind = pick(3);
        const std::string url = kind == 0 ? freshPage("f") : kind == 1 ? freshPage("f") + "-blocked"
                                                                        : "data:f" + std::to_string(++m_names);
        note("frame " + url);
        if (m_lateStartDue)
        {
            played("a frame's navigation between the stop and the late start");
        }
        const bool redirect = chance(30);
        Deciding deciding;
        deciding.apply = [this, url, redirect](bool letGo, bool) {
            if (letGo && !redirect)
            {
                m_framesLetGo.push_back(url);
            }
        };
        decide(Event::navigation(url, redirect ? Event::RedirectNavigation : Event::PlainNavigation, rulesOf(url)),
               deciding);
    }

    // The page answers its leave prompt no: the view's load decided never
    // starts.
    void leave()
    {
        note("leave");
        played("a load the leave prompt kept back");
        if (untoldIsHeld())
        {
            played("the leave prompt keeps a load back while what was judged of a load is held");
        }
        if (m_loads[static_cast<std::size_t>(m_decided)].takenOver)
        {
            played("a load the leave prompt kept back after the page let go a navigation in its place");
        }
        owesNothing(m_decided);
        m_loads[static_cast<std::size_t>(m_decided)].kept = true;
        unlink(m_decided);
        m_decided = -1;
        if (m_ask < 0)
        {
            m_apiUri.clear();
        }
        feed(Event::leaveRefused(), true);
    }

    // The engine decides the view's load it let go again, at its address,
    // as it decided it (a busy engine was once seen doing so a hundred
    // thousand times, starting nothing).
    bool decidesViewsLoadAgain() const
    {
        if (m_closed || m_decided < 0 || m_ask >= 0 || m_decided != m_current)
        {
            return false;
        }
        const Load& load = m_loads[static_cast<std::size_t>(m_decided)];
        return load.kind == Ask && load.goesTo.empty();
    }

    void decideAgain()
    {
        const int id = m_decided;
        Load& load = m_loads[static_cast<std::size_t>(id)];
        const std::string url = load.url;
        note("nav " + url + " (again)");
        ++load.agains;
        Deciding deciding;
        deciding.viewsLoad = true;
        deciding.apply = [](bool, bool) {};
        if (countDecision(url) <= kDecisionsBound)
        {
            const Deciding done = decide(Event::navigation(url, Event::PlainNavigation, Tracker::Allow), deciding);
            if (!done.letGo && !done.overtaken && !m_closed)
            {
                broke("the view's load decided again within the bound was not let go: " + url);
            }
            return;
        }
        // Going round: the load fails there, and the engine is stopped
        // before the delegate hears it.
        played("the engine deciding the view's load again past the bound");
        end(id, false, url);
        m_stopDue = true;
        m_stopAt = url;
        const int stops = m_boundStops;
        deciding.expected = RefusedUnasked;
        m_tellingBoundFailure = true;
        const Deciding done = decide(Event::navigation(url, Event::PlainNavigation, Tracker::Allow), deciding);
        m_tellingBoundFailure = false;
        if (m_boundStops == stops && !m_closed)
        {
            m_stopDue = false;
            broke("the engine going round the view's load was not stopped: " + url);
        }
        if (done.asked)
        {
            broke("the view's load decided past the bound was asked about: " + url);
        }
    }

    // The view's load decided, and decided again by the engine since.
    bool decidedAgain() const { return m_decided >= 0 && m_loads[static_cast<std::size_t>(m_decided)].agains > 0; }

    // The engine decides the view's load over and over, now and then a
    // frame's navigation between, until the view stops it; then a few
    // times more.
    void goRound()
    {
        ++m_quiet;
        while (m_broken.empty() && decidesViewsLoadAgain())
        {
            const int what = pick(100);
            if (what < 15)
            {
                frame();
                continue;
            }
            if (what < 20)
            {
                // A link the user taps to the load's address meanwhile: a
                // navigation of the page's anew, no decision made again.
                played("a link tapped to the address of the view's load on its way");
                navigateOwn(m_loads[static_cast<std::size_t>(m_decided)].url, true);
                continue;
            }
            decideAgain();
        }
        while (m_broken.empty() && !m_refusedUnasked.empty() && m_refusedAgainLeft > 0 && chance(50))
        {
            decideRefusedAgain();
        }
        --m_quiet;
    }

    // The engine's loading stopped: nothing it let go goes on (the load it
    // went round on never starts), and the page shown stops loading (its
    // load was replaced by the view's: owed nothing). A start the engine had
    // on its way for one of those decisions may still come, before anything
    // decided since starts.
    void engineStops(const std::string& url)
    {
        stopEngine();
        m_refusedUnasked = url;
        m_refusedAgainLeft = 1 + pick(6);
        m_endedGoingRound = url;
        m_lateStartAt = url;
        m_lateStartDue = chance(30);
        if (!m_lateStartDue)
        {
            cancelShownPage();
        }
    }

    // The start the engine had on its way: with the newest ask's address,
    // or the load's own; where it goes (or not), and its end by the stop,
    // then the end of the page shown's loading.
    void lateStart()
    {
        played("the engine starting the view's load it was stopped for");
        m_lateStartDue = false;
        m_lateStarted = true;
        const std::string& url = m_lateStartAt;
        const std::string told = askWaits() ? engineUri() : url;
        note("start " + told + " (" + url + ", stopped)");
        feed(Event::started(told, m_asked));
        if (chance(50))
        {
            note("going " + url);
            feed(Event::going(url));
        }
        note("cancel " + url);
        feed(Event::failed(url, Event::FailureCancelled));
        tellFinished();
        cancelShownPage();
    }

    // The engine decides the load the view stopped it for again: refused
    // without asking the delegate, nothing told.
    void decideRefusedAgain()
    {
        played("the engine deciding the view's load again after it was stopped for that");
        if (m_lateStarted)
        {
            played("the engine deciding the view's load again after its late start");
        }
        const std::string url = m_refusedUnasked;
        --m_refusedAgainLeft;
        note("nav " + url + " (again, stopped)");
        Deciding deciding;
        deciding.expected = RefusedUnasked;
        deciding.apply = [](bool, bool) {};
        decide(Event::navigation(url, Event::PlainNavigation, Tracker::Allow), deciding);
    }

    void noFilter()
    {
        const int id = m_ask;
        const std::string url = m_loads[static_cast<std::size_t>(id)].url;
        note("nofilter " + url);
        m_ask = -1;
        m_apiUri.clear();
        end(id, false, url);
        giveBack(id);
        givesAsksAddressAgain();
        feed(Event::failed(url, Event::FailureNoFilter), true);
    }

    // What the page shown is owed and not told yet: its finish, its title
    // (asked, or answered), its fitting answer (asked).
    std::vector<const char*> shownPageWaitsFor() const
    {
        std::vector<const char*> waits;
        if (m_shown.load < 0)
        {
            return waits;
        }
        const Load& page = m_loads[static_cast<std::size_t>(m_shown.load)];
        if (page.ended && page.finished && !page.told && !page.owesNothing)
        {
            waits.push_back("finish");
        }
        const auto ofShown = [this](const PageAsk& ask) { return ask.of == m_shown.load; };
        const bool titleAnswered = std::any_of(m_titleAnswers.begin(), m_titleAnswers.end(), [this](const TitleAnswer& a) {
            return a.of == m_shown.load && !a.told && !a.lost;
        });
        if (std::any_of(m_titleAsks.begin(), m_titleAsks.end(), ofShown) || titleAnswered)
        {
            waits.push_back("title");
        }
        if (std::any_of(m_fitAsks.begin(), m_fitAsks.end(), ofShown))
        {
            waits.push_back("fitting answer");
        }
        return waits;
    }

    // A load of the view's let go (an ask, or the page's own navigation)
    // ends without showing its page: what the page shown is owed waits.
    void endsWithoutItsPage(int id, const char* how)
    {
        const Load& load = m_loads[static_cast<std::size_t>(id)];
        if (load.kind == Step || load.kind == Gone || (load.kind == Ask && !load.letGo))
        {
            return;
        }
        for (const char* waits : shownPageWaitsFor())
        {
            played(("a newer load let go " + std::string(how) + " while the page shown's " + waits + " waits").c_str());
        }
    }

    // A screen's load whose page never comes (offline, stopped by the
    // page, dropped by the engine) while what the page shown is owed may
    // wait: the view asks a load, or the page's link is used; the engine
    // lets it go, and it fails on its way, the page's script stops it, or
    // the engine drops it for a link refused and it never starts.
    void newerLoadEndsWithoutItsPage()
    {
        const auto goesOn = [this] { return !m_closed && m_broken.empty() && !m_lateStartDue && !m_endUntold; };
        // (Mostly a page shown anew, still loading: its finish comes as the
        // newer load is on its way.)
        if (!shownLoads() && chance(70))
        {
            ask(freshPage("p"));
            for (int i = 0; i < 4 && goesOn() && !shownLoads(); ++i)
            {
                if (m_ask >= 0 && m_decided < 0)
                {
                    decideAsk();
                }
                else if (m_decided >= 0)
                {
                    start();
                }
                else if (m_prov >= 0)
                {
                    m_going ? commit() : going();
                }
            }
        }
        if (!goesOn() || m_ask >= 0 || m_decided >= 0 || m_prov >= 0)
        {
            return;
        }
        if (!m_shown.alive || chance(60))
        {
            ask(freshPage("p"));
            if (goesOn() && m_ask >= 0 && m_decided < 0)
            {
                decideAsk();
            }
        }
        else
        {
            navigateOwn(freshPage("l"), chance(50));
        }
        if (!goesOn() || m_decided < 0)
        {
            return;
        }
        // What the page shown is owed comes now and then as it waits.
        if (shownLoads() && m_prov < 0 && chance(70))
        {
            finishShown();
        }
        if (goesOn() && !m_titleAsks.empty() && chance(30))
        {
            answerTitle();
        }
        if (goesOn() && !m_fitAsks.empty() && chance(30))
        {
            answerFit();
        }
        const int how = pick(3);
        if (!goesOn() || m_decided < 0)
        {
            return;
        }
        if (how == 2 && m_shown.alive && m_loads[static_cast<std::size_t>(m_decided)].kind == Ask)
        {
            navigateOwn(freshPage("l") + "-blocked", false);
            return;
        }
        start();
        if (goesOn() && m_prov >= 0 && !m_going && chance(50))
        {
            going();
        }
        if (!goesOn() || m_prov < 0)
        {
            return;
        }
        how == 0 ? failOnItsWay() : pageStop();
    }

    // ------------------------------------------------------------ loads under way

    void start()
    {
        const int id = m_decided;
        Load& load = m_loads[static_cast<std::size_t>(id)];
        if (load.agains > 0 && load.kind == Ask)
        {
            played("the engine deciding the view's load again, then starting it");
        }
        m_decided = -1;
        // The engine ends the loading of the page shown as it starts the
        // next one.
        if (m_shown.alive && m_shown.loading)
        {
            Load& shown = m_loads[static_cast<std::size_t>(m_shown.load)];
            shown.cancelled = true;
            shown.cancelledFor = id;
            shown.cancelledAt = m_shown.at.address();
            m_cancelledUnrested.push_back(m_shown.load);
            m_shown.loading = false;
            note("cancel " + m_shown.at.address());
            feed(Event::failed(m_shown.at.address(), Event::FailureCancelled));
            tellFinished();
        }
        // A step inside the page shown was done by now.
        for (int step : m_steps_unrested)
        {
            giveBack(step);
        }
        m_steps_unrested.clear();
        load.startedAt = ++m_clock;
        m_prov = id;
        m_provAt = load.goesTo.empty() ? load.url : load.goesTo;
        // Until the engine names where it goes, a navigation of the page's
        // is known by the newest let go (a frame's, maybe).
        m_provKnown = load.kind == PageNav && !m_framesLetGo.empty() ? m_framesLetGo.back() : load.url;
        load.knownAt = m_provKnown;
        m_framesLetGo.clear();
        m_going = false;
        if (load.kind == PageNav)
        {
            // The page's own: the view's load from now on, or behind the
            // view's ask that waits.
            if (m_ask >= 0)
            {
                load.carries = m_loads[static_cast<std::size_t>(m_ask)].replaced;
                m_loads[static_cast<std::size_t>(m_ask)].replaced = id;
                load.heldSince = load.startedAt;
                load.behind = m_ask;
            }
            else
            {
                m_current = id;
            }
        }
        const std::string url = engineUri();
        note("start " + url + " (" + load.url + ")");
        feed(Event::started(url, m_asked), true);
        m_fedAtStart = m_fed;
    }

    // The engine asks for the page of the navigation started: where it goes.
    void going()
    {
        if (m_fed > m_fedAtStart)
        {
            played("an event between a start and the engine naming where it goes");
        }
        m_going = true;
        m_provKnown = m_provAt;
        m_loads[static_cast<std::size_t>(m_prov)].knownAt = m_provAt;
        note("going " + m_provAt);
        feed(Event::going(m_provAt), true);
    }

    void redirect()
    {
        const int kind = pick(4);
        redirectTo(kind == 0 ? freshPage("r") + "-blocked"
                             : kind == 1 ? "ftp://shop/r" + std::to_string(++m_names) : freshPage("r"));
    }

    // The server sends the load on its way to url.
    void redirectTo(const std::string& url)
    {
        note("redirect " + url);
        played("a redirect of the load on its way");
        const int id = m_prov;
        Deciding deciding;
        deciding.apply = [this, id, url](bool letGo, bool overtaken) {
            if (overtaken)
            {
                return;
            }
            if (letGo)
            {
                // Told where its page is asked for now, whatever ask waits.
                m_provAt = url;
                m_provKnown = url;
                m_loads[static_cast<std::size_t>(id)].knownAt = url;
                return;
            }
            // Not followed: the engine cancels the load there.
            forgetAsksAddress(id);
            m_prov = -1;
            if (verdictOf(url) == Tracker::RefuseUnsafe)
            {
                end(id, false, url);
            }
            else
            {
                owesNothing(id);
            }
        };
        const Deciding done = decide(Event::navigation(url, Event::RedirectNavigation, rulesOf(url)), deciding);
        if (done.overtaken)
        {
            return;
        }
        if (done.letGo)
        {
            feed(Event::redirected(url), true);
            return;
        }
        feed(Event::failed(url, Event::FailureCancelled), true);
        tellFinished(true);
    }

    void commit()
    {
        // A step inside the page left is moot now.
        for (int step : m_steps_unrested)
        {
            giveBack(step);
        }
        m_steps_unrested.clear();
        const int id = m_prov;
        m_prov = -1;
        // Another page shown: what the pages before it were owed and not
        // told by now (their finish, failure, title) goes with them.
        for (Load& before : m_loads)
        {
            if (isPageEnd(before) && before.ended && !before.told)
            {
                before.lost = true;
            }
        }
        for (TitleAnswer& answer : m_titleAnswers)
        {
            answer.lost = answer.lost || !answer.told;
        }
        m_loads[static_cast<std::size_t>(id)].committedAt = ++m_clock;
        const Load& load = m_loads[static_cast<std::size_t>(id)];
        if (load.history && m_history_target >= 0 && m_history_target < static_cast<int>(m_history.size()))
        {
            m_historyAt = m_history_target;
            m_history[static_cast<std::size_t>(m_historyAt)] = {documentOf(m_provAt), placeOf(m_provAt)};
        }
        else
        {
            pushHistory({documentOf(m_provAt), placeOf(m_provAt)});
        }
        m_history_target = -1;
        m_shown = Shown();
        m_shown.exists = true;
        m_shown.alive = true;
        m_shown.load = id;
        m_shown.at = {documentOf(m_provAt), placeOf(m_provAt)};
        m_shown.loading = true;
        m_shown.prompts = chance(30);
        const std::string url = askWaits() ? engineUri() : m_provAt;
        // The page rests, as far as the page layer knows, at the address the
        // engine gave (once it rests elsewhere, it says so); given an ask's,
        // the view knows the page where it knew its load.
        m_shown.restedAt = url;
        m_shown.known = askWaits() ? m_provKnown : m_provAt;
        m_shown.process = m_process;
        // A page shown, wherever: the engine's decisions begin again, and
        // it no longer decides what it went round on.
        m_rounds = 0;
        m_refusedUnasked.clear();
        if (askWaits() && url != m_provAt)
        {
            played("a commit with the waiting ask's address");
        }
        if (m_ask < 0)
        {
            m_apiUri.clear();
        }
        note("commit " + url + " (" + m_provAt + ")");
        feed(Event::committed(url, m_process), true);
    }

    void finishShown()
    {
        // A step inside the page asked while it loaded is done as it
        // finishes.
        if (m_current >= 0 && m_loads[static_cast<std::size_t>(m_current)].kind == Step &&
            m_loads[static_cast<std::size_t>(m_current)].replaced == m_shown.load)
        {
            for (int step : m_steps_unrested)
            {
                giveBack(step);
            }
            m_steps_unrested.clear();
        }
        m_shown.loading = false;
        // Where it is, unless the engine gives the address of an ask.
        if (!askWaits() || engineUri() == m_shown.at.address())
        {
            m_shown.known = m_shown.at.address();
        }
        end(m_shown.load, true, m_shown.known);
        // The engine tells that it stopped loading before or after the
        // finish (the finish still to tell: the delegate does nothing).
        if (chance(50))
        {
            tellWithin(false);
        }
        const std::string url = engineUri();
        if (url != m_shown.at.address())
        {
            played("a finish with the waiting ask's address");
        }
        note("finish " + url + " (" + m_shown.at.address() + ")");
        feed(Event::finished(url), true);
    }

    // The navigation on its way fails (no connection, a reset).
    void failOnItsWay()
    {
        const int id = m_prov;
        const std::string at = m_provAt;
        endsWithoutItsPage(id, "fails");
        forgetAsksAddress(m_prov);
        m_prov = -1;
        end(id, false, at);
        note("fail " + at);
        feed(Event::failed(at, Event::FailureOther), true);
        tellFinished(true);
    }

    // The page's script stops what loads (window.stop()).
    void pageStop()
    {
        played("a load the page's script stopped");
        if (m_prov >= 0)
        {
            endsWithoutItsPage(m_prov, "is cancelled");
            cancelOnItsWay(-1, true);
            return;
        }
        Load& shown = m_loads[static_cast<std::size_t>(m_shown.load)];
        shown.cancelled = true;
        shown.cancelledFor = -1;
        shown.cancelledAt = m_shown.at.address();
        m_cancelledUnrested.push_back(m_shown.load);
        m_shown.loading = false;
        note("page stop " + m_shown.at.address());
        feed(Event::failed(m_shown.at.address(), Event::FailureCancelled), true);
        tellFinished(true);
    }

    // The engine at rest at another place of the page shown tells it at
    // once (the page's address changed, or it stopped loading); tail: the
    // step that tells it has nothing more to do.
    void tellWithin(bool tail = true)
    {
        if (atRest() && m_shown.alive && m_shown.at.address() != m_shown.restedAt && m_broken.empty())
        {
            restsWithinShownPage();
            // The view's step is done there.
            const bool stepDone = m_current >= 0 &&
                                  std::find(m_steps_unrested.begin(), m_steps_unrested.end(), m_current) !=
                                      m_steps_unrested.end() &&
                                  m_loads[static_cast<std::size_t>(m_current)].url == m_shown.restedAt;
            if (stepDone)
            {
                for (int id : m_steps_unrested)
                {
                    giveBack(id);
                }
                m_steps_unrested.clear();
            }
            feed(Event::withinPage(m_shown.restedAt), tail);
        }
    }

    // The engine rests at the place of the page shown it moved to: the view
    // is told (withinPage, fed by the caller) and knows the page there from
    // then on.
    void restsWithinShownPage()
    {
        m_shown.restedAt = m_shown.at.address();
        m_shown.known = m_shown.restedAt;
        note("within " + m_shown.restedAt);
    }

    // Nothing loads and nothing waits: where the engine rests (moved inside
    // the page shown, if so), then that it rests. A step inside the page is
    // done by now, and a load cancelled for a navigation that never went on
    // ends here.
    void rest()
    {
        if (m_shown.alive && m_shown.at.address() != m_shown.restedAt)
        {
            restsWithinShownPage();
            feed(Event::withinPage(m_shown.restedAt));
        }
        for (int id : m_steps_unrested)
        {
            giveBack(id);
        }
        m_steps_unrested.clear();
        for (int id : m_cancelledUnrested)
        {
            // A page shown is replaced by another page shown, a load on its
            // way by the start of the one it was cancelled for.
            Load& load = m_loads[static_cast<std::size_t>(id)];
            const bool shown = m_shown.exists && m_shown.load == id;
            const bool startedFor = load.cancelledFor >= 0 &&
                                    m_loads[static_cast<std::size_t>(load.cancelledFor)].startedAt >= 0;
            const bool replaced = load.committedAt >= 0 ? !shown : startedFor;
            if (!replaced && !load.ended && !load.owesNothing)
            {
                played("a cancelled load ended as the engine rests");
                if (load.startedAt < 0)
                {
                    endsWithoutItsPage(id, "never starts");
                }
                if (shown && load.cancelledFor >= 0)
                {
                    played("a newer load let go ends without its page while the page shown's load waits for the "
                           "engine's rest");
                }
                end(id, shown, shown ? m_shown.known : load.cancelledAt);
            }
        }
        m_cancelledUnrested.clear();
        note("rest");
        const unsigned long overtakes = m_overtakes;
        feed(Event::rested(), true);
        // (Unless the delegate asked, stopped or let the view go as it was
        // told what the rest ended.)
        if (m_overtakes == overtakes && atRest() && m_inDelegate == 0)
        {
            checkShownPageTold("at a rest");
        }
    }

    // A title or fitting script asked: the view's count of the load, the
    // page shown then.
    struct PageAsk
    {
        unsigned long load;
        int of;
    };

    // The end of the page's process comes before an answer of its (and the
    // delegate told of it may have the engine answer meanwhile); then the
    // oldest ask still waiting, if any, is the one answered.
    bool takeAskToAnswer(std::vector<PageAsk>& asks, PageAsk& ask)
    {
        if (m_endUntold)
        {
            tellEnd();
        }
        if (asks.empty())
        {
            return false;
        }
        ask = asks.front();
        asks.erase(asks.begin());
        return true;
    }

    void answerTitle()
    {
        PageAsk ask{};
        if (!takeAskToAnswer(m_titleAsks, ask))
        {
            return;
        }
        // The page's title now (another page's, once one is shown since);
        // nothing from a process gone.
        const std::string title = m_shown.alive ? "T:" + m_shown.at.document : std::string();
        note("title " + title);
        if (ask.of == m_shown.load && newerLoadOnItsWay())
        {
            played("a title of the page shown answered while a newer load is on its way");
        }
        // Owed once answered in its page (until another page is shown).
        TitleAnswer answer;
        answer.title = title;
        answer.of = ask.of;
        answer.serial = ask.load;
        answer.lost = ask.of != m_shown.load || title.empty();
        m_titleAnswers.push_back(answer);
        feed(Event::titleAnswered(ask.load, title), true);
    }

    // The answer of the script fitting a page: applied only while that page
    // is the one shown (another page shown since: not).
    void answerFit()
    {
        PageAsk ask{};
        if (!takeAskToAnswer(m_fitAsks, ask))
        {
            return;
        }
        const bool shown = ask.of == m_shown.load;
        note(std::string("fit") + (shown ? "" : " (another page shown)"));
        if (shown && newerLoadOnItsWay())
        {
            played("a fitting answer of the page shown while a newer load is on its way");
        }
        const bool current = feed(Event::scriptAnswered(ask.load), true).current;
        if (!m_closed && current != shown)
        {
            broke(shown ? "a fitting answer of the page shown not applied"
                        : "a fitting answer applied to another page");
        }
    }

    void answerTitles()
    {
        while ((!m_titleAsks.empty() || !m_fitAsks.empty()) && m_broken.empty())
        {
            if (!m_titleAsks.empty())
            {
                answerTitle();
            }
            else
            {
                answerFit();
            }
        }
    }

    // A load of the view's newer than the page shown is on its way, as far
    // as the view can know: an ask waiting for its decision or start, a
    // navigation on its way, a step, a load let go whose decision the
    // engine dropped (known only as it rests).
    bool newerLoadOnItsWay() const
    {
        const bool dropped = std::any_of(m_cancelledUnrested.begin(), m_cancelledUnrested.end(), [this](int id) {
            const Load& load = m_loads[static_cast<std::size_t>(id)];
            return load.kind == Ask && load.letGo && load.startedAt < 0 && !load.ended && !load.owesNothing;
        });
        return m_ask >= 0 || m_decided >= 0 || m_prov >= 0 || !m_steps_unrested.empty() || dropped;
    }

    // ------------------------------------------------------------ process ends

    // The page's process dies; the end is told now or after a newer ask
    // (now, inside the delegate's wait: the engine drops what it decides).
    void die(bool tellNow = false)
    {
        ++m_ends;
        note("die");
        if (untoldIsHeld())
        {
            played("the page's process ends while what was judged of a load is held");
        }
        if (decidedAgain())
        {
            played("a process end after the engine decided the view's load again");
        }
        // The start the engine had on its way goes with the process.
        m_lateStartDue = false;
        m_death.process = m_process;
        m_death.asked = m_asked;
        m_death.time = ++m_clock;
        m_death.current = m_current;
        // On its way: an ask not yet shown done, a load not yet committed.
        m_death.onItsWay = false;
        if (m_current >= 0)
        {
            const Load& load = m_loads[static_cast<std::size_t>(m_current)];
            const bool unrested =
                std::find(m_steps_unrested.begin(), m_steps_unrested.end(), m_current) != m_steps_unrested.end();
            // A decision the engine dropped is known only as it rests.
            const bool dropped = load.kind == Ask && load.cancelled && load.startedAt < 0 && !load.ended &&
                                 !load.owesNothing &&
                                 std::find(m_cancelledUnrested.begin(), m_cancelledUnrested.end(), m_current) !=
                                     m_cancelledUnrested.end();
            m_death.onItsWay =
                m_current == m_ask || m_current == m_decided || m_current == m_prov || unrested || dropped;
        }
        m_death.provAt = m_current == m_prov ? m_provKnown : std::string();
        m_death.shown = m_shown;
        m_death.asksSince = 0;
        m_death.pending = m_ask;
        m_death.decided = m_decided;
        m_death.prov = m_prov;
        m_death.provAddress = m_prov >= 0 ? m_provKnown : std::string();
        // The engine forgets what it went on with; an ask still undecided
        // waits, as far as the view knows, until the end is told.
        m_shown.alive = false;
        m_shown.loading = false;
        m_decided = -1;
        m_prov = -1;
        m_apiUri.clear();
        m_processGone = true;
        m_endUntold = true;
        if (tellNow || chance(60))
        {
            tellEnd();
        }
    }

    void tellEnd()
    {
        m_endUntold = false;
        if (m_death.asksSince > 0)
        {
            played("a process end told after a newer ask");
        }
        // The page shown's load, still loading, failed with its process,
        // whatever was on its way (one the engine cancelled ends with it:
        // the page is gone).
        if (m_death.shown.exists && m_death.shown.alive && m_death.shown.load >= 0)
        {
            Load& page = m_loads[static_cast<std::size_t>(m_death.shown.load)];
            if (!page.ended && !page.owesNothing && !page.cancelled)
            {
                end(m_death.shown.load, false, m_death.shown.known);
                page.endedAt = m_death.time;
            }
            else if (!page.ended)
            {
                owesNothing(m_death.shown.load);
            }
        }
        const int then = m_death.current;
        const bool newest = then >= 0 && m_current == then && m_death.asksSince == 0;
        bool due = false;
        if (then >= 0 && m_death.onItsWay && m_death.asksSince == 0)
        {
            Load& load = m_loads[static_cast<std::size_t>(then)];
            const bool newestTaken = load.kind != PageNav && then == m_lastTaken;
            const bool decided = load.letGo;
            due = !m_closed && newest && newestTaken && (decided ? load.attempts == 0 : load.restarts < 3);
            if (!due)
            {
                if (load.attempts > 0)
                {
                    played("a load asked again after its process ended, and ended again");
                }
                const std::string at = !m_death.provAt.empty() ? m_death.provAt : load.url;
                // Told now (never given a place back later).
                load.owesNothing = false;
                load.ended = false;
                end(then, false, at);
            }
            loseReplacedPages(then);
        }
        else if (then >= 0 && m_death.onItsWay)
        {
            // Replaced since: the newer ask goes on in a new process; what it
            // replaced went with this one.
            if (m_current >= 0 && m_loads[static_cast<std::size_t>(m_current)].kind == Ask)
            {
                loseReplacedPages(m_current);
            }
        }
        else if (m_death.shown.exists && m_death.shown.alive)
        {
            // The page on screen failed, as the process ended (whatever was
            // asked since); its load with it when it is the view's load.
            loseShownPage(-1);
        }
        note(std::string("end told") + (due ? " (again due)" : ""));
        if (!due && m_death.asksSince == 0)
        {
            // Nothing the engine had is asked of it again.
            m_ask = -1;
        }
        // The engine drops what it was deciding (an end told again drops
        // nothing more); the load due is asked again as the end is judged
        // (loadAgain).
        if (m_death.process > m_endedProcess)
        {
            m_endedProcess = m_death.process;
            ++m_overtakes;
        }
        const long serial = ++m_endSerial;
        m_judgedEnd = {serial, due, then};
        feed(Event::processEnded(m_death.process, m_death.asked), true);
        const bool askedAgain =
            std::find(m_endsAskedAgain.begin(), m_endsAskedAgain.end(), serial) != m_endsAskedAgain.end();
        if (askedAgain != due)
        {
            broke(due ? "not asked again after its process ended" : "asked again against the rule");
        }
    }

    // The page shown went with its process once its load ended: the page
    // is told failed (held for the ask whose load on its way went with it,
    // if so: that load's).
    void loseShownPage(int heldFor)
    {
        const Shown& shown = m_death.shown;
        Load& load = m_loads[static_cast<std::size_t>(shown.load)];
        // A page fails once: its load failed there already.
        if (load.ended && !load.finished && !load.owesNothing && load.committedAt >= 0)
        {
            return;
        }
        // Its load's cancellation ends nothing more: the page is gone.
        if (load.cancelled && !load.ended)
        {
            load.owesNothing = true;
        }
        Load gone;
        gone.url = shown.known;
        gone.kind = Gone;
        gone.heldFor = heldFor;
        gone.pageOf = shown.load;
        gone.ofNoLoadsPage = heldFor < 0;
        const int id = add(gone);
        end(id, false, gone.url);
    }

    // What the loads the view's ask replaced were on went with the process.
    void loseReplacedPages(int ask)
    {
        const int replaced = m_loads[static_cast<std::size_t>(ask)].replaced;
        if (replaced < 0 || m_loads[static_cast<std::size_t>(ask)].kind == PageNav)
        {
            return;
        }
        Load& load = m_loads[static_cast<std::size_t>(replaced)];
        const bool committed = m_death.shown.load == replaced;
        // (A decision the engine dropped is known only as it rests.)
        const bool dropped = load.cancelled && load.kind == Ask && load.startedAt < 0;
        const bool onItsWay = !committed && (!load.cancelled || dropped) &&
                              (load.startedAt >= 0 || (load.kind == Ask && load.letGo && !load.kept));
        if (!load.ended && !load.owesNothing && onItsWay)
        {
            end(replaced, false, load.knownAt.empty() ? load.url : load.knownAt);
        }
        else if (m_death.shown.exists && m_death.shown.alive)
        {
            // Its page, or the one it left on screen.
            loseShownPage(ask);
        }
    }

    // ------------------------------------------------------------ checks

    // What the rules owe of a load: its end, unless a later allowed load
    // replaced it first.
    std::string owed(std::size_t id) const
    {
        const Load& load = m_loads[id];
        if (!load.ended || load.owesNothing)
        {
            return std::string();
        }
        // The end of a page shown (its finish, its failure, the page gone
        // with its process) is lost only to another page shown before it
        // was told.
        if (isPageEnd(load))
        {
            return load.lost ? std::string() : std::string(load.finished ? "finish " : "fail ") + load.endAt;
        }
        long replacedAt = kNever;
        if (load.kind == Gone)
        {
            if (load.heldFor >= 0 && m_loads[static_cast<std::size_t>(load.heldFor)].wentOn())
            {
                replacedAt = load.askedAt;
            }
        }
        else
        {
            for (std::size_t other = 0; other < m_loads.size(); ++other)
            {
                const Load& newer = m_loads[other];
                if (other == id || !newer.wentOn() || newer.kind == Gone)
                {
                    continue;
                }
                // An ask replaces what is under way as it is asked (not a load
                // the engine went on with after it).
                const bool startedAfter = load.startedAt >= 0 && newer.startedAt >= 0 && load.startedAt > newer.startedAt;
                if (newer.kind == Ask && newer.askedAt > load.askedAt && !startedAfter)
                {
                    replacedAt = std::min(replacedAt, newer.askedAt);
                }
                if (load.startedAt >= 0 && newer.startedAt >= 0 && newer.startedAt > load.startedAt)
                {
                    replacedAt = std::min(replacedAt, newer.startedAt);
                }
            }
            if (load.behind >= 0 && m_loads[static_cast<std::size_t>(load.behind)].wentOn())
            {
                replacedAt = std::min(replacedAt, load.startedAt);
            }
        }
        if (load.endedAt > replacedAt)
        {
            return std::string();
        }
        // Not told yet as the view asked a newer load: told only should that
        // ask never go on.
        if (load.heldWith >= 0 && m_loads[static_cast<std::size_t>(load.heldWith)].wentOn())
        {
            return std::string();
        }
        return std::string(load.finished ? "finish " : "fail ") + load.endAt;
    }

    void checkAtRest()
    {
        if (m_closed)
        {
            return;
        }
        std::vector<std::string> expected;
        for (std::size_t id = 0; id < m_loads.size(); ++id)
        {
            const std::string what = owed(id);
            if (!what.empty())
            {
                expected.push_back(what);
            }
        }
        std::vector<std::string> told = m_told;
        std::sort(expected.begin(), expected.end());
        std::sort(told.begin(), told.end());
        std::vector<std::string> missing;
        std::vector<std::string> extra;
        std::set_difference(expected.begin(), expected.end(), told.begin(), told.end(), std::back_inserter(missing));
        std::set_difference(told.begin(), told.end(), expected.begin(), expected.end(), std::back_inserter(extra));
        std::string what;
        for (const std::string& m : missing)
        {
            what += "\n  never told: " + m;
        }
        for (const std::string& e : extra)
        {
            what += "\n  told against the rules: " + e;
        }
        if (!what.empty())
        {
            broke("the delegate's tells are not the rules':" + what);
            return;
        }
        // What is told of a page comes in the order it came: its finish
        // before its failure, and a finish held while a newer load was on
        // its way before that load's failure, which came after it (as no
        // other load is on its way).
        for (const Load& failed : m_loads)
        {
            // (An ask that could not be asked is told as it fails.)
            if (!failed.told || failed.finished || failed.ofNoLoad)
            {
                continue;
            }
            const int pageOf = failed.kind == Gone ? failed.pageOf : -1;
            for (const Load& page : m_loads)
            {
                const bool itsPage = pageOf >= 0 && &page == &m_loads[static_cast<std::size_t>(pageOf)];
                const bool newerAfter = page.committedAt >= 0 && failed.kind != Gone && failed.endedLast &&
                                        failed.askedAt > page.askedAt && failed.askedAt < page.endedAt &&
                                        failed.endedAt > page.endedAt;
                if (page.told && page.finished && (itsPage || newerAfter) && page.toldAt > failed.toldAt)
                {
                    broke("the failure " + failed.endAt + " told before the finish of " + page.endAt +
                          ", which came first");
                    return;
                }
            }
        }
        checkShownPageTold("at rest");
    }

    // The page shown, at rest: if its load finished, it was told finished
    // since its commit (or failed, where its load failed, or gone with its
    // process), and the last title answered for it was told.
    void checkShownPageTold(const char* when)
    {
        if (m_closed || !m_broken.empty() || m_shown.load < 0)
        {
            return;
        }
        const Load& page = m_loads[static_cast<std::size_t>(m_shown.load)];
        if (!owed(static_cast<std::size_t>(m_shown.load)).empty() && !page.told)
        {
            broke(std::string(when) + ", the page shown was never told " + (page.finished ? "finished: " : "failed: ") +
                  page.endAt);
            return;
        }
        for (std::size_t id = 0; id < m_loads.size(); ++id)
        {
            const Load& gone = m_loads[id];
            if (gone.kind == Gone && gone.pageOf == m_shown.load && !owed(id).empty() && !gone.told)
            {
                broke(std::string(when) + ", the page shown was never told gone: " + gone.endAt);
                return;
            }
        }
        const TitleAnswer* last = nullptr;
        for (const TitleAnswer& answer : m_titleAnswers)
        {
            last = answer.of == m_shown.load && !answer.title.empty() ? &answer : last;
        }
        if (last != nullptr && !last->told)
        {
            broke(std::string(when) + ", the title of the page shown was never told: " + last->title);
        }
    }

    struct Death
    {
        unsigned long process = 0;
        unsigned long asked = 0;
        int current = -1;
        bool onItsWay = false;
        std::string provAt;
        Shown shown;
        int asksSince = 0;
        int pending = -1;
        int decided = -1;
        int prov = -1;
        std::string provAddress;
        long time = 0;
    };

    std::mt19937 m_random;
    Played& m_played;
    CAWebLoadRelay m_relay;
    std::vector<Load> m_loads;
    long m_clock = 0;
    // The view's load by the rules; the engine's ask waiting for its
    // decision, the navigation let go and not started, the one on its way
    // (and where it goes, named or not yet).
    int m_current = -1;
    int m_ask = -1;
    int m_decided = -1;
    int m_prov = -1;
    std::string m_provAt;
    std::string m_provKnown;
    std::vector<std::string> m_framesLetGo;
    bool m_going = false;
    std::string m_apiUri;
    long m_fed = 0;
    long m_fedAtStart = 0;
    int m_lastTaken = -1;
    int m_lastPageNav = -1;
    Shown m_shown;
    std::vector<Entry> m_history;
    int m_historyAt = -1;
    int m_history_target = -1;
    // Steps made since the engine last rested; loads cancelled meanwhile.
    std::vector<int> m_steps_unrested;
    std::vector<int> m_cancelledUnrested;
    // The titles and fitting scripts asked, not answered yet.
    std::vector<PageAsk> m_titleAsks;
    std::vector<PageAsk> m_fitAsks;
    // The titles the engine answered: the page it is of (the view's count
    // of its load), told since, or owed nothing (answered once another
    // page was shown, or from a process gone; or not told by the time
    // another page was shown).
    struct TitleAnswer
    {
        std::string title;
        int of = -1;
        unsigned long serial = 0;
        bool told = false;
        bool lost = false;
    };
    std::vector<TitleAnswer> m_titleAnswers;
    std::vector<std::string> m_told;
    // The delegate's calls on their way (a navigation's question may come
    // inside another; nothing else may).
    int m_inDelegate = 0;
    // The delegate's verdicts asked for.
    unsigned long m_delegateAsked = 0;
    // The address the view asked last, and the engine's decisions of it
    // since it asked it, took a load asked of it or showed a page there; the
    // address of a load the engine went round on, refused unasked until the
    // view asks ("" none), and kept for an ask of it again; the start the
    // engine still has on its way for it, due or come.
    std::string m_roundAt;
    int m_rounds = 0;
    std::string m_refusedUnasked;
    int m_refusedAgainLeft = 0;
    std::string m_endedGoingRound;
    std::string m_lateStartAt;
    bool m_lateStartDue = false;
    bool m_lateStarted = false;
    // The view's load past the bound, at m_stopAt: its stop is due; the
    // stops past the bound so far; its failure being told.
    bool m_stopDue = false;
    std::string m_stopAt;
    int m_boundStops = 0;
    bool m_tellingBoundFailure = false;
    // The view's own stops and closing on their way.
    int m_viewStops = 0;
    bool m_closing = false;
    // The delegate acts (once the first page is shown, until the end of the
    // order), in calls made where the step that led to them has nothing more
    // to do; how deep inside its own acts it is.
    bool m_acting = false;
    bool m_mayAct = false;
    int m_actDepth = 0;
    int m_quiet = 0;
    // The navigations the delegate is being asked about, innermost last;
    // what overtook the engine's decisions so far (the view's stops, asks,
    // closing, the ends of the page's processes told).
    std::vector<Deciding> m_deciding;
    unsigned long m_overtakes = 0;
    // The process end being judged (whether its load is due to be asked
    // again), and the ends whose load was asked again.
    struct JudgedEnd
    {
        long serial;
        bool due;
        int then;
    };
    long m_endSerial = 0;
    unsigned long m_endedProcess = 0;
    JudgedEnd m_judgedEnd{0, false, -1};
    std::vector<long> m_endsAskedAgain;
    bool m_closed = false;
    unsigned long m_asked = 0;
    unsigned long m_process = 1;
    bool m_processGone = false;
    bool m_endUntold = false;
    Death m_death;
    int m_ends = 0;
    int m_names = 0;
    std::string m_steps;
    std::string m_broken;
};

// The tracker's log lines of a run go nowhere.
class Quiet
{
public:
    Quiet()
    {
        std::fflush(stdout);
        m_saved = ::dup(STDOUT_FILENO);
        std::FILE* null = std::fopen("/dev/null", "w");
        if (null != nullptr)
        {
            ::dup2(::fileno(null), STDOUT_FILENO);
            std::fclose(null);
        }
    }
    ~Quiet()
    {
        std::fflush(stdout);
        if (m_saved >= 0)
        {
            ::dup2(m_saved, STDOUT_FILENO);
            ::close(m_saved);
        }
    }

private:
    int m_saved = -1;
};

// Plays the seeds: how many broke the rules, and what broke (the first few).
struct Broken
{
    int count = 0;
    std::vector<std::pair<unsigned int, std::string>> first;
};

Broken playSeeds(const std::vector<unsigned int>& seeds, Played& played)
{
    Broken broken;
    Quiet quiet;
    for (unsigned int seed : seeds)
    {
        const std::string what = Model(seed, played).play();
        if (!what.empty() && broken.first.size() < (std::getenv("ZJ_TRACKER_ALL") ? 100000u : 3u))
        {
            broken.first.push_back({seed, what});
        }
        broken.count += what.empty() ? 0 : 1;
    }
    return broken;
}

void report(const Broken& broken, std::size_t played)
{
    if (broken.count > 0)
    {
        ADD_FAILURE() << broken.count << " of " << played << " orders broke the rules";
    }
    for (const auto& order : broken.first)
    {
        ADD_FAILURE() << "seed " << order.first << " (ZJ_TRACKER_SEED=" << order.first << "): " << order.second;
    }
}

TEST(WebLoadTrackerModelTest, EveryOrderOfTheEngineKeepsTheRules)
{
    if (const char* one = std::getenv("ZJ_TRACKER_SEED"))
    {
        // One order alone: with the tracker's log.
        Played played;
        const unsigned int seed = static_cast<unsigned int>(std::strtoul(one, nullptr, 10));
        const std::string what = Model(seed, played).play();
        if (!what.empty())
        {
            ADD_FAILURE() << "seed " << seed << ": " << what;
        }
        return;
    }
    // The fixed seeds: the same orders every run, each named order among
    // them.
    std::vector<unsigned int> fixed;
    for (unsigned int seed = 1; seed <= 1500; ++seed)
    {
        fixed.push_back(seed);
    }
    // Orders random seeds once found broken, played on every run.
    const unsigned int kOnceBroken[] = {
        2632590936u, 4032137093u, 2409338824u, 92633021u,   1996678507u, 353281290u,  1366972399u,
        4179282221u, 4116413495u, 3133248817u, 3222659525u, 414773747u,  3852375021u, 1640421888u,
        1383466342u, 97640u,      2893135473u, 641411959u,  3835186194u, 1416498583u, 3896122380u,
        434142712u,  2186233470u, 2290081021u, 3531710509u, 3534397720u, 4072798284u, 2695772949u,
        775961847u,  2868247518u, 1091173931u, 1194022268u, 2673736956u, 1542712683u, 527576104u,
        2206110176u, 1009558576u, 159262106u,  3026657305u, 1724234840u, 1218090578u, 3369889700u,
        887308249u,  1513258402u, 2201434916u, 496188499u,  4150238451u, 485090885u,  3130166080u,
        2288646437u, 2210918271u, 679905640u,  3769167881u, 117613675u,  233751679u,  2590996837u,
        2084000859u, 2772276355u, 117613524u,  2705354578u, 218519119u,  2507234975u, 3325986470u,
        3325986476u, 3325986479u, 3325986515u, 3325986757u, 3325987642u,
    };
    fixed.insert(fixed.end(), std::begin(kOnceBroken), std::end(kOnceBroken));
    Played played;
    report(playSeeds(fixed, played), fixed.size());
    std::ostringstream counts;
    for (const char* order : kNamedOrders)
    {
        counts << "\n  " << played[order] << "  " << order;
        EXPECT_GT(played[order], 0) << "never played: " << order;
    }
    std::printf("orders played over the fixed seeds:%s\n", counts.str().c_str());

    // Random seeds beside them.
    std::vector<unsigned int> random;
    const unsigned int first = std::random_device()();
    // (Should an order crash the test, its seed is one of these.)
    std::printf("random seeds from %u\n", first);
    std::fflush(stdout);
    for (unsigned int i = 0; i < 1500; ++i)
    {
        random.push_back(first + i);
    }
    Played more;
    report(playSeeds(random, more), random.size());
}

} // namespace
