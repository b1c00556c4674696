#ifndef CAKIT_PLATFORM_LINUX_CAWEBLOADTRACKER_H
#define CAKIT_PLATFORM_LINUX_CAWEBLOADTRACKER_H

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace CAKit {

// How the web view's load goes, judged from what the view asks of its page
// and what the page's engine tells: what the view's delegate hears, whether
// a navigation may go, and whether a load is asked of the engine again. It
// knows no engine: it is fed events and answers each with a reaction
// (UIWebViewWrapper feeds it; tests feed it any order they like).
//
// The engine asks about the navigations of the page and of every frame
// inside it alike, and tells the starts, commits, finishes and failures of
// the page's own loads only. The view's load is the newest asked of it (a
// URL, a file, HTML text, a reload, a step back or forward), or a
// navigation the page started itself once it starts. It is known by its
// address (as asked; the engine may write it with a slash added, the host
// in lower case or bytes percent-encoded: see sameAddress) and goes through
// these stages:
//   Asked      asked of the engine. Its own decision is one that is no
//              redirect and not for a new window, at its address (the first
//              such when it has no address). No other decision (of a frame,
//              of the page, of an older load) ever changes the load.
//   Decided    its navigation let go. The next start is its own: the engine
//              starts navigations in the order it decides them, ending the
//              one before. (The address a start tells says little: the
//              newest load asked of the engine, or the page being left.)
//   Started    its page not committed yet. A redirect the delegate or the
//              safety rules refuse now may be a frame's: the load goes on,
//              and a failure at a refused address ends it, silently when the
//              delegate refused it.
//   Committed  its page shown, still loading.
//   Finished   told, then its title asked; the title is told when it comes,
//              unless a newer load or the end of the page's process came
//              first.
//   WithinPage done inside the page shown, asked or decided (a fragment of
//              it, a step back or forward inside it): nothing loads, nothing
//              is told, as the phone tells nothing of a step inside a page.
//   Failed     told with its address (never without one).
//   Refused    the delegate refused its navigation, or a redirect of it:
//              nothing told.
//   Stopped    stopped (a stop, the view closed): nothing told.
//
// How each event is judged, by the stage of the view's load:
//   Navigation  the load's own decision (while Asked) decides it: let go
//               (Decided), refused (Refused), or refused for safety (Failed,
//               told). Any other let go is the page's or a frame's,
//               remembered until the next ask; refused, it never loads and
//               nothing is told, for safety too. A redirect refused while
//               Decided or Started is remembered with the load (see there).
//   Started     while Decided: the load's own. While Asked: an older
//               navigation's (dropped), unless it tells an address let go
//               since the ask that is not the page shown: the load's own,
//               decided at an address written in a form not recognised as
//               its own. Else, when a navigation was let go since the last
//               ask, the page went somewhere of its own: that becomes the
//               view's load, started and allowed, at the address let go
//               (last) until its commit tells where it went. Else dropped.
//   Committed   while Started: the load's own. Any commit shows its page
//               (the page on screen is the one committed last). While Asked
//               (or WithinPage, the engine having rested inside the page
//               being left), a commit of the load it replaced (Decided or
//               Started) is that load going on: the view's load ended
//               nothing (a step back or forward inside the page being left
//               is never decided and leaves it going). It is the view's load
//               again, and the step is done (WithinPage); a decision of the
//               step told late is the page's own navigation.
//   WithinPage  the page shown moved inside its document (the engine tells
//               the address it rests at); the load waiting for its start
//               (Asked or Decided) at that address is done there.
//   Finished    while Committed: told. Else dropped (failed, stopped or
//               replaced: the engine says it finished all the same).
//   Failed      what the engine says is weighed with the stage:
//                 Asked      only a load that never started (no content
//                            filter) fails before its decision.
//                 Decided    a cancellation is the engine ending the load
//                            this one replaces as it starts this one: never
//                            this load's. Any other, when the load has no
//                            address or was known at it.
//                 Started,   also at an address never asked about (a
//                 Committed  redirect the engine refused by itself), but
//                            not at the address of an older load that may
//                            still tell something.
//               A failure at a redirect refused since ends the load as the
//               refusal did: Refused, or Failed and told when refused for
//               safety (a frame's refused redirect is never told). While
//               Committed, a cancellation once a navigation of the page (or
//               a frame) was let go since the ask is the engine ending the
//               page's loading for it: dropped, the finish that follows is
//               told, and the page's navigation starts as its own.
// Anything else of no load of the view's is logged and dropped, never told.
//
// A process end (the page layer's count of the processes that served the
// page, and of the loads asked of it when the process ended) is judged once
// (an end told again, or an older one, is dropped), against the load of its
// time: the newest whose ask the engine had taken by then.
//   - The view's load, on its way (asked, decided or started): asked of the
//     engine again (loadAgain) in a new process; once when it had been
//     decided (its own decision is not asked of the delegate again, a
//     redirect is), and up to three times when the process ended before
//     deciding it (a process dying as the load was asked); past that, or a
//     navigation of the page's own, it fails.
//   - A load on its way that was replaced since: nothing; the newer load
//     goes on in a new process.
//   - Nothing on its way (the load committed, finished, failed, refused or
//     stopped): the page on screen failed, told once, when the process that
//     ended is the one that showed it; a title still due is not told then.
// A refused load is never on its way: a process end never loads it, and a
// load asked again goes without asking the delegate only to the address it
// let go. A closed view hears nothing and lets nothing go.
class CAWebLoadTracker
{
public:
    enum Stage
    {
        StageAsked,
        StageDecided,
        StageStarted,
        StageCommitted,
        StageFinished,
        StageWithinPage,
        StageFailed,
        StageRefused,
        StageStopped
    };

    // How the view's rules judge a navigation: its delegate (only when
    // askDelegate), the script scheme and the safety rules.
    enum Verdict
    {
        Allow,
        Refuse,       // the delegate said no
        RefuseUnsafe, // an address that may not be loaded
        ScriptCall    // the script scheme: told, never loaded
    };
    typedef std::function<Verdict(bool askDelegate)> Judge;

    struct Event
    {
        enum Kind
        {
            // What the view asks.
            Ask,        // a load, at url ("" when its address is not known)
            AskFailed,  // a load that could not be asked of the engine
            EngineTook, // the engine took the ask (or the load again): askedSerial
            Stop,
            Close,
            // What the engine tells.
            Navigation,      // url, navigationKind; judged by judge
            Started,         // the page's navigation started at url; askedSerial
            Redirected,      // the page's load went on at url
            Committed,       // url shown by process
            WithinPage,      // the page shown is at url now, inside its document
            Finished,        // url
            Failed,          // url, failure
            ProcessEnded,    // process, askedSerial: the newest load asked then
            LoadAgainFailed, // the engine had no load to ask again
            TitleAnswered,   // title, for load
            ScriptAnswered   // for load
        };
        // A navigation of the page or a frame inside it, one meant for a
        // new window (a tap's), or a server's redirect of a load under way.
        enum NavigationKind { PlainNavigation, NewWindowNavigation, RedirectNavigation };
        // Why a load failed, as the engine says: cancelled (stopped, or
        // ended by the engine for a newer navigation), no content filter
        // found (it never started), anything else.
        enum Failure { FailureOther, FailureCancelled, FailureNoFilter };

        Kind kind;
        std::string url;
        std::string title;
        NavigationKind navigationKind = PlainNavigation;
        Failure failure = FailureOther;
        // The engine's count of the loads asked of it.
        unsigned long askedSerial = 0;
        // The tracker's load an answer is for (Reaction::load).
        unsigned long load = 0;
        unsigned long process = 0;
        Judge judge;

        explicit Event(Kind kind, const std::string& url = std::string());
        static Event ask(const std::string& url);
        static Event askFailed(const std::string& url);
        static Event engineTook(unsigned long askedSerial);
        static Event stop();
        static Event close();
        static Event navigation(const std::string& url, NavigationKind kind, const Judge& judge);
        // askedSerial: the engine's newest load asked at the start.
        static Event started(const std::string& url, unsigned long askedSerial);
        static Event redirected(const std::string& url);
        static Event committed(const std::string& url, unsigned long process);
        static Event withinPage(const std::string& url);
        static Event finished(const std::string& url);
        static Event failed(const std::string& url, Failure failure);
        static Event processEnded(unsigned long process, unsigned long askedSerial);
        static Event loadAgainFailed();
        static Event titleAnswered(unsigned long load, const std::string& title);
        static Event scriptAnswered(unsigned long load);
    };

    // What the view tells its delegate, in order.
    struct Tell
    {
        enum Kind { Script, Fail, Finish, Title };
        Kind kind;
        std::string text; // an address; the title for Title
    };

    struct Reaction
    {
        // A navigation: let it go.
        bool allow = false;
        // Ask the engine for the view's load again (then EngineTook, or
        // LoadAgainFailed when it cannot).
        bool loadAgain = false;
        // The view's load finished: ask its title (TitleAnswered) and fit
        // the page (ScriptAnswered), for the load.
        bool finished = false;
        unsigned long load = 0;
        // A script's answer is for the view's load as it is now.
        bool current = false;
        std::vector<Tell> tells;
    };

    CAWebLoadTracker();

    // The event judged against the view's load, the loads it replaced, and
    // the page on screen (one handler per kind of event, below).
    Reaction on(const Event& event);

    // The view's load: one more for each asked, or started by the page.
    unsigned long load() const { return m_load.serial; }
    // The page on screen: the last committed, finished, or moved to inside
    // its document.
    const std::string& shownUrl() const { return m_shown.url; }
    // A finished load's title is still to be told.
    bool isTitleDue() const { return m_titleDue != 0; }
    // A load asked for is on its way: the page on screen is being left.
    bool isLeavingShownPage() const { return m_load.asked && isOnItsWay(m_load.stage); }

    // Whether two addresses name the same page as the engine writes them:
    // scheme and host in any case, a default port or none, an empty path or
    // "/", a byte percent-encoded or not.
    static bool sameAddress(const std::string& a, const std::string& b);

private:
    // A redirect refused while the view's load was on its way: its own, or
    // a frame's.
    struct RefusedRedirect
    {
        std::string url;
        bool unsafe;
    };
    struct Load
    {
        unsigned long serial = 0;
        // Asked of the view (else the page's own navigation).
        bool asked = false;
        // Known by: the address asked ("" unknown), and where it went (its
        // decision, then its redirects).
        std::string address;
        std::string url;
        // The address whose decision the delegate let go (asked again, it is
        // not asked about again), and the redirects refused since.
        std::string allowedUrl;
        std::vector<RefusedRedirect> refusedRedirects;
        // Asked again after its process ended once it was decided (once at
        // most), and after a process ended before deciding it.
        int attempt = 0;
        int restarts = 0;
        Stage stage = StageFinished;
        // The engine's count of loads asked when it took this one: none yet
        // is newer than any end.
        unsigned long engineSerial = kNotTaken;
    };
    struct ShownPage
    {
        std::string url;
        unsigned long process = 0;
    };
    // Whose a navigation is, as far as the view can tell.
    enum Role
    {
        LoadsDecision,      // the view's load's own decision
        LoadsRedirect,      // a redirect while the view's load is decided or
                            // started: its own, or a frame's
        OlderLoadsDecision, // an older asked load's decision, told late
        PagesNavigation,    // of the page or a frame: let go, it may start
                            // as the page's own
        FramesRedirect      // a redirect while no load of the view's may have one
    };
    static const unsigned long kNotTaken;

    static bool isOnItsWay(Stage stage) { return stage <= StageStarted; }
    static bool isUnderWay(Stage stage) { return stage <= StageCommitted; }
    // Waiting for its start: asked, or decided.
    bool isWaitingForStart() const { return m_load.asked && m_load.stage <= StageDecided; }
    // The load's addresses: asked, decided or redirected to, a refused redirect.
    bool isKnownAt(const Load& load, const std::string& url) const;
    // An address a load replaced since was known at (and so, not the view's).
    bool isOlderLoadsAddress(const std::string& url) const;
    const RefusedRedirect* refusedRedirectAt(const std::string& url) const;
    // A newer load takes the view's place; the one before is kept for an
    // end told late.
    void replace(Load load);
    // A commit at url of the load the view's undecided load replaced: that
    // load went on, and is the view's again (true).
    bool resumeReplaced(const std::string& url);

    // The handlers, one per kind of event.
    void onAsk(const Event& event, Reaction& reaction);
    void onEngineTook(const Event& event);
    void onStop();
    void onClose();
    void onNavigation(const Event& event, Reaction& reaction);
    void onStarted(const Event& event);
    void onRedirected(const Event& event);
    void onCommitted(const Event& event);
    void onWithinPage(const Event& event);
    void onFinished(const Event& event, Reaction& reaction);
    void onFailed(const Event& event, Reaction& reaction);
    void onProcessEnded(const Event& event, Reaction& reaction);
    void onLoadAgainFailed(Reaction& reaction);
    void onTitleAnswered(const Event& event, Reaction& reaction);

    // Navigations.
    Role roleOf(const Event& event) const;
    void applyVerdict(Role role, Verdict verdict, const std::string& url, Reaction& reaction);
    void decideLoad(Verdict verdict, const std::string& url, Reaction& reaction);
    void rememberPageNavigation(const std::string& url);
    // Starts: the page went somewhere of its own.
    void startPagesOwn(const std::string& address, unsigned long askedSerial);
    // Failures: whether it is the view's load's, by its stage.
    bool isLoadsFailure(const Event& event) const;
    // Process ends: the load of the end's time (null: none), and what comes
    // of the end for the view's load on its way, or for the page shown.
    const Load* loadAtEnd(unsigned long askedSerial) const;
    void endLoadOnItsWay(unsigned long process, Reaction& reaction);
    void endShownPage(unsigned long process, Reaction& reaction);

    void tellFailure(Reaction& reaction, const std::string& url) const;
    void logDropped(const char* what, const std::string& url) const;

    Load m_load;
    std::vector<Load> m_replaced;
    // Navigations let go since the last ask that were not the view's load:
    // of frames, of the page itself (newest last, a bounded few).
    std::deque<std::string> m_pageNavigations;
    ShownPage m_shown;
    unsigned long m_nextSerial;
    // The load whose title is due (0: none).
    unsigned long m_titleDue;
    // The newest process whose end was judged.
    unsigned long m_endedProcess;
    bool m_bClosed;
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_CAWEBLOADTRACKER_H
