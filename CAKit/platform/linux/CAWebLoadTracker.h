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
//   Asked     asked of the engine. Its own decision is one that is no
//             redirect and not for a new window, at its address (the first
//             such when it has no address). No other decision (of a frame,
//             of the page, of an older load) ever changes the load.
//   Decided   its navigation let go. The next start is its own: the engine
//             starts navigations in the order it decides them, ending the
//             one before. (The address a start tells says little: the
//             newest load asked of the engine, or the page being left.)
//   Started   its page not committed yet. A redirect the delegate or the
//             safety rules refuse now may be a frame's: the load goes on,
//             and a failure at the refused address ends it silently (a
//             refusal for safety is told as it is refused).
//   Committed its page shown, still loading.
//   Finished  told, then its title asked; the title is told when it comes,
//             unless a newer load came first.
//   Failed    told with its address (never without one).
//   Refused   the delegate refused its navigation: nothing told.
//   Stopped   stopped (a stop, the view closed): nothing told.
// A start while the view's load is not waiting for one is a navigation the
// page started itself, when one was let go since the last ask: it becomes
// the view's load, started and allowed, at the address let go last until
// its commit tells where it went. Any other start, a commit, finish or
// failure of no load of the view's is logged and dropped, never told; a
// commit shows its page all the same (the page on screen is the one
// committed last).
//
// A failure is the load's when, before the decision, the load never
// started (no content filter); once decided, when it has no address or the
// load was known at it; once started, also at an address never asked about
// (a redirect the engine refused by itself), but not at the address of an
// older load that may still tell something.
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
//     ended is the one that showed it.
// A refused load is never on its way: a process end never loads it, and a
// load asked again goes without asking the delegate only to the address it
// let go.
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
        RefuseUnsafe, // an address that may not be loaded: it fails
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
            EngineTook, // the engine took the ask (or the load again): serial
            Stop,
            Close,
            // What the engine tells.
            Navigation,    // url, newWindow, redirect; judged by judge
            Started,       // the page's navigation started at url; serial
            Redirected,    // the page's load went on at url
            Committed,     // url shown by process
            Finished,      // url
            Failed,        // url; noFilter: it found no content filter
            ProcessEnded,  // process, serial: the newest load asked then
            LoadAgainFailed, // the engine had no load to ask again
            TitleAnswered, // title, for the load serial
            ScriptAnswered // for the load serial
        };
        Kind kind;
        std::string url;
        std::string title;
        bool newWindow = false;
        bool redirect = false;
        bool noFilter = false;
        unsigned long serial = 0;
        unsigned long process = 0;
        Judge judge;

        explicit Event(Kind kind, const std::string& url = std::string(), unsigned long serial = 0,
                       unsigned long process = 0);
        static Event ask(const std::string& url);
        static Event askFailed(const std::string& url);
        static Event engineTook(unsigned long askedSerial);
        static Event stop();
        static Event close();
        static Event navigation(const std::string& url, bool newWindow, bool redirect, const Judge& judge);
        // askedSerial: the engine's newest load asked at the start.
        static Event started(const std::string& url, unsigned long askedSerial);
        static Event redirected(const std::string& url);
        static Event committed(const std::string& url, unsigned long process);
        static Event finished(const std::string& url);
        static Event failed(const std::string& url, bool noFilter);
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
        // the page (ScriptAnswered), for the load serial.
        bool finished = false;
        unsigned long load = 0;
        // A script's answer is for the view's load as it is now.
        bool current = false;
        std::vector<Tell> tells;
    };

    CAWebLoadTracker();

    // The one transition: the event judged against the view's load, the
    // loads it replaced, and the page on screen.
    Reaction on(const Event& event);

    // The view's load: its serial (one more for each asked, or started by
    // the page), its stage and where it is.
    unsigned long load() const { return m_load.serial; }
    Stage stage() const { return m_load.stage; }
    const std::string& loadUrl() const { return m_load.url; }
    // The page on screen: the last committed, or finished.
    const std::string& shownUrl() const { return m_shown.url; }
    // A finished load's title is still to be told.
    bool isTitleDue() const { return m_titleDue != 0; }
    // A load asked for is on its way: the page on screen is being left.
    bool isLeavingShownPage() const { return m_load.asked && isOnItsWay(m_load.stage); }
    bool isClosed() const { return m_bClosed; }

    // Whether two addresses name the same page as the engine writes them:
    // scheme and host in any case, a default port or none, an empty path or
    // "/", a byte percent-encoded or not.
    static bool sameAddress(const std::string& a, const std::string& b);

private:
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
        // not asked about again), and a redirect refused since.
        std::string allowedUrl;
        std::string refusedRedirect;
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
    static const unsigned long kNotTaken;

    static bool isOnItsWay(Stage stage) { return stage <= StageStarted; }
    static bool isUnderWay(Stage stage) { return stage <= StageCommitted; }
    // The load's addresses: asked, decided or redirected to, a refused redirect.
    bool isKnownAt(const Load& load, const std::string& url) const;
    // An address a load replaced since was known at (and so, not the view's).
    bool isOlderLoadsAddress(const std::string& url) const;
    // A newer load takes the view's place; the one before is kept for an
    // end told late.
    void replace(Load load);
    void navigate(const Event& event, Reaction& reaction);
    void start(const Event& event);
    void fail(const Event& event, Reaction& reaction);
    void endProcess(const Event& event, Reaction& reaction);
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
