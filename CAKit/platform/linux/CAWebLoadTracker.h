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
// navigation the page started itself once it starts; an ask the engine
// never acts on (below) gives the place back to the load it replaced. It is
// known by its address (as asked; the engine may write it with a slash
// added, the host in lower case or bytes percent-encoded: see sameAddress)
// and goes through these stages:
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
//   Finished   told, its title asked as it is judged; the title is told when
//              it comes, unless another page was shown or the page's
//              process ended first.
//   WithinPage done inside the page shown, asked or decided (a fragment of
//              it, a step back or forward inside it): nothing loads, nothing
//              is told, as the phone tells nothing of a step inside a page.
//   Failed     told with its address (never without one).
//   Refused    the delegate refused its navigation, or a redirect of it, or
//              the page would not be left for it (its leave prompt answered
//              no): nothing told.
//   Stopped    stopped (a stop, the view closed): nothing told.
//
// What the delegate hears keeps the rules written in CAWebView.h (over
// CAWebViewDelegate); the stages and the judgements below are how. An ask
// the engine never acts on (refused by the delegate or for safety, the
// script scheme, one that fails before its decision, one the page would not
// be left for, a step inside the page shown) gives the view's place back to
// the load it replaced. A load the engine cancelled that nothing replaced
// ends as the engine rests (Rested: nothing loads, nothing waits): finished
// where its page shows, else failed where it stopped; a load let go that
// never started fails then; the page shown's load the engine cancelled
// finishes then where it shows, unless another page was shown since (a
// newer load that ends without its own page replaces nothing). That is the
// one backstop: no order of events leaves a load without an end.
// The page shown is owed what belongs to it (its finish, its title's
// answer, a fitting script's answer, its failure) until another page is
// committed over it, and only till then: its news is told as it comes
// unless a load of the view's newer than the page is on its way (asked,
// let go or started, not cancelled), which may yet show a page of its own;
// then it is held (HeldTell), and told in the order it came as that load
// ends without its page (it fails, is refused, cancelled, stopped, never
// starts), a finish held before the failure that came after it, a title
// after its finish; once another page is committed, it goes.
// The load an ask replaced is kept until the ask's load starts: what the
// engine tells of it meanwhile (its start, commit, finish, failure, title)
// is held with it, told if it is given its place back; once the ask's load
// starts, its failure is dropped (what its page was owed stays the page's).
// The engine drops an ask still undecided for a newer one, and has done a
// fragment of the page shown as it let it go: the newer ask keeps the load
// that one replaced, and the navigations the page let go before it, one of
// which may start meanwhile (the load the engine goes on with then). An
// ask that cannot be asked of the engine at all fails and replaces
// nothing.
// What was judged of a load before an ask and not told yet when the view
// asked (the delegate asked inside an earlier call, the outermost one still
// on its way) is no longer true of the view's load: it is held as if the
// engine told it while the ask waits (Event::untold), told only should the
// ask give its place back; when the ask drops an older one still undecided,
// it is told with what the load behind held while that one waited, as all
// of it came before the ask (and what the page shown is owed then too,
// unless a load behind the ask may still show its own page). So is the
// failure of the page gone with its process (Tell::pageGone); what else is
// of no load of the view's (Tell::load 0) is told as it is, and news of a
// page no longer shown is no longer true. What is held keeps the order it
// came in (Tell::order: telling something of a page tells first what came
// earlier of it and is still held), and moves with the chain: a load
// leaving it (an ask dropped, a load the leave prompt keeps back) hands
// what it holds to the load behind it.
//
// How each event is judged, by the stage of the view's load. Every event
// that gives the engine's address (a start, a redirect, a commit, a finish)
// is read through one rule first: while an ask of the view waits for its
// start, the engine gives that ask's address, which is then no load's
// (pageAddress: it gives none).
//   Navigation  the engine's decision: counted for the bound (below), and
//               judged at once when the view's rules decide it alone (the
//               script scheme; a load asked again, at the address it let
//               go), else once the delegate answers (Answered: its handler
//               calls out to nothing, and the wrapper asks the delegate once
//               it returned). The view's stop, a load it asks, its closing
//               or the end of the page's process before the answer overtook
//               the navigation (the engine dropped it): refused, nothing
//               more. Else it is judged by what the tracker holds as the
//               answer comes (and is no load's own when another is the
//               view's since): the load's own decision (while Asked)
//               decides it: let go (Decided), refused (Refused), or refused
//               for safety (Failed, told); decided again at the address it
//               was let go at (while Decided), it is its own still; while
//               the view's ask waits for its decision, one at the address of
//               an ask it replaced is that one's, told late. Any other let
//               go is the page's or a frame's, remembered until the next
//               ask; refused, it never loads and nothing is told, for
//               safety too. A redirect refused while Decided or Started is
//               remembered with the load (see there).
//   Started     while Decided: the load's own, unless it is a fragment of
//               the page shown, done as it was let go (then the load it
//               replaced is the view's again, and the start is judged as
//               below). While Asked: an older navigation's (dropped),
//               unless it tells an address let go since the ask that is
//               not the page shown: the load's own,
//               decided at an address written in a form not recognised as
//               its own. Else, when a navigation was let go since the last
//               ask, the page went somewhere of its own: that becomes the
//               view's load, started and allowed, at the address let go
//               (last) until its commit tells where it went. Else dropped.
//               Whatever the page let go before a start started as it, or
//               never will.
//   Redirected  while Started: the load's own, which goes on at the
//   Going       address told; while the view's load waits for its start, the
//               load started that the engine goes on with meanwhile. A
//               navigation of the page's own is known at it from then on.
//               A redirect given with a waiting ask's address went where the
//               engine did not say: its page, once shown, is not known for
//               sure until the engine gives its address.
//   Committed   while Started: the load's own. Any commit shows its page
//               (the page on screen is the one committed last). While a
//               step back or forward is undecided (Asked, or WithinPage, the
//               engine having rested inside the page being left), a commit
//               of the load it replaced (Decided or Started) is that load
//               going on: a step inside the document shown is never decided
//               and leaves the load on its way going. It is the view's load
//               again, and the step is done (WithinPage); a decision of the
//               step told late is the page's own navigation. Only a step of
//               history that stays in the document shown is taken so: while
//               any other ask waits for its decision, a commit of the load
//               it replaced is held with that load. What the page before it
//               was owed goes with it (a title due of it is none).
//   WithinPage  the page shown moved inside its document (the engine tells
//               the address it rests at); the load waiting for its start
//               (Asked or Decided) at that address, asked as a place inside
//               the page, is done there, and the load it replaced is the
//               view's again (a load of the page itself is not: the page
//               may have moved there by an entry it pushed, or the engine
//               gave a waiting ask's address as it committed).
//   Finished    while the page shown's load is Committed (the view's load,
//               the replaced load the engine goes on with while the view's
//               load waits for its start, or a page a newer load that ended
//               without its own left shown): the page shown's, told or held
//               (above); its title and its fitting are asked. A step back or
//               forward that stays in the document shown gives the replaced
//               load its place back at once. Else dropped (failed, stopped
//               or replaced: the engine says it finished all the same), and
//               so is the engine's finish after a failure, whatever came
//               between (the delegate told of the failure may have asked a
//               load that committed since). Any finish with an address says
//               where the page shown is, but for the address of the view's
//               ask started and not shown yet, of another document (the
//               engine gives it until its page comes).
//   LeaveRefused while the view's load is Decided: it never starts (Refused,
//               nothing told); a place of the page shown let go leaves
//               nothing (the load let go before it is kept back). Else the
//               page's own navigation let go last never starts. Whatever
//               the page let go before the navigation kept back never
//               starts either (the engine replaced it): no start to come is
//               taken for one of them.
//   Failed      judged by one rule per stage (judgeFailure, below), for the
//               view's load, or for the load it replaced while it waits.
//   Rested      a step back or forward still undecided (the engine decides
//               only one to another document, loading until then), or a
//               fragment of the page shown let go, is done inside it; a load
//               let go that never started fails; a load the engine cancelled
//               ends (see above): the page shown's, finished, before the
//               failure of a newer load that never showed its page.
//   TitleAnswered the page shown's title (the answer to the title asked at
//               its finish): told or held (above); any other dropped.
//   ScriptAnswered the page shown's while no other page was shown since its
//               finish: a fitting answer is applied (Reaction::current).
// The engine deciding one load over and over is bounded where its decision
// comes (isGoingRound): a plain decision at the address of the view's load
// (the newest asked in its place) while that load is on its way counts,
// unless the user's touch or key started it (a navigation of the page's
// anew), until the view asks again, the engine takes a load asked of it,
// shows a page (any page: the page moved on), or such a decision is refused
// (it is not decided again). Once the load's page is shown, or it ended, a
// navigation to its address is the page's own however often it comes (a
// link used again, a form sent to the page's own address). Past the bound
// the address is refused without asking the delegate until the view asks a
// load or a page is shown (a touch's navigation is asked about); the view's
// load on its way there fails (told once) and the engine's loading stops
// (stopEngine, done before the failure is told; as on the view's stop,
// nothing let go before goes on).
// A start the engine still had on its way for a load let go there comes
// after the stop, before anything decided since starts, telling that
// address (or a waiting ask's; the page's own tells the page being left): it
// is held until the engine says where it goes (that address, or its
// cancellation there: nothing; anything else, or the view's ask between: the
// start is judged as it came). What the engine says of each decision's cause
// is logged as the count goes round, so the cause can be found.
// Anything else of no load of the view's is logged and dropped, never told.
//
// A process end (the page layer's count of the processes that served the
// page, and of the loads asked of it when the process ended) is judged once
// (an end told again, or an older one, is dropped), against the load of its
// time: the newest whose ask the engine had taken by then. The page shown in
// that process whose load still loaded fails with it: its load's end (held
// while a load of the view's was on its way then, else told now; a load the
// engine cancelled ends with it, telling nothing); a title still due is not
// told then.
//   - The view's load, on its way (asked, decided or started): asked of the
//     engine again (loadAgain) in a new process; once when it had been
//     decided (its own decision is not asked of the delegate again, a
//     redirect is), and up to three times when the process ended before
//     deciding it (a process dying as the load was asked); past that, or a
//     navigation of the page's own, or a load given back its place (the
//     engine would ask again for the newest ask, not that), it fails. What
//     the load it replaced went on with, or the page it showed gone, is
//     held with that load as failed (the load on its way's: told should it
//     be given its place back).
//   - A load on its way that was replaced since: nothing; the newer load
//     goes on in a new process.
//   - Nothing on its way (the load committed, finished, failed, refused or
//     stopped): the page on screen failed, told once (after what it is
//     still owed), when the process that ended is the one that showed it.
// A refused load is never on its way: a process end never loads it, and a
// load asked again goes without asking the delegate only to the address it
// let go. A closed view hears nothing and lets nothing go.
class CAWebLoadTracker
{
public:
    // The stages of a load (above); StageNone: no load yet.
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
        StageStopped,
        StageNone
    };

    // How a navigation is judged: by the view's rules (the script scheme,
    // the safety rules) and its delegate.
    enum Verdict
    {
        Allow,
        Refuse,       // the delegate said no
        RefuseUnsafe, // an address that may not be loaded
        ScriptCall    // the script scheme: told, never loaded
    };

    // What the view tells its delegate, in order.
    struct Tell
    {
        enum Kind { Script, Fail, Finish, Title };
        Kind kind = Script;
        std::string text; // an address; the title for Title
        // The load it tells of (its end, its title). 0: of no load of the
        // view's (a script call, an ask that could not be asked of the
        // engine, the page on screen gone with its process once its load
        // had ended): true whatever the view asks after (but the page gone,
        // below).
        unsigned long load = 0;
        // The page on screen gone with its process once its load ended (page:
        // its load; 0 none known): of no load, the page's news; held for the
        // load on its way that went with it (load), that load's.
        bool pageGone = false;
        // The page it is of (a failure of a load whose page was shown, or of
        // the page gone; a finish and a title are their load's page's). Its
        // news is true only while that page is the one shown.
        unsigned long page = 0;
        // Its place in the order the tracker heard things (0: not placed
        // yet): what is held is told in that order.
        unsigned long order = 0;
    };

    struct Event
    {
        enum Kind
        {
            // What the view asks.
            Ask,        // a load, at url ("" when its address is not known);
                        // askKind
            AskFailed,  // a load that could not be asked of the engine
            EngineTook, // the engine took the ask (or the load again): askedSerial
            Stop,
            Close,
            // What the engine tells.
            Navigation,      // url, navigationKind, rules; navigationType,
                             // userGesture (both also logged), askedSerial
                             // and process (logged) as the engine decided it
            Answered,        // the delegate's answer (allowed) to the
                             // navigation of decision (Reaction::ask)
            Started,         // the page's navigation started at url; askedSerial
            Redirected,      // the page's load went on at url, a server's
                             // redirect (an address the engine may give as
                             // a waiting ask's)
            Going,           // the navigation started last asks for its
                             // page at url (named by the engine, whatever
                             // ask waits)
            Committed,       // url shown by process
            WithinPage,      // the page shown is at url now, inside its document
            Finished,        // url; ofFailure: the engine's finish after
                             // each failure it tells (the failed load's end,
                             // no page's: it says where the page shown is)
            Failed,          // url, failure
            LeaveRefused,    // the page answered its leave prompt no: the
                             // navigation let go last never starts
            ProcessEnded,    // process, askedSerial: the newest load asked then
            LoadAgainFailed, // the engine had no load to ask again
            Rested,          // the engine rests: nothing loads, nothing waits
            TitleAnswered,   // title, for load
            ScriptAnswered   // for load
        };
        // A navigation of the page or a frame inside it, one meant for a
        // new window (a tap's), or a server's redirect of a load under way.
        enum NavigationKind { PlainNavigation, NewWindowNavigation, RedirectNavigation };
        // What the engine says moved the navigation: a link, a form sent, a
        // step of history, a reload, a form sent again, anything else.
        enum NavigationType { ByLink, ByForm, ByHistory, ByReload, ByFormAgain, ByOther };
        // Why a load failed, as the engine says: cancelled (stopped, or
        // ended by the engine for a newer navigation), no content filter
        // found (it never started), anything else.
        enum Failure { FailureOther, FailureCancelled, FailureNoFilter };
        // What an ask is: a load (a URL, a file, HTML text, a reload), or a
        // step back or forward in the page's history.
        enum AskKind { LoadAsk, HistoryAsk };

        Kind kind;
        std::string url;
        std::string title;
        NavigationKind navigationKind = PlainNavigation;
        NavigationType navigationType = ByOther;
        // A navigation: started by the user's touch or key.
        bool userGesture = false;
        Failure failure = FailureOther;
        AskKind askKind = LoadAsk;
        // A navigation: what the view's rules say of it (Allow, RefuseUnsafe
        // or ScriptCall), the delegate aside.
        Verdict rules = Allow;
        // An answer: the navigation asked about, and the delegate's word.
        unsigned long decision = 0;
        bool allowed = false;
        // The engine's count of the loads asked of it (for a navigation: when
        // it decided it).
        unsigned long askedSerial = 0;
        // The tracker's load an answer is for (Reaction::load).
        unsigned long load = 0;
        unsigned long process = 0;
        // A finish: the engine's after a failure.
        bool ofFailure = false;
        // An ask: what was judged before it and not told yet (of a load),
        // judged again as of the ask (Reaction::untoldHeld).
        std::vector<Tell> untold;

        explicit Event(Kind kind, const std::string& url = std::string());
        static Event ask(const std::string& url, AskKind kind = LoadAsk,
                         const std::vector<Tell>& untold = std::vector<Tell>());
        static Event askFailed(const std::string& url);
        static Event engineTook(unsigned long askedSerial);
        static Event stop();
        static Event close();
        static Event navigation(const std::string& url, NavigationKind kind, Verdict rules);
        static Event answered(unsigned long decision, bool allowed);
        // askedSerial: the engine's newest load asked at the start.
        static Event started(const std::string& url, unsigned long askedSerial);
        static Event redirected(const std::string& url);
        static Event going(const std::string& url);
        static Event committed(const std::string& url, unsigned long process);
        static Event withinPage(const std::string& url);
        static Event finished(const std::string& url, bool ofFailure = false);
        static Event failed(const std::string& url, Failure failure);
        static Event leaveRefused();
        static Event processEnded(unsigned long process, unsigned long askedSerial);
        static Event loadAgainFailed();
        static Event rested();
        static Event titleAnswered(unsigned long load, const std::string& title);
        static Event scriptAnswered(unsigned long load);
    };

    struct Reaction
    {
        // A navigation: let it go.
        bool allow = false;
        // A navigation whose answer waits for the delegate's (0: none): ask
        // it, then tell its answer (Answered, for this decision).
        unsigned long ask = 0;
        // Ask the engine for the view's load again (then EngineTook, or
        // LoadAgainFailed when it cannot).
        bool loadAgain = false;
        // The page shown's load finished: ask its title (TitleAnswered) and
        // fit the page (ScriptAnswered), for the load.
        bool finished = false;
        unsigned long load = 0;
        // A script's answer is for the page shown now.
        bool current = false;
        // The engine goes round in circles deciding the view's load again
        // and again: stop its loading.
        bool stopEngine = false;
        // An ask: what was judged of a load before it and not told yet
        // (Event::untold) is held here now, no longer to be told as it was
        // (else it is told as it is).
        bool untoldHeld = false;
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
    // The page shown's title is still to come.
    bool isTitleDue() const { return m_titleDue != 0; }
    // The view's load waits for what only the engine's rest ends: a load
    // the engine cancelled, one let go that has not started, a step inside
    // the page shown.
    bool isRestDue() const;
    // A load asked for is on its way: the page on screen is being left.
    bool isLeavingShownPage() const { return m_load.asked && m_load.isOnItsWay(); }
    // The view is closed: it hears nothing more.
    bool isClosed() const { return m_bClosed; }
    // A tell judged before is still true now: one of a page's news (its
    // finish, its title, its failure) only while that page is the one
    // shown, any other always.
    bool isStillTrue(const Tell& tell) const;

    // Whether two addresses name the same page as the engine writes them:
    // scheme and host in any case, a default port or none, an empty path or
    // "/", a byte percent-encoded or not.
    static bool sameAddress(const std::string& a, const std::string& b);
    // The same, but for their fragments: places of one document.
    static bool sameDocument(const std::string& a, const std::string& b);

private:
    // A redirect refused while the view's load was on its way: its own, or
    // a frame's.
    struct RefusedRedirect
    {
        std::string url;
        bool unsafe;
    };
    // What the engine told while a newer load of the view's (during)
    // waited, held with a load of the chain (with: the one it is of, or the
    // one an ask replaced as it found it not told yet), in the order it
    // came: told if that load is given its place back. A load leaving the
    // chain hands what it holds to the load behind it, and a navigation of
    // the page's that takes a load's place takes it over. A load's failure
    // goes once its load leaves the chain for good (the ask's load
    // started); the page shown's news (its finish, its title, its failure)
    // stays until another page is shown, and is told as no newer load is
    // on its way (it ended without a page of its own).
    struct HeldTell
    {
        Tell tell;
        unsigned long with;
        unsigned long during;
    };
    struct Load
    {
        unsigned long serial = 0;
        // Asked of the view (else the page's own navigation); a step back or
        // forward.
        bool asked = false;
        bool history = false;
        // Asked as a place inside the page shown then (a step back or
        // forward in its document, a fragment of it): never started.
        bool insideShown = false;
        unsigned long shownProcess = 0;
        // Known by: the address asked ("" unknown), and where it went (its
        // decision, then its redirects).
        std::string address;
        std::string url;
        // The address whose decision the delegate let go (asked again, it is
        // not asked about again), and the redirects refused since.
        std::string allowedUrl;
        std::vector<RefusedRedirect> refusedRedirects;
        // Asked, and never let go: waiting for its decision, never decided
        // (what it replaced goes on should the engine never act on it; one
        // asked again after a process end was let go before).
        bool isNeverLetGo() const { return waitsForDecision() && allowedUrl.empty(); }
        // Asked again after its process ended once it was decided (once at
        // most), and after a process ended before deciding it.
        int attempt = 0;
        int restarts = 0;
        Stage stage = StageNone;
        // The engine's count of loads asked when it took this one: none yet
        // is newer than any end.
        unsigned long engineSerial = kNotTaken;
        // Kept: its place in the order loads left the view's place (a load
        // given its place back leaves the one that ended in its own).
        unsigned long keptAt = 0;
        // An ask: the load it replaced (0: none that may still tell), until
        // its own load starts.
        unsigned long replacedSerial = 0;
        // An ask: the navigations the page let go before it, which go on
        // should the engine never act on it.
        std::deque<std::string> navigationsBefore;
        // Redirected while the engine gave a waiting ask's address: where it
        // went is not known (until the engine says).
        bool wentUntold = false;
        // The engine cancelled it (its end waits for the engine to rest,
        // unless a newer load replaces it first), at this address.
        bool cancelled = false;
        std::string cancelledAt;

        // Its page not shown yet: asked, decided or started.
        bool isOnItsWay() const { return stage == StageAsked || stage == StageDecided || stage == StageStarted; }
        // Its page may still tell something: on its way, or shown and loading.
        bool isUnderWay() const { return isOnItsWay() || stage == StageCommitted; }
        // Decided or started, and not cancelled: on its way to its page (the
        // engine asks about its redirects).
        bool isGoingToItsPage() const { return (stage == StageDecided || stage == StageStarted) && !cancelled; }
        // An ask of the view's: waiting for its decision; let go, not started
        // yet; either of them.
        bool waitsForDecision() const { return asked && stage == StageAsked; }
        bool isLetGo() const { return asked && stage == StageDecided; }
        bool waitsForStart() const { return waitsForDecision() || isLetGo(); }
        // A step back or forward asked inside the page shown; one still
        // undecided (the engine never decides it: it is done at once).
        bool isStepInsidePage() const { return asked && history && insideShown; }
        bool isUndecidedStepInsidePage() const { return isStepInsidePage() && stage == StageAsked; }
        // A step back or forward still undecided, wherever the view took it
        // to go: at rest, the engine did it inside the page shown (one to
        // another document keeps the engine loading until it is decided).
        bool isUndecidedStep() const { return asked && history && stage == StageAsked; }
        // Cancelled by the engine while under way: it ends as the engine rests.
        bool waitsForRest() const { return cancelled && isUnderWay(); }
    };
    // How a failure the engine tells stands to a load.
    enum FailureCall
    {
        NotItsFailure,
        EngineCancelled,             // the engine ended it: for a newer
                                     // navigation, or the page's script stopped it
        EndsAsRefused,               // at a redirect the delegate refused
        Fails                        // told
    };
    struct ShownPage
    {
        // Where it is as far as the view knows, and whether for sure (not
        // when its load went where the engine did not say: then no ask is a
        // place inside it, until the engine gives its address).
        std::string url;
        bool sure = true;
        unsigned long process = 0;
        // Its process has not ended.
        bool alive = false;
        // The load whose page it is (0: none known).
        unsigned long load = 0;
        // It failed (its load, or gone with its process): told once.
        bool failed = false;
    };
    // Whose a navigation is, as far as the view can tell.
    enum Role
    {
        LoadsDecision,      // the view's load's own decision
        LoadsDecisionAgain, // the view's load let go, decided again at the
                            // address it was let go at: its own still
        LoadsRedirect,      // a redirect while the view's load is decided or
                            // started: its own, or a frame's
        OlderLoadsDecision, // an older asked load's decision, told late
        PageOrFrameNavigation, // of the page or a frame: let go, it may
                               // start as the page's own
        OtherRedirect          // a redirect while no load of the view's may
                               // have one: a frame's, an older load's
    };
    static const unsigned long kNotTaken;

    // The load's addresses: asked, decided or redirected to, a refused redirect.
    bool isKnownAt(const Load& load, const std::string& url) const;
    // An address a load older than the one of serial was known at, that
    // may still tell something (and so, not that load's).
    bool isOlderLoadsAddress(const std::string& url, unsigned long serial) const;
    // The newest refusal of a redirect of the load at url.
    static const RefusedRedirect* refusedRedirectAt(const Load& load, const std::string& url);
    // A newer load takes the view's place; the one before is kept for an
    // end told late.
    void replace(Load load);
    // A load kept among those replaced (the oldest forgotten past a few).
    void keep(const Load& load);
    // The kept load of a serial (null: none kept).
    Load* keptLoad(unsigned long serial);
    const Load* keptLoad(unsigned long serial) const;
    // The chain of loads an ask of the view replaced: the load behind a
    // load (the one it replaced, kept; null: none that may still tell), and
    // so on, which an ask the engine never acts on gives its place back to
    // (giveBack). gone leaves the chain (an ask the engine dropped for a
    // newer one, a load the page would not be left for): front, the load in
    // front of it, replaces what gone replaced, what gone holds goes to the
    // load behind, and what that load told while the asks before front
    // waited is told now.
    Load* behind(const Load& load) { return keptLoad(load.replacedSerial); }
    void takeOutOfChain(Load& front, Load& gone, Reaction& reaction);
    // While the view's load waits for its start: the loads the engine goes
    // on with meanwhile (the one it replaced, and past one of those still
    // waiting for its own start, the one that replaced), newest first; the
    // first that fits, whose events are held with it.
    std::vector<Load*> loadsGoingOnMeanwhile();
    Load* loadGoingOnMeanwhile(const std::function<bool(const Load&)>& fits);
    // The view's load ends as stage without the engine acting on it (or
    // is done inside the page shown): the load it replaced, when it may
    // still tell, is the view's again, and what it held is told (true).
    bool giveBack(Stage stage, Reaction& reaction);
    // What is held with a load (while an ask up to heldUpTo waited), told
    // now (in the order it came: see on).
    void tellHeld(Load& load, Reaction& reaction, unsigned long heldUpTo = kNotTaken);
    void hold(Load& load, const Tell& tell);
    // A tell, given its place in the order the tracker heard things (once).
    void tell(Reaction& reaction, Tell tell);
    Tell placed(Tell tell);
    // The load whose page a tell is of (0: none).
    static unsigned long pageOf(const Tell& tell);
    // A finish, a title, or the failure of a page (pageOf): the page's news.
    static bool isPageNews(const Tell& tell);
    // The page shown: its load (null: none known), and its news, told now
    // unless a load of the view newer than it is on its way (one that may
    // yet show its own page): held with (a load of the chain) until none is
    // (tellShownPage: what was held while asks up to heldUpTo waited).
    Load* shownLoad();
    const Load* shownLoad() const;
    bool isNewerLoadOnItsWay() const;
    void tellOfShownPage(Reaction& reaction, const Tell& tell, unsigned long with);
    void tellShownPage(Reaction& reaction, unsigned long heldUpTo = kNotTaken);
    // Its load finished there (its title and its fitting asked); it failed
    // (its load, when committed still, else the page gone with its
    // process), once: now, or held as its news.
    void finishShownPage(Load& load, Reaction& reaction);
    void failShownPage(const std::string& url, unsigned long with, bool now, Reaction& reaction);
    // What is held with a load no longer in the chain goes: it is never
    // given its place back.
    void dropHeldOutOfChain();
    // A step back or forward that stays in the document shown (at url),
    // undecided, while the load it replaced goes on: that load is the
    // view's again (true).
    bool resumeReplaced(const std::string& url, Reaction& reaction);
    // A load let go at a place inside the page shown (a fragment of it):
    // done as it was let go.
    bool isFragmentOfShownPage(const Load& load) const;
    // Whether an ask at url is one inside the page shown now.
    bool isInsideShownPage(const std::string& url, bool history) const;
    // The view's load started: the load it replaced is replaced for good.
    void startLoad();

    // The event judged, its address read by pageAddress.
    void judge(const Event& event, Reaction& reaction);
    // The address an event gives of the engine's page ("" for a waiting
    // ask's, see isAsksAddress), for a start, a redirect, a commit or a
    // finish; any other event's address as it is.
    std::string pageAddress(const Event& event);

    // The handlers, one per kind of event.
    void onAsk(const Event& event, Reaction& reaction);
    // What an ask found judged and not told (Event::untold), held with the
    // load it replaced.
    void holdUntold(const std::vector<Tell>& untold);
    void onEngineTook(const Event& event);
    void onStop();
    void onClose();
    void onNavigation(const Event& event, Reaction& reaction);
    void onStarted(const Event& event, Reaction& reaction);
    // untold: the engine gave a waiting ask's address.
    void onRedirected(const Event& event, bool untold);
    void onCommitted(const Event& event, Reaction& reaction);
    void onWithinPage(const Event& event, Reaction& reaction);
    // The page shown is at url, as the engine says (where it rests, or
    // finished): a navigation of the page's to it was done there.
    void showsAt(const std::string& url);
    void onFinished(const Event& event, Reaction& reaction);
    void onFailed(const Event& event, Reaction& reaction);
    void onProcessEnded(const Event& event, Reaction& reaction);
    void onLoadAgainFailed(Reaction& reaction);
    void onRested(Reaction& reaction);
    void onLeaveRefused(Reaction& reaction);
    // The page's navigations let go (since the view's ask, and before each
    // ask of the chain) are forgotten: none of them will start.
    void forgetPageNavigations();
    void onTitleAnswered(const Event& event, Reaction& reaction);

    // Navigations. One the delegate is asked about waits for its answer
    // (Answered) as a decision: the engine's navigation, the view's load
    // then, and the count of what overtakes the engine's decisions then.
    struct Decision
    {
        unsigned long id = 0;
        Event navigation = Event(Event::Navigation);
        unsigned long load = 0;
        unsigned long overtakes = 0;
    };
    void onAnswered(const Event& event, Reaction& reaction);
    // The navigation judged as verdict says, its role worked out from what
    // the tracker holds now.
    void decideNavigation(const Decision& decision, Verdict verdict, Reaction& reaction);
    Role roleOf(const Event& event);
    void applyVerdict(Role role, Verdict verdict, const std::string& url, Reaction& reaction);
    void decideLoad(Verdict verdict, const std::string& url, Reaction& reaction);
    void rememberPageNavigation(const std::string& url);
    // The load whose redirects the engine asks about now: the view's, decided
    // or started, or the one it goes on with meanwhile (null: none).
    Load* loadOnItsWay();
    // Starts: the page went somewhere of its own; while the view's ask
    // waits, a navigation the page let go before it started, the load the
    // engine goes on with meanwhile.
    void startPagesOwn(const std::string& address, unsigned long askedSerial);
    // A start while the view's ask waits for its decision: its own (decided
    // at an address written otherwise), or of the load the engine goes on
    // with meanwhile.
    void startWhileUndecided(const Event& event);
    // A step inside the page shown ends as a navigation starts: it was done.
    void endStepInsidePage(Reaction& reaction);
    // The navigation the page let go at url (null: none).
    const std::string* pageNavigationAt(const std::string& url) const;
    void startPagesOwnMeanwhile(unsigned long askedSerial);
    // Of the navigations let go (since the view's ask, else before it), the
    // one that starts.
    std::string startingNavigation(const std::deque<std::string>& navigations,
                                   const std::deque<std::string>& before) const;
    // Failures: how one stands to a load, by its stage (the view's load's,
    // or the load it replaced while it waits for its start):
    //   Asked      only a load that never started fails before its decision
    //              (no content filter).
    //   Decided    a cancellation is the engine ending the load this one
    //              replaces as it starts this one: never this load's. Any
    //              other, when the load has no address or was known at it,
    //              unless an older load that may still tell was known there
    //              (a reset of the load being replaced).
    //   Started,   also at an address never asked about (a redirect the
    //   Committed  engine refused by itself), but not at the address of an
    //              older load that may still tell something.
    // A failure at a redirect refused since ends the load as the newest
    // refusal there did: Refused, or Failed and told when refused for safety
    // (a frame's refused redirect is never told). Any other cancellation
    // while Started or Committed is the engine's (for a newer navigation,
    // or the page's script stopped it): the load ends as the engine rests,
    // unless a newer load replaces it first (markCancelled).
    FailureCall judgeFailure(const Load& load, const Event& event) const;
    void markCancelled(Load& load, const std::string& url);
    // Process ends: the load of the end's time, and what comes of the end
    // for the view's load on its way, or for the page shown.
    enum EndsLoad
    {
        EndsViewsLoad,         // the view's load, on its way then
        EndsReplacedOnItsWay,  // a load the view's replaced since, on its way then
        EndsNothingOnItsWay    // none of its time, or none on its way
    };
    EndsLoad loadAtEnd(unsigned long askedSerial) const;
    void endLoadOnItsWay(unsigned long process, Reaction& reaction);
    void loseReplacedPage(unsigned long process);
    void endShownPage(unsigned long process, Reaction& reaction);

    // An address the engine gives while the view's ask waits for its start:
    // that ask's, not the page's.
    bool isAsksAddress(const std::string& url);
    static bool isOwnAskedAddress(const Load& load, const std::string& url);
    // A failure told of the view's load, or of the load about (0: none).
    void tellFailure(Reaction& reaction, const std::string& url);
    void tellFailure(Reaction& reaction, const std::string& url, unsigned long about);
    void logDropped(const char* what, const std::string& url) const;
    // The bound on the engine deciding one load over and over: a plain
    // decision no touch started, at the address of the view's load (the
    // newest asked in its place; counted afresh when it changes) while that
    // load is on its way, is counted; past the bound it is refused without
    // asking (true), the view's load on its way there failed and the
    // engine's loading stopped the first time. Beside it, what begins the
    // count again: the view's ask (a new address, nothing refused), the
    // engine taking a load asked of it, or showing a page (any: nothing
    // refused); a refusal of such a decision (decideNavigation) too.
    bool isGoingRound(const Event& event, Reaction& reaction);
    void countRoundsAfresh(const Event& event);
    // The engine's loading stopped for going round: the next start, which
    // may be the one it still had on its way for that address, is held
    // until the engine says where it goes (true: the event was taken here).
    bool isLateStart(const Event& event, Reaction& reaction);
    // What the engine says of a navigation's cause, for the log.
    std::string causeOf(const Event& event) const;

    Load m_load;
    std::vector<Load> m_replaced;
    // What is held with the loads of the chain, in the order it came.
    std::vector<HeldTell> m_held;
    // Navigations let go since the last ask that were not the view's load:
    // of frames, of the page itself (newest last, a bounded few).
    std::deque<std::string> m_pageNavigations;
    ShownPage m_shown;
    unsigned long m_nextSerial;
    // The load whose title is due (0: none): the page shown's, until
    // another page is shown, its process ends or the view closes.
    unsigned long m_titleDue;
    // How many things the tracker placed in the order it heard them.
    unsigned long m_heard;
    // The newest process whose end was judged.
    unsigned long m_endedProcess;
    // The engine's count of loads asked when it took the newest ask: only
    // that load is the one the engine asks again after a process end.
    unsigned long m_newestTaken;
    // Loads no longer kept (see keep), as a process end told late asks of
    // them: oldest first, until an end's judgement leaves them behind.
    struct Forgotten
    {
        unsigned long keptAt;
        unsigned long engineSerial;
        bool onItsWay;
    };
    std::deque<Forgotten> m_forgotten;
    unsigned long m_keptCount;
    // The bound on decisions going round (isGoingRound): the address
    // counted at and its decisions since the count began; past the bound,
    // refused unasked. The engine's loading stopped for it: a start of it
    // may still come (for lateStartAt), held while the engine has not said
    // where it goes (with what the page had let go then, and since).
    struct Rounds
    {
        std::string address;
        unsigned int decisions = 0;
        bool refused = false;
        std::string lateStartAt;
        bool lateStartDue = false;
        bool startHeld = false;
        Event heldStart = Event(Event::Started);
        std::deque<std::string> navigationsAtStart;
        std::vector<std::string> letGoSinceStart;
    };
    Rounds m_rounds;
    // Navigations the delegate is being asked about (a few at most: one
    // more for each asked while an answer is awaited).
    std::vector<Decision> m_decisions;
    unsigned long m_nextDecision;
    // What the engine drops every decision it is making for: the view's
    // stop, a load it asks, its closing, the end of the page's process
    // (counted as they come).
    unsigned long m_overtakes;
    bool m_bClosed;
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_CAWEBLOADTRACKER_H
