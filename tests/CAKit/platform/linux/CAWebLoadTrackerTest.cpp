// The web view's load judged without an engine: each row is an order of
// what the view asks and what the engine tells, and the exact delegate calls
// and engine answers that must come of it. The order is the row's to
// choose, including orders a real engine gives only now and then (a frame's
// decision between a load's ask and its own decision, a failure with no
// address, an end told twice) and those it gives every time (the
// cancellation of the load a newer one replaces, a step inside the page
// that starts nothing, a frame refused for safety).

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/platform/linux/CAWebLoadRelay.h"
#include "CAKit/platform/linux/CAWebLoadTracker.h"

using namespace CAKit;

namespace {

typedef CAWebLoadTracker Tracker;

// Plays a row as the view and the engine would, through the relay the web
// view's wrapper uses (the engine first, the delegate last), and logs what
// comes of it. Steps are separated by ";", each a word and an argument:
//   ask A, askfail A   a load asked of the view (A an address; "-" none)
//   back A             a step back or forward asked of the view, to A
//   stop, close        the view stops its load, or goes
//   nav A              the engine asks about a navigation (of the page, a
//   newwin A           frame inside it, a load); a new window's (a tap's);
//   tap A              one the user's touch started (a link tapped);
//   redirect A         a server's redirect of a load under way
//   start A            the page's navigation started at A ("-": no address)
//   redirected A       the page's load went on at A (a server's redirect,
//                      told with the engine's address)
//   going A            the navigation started last asks for its page at A
//   commit A, finish A the page at A shown, finished
//   failfinish A       the engine's finish that follows a failure, at A
//   within A           the page shown is at A now, inside its document (a
//                      fragment, a step back or forward inside it)
//   fail A, cancel A,  a failure at A ("-": none): for a reason of its own,
//   nofilter A         a cancellation, no content filter for the load
//   leave              the page answers its leave prompt no
//   rest               the engine rests (nothing loads, nothing waits)
//   reload             the view asks the page shown again
//   end                the page's process ends (told now)
//   die, told          the page's process ends; that end told
//   endagain           the same end told again
//   noagain            the engine has no load to ask again from now on
//   title T            the answer to the last title asked ("-": empty)
//   fit                the answer to the last fitting script asked
//   later X            an answer of a script the view's owner ran (logged
//                      "later:X" when it reaches the owner)
//   delegate no, yes   the delegate refuses addresses holding "blocked"
//                      (from the start), or allows every address
//   on C S             the delegate, in its call logged C (should:A,
//                      fail:A, ...), the first time, plays step S (its
//                      word and argument; on the first view of two)
//                      before it returns; "S1 + S2"
//                      plays several (what the engine tells while the
//                      delegate waits on a script, and what it does after)
//   shown              logs the page on screen as the view knows it
//   other S            step S played on a second view whose delegate is the
//                      same (rows of two views: its calls are logged "B:")
// A word with no scheme is a page of the shop ("a" is http://shop/a); the
// log shows such addresses as written. The delegate refuses addresses
// holding "blocked"; the safety rules refuse any scheme but http, https and
// about; "js:" is the script scheme.
// Logged: the delegate's calls (should:A, fail:A, finish:A, title:T,
// script:A), the page on screen (shown:A) and the engine's answers: a
// navigation let go or not ("go", "no"), a load asked again ("again"), the
// engine's loading stopped for going round ("stopped"), a load asked of the
// engine ("load:A"; logged only by rows that ask for it: "loads"), a
// fitting answer applied ("fitted") or not ("stale"). A call told while
// another of the delegate's calls is on its way (of either view) is logged
// with "(inside)".
class Player : private CAWebLoadRelay::Engine, private CAWebLoadRelay::Delegate
{
public:
    Player() : relay(*this, *this), m_first(*this) {}
    // A second view of the same delegate: its calls go to the first's log,
    // its steps "on" to the first's list.
    explicit Player(Player& first) : relay(*this, *this), m_first(first), m_prefix("B:")
    {
        first.m_other = this;
        m_other = &first;
    }

    std::string play(const std::string& row)
    {
        std::stringstream steps(row);
        std::string step;
        while (std::getline(steps, step, ';'))
        {
            std::stringstream words(step);
            std::string word;
            std::string argument;
            words >> word >> argument;
            if (word == "on")
            {
                std::string action;
                std::getline(words, action);
                m_first.m_actions.push_back({argument, action});
            }
            else
            {
                runStep(step);
            }
        }
        std::string joined;
        for (const std::string& entry : m_first.m_log)
        {
            joined += (joined.empty() ? "" : ",") + entry;
        }
        return joined;
    }

    const Tracker& tracker() const { return relay.tracker(); }

    CAWebLoadRelay relay;

private:
    static std::string full(const std::string& word)
    {
        return word.empty() || word.find(':') != std::string::npos ? word : "http://shop/" + word;
    }

    static std::string shown(const std::string& url)
    {
        const std::string shop = "http://shop/";
        return url.compare(0, shop.size(), shop) == 0 ? url.substr(shop.size()) : url;
    }

    // One step, "word argument" (or "other word argument").
    void runStep(const std::string& step)
    {
        std::stringstream words(step);
        std::string word;
        std::string argument;
        words >> word >> argument;
        if (word == "other")
        {
            std::string second;
            words >> second;
            m_other->runStep(argument + " " + second);
        }
        else if (!word.empty())
        {
            run(word, argument == "-" ? std::string() : argument);
        }
    }

    void log(const std::string& entry) { m_first.m_log.push_back(m_prefix + entry); }

    void run(const std::string& word, const std::string& argument)
    {
        const std::string url = full(argument);
        if (word == "ask" || word == "askfail" || word == "back")
        {
            if (word == "askfail")
            {
                relay.askFailed(url);
                return;
            }
            ask(url, word == "back" ? Tracker::Event::HistoryAsk : Tracker::Event::LoadAsk);
        }
        else if (word == "delegate")
        {
            m_refuses = argument == "no";
        }
        else if (word == "loads")
        {
            m_logLoads = true;
        }
        else if (word == "leave")
        {
            relay.on(Tracker::Event::leaveRefused());
        }
        else if (word == "rest")
        {
            relay.on(Tracker::Event::rested());
        }
        else if (word == "reload")
        {
            // The view asks the page shown again, where it knows it is.
            ask(tracker().shownUrl(), Tracker::Event::LoadAsk);
        }
        else if (word == "stop" || word == "close")
        {
            // (The view's own stop: not logged.)
            m_viewStops = true;
            m_closing = word == "close" && !relay.isClosed();
            if (word == "stop")
            {
                relay.stop();
            }
            else
            {
                relay.close();
            }
            m_viewStops = false;
            m_closing = false;
        }
        else if (word == "shown")
        {
            log("shown:" + shown(tracker().shownUrl()));
        }
        else if (word == "nav" || word == "newwin" || word == "tap" || word == "redirect")
        {
            const std::string scheme = url.substr(0, url.find(':'));
            const bool safe = scheme == "http" || scheme == "https" || scheme == "about";
            const Tracker::Verdict rules = scheme == "js" ? Tracker::ScriptCall
                                           : safe         ? Tracker::Allow
                                                          : Tracker::RefuseUnsafe;
            const Tracker::Event::NavigationKind kind = word == "newwin"     ? Tracker::Event::NewWindowNavigation
                                                        : word == "redirect" ? Tracker::Event::RedirectNavigation
                                                                             : Tracker::Event::PlainNavigation;
            Tracker::Event event = Tracker::Event::navigation(url, kind, rules);
            event.userGesture = word == "newwin" || word == "tap";
            log(relay.navigation(event) ? "go" : "no");
        }
        else if (word == "start")
        {
            relay.on(Tracker::Event::started(url, m_asked));
        }
        else if (word == "redirected")
        {
            relay.on(Tracker::Event::redirected(url));
        }
        else if (word == "going")
        {
            relay.on(Tracker::Event::going(url));
        }
        else if (word == "commit")
        {
            relay.on(Tracker::Event::committed(url, m_process));
        }
        else if (word == "within")
        {
            relay.on(Tracker::Event::withinPage(url));
        }
        else if (word == "finish" || word == "failfinish")
        {
            relay.on(Tracker::Event::finished(url, word == "failfinish"));
        }
        else if (word == "fail" || word == "cancel" || word == "nofilter")
        {
            const Tracker::Event::Failure failure = word == "cancel"     ? Tracker::Event::FailureCancelled
                                                    : word == "nofilter" ? Tracker::Event::FailureNoFilter
                                                                         : Tracker::Event::FailureOther;
            relay.on(Tracker::Event::failed(url, failure));
        }
        else if (word == "end" || word == "die" || word == "told" || word == "endagain")
        {
            if (word == "end" || word == "die")
            {
                m_end = {m_process, m_asked};
                m_processGone = true;
            }
            if (word != "die")
            {
                relay.on(Tracker::Event::processEnded(m_end.first, m_end.second));
            }
        }
        else if (word == "noagain")
        {
            m_noAgain = true;
        }
        else if (word == "title")
        {
            relay.on(Tracker::Event::titleAnswered(m_titleFor, argument));
        }
        else if (word == "throw")
        {
            throw std::runtime_error("the delegate throws");
        }
        else if (word == "later")
        {
            relay.call([this, argument] { log("later:" + argument); });
        }
        else if (word == "fit")
        {
            log(relay.on(Tracker::Event::scriptAnswered(m_titleFor)).current ? "fitted" : "stale");
        }
        else
        {
            ADD_FAILURE() << "no such step: " << word;
        }
    }

    void ask(const std::string& url, Tracker::Event::AskKind kind)
    {
        relay.ask(url, kind, [this, url] {
            if (m_logLoads)
            {
                log("load:" + shown(url));
            }
            return took();
        });
    }

    // The engine takes a load asked (or asked again): one more asked, and a
    // new process when the one before ended.
    unsigned long took()
    {
        ++m_asked;
        if (m_processGone)
        {
            ++m_process;
            m_processGone = false;
        }
        return m_asked;
    }

