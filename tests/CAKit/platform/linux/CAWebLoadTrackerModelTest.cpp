// The web view's load judged on many random orders of what the view asks
// and what a page engine tells: a small model of the engine (asks decided
// or refused, starts, commits, the engine's cancellation of the load a newer
// one replaces, finishes, failures, steps inside the page shown, the page's
// own links and its frames (also between a link's decision and its start),
// leave prompts, stops, process ends and the loads
// asked again after them, title answers) plays a possible order, and knows
// which of its loads the delegate must hear of. On every order:
//   - every load the delegate allowed is told finished or failed exactly
//     once, unless a later allowed load replaced it (then nothing);
//   - a refusal stops nothing: the load under way keeps its outcome;
//   - a step inside the page shown tells nothing;
//   - a frame's navigation tells nothing of its own;
//   - a title follows its load's finish, once, with that page's title.
// A failing order prints its seed and its steps; ZJ_TRACKER_SEED=<seed>
// plays that one order alone.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/platform/linux/CAWebLoadTracker.h"

using namespace CAKit;

namespace {

typedef CAWebLoadTracker Tracker;
typedef CAWebLoadTracker::Event Event;

const std::string kShop = "http://shop/";

std::string documentOf(const std::string& url)
{
    return url.substr(0, url.find('#'));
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

// One load of the model: asked of the view, or a link of the page.
struct Load
{
    std::string url;
    bool asked = true;
    // A step inside the page shown (a fragment asked, a step back over
    // one): it never starts.
    bool step = false;
    bool history = false;
    // The delegate let it go once.
    bool allowed = false;
    // Still owed to the delegate (not replaced, refused, stopped, a step),
    // and outcomes told so far (at most one). The page shown whose process
    // ended may be told failed (optional: maybe not).
    bool open = true;
    bool owed = false;
    bool optional = false;
    int told = 0;
};

class Model
{
public:
    explicit Model(unsigned int seed) : m_random(seed) {}

    // Plays a random order; empty when every rule held, else what broke.
    std::string play()
    {
        startWithAPage();
        const int steps = 10 + pick(30);
        for (int i = 0; i < steps && m_broken.empty(); ++i)
        {
            step(true);
        }
        // The engine comes to rest: nothing more is asked.
        for (int i = 0; i < 200 && m_broken.empty() && step(false); ++i)
        {
        }
        if (m_broken.empty())
        {
            checkAtRest();
        }
        return m_broken.empty() ? std::string() : m_broken + "\nsteps: " + m_steps;
    }

private:
    int pick(int count) { return static_cast<int>(m_random() % static_cast<unsigned int>(count)); }
    bool chance(int percent) { return pick(100) < percent; }

    void note(const std::string& what) { m_steps += (m_steps.empty() ? "" : "; ") + what; }

    void broke(const std::string& what)
    {
        if (m_broken.empty())
        {
            m_broken = what;
        }
    }

    // ------------------------------------------------------------ feeding

    void feed(const Event& event)
    {
        react(m_tracker.on(event));
    }

    void react(const Tracker::Reaction& reaction)
    {
        for (const Tracker::Tell& tell : reaction.tells)
        {
            heard(tell);
        }
        if (reaction.finished)
        {
            m_titleAsks.push_back(reaction.load);
        }
        if (reaction.loadAgain)
        {
            loadAgain();
        }
    }

    void heard(const Tracker::Tell& tell)
    {
        switch (tell.kind)
        {
        case Tracker::Tell::Script:
            note("(script " + tell.text + ")");
            return;
        case Tracker::Tell::Title:
            // Once after a finish, with that page's title.
            note("(title " + tell.text + ")");
            if (m_lastFinished.empty() || tell.text != "T:" + m_lastFinished)
            {
                broke("a title told for no finish: " + tell.text);
            }
            m_lastFinished.clear();
            return;
        case Tracker::Tell::Fail:
        case Tracker::Tell::Finish:
            break;
        }
        const bool finish = tell.kind == Tracker::Tell::Finish;
        note(std::string(finish ? "(finish " : "(fail ") + tell.text + ")");
        if (finish)
        {
            m_lastFinished = documentOf(tell.text);
            m_titleOwed = true;
        }
        // The load the tell is known to be for, else the oldest load still
        // owed at that document.
        if (m_failing >= 0 && !finish && m_loads[m_failing].url == tell.text && m_loads[m_failing].told == 0)
        {
            ++m_loads[m_failing].told;
            m_failing = -1;
            return;
        }
        for (Load& load : m_loads)
        {
            if (load.open && load.owed && documentOf(load.url) == documentOf(tell.text) && load.told == 0)
            {
                ++load.told;
                return;
            }
        }
        broke(std::string("told of no load owed: ") + (finish ? "finish " : "fail ") + tell.text);
    }

    // ------------------------------------------------------------ the engine

    struct Shown
    {
        bool alive = false;
        int load = -1;
        std::string document;
        // The places of the document in its history, the current last.
        std::vector<std::string> places;
        bool loading = false;
        // Where the engine last rested (told or committed).
        std::string restedAt;
        std::string address() const
        {
            return places.empty() || places.back().empty() ? document : document + "#" + places.back();
        }
    };

    void startWithAPage()
    {
        ask(kShop + "home", false);
        decide();
        start();
        commit();
        finishShown();
        answerTitles();
    }

    std::string freshPage(const char* kind) { return kShop + kind + std::to_string(++m_names); }

    // One step of the engine or the view; false when nothing could be done.
    bool step(bool anything)
    {
        std::vector<std::function<void()>> can;
        if (anything)
        {
            addAsks(can);
            if (m_shown.alive && m_provisional < 0 && m_pending < 0)
            {
                can.push_back([this] { link(); });
                can.push_back([this] { pageFragment(); });
            }
            // Frames navigate whatever the page does, also between a link's
            // decision and its start.
            can.push_back([this] { frame(); });
            if (m_ends < 2)
            {
                can.push_back([this] { endProcess(); });
            }
            if (chance(10))
            {
                can.push_back([this] { stop(); });
            }
            if (m_provisional >= 0 && !m_started && m_pending < 0 && m_ended.empty() && m_shown.alive)
            {
                can.push_back([this] { leave(); });
            }
            if (m_provisional >= 0 && m_started)
            {
                can.push_back([this] { failProvisional(); });
            }
            if (m_pending >= 0 && !m_loads[m_pending].step)
            {
                can.push_back([this] { noFilter(); });
            }
        }
        if (m_pending >= 0 && !(m_loads[m_pending].history && m_loads[m_pending].step))
        {
            can.push_back([this] { decide(); });
        }
        if (m_provisional >= 0 && !m_started)
        {
            can.push_back([this] { start(); });
        }
        if (m_provisional >= 0 && m_started)
        {
            can.push_back([this] { commit(); });
        }
        if (m_shown.alive && m_shown.loading && !(m_provisional >= 0 && m_started))
        {
            can.push_back([this] { finishShown(); });
        }
        if (!m_titleAsks.empty())
        {
            can.push_back([this] { answerTitle(); });
        }
        if (can.empty())
        {
            return false;
        }
        can[static_cast<std::size_t>(pick(static_cast<int>(can.size())))]();
        restIfDone();
        return true;
    }

    void addAsks(std::vector<std::function<void()>>& can)
    {
        can.push_back([this] { ask(freshPage("p"), false); });
        can.push_back([this] { ask(freshPage("p") + "-blocked", false); });
        can.push_back([this] { ask("ftp://shop/u" + std::to_string(++m_names), false); });
        can.push_back([this] { ask("js:call" + std::to_string(++m_names), false); });
        can.push_back([this] { askFailed(); });
        if (m_shown.alive)
        {
            can.push_back([this] { ask(m_shown.document, false); });
        }
        if (m_shown.alive && m_provisional < 0 && m_pending < 0)
        {
            can.push_back([this] { ask(m_shown.document + "#f" + std::to_string(++m_names), false); });
            if (m_shown.places.size() > 1)
            {
                can.push_back([this] { stepBack(); });
            }
        }
        if (!m_backDocument.empty())
        {
            can.push_back([this] { ask(m_backDocument, true); });
        }
    }

    // The view asks for a load (history: a step back to another document).
    void ask(const std::string& url, bool history)
    {
        note(std::string(history ? "back " : "ask ") + url);
        m_titleOwed = false;
        if (m_pending >= 0 && !m_loads[m_pending].allowed)
        {
            // The engine drops the ask before: never decided.
            m_loads[m_pending].open = false;
        }
        Load load;
        load.url = url;
        load.history = history;
        load.step = m_shown.alive && url != documentOf(url) && documentOf(url) == m_shown.document;
        m_loads.push_back(load);
        m_pending = static_cast<int>(m_loads.size()) - 1;
        m_lastAsked = m_pending;
        m_tracker.on(Event::ask(url, history ? Event::HistoryAsk : Event::LoadAsk));
        took();
    }

    // A step back inside the document shown: never decided, it starts
    // nothing; the engine rests there once the page is done.
    void stepBack()
    {
        m_shown.places.pop_back();
        const std::string url = m_shown.address();
        note("back " + url + " (inside)");
        m_titleOwed = false;
        Load load;
        load.url = url;
        load.history = true;
        load.step = true;
        load.open = false;
        m_loads.push_back(load);
        m_lastAsked = static_cast<int>(m_loads.size()) - 1;
        m_tracker.on(Event::ask(url, Event::HistoryAsk));
        took();
        restIfDone();
    }

    void askFailed()
    {
        const std::string url = freshPage("x");
        note("askfail " + url);
        Load load;
        load.url = url;
        load.owed = true;
        m_loads.push_back(load);
        failing(static_cast<int>(m_loads.size()) - 1, Event::askFailed(url));
    }

    void took()
    {
        ++m_asked;
        if (m_processGone)
        {
            ++m_process;
            m_processGone = false;
        }
        m_tracker.on(Event::engineTook(m_asked));
    }

    Tracker::Judge judgeOf(const std::string& url)
    {
        return [url](bool) { return verdictOf(url); };
    }

    void decide()
    {
        const int id = m_pending;
        Load& load = m_loads[id];
        const std::string url = load.url;
        note("nav " + url);
        m_pending = -1;
        const Tracker::Verdict verdict = verdictOf(url);
        if (verdict != Tracker::Allow)
        {
            // Never loaded; told failed when unsafe.
            load.owed = verdict == Tracker::RefuseUnsafe;
            load.open = load.owed;
            failing(id, Event::navigation(url, Event::PlainNavigation, judgeOf(url)));
            restIfDone();
            return;
        }
        if (load.step)
        {
            // A fragment of the document shown: scrolled to, nothing loads.
            load.open = false;
            feed(Event::navigation(url, Event::PlainNavigation, judgeOf(url)));
            m_shown.places.push_back(url.substr(url.find('#') + 1));
            restIfDone();
            return;
        }
        // Allowed, it replaces every load before it.
        load.owed = true;
        load.allowed = true;
        closeOlder(id);
        if (m_provisional >= 0)
        {
            m_ended.push_back(m_provisional);
        }
        m_provisional = id;
        m_started = false;
        feed(Event::navigation(url, Event::PlainNavigation, judgeOf(url)));
    }

    // The page's own link: let go, it loads in the page.
    void link()
    {
        // A load of its own once it starts.
        Load load;
        load.url = freshPage("l");
        load.asked = false;
        note("link " + load.url);
        m_titleOwed = false;
        m_loads.push_back(load);
        m_provisional = static_cast<int>(m_loads.size()) - 1;
        m_started = false;
        feed(Event::navigation(load.url, chance(20) ? Event::NewWindowNavigation : Event::PlainNavigation,
                               judgeOf(load.url)));
    }

    // The page goes to a place inside itself: nothing loads.
    void pageFragment()
    {
        const std::string place = "g" + std::to_string(++m_names);
        const std::string url = m_shown.document + "#" + place;
        note("nav " + url + " (the page's)");
        feed(Event::navigation(url, Event::PlainNavigation, judgeOf(url)));
        m_shown.places.push_back(place);
        restIfDone();
    }

    void frame()
    {
        const int kind = pick(3);
        const std::string url = kind == 0 ? freshPage("f") : kind == 1 ? freshPage("f") + "-blocked"
                                                                        : "data:f" + std::to_string(++m_names);
        note("frame " + url);
        feed(Event::navigation(url, chance(30) ? Event::RedirectNavigation : Event::PlainNavigation, judgeOf(url)));
    }

    // The page answers its leave prompt no: the navigation decided never
    // starts.
    void leave()
    {
        note("leave");
        m_loads[m_provisional].open = false;
        // What it replaced goes on.
        for (int closed : m_closedBy[m_provisional])
        {
            m_loads[closed].open = true;
        }
        m_provisional = -1;
        feed(Event::leaveRefused());
    }

    // Allowed (or a link started), a load replaces every load before it.
    void closeOlder(int id)
    {
        std::vector<int>& closed = m_closedBy[id];
        for (int i = 0; i < id; ++i)
        {
            if (m_loads[i].open)
            {
                m_loads[i].open = false;
                closed.push_back(i);
            }
        }
    }

    void start()
    {
        const int id = m_provisional;
        // The engine ends what the navigation replaces: the loads it decided
        // before, and the loading of the page shown (cancelled, then its
        // finish).
        for (int ended : m_ended)
        {
            note("cancel " + m_loads[ended].url);
            feed(Event::failed(m_loads[ended].url, Event::FailureCancelled));
        }
        m_ended.clear();
        if (m_shown.alive && m_shown.loading)
        {
            note("cancel+finish " + m_shown.address());
            feed(Event::failed(m_shown.address(), Event::FailureCancelled));
            m_shown.loading = false;
            feed(Event::finished(m_shown.address()));
        }
        // The title of the page left may no longer come.
        m_titleOwed = false;
        m_started = true;
        // The address a start tells: the newest asked, or the page left.
        std::string url = m_loads[id].url;
        if (m_lastAsked >= 0 && chance(50))
        {
            url = m_loads[m_lastAsked].url;
        }
        else if (m_shown.alive && chance(50))
        {
            url = m_shown.address();
        }
        note("start " + url);
        // What the page told before its link started may be told as it
        // starts (held while a fragment asked of the view waited).
        feed(Event::started(url, m_asked));
        // Then where it goes, as the engine asks for its page.
        feed(Event::redirected(m_loads[id].url));
        if (!m_loads[id].asked)
        {
            m_loads[id].owed = true;
            closeOlder(id);
        }
    }

    void commit()
    {
        const int id = m_provisional;
        const std::string url = m_loads[id].url;
        note("commit " + url);
        m_provisional = -1;
        if (m_shown.alive && m_shown.document != documentOf(url))
        {
            m_backDocument = m_shown.document;
        }
        m_shown = Shown();
        m_shown.alive = true;
        m_shown.load = id;
        m_shown.document = documentOf(url);
        m_shown.places.push_back(std::string());
        m_shown.loading = true;
        m_shown.restedAt = url;
        feed(Event::committed(url, m_process));
    }

    void finishShown()
    {
        const std::string url = m_shown.address();
        note("finish " + url);
        m_shown.loading = false;
        // The engine rests as it finishes: which it tells first varies.
        const bool restFirst = chance(50);
        if (restFirst)
        {
            restIfDone();
        }
        feed(Event::finished(url));
        if (!restFirst)
        {
            restIfDone();
        }
    }

    // At rest (nothing loads), at an address other than where it rested
    // last: the page moved inside its document.
    void restIfDone()
    {
        if (!m_shown.alive || m_shown.loading || m_provisional >= 0 || m_pending >= 0 ||
            m_shown.address() == m_shown.restedAt)
        {
            return;
        }
        m_shown.restedAt = m_shown.address();
        note("within " + m_shown.restedAt);
        feed(Event::withinPage(m_shown.restedAt));
    }

    void failProvisional()
    {
        const std::string url = m_loads[m_provisional].url;
        note("fail " + url);
        m_provisional = -1;
        feed(Event::failed(url, Event::FailureOther));
        restIfDone();
    }

    void noFilter()
    {
        Load& load = m_loads[m_pending];
        note("nofilter " + load.url);
        load.owed = true;
        const std::string url = load.url;
        const int id = m_pending;
        m_pending = -1;
        failing(id, Event::failed(url, Event::FailureNoFilter));
    }

    // An event whose failure told is that load's.
    void failing(int id, const Event& event)
    {
        m_failing = id;
        feed(event);
        m_failing = -1;
    }

    void answerTitle()
    {
        const unsigned long load = m_titleAsks.front();
        m_titleAsks.erase(m_titleAsks.begin());
        // The page's title now; nothing from a process gone.
        const std::string title = m_shown.alive ? "T:" + m_shown.document : std::string();
        note("title " + title);
        feed(Event::titleAnswered(load, title));
    }

    void answerTitles()
    {
        while (!m_titleAsks.empty())
        {
            answerTitle();
        }
    }

    void stop()
    {
        note("stop");
        m_titleOwed = false;
        m_tracker.on(Event::stop());
        for (Load& load : m_loads)
        {
            load.open = load.open && load.told > 0;
        }
        for (int ended : m_ended)
        {
            feed(Event::failed(m_loads[ended].url, Event::FailureCancelled));
        }
        m_ended.clear();
        if (m_provisional >= 0)
        {
            if (m_started)
            {
                feed(Event::failed(m_loads[m_provisional].url, Event::FailureCancelled));
            }
            m_provisional = -1;
        }
        m_pending = -1;
        if (m_shown.alive && m_shown.loading)
        {
            m_shown.loading = false;
            feed(Event::failed(m_shown.address(), Event::FailureCancelled));
            feed(Event::finished(m_shown.address()));
        }
        restIfDone();
    }

    // The page's process ends: what it showed and what was on its way are
    // gone; the view's load on its way may be asked again.
    void endProcess()
    {
        ++m_ends;
        note("end");
        m_titleOwed = false;
        if (m_shown.alive)
        {
            // The page shown may be told failed, after its finish too.
            Load gone;
            gone.url = m_shown.address();
            gone.owed = true;
            gone.optional = true;
            m_loads.push_back(gone);
        }
        m_shown.alive = false;
        m_shown.loading = false;
        m_backDocument.clear();
        m_ended.clear();
        m_provisional = -1;
        m_pending = -1;
        m_processGone = true;
        feed(Event::processEnded(m_process, m_asked));
    }

    // The engine asks again for the load asked last, in a new process.
    void loadAgain()
    {
        if (m_lastAsked < 0)
        {
            broke("asked to load again with nothing asked");
            return;
        }
        Load& load = m_loads[m_lastAsked];
        note("again " + load.url);
        // Whatever it was, it loads as a new page in the new process.
        load.step = false;
        load.open = true;
        m_pending = m_lastAsked;
        took();
    }

    // ------------------------------------------------------------ checks

    void checkAtRest()
    {
        for (const Load& load : m_loads)
        {
            if (load.open && load.owed && !load.optional && load.told == 0)
            {
                broke("never told of " + load.url);
            }
        }
        // The title of the page told finished last, when nothing came since.
        if (m_titleOwed && !m_lastFinished.empty() && m_shown.alive)
        {
            broke("no title told after the finish of " + m_lastFinished);
        }
    }

    std::mt19937 m_random;
    Tracker m_tracker;
    std::vector<Load> m_loads;
    Shown m_shown;
    std::string m_backDocument;
    // The view's ask waiting for its decision, the navigation decided (and
    // started), the ones it ends as it starts; the ask asked last.
    int m_pending = -1;
    int m_provisional = -1;
    bool m_started = false;
    std::vector<int> m_ended;
    int m_lastAsked = -1;
    std::vector<unsigned long> m_titleAsks;
    std::string m_lastFinished;
    bool m_titleOwed = false;
    int m_failing = -1;
    std::map<int, std::vector<int>> m_closedBy;
    unsigned long m_asked = 0;
    unsigned long m_process = 1;
    bool m_processGone = false;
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

TEST(WebLoadTrackerModelTest, EveryRandomOrderOfTheEngineKeepsTheRules)
{
    std::vector<unsigned int> seeds;
    if (const char* one = std::getenv("ZJ_TRACKER_SEED"))
    {
        seeds.push_back(static_cast<unsigned int>(std::strtoul(one, nullptr, 10)));
    }
    else
    {
        const unsigned int first = std::random_device()();
        for (unsigned int i = 0; i < 2000; ++i)
        {
            seeds.push_back(first + i);
        }
    }
    // What broke, by seed (the first few).
    std::vector<std::pair<unsigned int, std::string>> broken;
    if (seeds.size() == 1)
    {
        // One order alone: with the tracker's log.
        const std::string what = Model(seeds[0]).play();
        if (!what.empty())
        {
            broken.push_back({seeds[0], what});
        }
    }
    else
    {
        Quiet quiet;
        for (std::size_t i = 0; i < seeds.size() && broken.size() < 3; ++i)
        {
            const std::string what = Model(seeds[i]).play();
            if (!what.empty())
            {
                broken.push_back({seeds[i], what});
            }
        }
    }
    for (const auto& order : broken)
    {
        ADD_FAILURE() << "seed " << order.first << " (ZJ_TRACKER_SEED=" << order.first << "): " << order.second;
    }
}

} // namespace