    // The delegate's call, logged (a tell inside another call marked); the
    // step it plays there, if any.
    void called(const std::string& entry, bool tell)
    {
        log(entry + (tell && m_first.m_inDelegate > 0 ? "(inside)" : ""));
        std::vector<std::pair<std::string, std::string>>& actions = m_first.m_actions;
        for (auto it = actions.begin(); it != actions.end(); ++it)
        {
            if (it->first == m_prefix + entry)
            {
                std::stringstream steps(it->second);
                actions.erase(it);
                // (Also as a step throws.)
                std::shared_ptr<int> inside(&m_first.m_inDelegate, [](int* depth) { --*depth; });
                ++m_first.m_inDelegate;
                std::string step;
                while (std::getline(steps, step, '+'))
                {
                    m_first.runStep(step);
                }
                return;
            }
        }
    }

    // CAWebLoadRelay::Delegate
    bool shouldLoad(const std::string& url) override
    {
        called("should:" + shown(url), false);
        return !m_refuses || url.find("blocked") == std::string::npos;
    }
    void tell(const Tracker::Tell& tell) override
    {
        static const char* const kinds[] = {"script:", "fail:", "finish:", "title:"};
        called(kinds[tell.kind] + (tell.kind == Tracker::Tell::Title ? tell.text : shown(tell.text)), true);
    }

    // CAWebLoadRelay::Engine
    // (Once the view closed, nothing is asked of the engine but the stop of
    // its closing: anything else is logged "closed:".)
    void closedAsks(const char* what)
    {
        if (relay.isClosed() && !m_closing)
        {
            log(std::string("closed:") + what);
        }
    }
    void stop() override
    {
        closedAsks("stop");
        if (!m_viewStops)
        {
            log("stopped");
        }
    }
    bool loadAgain(unsigned long& asked) override
    {
        closedAsks("again");
        log("again");
        if (m_noAgain)
        {
            return false;
        }
        asked = took();
        return true;
    }
    void pageFinished(unsigned long load) override
    {
        closedAsks("title");
        m_titleFor = load;
    }
    void awaitRest(bool) override { closedAsks("rest"); }

    // (The first view's: the log and steps "on" of both views, and the
    // delegate's calls on their way.)
    std::vector<std::string> m_log;
    std::vector<std::pair<std::string, std::string>> m_actions;
    int m_inDelegate = 0;
    Player& m_first;
    Player* m_other = nullptr;
    std::string m_prefix;
    unsigned long m_asked = 0;
    unsigned long m_process = 1;
    bool m_processGone = false;
    bool m_noAgain = false;
    bool m_refuses = true;
    bool m_viewStops = false;
    bool m_closing = false;
    bool m_logLoads = false;
    std::pair<unsigned long, unsigned long> m_end{0, 0};
    unsigned long m_titleFor = 0;
};

struct Row
{
    const char* name;
    const char* steps;
    const char* heard;
};

// Page a is shown (finished and titled) before each row's steps.
const char kShown[] = "ask a; nav a; start a; commit a; finish a; title A;";

void playRows(const std::vector<Row>& rows)
{
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Player player;
        const std::string before = player.play(kShown);
        ASSERT_EQ(before, "should:a,go,finish:a,title:A");
        std::string heard = player.play(row.steps);
        heard.erase(0, before.size() + (heard.size() > before.size() ? 1 : 0));
        EXPECT_EQ(heard, row.heard);
    }
}

TEST(WebLoadTrackerTest, AFramesNavigationIsNeverTakenForTheViewsLoad)
{
    playRows({
        {"a frame's decision between the ask and the load's own, allowed, then the process ends",
         "nav f1; ask r; nav f2; nav r; nav f3; start r; end; nav f4; nav r; start r; commit r; finish r; title R",
         "should:f1,go,should:f2,go,should:r,go,should:f3,go,again,should:f4,go,go,finish:r,title:R"},
        {"the same with the load refused: it never loads again, the page shown is told gone",
         "nav f1; ask r-blocked; nav f2; nav r-blocked; nav f3; end; nav r-blocked; start r-blocked",
         "should:f1,go,should:f2,go,should:r-blocked,no,should:f3,go,fail:a,should:r-blocked,no"},
        {"a refused load, then ends told twice",
         "ask r-blocked; nav f1; nav r-blocked; end; endagain", "should:f1,go,should:r-blocked,no,fail:a"},
        {"the load's address as the engine writes it",
         "ask HTTP://Other.Example:80; nav f1; nav http://other.example/; start http://other.example/; "
         "commit http://other.example/; finish http://other.example/",
         "should:f1,go,should:http://other.example/,go,finish:http://other.example/"},
        {"a load asked again goes without asking only where it was let go",
         "ask r; nav r; start r; redirect r2; redirected r2; end; nav r; redirect r2; start r",
         "should:r,go,should:r2,go,again,go,should:r2,go"},
    });
}

TEST(WebLoadTrackerTest, RedirectsAndFailuresAreJudgedByAddress)
{
    playRows({
        {"a redirect let go", "ask r; nav r; start r; redirect r2; redirected r2; commit r2; finish r2",
         "should:r,go,should:r2,go,finish:r2"},
        {"a redirect refused: its failure is silent", "ask r; nav r; start r; redirect r2-blocked; fail r2-blocked",
         "should:r,go,should:r2-blocked,no"},
        {"a redirect the engine refuses by itself: a cancellation at its address, told as the engine rests",
         "ask r; nav r; start r; cancel file:///etc/hostname; finish a; rest", "should:r,go,fail:file:///etc/hostname"},
        {"a redirect the engine refuses by itself, another reason", "ask r; nav r; start r; fail file:///etc/hostname",
         "should:r,go,fail:file:///etc/hostname"},
        {"a frame's redirect refused after the load's: the load's failure is still silent",
         "ask r; nav r; start r; redirect r2-blocked; redirect f2-blocked; fail r2-blocked; commit r; finish r",
         "should:r,go,should:r2-blocked,no,should:f2-blocked,no"},
        // The newest word on an address holds (the delegate changed its
        // mind between two asks about it).
        {"a redirect refused, then refused for safety: told as it fails there",
         "ask r; nav r; start r; redirect ftp://blocked; delegate yes; redirect ftp://blocked; fail ftp://blocked",
         "should:r,go,should:ftp://blocked,no,should:ftp://blocked,no,fail:ftp://blocked"},
        {"a redirect refused for safety, then by the delegate: silent as it fails there",
         "delegate yes; ask r; nav r; start r; redirect ftp://blocked; delegate no; redirect ftp://blocked; "
         "fail ftp://blocked; commit r; finish r",
         "should:r,go,should:ftp://blocked,no,should:ftp://blocked,no"},
        {"a frame's redirect refused while the load goes on",
         "ask r; nav r; start r; redirect f2-blocked; commit r; finish r",
         "should:r,go,should:f2-blocked,no,finish:r"},
        {"a failure at an older load's address is that load's", "ask q; ask r; nav r; start r; fail q; commit r; "
                                                                "finish r",
         "should:r,go,finish:r"},
        {"a failure at another address before the start is another load's", "ask r; nav r; fail q; start r; "
                                                                             "commit r; finish r",
         "should:r,go,finish:r"},
        {"a failure with no address fails the started load silently",
         "ask r; nav r; start r; fail -; commit r; finish r", "should:r,go"},
        {"a failure with no address before the decision is an older load's",
         "ask r; fail -; nav r; start r; commit r; finish r", "should:r,go,finish:r"},
        {"a navigation with no address goes without asking and is no load", "nav -; ask r; nav -; nav r; start r",
         "go,go,should:r,go"},
        {"a load with no content filter fails at once", "ask r; nofilter r", "fail:r"},
        {"an address that may not be loaded fails as it is refused", "ask ftp://x; nav ftp://x; fail ftp://x",
         "should:ftp://x,fail:ftp://x,no"},
        {"a load that cannot be asked fails, one with no address silently", "askfail r; askfail -", "fail:r"},
        {"the script scheme is told, never loaded", "ask js:share; nav js:share; nav js:call",
         "script:js:share,no,script:js:call,no"},
        {"a failure after the commit", "ask r; nav r; start r; commit r; fail r; finish r", "should:r,go,fail:r"},
    });
}

TEST(WebLoadTrackerTest, NewerLoadsStopsAndThePagesOwnNavigations)
{
    playRows({
        {"a second ask before the first's decision",
         "ask r; ask q; nav r; nav q; start r; fail r; start q; commit q; finish q; title Q",
         "should:r,go,should:q,go,finish:q,title:Q"},
        {"a stop: its cancelling and finish are not told", "ask r; nav r; start r; stop; fail r; commit r; finish r",
         "should:r,go"},
        {"a late title while a newer load waits: held; a fitting answer is the page shown's still",
         "ask r; nav r; start r; commit r; finish r; ask q; title R; fit", "should:r,go,finish:r,fitted"},
        {"a title and a fitting answer in time", "ask r; nav r; start r; commit r; finish r; fit; title R",
         "should:r,go,finish:r,fitted,title:R"},
        // The engine tells a start of the page's own with the page it leaves.
        {"a tapped link while nothing is asked", "nav l; start a; commit l; finish l; title L",
         "should:l,go,finish:l,title:L"},
        {"a tapped link, then a frame's navigation, then the link's failure",
         "nav l; nav f1; start a; fail l", "should:l,go,should:f1,go,fail:l"},
        {"a tapped link while a load is asked: the load starts",
         "ask r; nav l; nav r; start r; commit r; finish r", "should:l,go,should:r,go,finish:r"},
        // A start tells the newest load asked of the engine: the view's.
        {"a link decided before the ask starts late: dropped, its cancelling too",
         "nav l; ask r; start r; fail l; nav r; start r; commit r; finish r", "should:l,go,should:r,go,finish:r"},
        {"a load at an address not recognised as the one asked",
         "ask http://shop/x/../b; nav b; start b; commit b; finish b", "should:b,go,finish:b"},
        {"a new window's link tapped loads here", "newwin w; start w; commit w; finish w",
         "should:w,go,finish:w"},
        {"the page's own navigation replaced by an ask", "nav l; start a; ask r; fail l; nav r; start r; commit r; "
                                                         "finish r",
         "should:l,go,should:r,go,finish:r"},
        {"a page's own navigation whose process ends fails", "nav l; start a; end", "should:l,go,fail:l"},
        // Whatever the page let go before a start started as it, or never
        // will: none of it is taken for a later start (which tells the page
        // being left).
        {"the view's load decided again at its address: no navigation of the page's",
         "ask a; nav a; nav a; leave; nav l; start a; end", "should:a,go,should:a,go,should:l,go,fail:l"},
        {"the page's fragment, then its link: finished at the fragment's place, the start is the link's",
         "ask p; nav p; start p; commit p; nav l; nav p#g; nav l; finish p#g; start p#g; end",
         "should:p,go,should:l,go,should:p#g,go,should:l,go,finish:p#g,fail:l"},
        {"a link let go before the start of the load going on meanwhile",
         "ask r; nav r; ask q-blocked; nav l; start q-blocked; redirected l; commit q-blocked; nav q-blocked; "
         "finish l; nav m; start l; end",
         "should:r,go,should:l,go,should:q-blocked,no,finish:l,should:m,go,fail:m"},
    });
}

// Orders a user of the view meets: a link tapped (or a script of the page
// navigating) while the page's pictures still load, which the engine ends
// with a cancellation of the page shown before the link starts; a page that
// goes on from its onload script or a meta refresh once finished; a stop
// while the load waits, then a new load; HTML text or a step back asked
// while a load is on its way; the view's own load refused; a title of a load
// replaced while it was asked.
TEST(WebLoadTrackerTest, ThePagesOwnNavigationsStopsAndNewerLoadsEachTellOneOutcome)
{
    playRows({
        {"a link tapped while the page's pictures load: the link's page replaces the page",
         "ask r; nav r; start r; commit r; nav l; cancel r; finish r; start r; commit l; finish l; title L",
         "should:r,go,should:l,go,finish:l,title:L"},
        {"the same with a frame's navigation before the link",
         "ask r; nav r; nav f1; start r; commit r; nav l; cancel r; finish r; title R; start r; commit l; "
         "finish l; title L",
         "should:r,go,should:f1,go,should:l,go,finish:l,title:L"},
        // A cancellation ends nothing by itself: the engine may go on with a
        // navigation it decides next. At rest, the page shown finished where
        // it is (the page's script stopped it), a load not shown failed.
        {"a cancellation of the page shown that nothing replaces: finished as the engine rests",
         "ask r; nav r; start r; commit r; cancel r; finish r; rest; title R", "should:r,go,finish:r,title:R"},
        {"a cancellation of a load on its way that nothing replaces: failed as the engine rests",
         "ask r; nav r; start r; cancel r; finish a; rest; commit q", "should:r,go,fail:r"},
        {"a page going on from its onload script or a meta refresh",
         "ask r; nav r; start r; commit r; finish r; nav l; title R; start r; commit l; finish l; title L",
         "should:r,go,finish:r,should:l,go,title:R,finish:l,title:L"},
        {"the same with the title answered after the next page started: dropped",
         "ask r; nav r; start r; commit r; finish r; nav l; start r; title R; commit l; finish l; title L",
         "should:r,go,finish:r,should:l,go,finish:l,title:L"},
        {"a stop while the load waits, its cancellation late, then a new load",
         "ask r; nav r; start r; stop; cancel r; finish r; ask q; nav q; start q; commit q; finish q; title Q",
         "should:r,go,should:q,go,finish:q,title:Q"},
        {"HTML text asked while a load waits", "ask r; nav r; start r; ask about:blank; nav about:blank; cancel r; "
                                               "finish about:blank; start about:blank; commit about:blank; "
                                               "finish about:blank; title H",
         "should:r,go,should:about:blank,go,finish:about:blank,title:H"},
        {"HTML text with the waiting load's address as its base",
         "ask r; nav r; start r; ask r; nav r; cancel r; finish r; start r; commit r; finish r; title H",
         "should:r,go,should:r,go,finish:r,title:H"},
        {"a step back while a load waits", "ask r; nav r; start r; ask b; nav b; cancel r; finish b; start b; "
                                           "commit b; finish b; title B",
         "should:r,go,should:b,go,finish:b,title:B"},
        // A step back or forward inside the page being left is decided
        // never: the load on its way goes on.
        {"a step inside the page left while a load of it waits: that load told",
         "ask r#x; nav r#x; start r#x; commit r#x; finish r#x; title R; ask r#x; nav r#x; start r#x; back r; "
         "commit r#x; finish r#x; title R",
         "should:r#x,go,finish:r#x,title:R,should:r#x,go,finish:r#x,title:R"},
        {"the same with that load's start told after the step was asked",
         "ask r#x; nav r#x; start r#x; commit r#x; finish r#x; title R; ask r#x; nav r#x; back r; start r#x; "
         "commit r#x; finish r#x; title R",
         "should:r#x,go,finish:r#x,title:R,should:r#x,go,finish:r#x,title:R"},
        {"the same with the step told done before that load's page comes",
         "ask r#x; nav r#x; start r#x; commit r#x; finish r#x; title R; ask r#x; nav r#x; start r#x; back r; "
         "within r; commit r#x; finish r#x; title R",
         "should:r#x,go,finish:r#x,title:R,should:r#x,go,finish:r#x,title:R"},
        // Any other ask ends the load it replaces once it is allowed,
        // whatever that load's page did meanwhile.
        {"a load waiting whose page comes before the next load's decision: the next load told",
         "ask r; nav r; start r; ask q; commit r; nav q; cancel r; finish r; start r; commit q; finish q; title Q",
         "should:r,go,should:q,go,finish:q,title:Q"},
        {"the view's own load refused: nothing told, the next load as any",
         "ask r-blocked; nav r-blocked; ask q; nav q; start q; commit q; finish q", "should:r-blocked,no,should:q,"
                                                                                    "go,finish:q"},
        {"a title of a load replaced before its answer", "ask r; nav r; start r; commit r; finish r; ask q; nav q; "
                                                         "title R; cancel r; start q; commit q; finish q; title Q",
         "should:r,go,finish:r,should:q,go,finish:q,title:Q"},
    });
}

// The engine ends the load a newer one replaces with a cancellation, after
// the newer one's decision and before its start, and tells that load's
// finish all the same: at the same address too (the page asked again while
// it still loads, a reload), the newer load is told as any.
TEST(WebLoadTrackerTest, ACancellationBeforeTheStartEndsTheLoadReplaced)
{
    playRows({
        {"the page asked again while it loads",
         "ask u; nav u; start u; commit u; ask u; nav u; cancel u; finish u; start u; commit u; finish u; title U",
         "should:u,go,should:u,go,finish:u,title:U"},
        {"the page shown asked again while it loads", "ask a; nav a; cancel a; finish a; start a; commit a; finish a",
         "should:a,go,finish:a"},
        {"another page asked while one loads",
         "ask u; nav u; start u; commit u; ask q; nav q; cancel u; finish u; start q; commit q; finish q",
         "should:u,go,should:q,go,finish:q"},
        // Before its decision only a load that never started fails.
        {"a cancellation before the decision", "ask u; cancel u; nav u; start u; commit u; finish u",
         "should:u,go,finish:u"},
        // Once started, a cancellation is the load's own (a redirect the
        // engine will not follow, a stop by the page).
        {"a cancellation once shown, nothing replacing it", "ask u; nav u; start u; commit u; cancel u; finish u; rest",
         "should:u,go,finish:u"},
        {"a failure for a reason of its own after the decision", "ask u; nav u; fail u; start u",
         "should:u,go,fail:u"},
        // A reset or timeout of the load being replaced, at the address the
        // newer load goes to: the older load's.
        {"the page asked again while it is on its way, its first load reset",
         "ask u; nav u; start u; ask u; nav u; fail u; start u; commit u; finish u; title U",
         "should:u,go,should:u,go,finish:u,title:U"},
        {"the page asked again while it loads, its first load reset",
         "ask u; nav u; start u; commit u; ask u; nav u; fail u; finish u; start u; commit u; finish u; title U",
         "should:u,go,should:u,go,finish:u,title:U"},
    });
}

// A step inside the page shown (a fragment set by the page, a step back or
// forward over one, a fragment asked of the view) loads nothing: the engine
// asks nothing for a step, starts nothing, and tells the address the page
// rests at. The view's load done there tells nothing; the page's next
// navigation is its own.
TEST(WebLoadTrackerTest, AStepInsideThePageEndsWithoutAStart)
{
    playRows({
        {"a step back over the page's fragment, then the page's own navigation",
         "nav a#x; within a#x; back a; within a; nav b; start a; commit b; finish b; title B",
         "should:a#x,go,should:b,go,finish:b,title:B"},
        {"a step back and forward, then a tapped link",
         "nav a#x; within a#x; back a; within a; back a#x; within a#x; nav b; start a#x; commit b; finish b",
         "should:a#x,go,should:b,go,finish:b"},
        {"a fragment asked of the view, then the page's own navigation",
         "ask a#y; nav a#y; within a#y; nav b; start a#y; commit b; finish b; title B",
         "should:a#y,go,should:b,go,finish:b,title:B"},
        {"a step inside the page left while a load is on its way",
         "ask r; nav r; start r; within a#x; commit r; finish r", "should:r,go,finish:r"},
        {"a step whose address is not the load's", "ask r; within a#x; nav r; start r; commit r; finish r",
         "should:r,go,finish:r"},
        {"a step, then the page's process ends", "nav a#x; within a#x; back a; within a; end", "should:a#x,go,fail:a"},
        {"the page asked again, then back at its own address by an entry it pushed: the load goes on",
         "nav a#s; within a#s; ask a; nav a; within a; end", "should:a#s,go,should:a,go,again"},
        // While the page still loads (its pictures), the engine rests
        // nowhere until it is done: the step ends nothing, and the page's
        // finish and title are told.
        {"a step back over a fragment while the page loads, then the page's own navigation",
         "ask p; nav p; start p; commit p; nav p#here; back p; finish p; title P; nav b; start p; commit b; "
         "finish b; title B",
         "should:p,go,should:p#here,go,finish:p,title:P,should:b,go,finish:b,title:B"},
        {"the same with the step told done before the page finishes",
         "ask p; nav p; start p; commit p; nav p#here; back p#x; within p#x; finish p#x; title P",
         "should:p,go,should:p#here,go,finish:p#x,title:P"},
        {"a fragment asked of the view while the page loads",
         "ask p; nav p; start p; commit p; ask p#f; nav p#f; finish p#f; within p#f; title P; nav b; start p#f; "
         "commit b; finish b",
         "should:p,go,should:p#f,go,finish:p#f,title:P,should:b,go,finish:b"},
        {"the same with the fragment told done before the page finishes",
         "ask p; nav p; start p; commit p; ask p#f; nav p#f; within p#f; finish p#f; title P",
         "should:p,go,should:p#f,go,finish:p#f,title:P"},
        // The page's own navigation (a link tapped, its script) taken
        // after the fragment was let go but before the page is done: the
        // fragment started nothing, the page is told finished, then the
        // link's page.
        {"a fragment asked of the view while the page loads, then the page's link before the page is done",
         "ask p; nav p; start p; commit p; ask p#f; nav p#f; nav b; cancel p#f; finish p#f; start p#f; commit b; "
         "finish b; title B",
         "should:p,go,should:p#f,go,should:b,go,finish:b,title:B"},
        {"the same with the page's process ending before the link's page comes: the link fails",
         "ask p; nav p; start p; commit p; ask p#f; nav p#f; nav b; cancel p#f; finish p#f; start p#f; end",
         "should:p,go,should:p#f,go,should:b,go,fail:b"},
        {"the same with a link tapped, its start telling the page left",
         "ask p; nav p; start p; commit p; ask p#f; nav p#f; newwin b; cancel p#f; finish p#f; start p; commit b; "
         "finish b",
         "should:p,go,should:p#f,go,should:b,go,finish:b"},
        {"the same with the page's title due as the fragment is asked",
         "ask p; nav p; start p; commit p; finish p; ask p#f; nav p#f; title P; within p#f",
         "should:p,go,finish:p,should:p#f,go,title:P"},
        // A step to another document is decided and replaces the page.
        {"a step back to another page while the page loads",
         "ask p; nav p; start p; commit p; back b; nav b; cancel p; finish p; start p; commit b; finish b; title B",
         "should:p,go,should:b,go,finish:b,title:B"},
    });
}

// The safety rules refuse addresses the view may not load (here: any
// scheme but http, https and about). The view's own load refused so fails;
// a frame's navigation or redirect, the page's own, a new window's link is
// dropped silently (it never loads), and a redirect of the view's load
// refused so fails it once the load fails there.
TEST(WebLoadTrackerTest, ANavigationRefusedForSafetyFailsOnlyTheViewsLoad)
{
    playRows({
        {"a frame at such an address", "ask u; nav u; start u; commit u; nav data:x; finish u; title U",
         "should:u,go,should:data:x,no,finish:u,title:U"},
        {"a frame sent there later", "nav data:x; nav ftp://f", "should:data:x,no,should:ftp://f,no"},
        {"a new window's link there", "newwin ftp://w", "should:ftp://w,no"},
        {"a frame's redirect there while the load goes on",
         "ask r; nav r; start r; redirect ftp://f; commit r; finish r", "should:r,go,should:ftp://f,no,finish:r"},
        {"the load's redirect there: told once, as the load fails at it",
         "ask r; nav r; start r; redirect ftp://f; cancel ftp://f; commit r; finish r",
         "should:r,go,should:ftp://f,no,fail:ftp://f"},
        {"the view's own load there", "ask data:x; nav data:x; start a; fail data:x", "should:data:x,fail:data:x,no"},
    });
}

// An ask the engine never acts on (refused by the delegate, unsafe, the
// script scheme, one that fails before its decision or cannot be asked at
// all, one the page will not be left for) ends nothing: the load it
// replaced goes on and is told, its finish and title (or its failure) also
// when they came while the ask waited.
TEST(WebLoadTrackerTest, AnAskTheEngineNeverActsOnEndsNothing)
{
    playRows({
        {"refused while the page loads",
         "ask r; nav r; start r; commit r; ask q-blocked; nav q-blocked; finish r; title R",
         "should:r,go,should:q-blocked,no,finish:r,title:R"},
        {"refused after the page finished while the ask waited",
         "ask r; nav r; start r; commit r; ask q-blocked; finish r; nav q-blocked; title R",
         "should:r,go,should:q-blocked,finish:r,no,title:R"},
        {"refused while a load is on its way",
         "ask r; nav r; start r; ask q-blocked; commit r; nav q-blocked; finish r; title R",
         "should:r,go,should:q-blocked,no,finish:r,title:R"},
        {"refused while a load decided is still to start",
         "ask r; nav r; ask q-blocked; start r; commit r; nav q-blocked; finish r; title R",
         "should:r,go,should:q-blocked,no,finish:r,title:R"},
        {"refused for safety while the page loads",
         "ask r; nav r; start r; commit r; ask ftp://x; nav ftp://x; finish r; title R",
         "should:r,go,should:ftp://x,fail:ftp://x,no,finish:r,title:R"},
        {"the script scheme while the page loads",
         "ask r; nav r; start r; commit r; ask js:call; nav js:call; finish r; title R",
         "should:r,go,script:js:call,no,finish:r,title:R"},
        {"refused while the page's title is due", "ask r; nav r; start r; commit r; finish r; ask q-blocked; "
                                                  "nav q-blocked; title R",
         "should:r,go,finish:r,should:q-blocked,no,title:R"},
        {"refused after the title came while the ask waited",
         "ask r; nav r; start r; commit r; finish r; ask q-blocked; title R; nav q-blocked; fit",
         "should:r,go,finish:r,should:q-blocked,title:R,no,fitted"},
        {"refused after the load on its way failed while the ask waited",
         "ask r; nav r; start r; ask q-blocked; fail r; nav q-blocked; commit r", "should:r,go,should:q-blocked,fail:r,"
                                                                                 "no"},
        {"no content filter for the ask while the page loads",
         "ask r; nav r; start r; commit r; ask f; nofilter f; finish r; title R",
         "should:r,go,fail:f,finish:r,title:R"},
        {"an ask that cannot be asked while the page loads",
         "ask r; nav r; start r; commit r; askfail f; finish r; title R", "should:r,go,fail:f,finish:r,title:R"},
        {"the page's process ends while the ask waits, then it is refused",
         "ask r; nav r; start r; commit r; ask q-blocked; end; nav q-blocked; finish r",
         "should:r,go,again,should:q-blocked,fail:r,no"},
        {"refused after a step back inside the page, while the page loads",
         "ask p; nav p; start p; commit p; nav p#x; back p; ask q-blocked; nav q-blocked; finish p; title P",
         "should:p,go,should:p#x,go,should:q-blocked,no,finish:p,title:P"},
        // Decided, then held by the page's leave prompt answered no: it
        // never starts.
        {"the page will not be left for the view's load",
         "ask r; nav r; start r; commit r; ask q; nav q; leave; finish r; title R; ask s; nav s; start s; commit s; "
         "finish s",
         "should:r,go,should:q,go,finish:r,title:R,should:s,go,finish:s"},
        {"the page will not be left for a link", "nav l; leave; start a; ask s; nav s; start s; commit s; finish s",
         "should:l,go,should:s,go,finish:s"},
        // The engine starts only the navigation it decided last: what the
        // page let go before the one kept back never starts either, and a
        // link of the page's taken after is known at its own address (not
        // at the page being left, which its start tells).
        {"the page will not be left for a link to itself let go after the view's load",
         "ask r; nav r; newwin a; leave; nav l; start a; end", "should:r,go,should:a,go,should:l,go,fail:l"},
        {"the page will not be left for the view's load, a link to itself let go before it",
         "nav a; ask r; nav r; leave; nav l; start a; end", "should:a,go,should:r,go,should:l,go,fail:l"},
        {"the page will not be left for the view's load behind a newer ask, a link to itself let go since",
         "ask r; nav r; ask q-blocked; nav a; leave; nav q-blocked; nav l; start a; end",
         "should:r,go,should:a,go,should:q-blocked,no,should:l,go,fail:l"},
        {"the page will not be left for its link to itself, a frame's navigation let go after it",
         "nav a; nav f1; leave; nav l; start a; end", "should:a,go,should:f1,go,should:l,go,fail:l"},
        // A place of the page let go leaves nothing: the load let go before
        // it is the one kept.
        {"the page will not be left for the view's load, a place of the page asked since",
         "ask r; nav r; ask a#x; nav a#x; leave; rest", "should:r,go,should:a#x,go"},
        // Allowed, the ask replaces the load for good, whatever it did
        // meanwhile.
        {"allowed while the page loads", "ask r; nav r; start r; commit r; ask q; finish r; title R; nav q; start r; "
                                         "commit q; finish q; title Q",
         "should:r,go,should:q,go,finish:q,title:Q"},
    });
}

// Until the view's ask starts, the engine gives its address with what it
// tells of the load going on meanwhile (a start, a commit, a finish): never
// taken for that load's, whose own address stays the page's.
TEST(WebLoadTrackerTest, WhileAnAskWaitsTheEngineGivesItsAddress)
{
    playRows({
        {"a commit with the address of an ask then refused",
         "ask r; nav r; start r; ask q-blocked; commit q-blocked; nav q-blocked; finish r; title R",
         "should:r,go,should:q-blocked,no,finish:r,title:R"},
        {"a finish with the address of an ask then refused: the page shown stays the one reloaded",
         "ask r; nav r; start r; commit r; ask q-blocked; finish q-blocked; nav q-blocked; title R; reload; nav r",
         "should:r,go,should:q-blocked,finish:r,no,title:R,should:r,go"},
        {"the page's own navigation started with the address of an ask then refused",
         "nav l; ask q-blocked; start q-blocked; redirected l; nav q-blocked; commit l; finish l; title L",
         "should:l,go,should:q-blocked,no,finish:l,title:L"},
        {"the same with the ask allowed: the navigation it replaced tells nothing",
         "nav l; ask q; start q; redirected l; cancel l; finish q; nav q; start q; commit q; finish q",
         "should:l,go,should:q,go,finish:q"},
        // A server's redirect of the load going on meanwhile is told with
        // the ask's address too: the load goes on where it was known.
        {"the page's own navigation started before an ask then refused, redirected, shown and finished with the "
         "ask's address",
         "nav l; start a; going l; ask q-blocked; redirect m; redirected q-blocked; commit q-blocked; "
         "finish q-blocked; nav q-blocked; title L; shown",
         "should:l,go,should:m,go,should:q-blocked,finish:l,no,title:L,shown:l"},
        {"the same with the navigation started while the ask waits",
         "nav l; ask q-blocked; start q-blocked; going l; redirect m; redirected q-blocked; commit q-blocked; "
         "finish q-blocked; nav q-blocked; title L; shown",
         "should:l,go,should:m,go,should:q-blocked,finish:l,no,title:L,shown:l"},
        {"the same with the process ending after the redirect: the navigation fails where it was known",
         "nav l; start a; going l; ask q-blocked; redirected q-blocked; end; nav q-blocked",
         "should:l,go,again,should:q-blocked,fail:l,no"},
        // It goes on giving a started ask's address until its page comes:
        // the engine's finish after a failure, told once the delegate asked
        // a step back in its failure's call, says nothing of the page shown.
        {"a finish after a failure with the address of a step back started meanwhile: the page shown stays",
         "ask p; nav p; start p; commit p; finish p; title P; nav l; start p; going l; "
         "on fail:l back a + nav a + start a; fail l; finish a; shown",
         "should:p,go,finish:p,title:P,should:l,go,fail:l,should:a,go,shown:p"},
        // The engine's finish after a failure is that load's end: never the
        // page's the delegate asked as it was told of the failure.
        {"a finish after a failure once the load the delegate asked in its call committed: not that load's",
         "ask r; nav r; start r; going r; on fail:r ask q + nav q + start q + commit q; fail r; failfinish q; "
         "later x; finish q; title Q",
         "should:r,go,fail:r,should:q,go,later:x,finish:q,title:Q"},
        {"the same with that load's page finished meanwhile: told once",
         "ask r; nav r; start r; going r; on fail:r ask q + nav q + start q + commit q + finish q; fail r; "
         "failfinish q; title Q",
         "should:r,go,fail:r,should:q,go,finish:q,title:Q"},
        {"the same with the step asked again before its page comes: its finish told once",
         "ask p; nav p; start p; commit p; finish p; title P; nav l; start p; going l; "
         "on fail:l back a + nav a + start a; fail l; finish a; back a; commit a; finish a; nav a; start a; "
         "commit a; finish a; title A",
         "should:p,go,finish:p,title:P,should:l,go,fail:l,should:a,go,should:a,go,finish:a,title:A"},
        // Redirected where the engine did not say, the page shown is not
        // known for sure: a place of the page it left is a page of its own.
        {"a page shown after a redirect given with an ask's address, then a place of the page it left asked",
         "nav l; start a; going l; ask q-blocked; redirect m; redirected q-blocked; commit q-blocked; ask l#x; "
         "nav l#x; finish l#x; end",
         "should:l,go,should:m,go,should:l#x,go,again"},
        {"the view's load redirected with the address of an ask that failed, then a step asked: shown where it went",
         "ask r; nav r; start r; going r; ask q; redirect m; redirected q; nofilter q; back a#x; commit m; finish m",
         "should:r,go,should:m,go,fail:q,finish:m"},
        {"where the page's navigation goes named at the address of an ask of it: its page is known",
         "nav l; start a; ask l; going l; commit l; ask l#x; nav l#x; rest", "should:l,go,should:l#x,go"},
        // Having recorded the ask's address as the page's, the engine says
        // where the page rests once it rests there: it moved nowhere.
        {"a page committed with an ask's address, then asked again and said to rest where it was",
         "nav l; start a; going l; ask q-blocked; commit q-blocked; nav q-blocked; finish l; title L; ask l; "
         "nav l; within l; end",
         "should:l,go,should:q-blocked,no,finish:l,title:L,should:l,go,again"},
        // Not knowing where the page went, the view takes a step back inside
        // it for one to another page: never decided, it was done there.
        {"a step back the view took for one to another page, never decided",
         "back b; nav m; start a; going m; commit m; finish m; rest", "should:m,go,finish:m"},
    });
}

// A load a later allowed load replaced tells nothing, whatever replaced it
// and wherever it was: an ask of the view, or the page's own navigation
// (which the engine decides after it cancels a load on its way, and before
// it cancels the page shown still loading). A cancellation that nothing
// replaces ends its load as the engine rests.
TEST(WebLoadTrackerTest, ALoadALaterAllowedLoadReplacedTellsNothing)
{
    playRows({
        {"the page shown, by an ask", "ask r; nav r; start r; commit r; ask q; nav q; cancel r; finish q; start q; "
                                      "commit q; finish q",
         "should:r,go,should:q,go,finish:q"},
        {"the page shown, by its own navigation",
         "ask r; nav r; start r; commit r; nav l; cancel r; finish r; start r; redirected l; commit l; finish l",
         "should:r,go,should:l,go,finish:l"},
        {"the view's load on its way, by the page's own navigation",
         "ask r; nav r; start r; redirected r; cancel r; finish a; nav l; start a; redirected l; commit l; finish l",
         "should:r,go,should:l,go,finish:l"},
        {"the page's own navigation on its way, by one to the same address",
         "nav l; start a; redirected l; cancel l; finish a; nav l; start a; redirected l; commit l; finish l; title L",
         "should:l,go,should:l,go,finish:l,title:L"},
        {"the same with the second decided before the first starts",
         "nav l; nav l; start a; redirected l; commit l; finish l; title L", "should:l,go,should:l,go,finish:l,title:L"},
        {"the page's own navigation on its way, by one to another address",
         "nav l; start a; redirected l; cancel l; finish a; nav m; start a; redirected m; commit m; finish m",
         "should:l,go,should:m,go,finish:m"},
        {"the page's own navigation on its way, stopped by its script: nothing replaces it",
         "nav l; start a; redirected l; cancel l; finish a; rest", "should:l,go,fail:l"},
        {"the same with a navigation refused after the cancellation",
         "nav l; start a; redirected l; cancel l; finish a; nav m-blocked; rest", "should:l,go,should:m-blocked,no,fail:l"},
    });
}

// A step back to an entry the page pushed at its own address starts
// nothing and moves the page nowhere: the engine tells no place it rests
// at. The page's next navigation is its own.
TEST(WebLoadTrackerTest, AStepToAnEntryAtTheSameAddressEndsNothing)
{
    playRows({
        {"then the page's own navigation",
         "back a; nav b; start a; redirected b; commit b; finish b; title B", "should:b,go,finish:b,title:B"},
        {"the engine at rest before it", "back a; rest; nav b; start a; redirected b; commit b; finish b; title B",
         "should:b,go,finish:b,title:B"},
        {"then a load of the view's", "back a; rest; ask q; nav q; start q; commit q; finish q", "should:q,go,finish:q"},
        {"while the page's picture loads",
         "ask p; nav p; start p; commit p; back p; finish p; title P; nav b; start p; redirected b; commit b; "
         "finish b",
         "should:p,go,finish:p,title:P,should:b,go,finish:b"},
    });
}

// Only a step back or forward that stays in the document shown is never
// decided and gives the load it replaced its place back as that load's
// page comes; any other ask waits for its decision, whatever that load's
// page does meanwhile.
TEST(WebLoadTrackerTest, OnlyAStepInsideTheDocumentShownLetsTheLoadItReplacedGoOn)
{
    playRows({
        {"the view's own load at an unsafe address as the page it replaced comes",
         "ask r; nav r; start r; ask ftp://x; commit r; nav ftp://x; finish r; title R",
         "should:r,go,should:ftp://x,fail:ftp://x,no,finish:r,title:R"},
        {"a file asked as the page it replaced comes, waiting for its content filter",
         "ask r; nav r; start r; ask f; commit r; cancel r; finish r; nav f; start f; commit f; finish f",
         "should:r,go,should:f,go,finish:f"},
        {"the same page asked twice", "ask u; nav u; start u; ask u; commit u; nav u; cancel u; finish u; start u; "
                                      "commit u; finish u; title U",
         "should:u,go,should:u,go,finish:u,title:U"},
        {"the process ends as the page the ask replaced comes",
         "ask r; nav r; start r; ask q; commit r; end; nav q; start q; commit q; finish q",
         "should:r,go,again,should:q,go,finish:q"},
        {"a step back to another document as the page it replaced comes",
         "ask r; nav r; start r; back b; commit r; nav b; cancel r; finish r; start r; commit b; finish b",
         "should:r,go,should:b,go,finish:b"},
    });
}

TEST(WebLoadTrackerTest, AProcessEndIsJudgedAgainstTheLoadOfItsTime)
{
    playRows({
        {"the page shown", "end; endagain", "fail:a"},
        // The page shown went with the first end: the view shows it again,
        // and is told it failed.
        // The page shown went with the first end; the load fails with the
        // last, and the page it left on screen is told gone first.
        {"a load not yet decided: asked again, not counted, three times", "ask r; end; end; end; end",
         "again,again,again,fail:a,fail:r"},
        {"a load decided: asked again once", "ask r; nav r; end; nav r; end", "should:r,go,again,go,fail:r"},
        {"a load started: asked again once, then shown", "ask r; nav r; start r; end; nav r; start r; commit r; "
                                                         "finish r",
         "should:r,go,again,go,finish:r"},
        {"a load committed: its page is the one gone", "ask r; nav r; start r; commit r; end; finish r",
         "should:r,go,fail:r"},
        // The title's script fails with the process: its empty answer is no
        // title.
        {"a load finished, its title still due: no title after the failure",
         "ask r; nav r; start r; commit r; finish r; end; title -", "should:r,go,finish:r,fail:r"},
        {"a load stopped: the page shown is gone", "ask r; nav r; start r; stop; end", "should:r,go,fail:a"},
        {"an end of a load replaced since: the newer goes on",
         "ask r; nav r; start r; die; ask q; told; nav q; start q; commit q; finish q",
         "should:r,go,should:q,go,finish:q"},
        {"the engine has no load to ask again", "ask r; nav r; start r; noagain; end", "should:r,go,again,fail:r"},
        // A frame's navigation let go between the page's own navigation's
        // decision and its start: the start is taken for the navigation
        // let go last until the engine asks for the page's main resource,
        // which tells where it goes.
        {"the page's own navigation, a frame's after it, then the end before its page",
         "nav l; nav f; start a; redirected l; end", "should:l,go,should:f,go,fail:l"},
        {"the same while a refused ask waits", "nav l; nav f; ask q-blocked; start a; redirected l; end; nav q-blocked",
         "should:l,go,should:f,go,again,should:q-blocked,fail:l,no"},
        {"the same with its page shown", "nav l; nav f; start a; redirected l; commit l; finish l; title L",
         "should:l,go,should:f,go,finish:l,title:L"},
        {"the page shown moved to a place of its own and finished there after the view's load failed: failed there",
         "ask r; nav r; fail r; nav a#g; finish a#g; end", "should:r,go,fail:r,should:a#g,go,fail:a#g"},
        // However many loads were asked before the end was told.
        {"an end of an ask replaced by nine newer ones since",
         "ask r; die; ask q1; ask q2; ask q3; ask q4; ask q5; ask q6; ask q7; ask q8; ask q9; told; nav q9; start q9; "
         "commit q9; finish q9",
         "should:q9,go,finish:q9"},
    });
}

// The engine deciding the view's load over and over without ever starting
// it: the delegate is asked a bounded number of times, the load ends.
TEST(WebLoadTrackerTest, ALoadTheEngineDecidesOverAndOverEnds)
{
    const auto times = [](int n, const std::string& text) {
        std::string joined;
        for (int i = 0; i < n; ++i)
        {
            joined += text;
        }
        return joined;
    };
    // Its own decision, and the most the engine may ask again unhindered.
    const int asked = 17;
    const std::string decided = times(asked, "nav r;");
    const std::string heard = times(asked - 1, "should:r,go,") + "should:r,go";
    struct Case
    {
        std::string name;
        std::string steps;
        std::string heard;
    };
    const Case cases[] = {
        {"within the bound it starts and finishes", decided + "start r; commit r; finish r", heard + ",finish:r"},
        {"past it the load fails once, the engine stops, and it is refused unasked through the cancellation, the "
         "finish and the rest that come of the stop",
         decided + "nav r; nav r; cancel a; finish r; nav r; rest; nav r; fail r; nav r",
         heard + ",stopped,fail:r,no,no,no,no,no"},
        {"a start the engine had on its way for them, told after the stop, and its cancellation tell nothing",
         decided + "nav r; start r; cancel r; finish a; rest", heard + ",stopped,fail:r,no"},
        {"a new ask moves on, also to the same address",
         decided + "nav r; ask s; nav s; start s; commit s; finish s; ask r; nav r; start r; commit r; finish r",
         heard + ",stopped,fail:r,no,should:s,go,finish:s,should:r,go,finish:r"},
        {"only the view's load's address counts: a frame's decisions, however many, do not end it",
         decided + times(2 * asked, "nav f;") + "start r; commit r; finish r",
         heard + times(2 * asked, ",should:f,go") + ",finish:r"},
        // Nothing but the view's next ask lets the engine's decisions of the
        // address through again: not the late start, its going or its end.
        {"the decisions going on after the late start are refused unasked",
         decided + "nav r; start r; redirected r; cancel r; finish a; nav r; nav r; rest; nav r",
         heard + ",stopped,fail:r,no,no,no,no"},
        // What the engine tells between the stop and its late start (a
        // frame's navigation, the page's steps inside itself) makes the late
        // start no navigation of the page's.
        {"a frame's navigation let go before the late start: the failure is told once",
         decided + "nav r; nav f; start r; redirected r; cancel r; finish a; rest",
         heard + ",stopped,fail:r,no,should:f,go"},
        {"the same with a step inside the page, and no word of where the late start goes",
         decided + "nav r; nav f; nav a#x; start r; cancel r; finish a; rest",
         heard + ",stopped,fail:r,no,should:f,go,should:a#x,go"},
        // A start of the page's own tells the page being left: not the late
        // one, which tells its own address.
        {"the page's link starting, then a step asked, then the process ends: the step is asked again",
         decided + "nav r; nav l; start a; back a#x; end", heard + ",stopped,fail:r,no,should:l,go,again"},
        {"the page's link starting before the view asks the address again, which finds no filter: both told",
         decided + "nav r; nav l; start a; ask r; nofilter r; redirected l; commit l; finish l",
         heard + ",stopped,fail:r,no,should:l,go,fail:r,finish:l"},
        {"the same with the page's own navigation let go: it starts after the late start, and is told",
         decided + "nav r; nav l; start r; redirected r; cancel r; finish a; start a; redirected l; commit l; finish l",
         heard + ",stopped,fail:r,no,should:l,go,finish:l"},
        // A start of the load is no page shown: the decisions go on being
        // counted.
        {"a start moves nothing on: a decision past the bound after it fails the load it started",
         decided + "start r; nav r; start r; commit r; finish r", heard + ",stopped,fail:r,no"},
        {"the same with the start halfway", times(asked - 7, "nav r;") + "start r;" + times(8, "nav r;"),
         heard + ",stopped,fail:r,no"},
        // Once the load's page is shown (or the load ended), a navigation to
        // its address is the page's own anew, however often it comes; one
        // the user's touch started is one anew at any time.
        {"once its page is shown, the page's own navigations to its address are all asked and go",
         decided + "start r; commit r; finish r;" + times(asked + 1, "nav r;"),
         heard + ",finish:r" + times(asked + 1, ",should:r,go")},
        {"links the user taps to its address while it is on its way are not counted",
         decided + "tap r; tap r; start r; commit r; finish r", heard + ",should:r,go,should:r,go,finish:r"},
        {"past the bound, a link the user taps to its address is asked, goes and is told",
         decided + "nav r; tap r; start a; going r; commit r; finish r",
         heard + ",stopped,fail:r,no,should:r,go,finish:r"},
        // The engine is stopped before the delegate hears of the failure: a
        // load it asks then goes on.
        {"a delegate that loads again as it is told the failure: the new load goes on and is told",
         decided + "loads; on fail:r ask s; nav r; nav s; start s; commit s; finish s",
         heard + ",stopped,fail:r,load:s,no,should:s,go,finish:s"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Player player;
        const std::string before = player.play(kShown);
        std::string log = player.play("ask r;" + c.steps);
        log.erase(0, before.size() + 1);
        EXPECT_EQ(log, c.heard);
    }
    // The page shown asked again (its address the one gone round on): a
    // start of the page's own tells it too.
    const std::string again = "ask a;" + times(asked + 1, "nav a;");
    const std::string refused = times(asked, "should:a,go,") + "stopped,fail:a,no";
    const std::string pageLoading = "ask p; nav p; start p; commit p; ask p;" + times(asked + 1, "nav p;");
    const std::string pageRefused = "should:p,go," + times(asked, "should:p,go,") + "stopped,fail:p,no";
    const std::string rows[][3] = {
        // Any page shown begins the count again, and so does a refusal (the
        // engine never decides again what it was refused).
        {"a page shown between the decisions, the page of the load replaced",
         "ask q; nav q; start q; ask r;" + times(10, "nav r;") + "commit q;" + times(10, "nav r;") +
             "start r; commit r; finish r",
         "should:q,go," + times(20, "should:r,go,") + "finish:r"},
        {"a decision made again refused between the others",
         "delegate yes; ask r-blocked;" + times(10, "nav r-blocked;") + "delegate no; nav r-blocked; delegate yes;" +
             times(10, "nav r-blocked;") + "start r-blocked; commit r-blocked; finish r-blocked",
         times(10, "should:r-blocked,go,") + "should:r-blocked,no," + times(10, "should:r-blocked,go,") +
             "finish:r-blocked"},
        {"the page's link starting, then a step asked before it says where it goes: the link is the page's own",
         again + "nav l; start a; back a#x; going l; end", refused + ",should:l,go,again"},
        {"the page's link starting, a frame's navigation after it, then the process ends: the link fails",
         again + "nav l; start a; nav f; end", refused + ",should:l,go,should:f,go,fail:l"},
        {"the page shown cancelled by its script at that address before the late start: nothing more told",
         pageLoading + "cancel p; failfinish p; nav l; start p; going p; cancel p; failfinish p; start p; going l; "
                       "commit l; finish l",
         pageRefused + ",should:l,go,finish:l"},
    };
    for (const auto& row : rows)
    {
        playRows({{row[0].c_str(), row[1].c_str(), row[2].c_str()}});
    }
}

// The page's own navigation is asked about and told however often it
// comes: a link (a script, a form sent to the page's own address) to the
// address the view asked, which the server sends on to another page.
TEST(WebLoadTrackerTest, ThePagesOwnNavigationIsAskedAboutHoweverOftenItComes)
{
    std::string steps = "ask home; nav home; start home; redirected landing; commit landing; finish landing; title L;";
    std::string heard = "should:home,go,finish:landing,title:L";
    for (int used = 0; used < 30; ++used)
    {
        steps += "nav home; start landing; redirected landing; commit landing; finish landing; title L;";
        heard += ",should:home,go,finish:landing,title:L";
    }
    playRows({
        {"a redirected link to the view's own address used thirty times", steps.c_str(), heard.c_str()},
        // An ask the engine dropped for a newer one is decided before that
        // one, if at all: no navigation at its address since is its own.
        {"a link to an address the view asked before a newer ask",
         "ask home; ask p; nav p; start p; commit p; finish p; title P; nav home; start p; commit home; finish home",
         "should:p,go,finish:p,title:P,should:home,go,finish:home"},
    });
}

// A delegate may do anything inside a call: stop the view, load again, let
// it go, wait while the page's process ends. What it does is the next
// event: the navigation it was asked about is judged afresh once it
// answers (overtaken by its stop, its new load or the process end: refused,
// whatever the answer), and what is told of a load asked comes once the
// engine has that load.
TEST(WebLoadTrackerTest, TheDelegateMayActInsideAnyCall)
{
    playRows({
        {"stopping the view while asked about a redirect's target, refused: nothing more",
         "ask r; nav r; start r; going r; on should:r2-blocked stop; redirect r2-blocked; cancel r2-blocked; "
         "finish a; rest",
         "should:r,go,should:r2-blocked,no"},
        {"the same with the target allowed: it goes nowhere",
         "ask r; nav r; start r; going r; on should:r2 stop; redirect r2; cancel r; finish a; rest",
         "should:r,go,should:r2,no"},
        {"the page's process ending while the delegate is asked about a redirect's target: the load is asked again",
         "ask r; nav r; start r; going r; on should:r2-blocked end; redirect r2-blocked; nav r; start r; commit r; "
         "finish r",
         "should:r,go,should:r2-blocked,again,no,go,finish:r"},
        {"loading another page while asked about a load asked: that one goes",
         "on should:r ask s; ask r; nav r; nav s; start s; commit s; finish s", "should:r,no,should:s,go,finish:s"},
        {"stopping the view while asked about a load asked: nothing more",
         "on should:r stop; ask r; nav r; rest", "should:r,no"},
        {"stopping the view while asked about the page's own navigation: it goes nowhere",
         "on should:l stop; nav l; start a; rest", "should:l,no"},
        {"letting the view go while asked about the page's own navigation: nothing more",
         "on should:l close; nav l; start a; commit l; finish l", "should:l,no"},
        // The page shown's finish, held while a load asked waited for its
        // decision, is told as the view asks the page again.
        {"letting the view go in the finish a reload tells: the reload asked first, nothing after",
         "ask p; nav p; start p; commit p; ask q; finish p; loads; on finish:p close; reload; nav q; title P",
         "should:p,go,load:p,finish:p,no"},
        {"letting the view go in a finish: no answer of a script reaches its owner after",
         "later x; ask b; nav b; start b; commit b; on finish:b close; finish b; later y",
         "later:x,should:b,go,finish:b"},
        {"an answer that comes while the delegate is inside a call reaches the owner after it",
         "ask b; nav b; start b; commit b; on finish:b later y; finish b; title B",
         "should:b,go,finish:b,later:y,title:B"},
    });
}

// The delegate hears nothing inside another of its calls but a navigation's
// question, which the engine waits for: what comes while it waits on a
// script in a call (a title) is told once that call returned, after a frame's
// navigation asked about meanwhile. What is told is still true then: what a
// reaction worked out of a load before the delegate asked a newer one (in an
// earlier call of the same delivery, or as it waited) is told only should
// that ask give the load its place back; and a finish told of the load
// behind a newer ask is followed by its title only then.
TEST(WebLoadTrackerTest, WhatIsToldComesAfterTheDelegatesCallAndIsStillTrue)
{
    playRows({
        {"a frame's navigation decided while the delegate waits in a finish: asked at once, the title after",
         "ask b; nav b; start b; commit b; on finish:b title B + nav f1; finish b",
         "should:b,go,finish:b,should:f1,go,title:B"},
        {"a load asked after the title came while the delegate waited in a finish: the title is not told",
         "ask b; nav b; start b; commit b; on finish:b title B + ask c; finish b; nav c; start c; commit c; "
         "finish c; title C",
         "should:b,go,finish:b,should:c,go,finish:c,title:C"},
        {"the same with that load refused: the title is told as the page's load is given its place back",
         "ask b; nav b; start b; commit b; on finish:b title B + ask c-blocked; finish b; nav c-blocked",
         "should:b,go,finish:b,should:c-blocked,title:B,no"},
        // One reaction, two tells in the order they came: the finish the
        // page's load held while the unsafe ask waited, then its failure.
        {"a fallback loaded as an unsafe ask fails: the finish held before it first, no title once its page comes",
         "ask r; nav r; start r; commit r; ask ftp://x; finish r; on fail:ftp://x ask q; nav ftp://x; title R; "
         "nav q; start q; commit q; finish q; title Q",
         "should:r,go,should:ftp://x,finish:r,fail:ftp://x,no,should:q,go,finish:q,title:Q"},
        {"the same with the fallback refused: the title, come as it waited, told as it is refused",
         "ask r; nav r; start r; commit r; ask ftp://x; finish r; on fail:ftp://x ask q-blocked; nav ftp://x; "
         "title R; nav q-blocked",
         "should:r,go,should:ftp://x,finish:r,fail:ftp://x,no,should:q-blocked,title:R,no"},
        // What an ask that dropped an older one undecided told of the load
        // behind came before the next ask, which drops that one too.
        {"a page gone with its process while an ask waited, told as a newer ask drops it: told after a third",
         "ask r; nav r; start r; commit r; ask q1; finish r; end; on finish:r ask s; ask q2; nav s; start s; "
         "commit s; finish s",
         "should:r,go,again,finish:r,fail:r,should:s,go,finish:s"},
        {"a finish held while an ask waited, told as a newer ask drops that one: no title once that one goes",
         "ask r; nav r; start r; commit r; ask q; finish r; ask s; title R; nav s; start s; commit s; finish s; "
         "title S",
         "should:r,go,finish:r,should:s,go,finish:s,title:S"},
        // What is held moves with the load it is held with as the chain of
        // asks changes: r's finish, told again as q dropped p, is held with
        // q as s is asked; q kept back by the leave prompt hands it to r.
        {"a finish held through asks dropped, let go, kept back and refused: told with its title as r is back",
         "ask r; nav r; start r; commit r; "
         "on should:f1 finish r + ask p + ask q + nav q + ask s-blocked + leave + nav s-blocked; nav f1; title R",
         "should:r,go,should:f1,should:q,go,should:s-blocked,no,finish:r,no,title:R"},
        {"the same with s refused before the leave prompt keeps q back",
         "ask r; nav r; start r; commit r; "
         "on should:f1 finish r + ask p + ask q + nav q + ask s-blocked + nav s-blocked + leave; nav f1; title R",
         "should:r,go,should:f1,should:q,go,should:s-blocked,no,finish:r,no,title:R"},
        {"the same with q going on: r's finish, held as s was asked, is told as s gives its place back",
         "ask r; nav r; start r; commit r; "
         "on should:f1 finish r + ask p + ask q + nav q + ask s-blocked + nav s-blocked; nav f1; start q; "
         "commit q; finish q",
         "should:r,go,should:f1,should:q,go,should:s-blocked,no,finish:r,no,finish:q"},
        {"the leave prompt keeping back two loads in turn, the title come between: finish and title once",
         "ask r; nav r; start r; commit r; "
         "on should:f1 finish r + ask p + nav p + ask q + title R + leave + title R2 + nav q + leave; nav f1",
         "should:r,go,should:f1,should:p,go,should:q,go,finish:r,title:R,no"},
        {"the same with q started, then s refused: r's finish told (it came before q), never its title",
         "ask r; nav r; start r; commit r; "
         "on should:f1 finish r + ask p + ask q + nav q + start q + ask s-blocked + nav s-blocked + title R; "
         "nav f1; commit q; finish q; title Q",
         "should:r,go,should:f1,should:q,go,should:s-blocked,no,finish:r,no,finish:q,title:Q"},
        // A page's title come in a call, held as an ask is made there, goes
        // with its page once the next page is shown; that page's finish is
        // told as it was handed back (its end with its process is the load
        // asked again's, which fails).
        {"a page's title come in a call, held as a load is asked, then the next page shown: that page's news only",
         "nav l2; start a; going l2; commit l2; "
         "on finish:l2 title L2 + nav l4 + ask p5 + start p5 + going l4 + commit p5 + finish p5 + ask p6 + nav p6 + "
         "end + end + ask p7-blocked + nav p7-blocked; finish l2",
         "should:l2,go,finish:l2,should:l4,go,should:p6,go,again,should:p7-blocked,no,finish:l4,fail:p6"},
        {"the same with s going on: nothing of r",
         "ask r; nav r; start r; commit r; "
         "on should:f1 finish r + ask p + ask q + nav q + ask s + leave + nav s; nav f1; start s; commit s; "
         "finish s",
         "should:r,go,should:f1,should:q,go,should:s,go,no,finish:s"},
        // The page's failure after its load finished is of no load, but the
        // page's news: held with what came before it of the same page.
        {"a finish and the page's end while the delegate is inside a call, then a refused ask: in that order",
         "ask b; nav b; start b; commit b; on should:f1 finish b + end + ask c-blocked + nav c-blocked; nav f1; "
         "title B",
         "should:b,go,should:f1,should:c-blocked,no,finish:b,fail:b,no"},
        {"the same with the ask going on: nothing of b",
         "ask b; nav b; start b; commit b; on should:f1 finish b + end + ask c + nav c; nav f1; start c; "
         "commit c; finish c",
         "should:b,go,should:f1,should:c,go,no,finish:c"},
        {"the same with the page asked again at its address: only the new load's finish",
         "ask b; nav b; start b; commit b; on should:f1 finish b + end + reload + nav b; nav f1; start b; "
         "commit b; finish b",
         "should:b,go,should:f1,should:b,go,no,finish:b"},
        {"the same with the view let go after the refused ask: nothing more",
         "ask b; nav b; start b; commit b; on should:f1 finish b + end + ask c-blocked + nav c-blocked + close; "
         "nav f1",
         "should:b,go,should:f1,should:c-blocked,no,no"},
        {"the page's end alone while the delegate is inside a call: held likewise",
         "ask b; nav b; start b; commit b; finish b; title B; on should:f1 end + ask c-blocked + nav c-blocked; "
         "nav f1",
         "should:b,go,finish:b,title:B,should:f1,should:c-blocked,no,fail:b,no"},
        {"the same with the ask going on: not told",
         "ask b; nav b; start b; commit b; finish b; title B; on should:f1 end + ask c + nav c; nav f1; start c",
         "should:b,go,finish:b,title:B,should:f1,should:c,go,no"},
        {"the same after the title came in the call: held with it",
         "ask b; nav b; start b; commit b; on finish:b title B + end + ask c-blocked + nav c-blocked; finish b",
         "should:b,go,finish:b,should:c-blocked,no,title:B,fail:b"},
        {"a title that came before the page's end, held with a newer ask refused: told, then the failure",
         "ask b; nav b; start b; commit b; on finish:b title B + ask c-blocked + end + nav c-blocked; finish b",
         "should:b,go,finish:b,again,should:c-blocked,no,title:B,fail:b"},
        {"the same with the end before the title: no title",
         "ask b; nav b; start b; commit b; on finish:b ask c-blocked + end + title - + nav c-blocked; finish b",
         "should:b,go,finish:b,again,should:c-blocked,no,fail:b"},
        {"the same with the ask going on: neither",
         "ask b; nav b; start b; commit b; on finish:b title B + ask c + end + nav c; finish b; start c; commit c; "
         "finish c",
         "should:b,go,finish:b,again,should:c,go,finish:c"},
    });
}

// The page shown keeps what it is owed (its finish, its title, a fitting
// answer) until another page is committed over it: a newer load of the
// view that fails, is refused, cancelled or stopped, or never starts,
// leaves it owed all of it, told as that load ends, in the order it came
// (a finish held before the failure that came after it, the title after
// its finish). Told once; nothing of it once another page is committed.
TEST(WebLoadTrackerTest, ThePageShownIsOwedItsFinishAndTitleUntilAPageIsCommittedOverIt)
{
    // r finished and told, its title asked.
    const std::string finished = "ask r; nav r; start r; commit r; finish r;";
    const std::string heardFinished = "should:r,go,finish:r,";
    // r's finish comes while the delegate waits on a script in a frame's
    // question, and the delegate asks q there and lets it go.
    const std::string inCall = "ask r; nav r; start r; commit r; on should:f1 finish r + ask q + nav q; nav f1;";
    const std::string heardInCall = "should:r,go,should:f1,should:q,go,no,";
    // The same with p asked first, then q let go, then s asked and refused:
    // r's finish is told as the asks come and go.
    const std::string chain = "ask r; nav r; start r; commit r; "
                              "on should:f1 finish r + ask p + ask q + nav q + ask s-blocked + nav s-blocked; nav f1;";
    const std::string heardChain = "should:r,go,should:f1,should:q,go,should:s-blocked,no,finish:r,no,";
    struct NamedRow
    {
        std::string name;
        std::string steps;
        std::string heard;
    };
    const std::vector<NamedRow> rows = {
        {"a link to a dead address tapped, r's title answered before its failure", "tap q; start r; title R; fail q",
         "should:q,go,title:R,fail:q"},
        {"the same with the title answered after the failure", "tap q; start r; fail q; failfinish r; title R",
         "should:q,go,fail:q,title:R"},
        {"a load asked instead, the title before its failure", "ask q; nav q; start q; title R; fail q; failfinish r",
         "should:q,go,title:R,fail:q"},
        {"the same with the title after the failure", "ask q; nav q; start q; fail q; failfinish r; title R",
         "should:q,go,fail:q,title:R"},
        {"the load asked failing before its start", "ask q; nav q; title R; fail q", "should:q,go,title:R,fail:q"},
        {"the link cancelled on its way: at the engine's rest", "tap q; start r; title R; cancel q; failfinish r; rest",
         "should:q,go,title:R,fail:q"},
        {"the load asked never starting: at the engine's rest", "ask q; nav q; title R; rest",
         "should:q,go,title:R,fail:q"},
        {"the load asked stopped on its way", "ask q; nav q; start q; title R; stop", "should:q,go,title:R"},
        {"the load asked stopped before its start, the title after", "ask q; nav q; stop; title R",
         "should:q,go,title:R"},
        {"the link going with the page's process", "tap q; start r; title R; end", "should:q,go,title:R,fail:q"},
        {"a fitting answer: r's while q is on its way, not once q's page is shown",
         "ask q; nav q; start q; fit; commit q; fit", "should:q,go,fitted,stale"},
        {"control: the link's page committed over r, r's title not told after it",
         "tap q; start r; title R; commit q; finish q; title Q", "should:q,go,finish:q,title:Q"},
        {"control: the load's page committed, then failed", "ask q; nav q; start q; title R; commit q; fail q; title Q",
         "should:q,go,fail:q"},
    };
    const std::vector<NamedRow> inCallRows = {
        {"q started, then failed (offline)", "start q; fail q; failfinish r; title R", "finish:r,fail:q,title:R"},
        {"the same with r's title answered before the failure", "start q; title R; fail q; failfinish r",
         "finish:r,title:R,fail:q"},
        {"q failing before its start", "fail q; title R", "finish:r,fail:q,title:R"},
        {"q never started: at the engine's rest", "rest; title R", "finish:r,fail:q,title:R"},
        {"q cancelled on its way: at the engine's rest", "start q; cancel q; failfinish r; rest; title R",
         "finish:r,fail:q,title:R"},
        {"q stopped on its way", "start q; stop; title R", "finish:r,title:R"},
        {"a fitting answer of r while q is on its way", "start q; fit", "fitted"},
        {"control: q's page committed, then finished", "start q; title R; commit q; finish q; title Q",
         "finish:q,title:Q"},
        {"control: q's page committed, then failed", "start q; commit q; fail q", "fail:q"},
    };
    const std::vector<NamedRow> chainRows = {
        {"q never started, r's title answered before the engine's rest", "title R; rest", "title:R,fail:q"},
        {"the same with the title after the rest", "rest; title R", "fail:q,title:R"},
        {"q started, then failed, the title before", "start q; title R; fail q", "title:R,fail:q"},
        {"the same with the title after the failure", "start q; fail q; title R", "fail:q,title:R"},
        {"control: q's page committed, r's title not told", "title R; start q; commit q; finish q; title Q",
         "finish:q,title:Q"},
    };
    std::vector<NamedRow> all;
    for (const NamedRow& row : rows)
    {
        all.push_back({"r finished, " + row.name, finished + row.steps, heardFinished + row.heard});
    }
    for (const NamedRow& row : inCallRows)
    {
        all.push_back({"r's finish held as q was asked in a call, " + row.name, inCall + row.steps,
                       heardInCall + row.heard});
    }
    for (const NamedRow& row : chainRows)
    {
        all.push_back({"r's finish told as p, q and s came and went, " + row.name, chain + row.steps,
                       heardChain + row.heard});
    }
    all.push_back({"r's finish held as a refused load was asked in a call: told with its title",
                   "ask r; nav r; start r; commit r; on should:f1 finish r + ask q-blocked + nav q-blocked; nav f1; "
                   "title R",
                   "should:r,go,should:f1,should:q-blocked,no,finish:r,no,title:R"});
    std::vector<Row> table;
    for (const NamedRow& row : all)
    {
        table.push_back({row.name.c_str(), row.steps.c_str(), row.heard.c_str()});
    }
    playRows(table);
}

// One delegate of two views hears one call at a time: what either view
// tells while a call of the other's is on its way (the delegate waits on a
// script, whose wait serves every page) is told once that call returned, in
// the order it came; a navigation's question is asked at once.
TEST(WebLoadTrackerTest, OneDelegateOfTwoViewsHearsOneCallAtATime)
{
    const char* const bothShown = "other ask c; other nav c; other start c; other commit c;";
    const std::vector<Row> rows = {
        {"the other view's finish while the delegate waits in a finish: told after it",
         "on finish:b other finish c; finish b; title B; other title C",
         "finish:b,B:finish:c,title:B,B:title:C"},
        {"the other view's navigation then: asked at once, its finish after the call",
         "on finish:b other nav f1 + other finish c + title B; finish b",
         "finish:b,B:should:f1,B:go,B:finish:c,title:B"},
        {"either view's, in the order they came",
         "on finish:b other finish c + title B + other title C; finish b",
         "finish:b,B:finish:c,title:B,B:title:C"},
        {"the first view's while the delegate waits in the other's",
         "on B:finish:c finish b + other title C; other finish c; title B",
         "B:finish:c,finish:b,B:title:C,title:B"},
        {"both views let go in the other's finish told after the call: nothing more",
         "on finish:b other finish c; on B:finish:c close + other close; finish b; title B; other title C",
         "finish:b,B:finish:c"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Player first;
        Player second(first);
        const std::string before = first.play(std::string(kShown) + bothShown + "ask b; nav b; start b; commit b");
        ASSERT_EQ(before, "should:a,go,finish:a,title:A,B:should:c,B:go,should:b,go");
        std::string heard = first.play(row.steps);
        heard.erase(0, before.size() + (heard.size() > before.size() ? 1 : 0));
        EXPECT_EQ(heard, row.heard);
    }
}

// A delegate that throws leaves the view as it was: what comes after is told.
TEST(WebLoadTrackerTest, ADelegateThatThrowsLeavesTheViewTelling)
{
    for (const char* call : {"finish:b", "should:f1"})
    {
        SCOPED_TRACE(call);
        Player player;
        player.play(std::string(kShown) + "ask b; nav b; start b; commit b; on " + call + " throw");
        EXPECT_THROW(player.play(std::string(call) == "finish:b" ? "finish b" : "nav f1"), std::runtime_error);
        const std::string heard = player.play(std::string(call) == "finish:b" ? "title B" : "finish b; title B");
        EXPECT_EQ(heard.substr(heard.rfind("go,") + 3), std::string(call) == "finish:b" ? "finish:b,title:B"
                                                                                      : "should:f1,finish:b,title:B");
    }
}

TEST(WebLoadTrackerTest, AClosedViewHearsNothing)
{
    const char* const stages[] = {
        "", "ask r;", "ask r; nav r;", "ask r; nav r; start r;", "ask r; nav r; start r; commit r;",
        "ask r; nav r; start r; commit r; finish r;",
    };
    for (const char* stage : stages)
    {
        SCOPED_TRACE(stage);
        Player player;
        const std::string before = player.play(std::string(kShown) + stage);
        const std::string heard = player.play(
            "close; nav q; start r; commit r; finish r; fail r; end; title R; ask s; nav s; askfail s; stop; close");
        EXPECT_EQ(heard, before + ",no,no");
        EXPECT_FALSE(player.tracker().isTitleDue());
    }
}

TEST(WebLoadTrackerTest, AddressesAreTheSameAsTheEngineWritesThem)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"http://shop/a", "http://shop/a", true},
        {"HTTP://Shop.Example.com", "http://shop.example.com/", true},
        {"http://shop:80/a", "http://shop/a", true},
        {"https://shop:443/", "https://shop", true},
        {"http://shop/a?q=奶 粉", "http://shop/a?q=%E5%A5%B6%20%E7%B2%89", true},
        {"file:///tmp/页 a.html", "file:///tmp/%E9%A1%B5%20a.html", true},
        {"about:blank", "about:blank", true},
        {"http://shop/A", "http://shop/a", false},
        {"http://shop:8080/a", "http://shop/a", false},
        {"http://shop/a?x", "http://shop/a", false},
        {"http://shop/a#b", "http://shop/a", false},
        {"https://shop/a", "http://shop/a", false},
        {"", "http://shop/", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.a) + " | " + c.b);
        EXPECT_EQ(Tracker::sameAddress(c.a, c.b), c.same);
        EXPECT_EQ(Tracker::sameAddress(c.b, c.a), c.same);
    }
}

} // namespace
