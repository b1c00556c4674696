#include "CAKit/platform/linux/CAWebLoadTracker.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "CAKit/basics/CALog.h"

namespace CAKit {

const unsigned long CAWebLoadTracker::kNotTaken = std::numeric_limits<unsigned long>::max();

namespace {

// Loads replaced that are kept for an end told late: ends are told within a
// pass of the engine, so a handful is plenty.
const std::size_t kKeptLoads = 8;
// Of loads no longer kept, what a process end told late asks of them: an
// app asks far fewer loads than this within one pass of the engine.
const std::size_t kForgottenLoads = 64;
// Navigations of frames and of the page kept since the last ask (a page's
// own starts within a few decisions of its own, however busy its frames),
// and redirects refused while a load is on its way.
const std::size_t kKeptNavigations = 64;
// Loads asked again after a process ended before deciding them.
const int kMaxRestarts = 3;
// Decisions of the view's load's address the engine may make, with no page
// shown there since the view asked it, before it is taken as going round in
// circles: the load's own and sixteen more (a navigation asked twice by the
// page stays far below).
const unsigned int kMaxDecisions = 17;

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
    {
        return c - '0';
    }
    c = lower(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

std::string percentDecoded(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::string::size_type i = 0; i < text.size(); ++i)
    {
        const int high = text[i] == '%' && i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
        const int low = high >= 0 ? hexValue(text[i + 2]) : -1;
        if (low >= 0)
        {
            out += static_cast<char>(high * 16 + low);
            i += 2;
        }
        else
        {
            out += text[i];
        }
    }
    return out;
}

// An address as the engine would write it, for comparing: the scheme and
// the host in lower case, no default port, "/" for an empty path, every
// percent-encoded byte decoded.
std::string comparable(const std::string& url)
{
    const std::string::size_type colon = url.find(':');
    if (colon == std::string::npos || colon == 0)
    {
        return percentDecoded(url);
    }
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), lower);
    std::string rest = url.substr(colon + 1);
    if (rest.compare(0, 2, "//") != 0)
    {
        return scheme + ":" + percentDecoded(rest);
    }
    const std::string::size_type end = rest.find_first_of("/?#", 2);
    std::string authority = rest.substr(2, end == std::string::npos ? std::string::npos : end - 2);
    std::string tail = end == std::string::npos ? std::string() : rest.substr(end);
    // The host is what follows the user's part.
    const std::string::size_type at = authority.rfind('@');
    const std::string::size_type hostStart = at == std::string::npos ? 0 : at + 1;
    std::transform(authority.begin() + static_cast<std::ptrdiff_t>(hostStart), authority.end(),
                   authority.begin() + static_cast<std::ptrdiff_t>(hostStart), lower);
    const std::string defaultPort = scheme == "http" ? ":80" : scheme == "https" ? ":443" : "";
    if (!defaultPort.empty() && authority.size() > defaultPort.size() &&
        authority.compare(authority.size() - defaultPort.size(), defaultPort.size(), defaultPort) == 0)
    {
        authority.erase(authority.size() - defaultPort.size());
    }
    if ((scheme == "http" || scheme == "https") && (tail.empty() || tail[0] != '/'))
    {
        tail = "/" + tail;
    }
    return scheme + "://" + authority + percentDecoded(tail);
}

} // namespace

// ---------------------------------------------------------------- events

CAWebLoadTracker::Event::Event(Kind kind, const std::string& url)
    : kind(kind)
    , url(url)
{
}

CAWebLoadTracker::Event CAWebLoadTracker::Event::ask(const std::string& url, AskKind kind,
                                                     const std::vector<Tell>& untold)
{
    Event event(Ask, url);
    event.askKind = kind;
    event.untold = untold;
    return event;
}

CAWebLoadTracker::Event CAWebLoadTracker::Event::askFailed(const std::string& url) { return Event(AskFailed, url); }

CAWebLoadTracker::Event CAWebLoadTracker::Event::engineTook(unsigned long askedSerial)
{
    Event event(EngineTook);
    event.askedSerial = askedSerial;
    return event;
}

CAWebLoadTracker::Event CAWebLoadTracker::Event::stop() { return Event(Stop); }

CAWebLoadTracker::Event CAWebLoadTracker::Event::close() { return Event(Close); }

CAWebLoadTracker::Event CAWebLoadTracker::Event::navigation(const std::string& url, NavigationKind kind,
                                                            Verdict rules)
{
    Event event(Navigation, url);
    event.navigationKind = kind;
    event.rules = rules;
    return event;
}

CAWebLoadTracker::Event CAWebLoadTracker::Event::answered(unsigned long decision, bool allowed)
{
    Event event(Answered);
    event.decision = decision;
    event.allowed = allowed;
    return event;
}

CAWebLoadTracker::Event CAWebLoadTracker::Event::started(const std::string& url, unsigned long askedSerial)
{
    Event event(Started, url);
    event.askedSerial = askedSerial;
    return event;
}

CAWebLoadTracker::Event CAWebLoadTracker::Event::redirected(const std::string& url) { return Event(Redirected, url); }

CAWebLoadTracker::Event CAWebLoadTracker::Event::going(const std::string& url) { return Event(Going, url); }

CAWebLoadTracker::Event CAWebLoadTracker::Event::committed(const std::string& url, unsigned long process)
{
    Event event(Committed, url);
    event.process = process;
    return event;
}

CAWebLoadTracker::Event CAWebLoadTracker::Event::withinPage(const std::string& url) { return Event(WithinPage, url); }

CAWebLoadTracker::Event CAWebLoadTracker::Event::finished(const std::string& url, bool ofFailure)
{
    Event event(Finished, url);
    event.ofFailure = ofFailure;
    return event;
}

CAWebLoadTracker::Event CAWebLoadTracker::Event::failed(const std::string& url, Failure failure)
{
    Event event(Failed, url);
    event.failure = failure;
    return event;
}

CAWebLoadTracker::Event CAWebLoadTracker::Event::processEnded(unsigned long process, unsigned long askedSerial)
{
    Event event(ProcessEnded);
    event.process = process;
    event.askedSerial = askedSerial;
    return event;
}

CAWebLoadTracker::Event CAWebLoadTracker::Event::loadAgainFailed() { return Event(LoadAgainFailed); }

CAWebLoadTracker::Event CAWebLoadTracker::Event::rested() { return Event(Rested); }

CAWebLoadTracker::Event CAWebLoadTracker::Event::leaveRefused() { return Event(LeaveRefused); }

CAWebLoadTracker::Event CAWebLoadTracker::Event::titleAnswered(unsigned long load, const std::string& title)
{
    Event event(TitleAnswered);
    event.load = load;
    event.title = title;
    return event;
}

CAWebLoadTracker::Event CAWebLoadTracker::Event::scriptAnswered(unsigned long load)
{
    Event event(ScriptAnswered);
    event.load = load;
    return event;
}

// ---------------------------------------------------------------- tracker

CAWebLoadTracker::CAWebLoadTracker()
    : m_nextSerial(0)
    , m_titleDue(0)
    , m_heard(0)
    , m_endedProcess(0)
    , m_newestTaken(0)
    , m_keptCount(0)
    , m_nextDecision(0)
    , m_overtakes(0)
    , m_bClosed(false)
{
}

bool CAWebLoadTracker::isRestDue() const
{
    if (m_bClosed)
    {
        return false;
    }
    // (Also the page shown's load the engine cancelled behind a load of the
    // view's that ended without its page.)
    const Load* shown = shownLoad();
    return m_load.waitsForRest() || m_load.isLetGo() || m_load.isUndecidedStep() ||
           (shown != nullptr && shown->waitsForRest());
}

bool CAWebLoadTracker::sameAddress(const std::string& a, const std::string& b)
{
    return a == b || comparable(a) == comparable(b);
}

bool CAWebLoadTracker::sameDocument(const std::string& a, const std::string& b)
{
    return sameAddress(a.substr(0, a.find('#')), b.substr(0, b.find('#')));
}

bool CAWebLoadTracker::isKnownAt(const Load& load, const std::string& url) const
{
    for (const std::string* known : {&load.address, &load.url})
    {
        if (!known->empty() && sameAddress(*known, url))
        {
            return true;
        }
    }
    return std::any_of(load.refusedRedirects.begin(), load.refusedRedirects.end(),
                       [&url](const RefusedRedirect& refused) { return sameAddress(refused.url, url); });
}

bool CAWebLoadTracker::isOlderLoadsAddress(const std::string& url, unsigned long serial) const
{
    // Only one that had not ended may still tell something.
    return std::any_of(m_replaced.begin(), m_replaced.end(), [this, &url, serial](const Load& load) {
        const bool mayTell = (load.isUnderWay() && !load.cancelled) || load.stage == StageStopped;
        return load.serial != 0 && load.serial < serial && mayTell && isKnownAt(load, url);
    });
}

const CAWebLoadTracker::RefusedRedirect* CAWebLoadTracker::refusedRedirectAt(const Load& load, const std::string& url)
{
    // The newest word on it holds.
    for (auto it = load.refusedRedirects.rbegin(); it != load.refusedRedirects.rend(); ++it)
    {
        if (sameAddress(it->url, url))
        {
            return &*it;
        }
    }
    return nullptr;
}

void CAWebLoadTracker::replace(Load load)
{
    keep(m_load);
    load.serial = ++m_nextSerial;
    m_load = std::move(load);
}

void CAWebLoadTracker::keep(const Load& load)
{
    // The oldest goes, but never one the view's load may give its place
    // back to (nor the one that load may give its own back to, and so on),
    // nor the page shown's.
    if (m_replaced.size() >= kKeptLoads)
    {
        std::vector<unsigned long> linked = {m_shown.load};
        for (const Load* next = behind(m_load); next != nullptr && linked.size() < kKeptLoads; next = behind(*next))
        {
            linked.push_back(next->serial);
        }
        auto oldest = std::find_if(m_replaced.begin(), m_replaced.end(), [&linked](const Load& kept) {
            return std::find(linked.begin(), linked.end(), kept.serial) == linked.end();
        });
        oldest = oldest != m_replaced.end() ? oldest : m_replaced.begin();
        // A process end told after many newer asks may still be of its time.
        if (m_forgotten.size() >= kForgottenLoads)
        {
            m_forgotten.pop_front();
        }
        m_forgotten.push_back({oldest->keptAt, oldest->engineSerial, oldest->isOnItsWay() && !oldest->cancelled});
        m_replaced.erase(oldest);
    }
    m_replaced.push_back(load);
    m_replaced.back().keptAt = ++m_keptCount;
}

void CAWebLoadTracker::takeOutOfChain(Load& front, Load& gone, Reaction& reaction)
{
    front.replacedSerial = gone.replacedSerial;
    gone.replacedSerial = 0;
    Load* next = behind(front);
    // What gone holds came while front waited (found not told yet as front
    // was asked, or of a load behind): it is held with the load behind now.
    for (HeldTell& held : m_held)
    {
        if (held.with == gone.serial)
        {
            held.with = next != nullptr ? next->serial : 0;
        }
    }
    // What the load behind told while gone (and any ask before front)
    // waited came before front was asked; so did what the page shown is
    // owed, told unless a load behind front may still show its own page.
    if (next != nullptr)
    {
        tellHeld(*next, reaction, front.serial - 1);
    }
    std::size_t count = 0;
    for (const Load* load = next; load != nullptr && load->serial != m_shown.load && count < kKeptLoads;
         load = behind(*load), ++count)
    {
        if (load->isOnItsWay() && !load->cancelled)
        {
            return;
        }
    }
    tellShownPage(reaction, front.serial - 1);
}

CAWebLoadTracker::Load* CAWebLoadTracker::keptLoad(unsigned long serial)
{
    return const_cast<Load*>(static_cast<const CAWebLoadTracker*>(this)->keptLoad(serial));
}

const CAWebLoadTracker::Load* CAWebLoadTracker::keptLoad(unsigned long serial) const
{
    if (serial == 0)
    {
        return nullptr;
    }
    for (const Load& load : m_replaced)
    {
        if (load.serial == serial)
        {
            return &load;
        }
    }
    return nullptr;
}

std::vector<CAWebLoadTracker::Load*> CAWebLoadTracker::loadsGoingOnMeanwhile()
{
    std::vector<Load*> going;
    if (!m_load.waitsForStart())
    {
        return going;
    }
    for (Load* load = behind(m_load); load != nullptr && going.size() < kKeptLoads;)
    {
        going.push_back(load);
        // Past a load still waiting for its own start.
        load = load->waitsForStart() ? behind(*load) : nullptr;
    }
    return going;
}

CAWebLoadTracker::Load* CAWebLoadTracker::loadGoingOnMeanwhile(const std::function<bool(const Load&)>& fits)
{
    for (Load* load : loadsGoingOnMeanwhile())
    {
        if (fits(*load))
        {
            return load;
        }
    }
    return nullptr;
}

bool CAWebLoadTracker::isFragmentOfShownPage(const Load& load) const
{
    // The engine scrolls to it as it lets it go: it never starts (unless
    // that page's process ended: it is asked again as a page of its own).
    return load.isLetGo() && !load.history && load.insideShown && m_shown.alive &&
           load.shownProcess == m_shown.process && sameDocument(load.address, m_shown.url);
}

bool CAWebLoadTracker::isInsideShownPage(const std::string& url, bool history) const
{
    if (!m_shown.alive || !m_shown.sure || m_shown.url.empty() || url.empty() || !sameDocument(url, m_shown.url))
    {
        return false;
    }
    // A step of history in the document; a load of another place in it (the
    // same address again is a load of the page).
    return history || (url.find('#') != std::string::npos && !sameAddress(url, m_shown.url));
}

void CAWebLoadTracker::startLoad()
{
    // The engine ended whatever it went on with: the load replaced is for
    // good.
    m_load.replacedSerial = 0;
}

bool CAWebLoadTracker::giveBack(Stage stage, Reaction& reaction)
{
    m_load.stage = stage;
    // The page's navigations let go before it may start.
    for (auto it = m_load.navigationsBefore.rbegin(); it != m_load.navigationsBefore.rend(); ++it)
    {
        if (std::find(m_pageNavigations.begin(), m_pageNavigations.end(), *it) == m_pageNavigations.end())
        {
            m_pageNavigations.push_front(*it);
        }
    }
    m_load.navigationsBefore.clear();
    Load* replaced = behind(m_load);
    m_load.replacedSerial = 0;
    if (replaced == nullptr)
    {
        return false;
    }
    logMessage("web page %s: the load it replaced goes on (the newer one ended nothing)", replaced->url.c_str());
    Load ended = m_load;
    ended.keptAt = replaced->keptAt;
    m_load = *replaced;
    *replaced = ended;
    tellHeld(m_load, reaction);
    return true;
}

unsigned long CAWebLoadTracker::pageOf(const Tell& tell)
{
    return tell.page != 0 ? tell.page : tell.load;
}

bool CAWebLoadTracker::isPageNews(const Tell& tell)
{
    // (The page gone as the load on its way went with it is that load's.)
    const bool pagesFailure = tell.pageGone ? tell.load == 0 : tell.page != 0;
    return tell.kind == Tell::Finish || tell.kind == Tell::Title || (tell.kind == Tell::Fail && pagesFailure);
}

bool CAWebLoadTracker::isStillTrue(const Tell& tell) const
{
    // A page's news, once another page is shown, is of a page gone.
    return !isPageNews(tell) || pageOf(tell) == m_shown.load;
}

CAWebLoadTracker::Tell CAWebLoadTracker::placed(Tell tell)
{
    if (tell.order == 0)
    {
        tell.order = ++m_heard;
    }
    return tell;
}

void CAWebLoadTracker::tell(Reaction& reaction, Tell tell)
{
    reaction.tells.push_back(placed(tell));
}

void CAWebLoadTracker::hold(Load& load, const Tell& tell)
{
    m_held.push_back({placed(tell), load.serial, m_load.serial});
}

void CAWebLoadTracker::tellHeld(Load& load, Reaction& reaction, unsigned long heldUpTo)
{
    // What is held with it (while asks up to heldUpTo waited), and what is
    // still held of the same page that came before it: what is told of a
    // page is told in the order it came.
    const auto released = [&load, heldUpTo](const HeldTell& entry) {
        return entry.with == load.serial && entry.during <= heldUpTo;
    };
    std::vector<std::pair<unsigned long, unsigned long>> lastOfPage;
    for (const HeldTell& entry : m_held)
    {
        if (released(entry))
        {
            lastOfPage.push_back({pageOf(entry.tell), entry.tell.order});
        }
    }
    std::vector<HeldTell> kept;
    for (const HeldTell& entry : m_held)
    {
        const bool earlier = std::any_of(lastOfPage.begin(), lastOfPage.end(), [&entry](const auto& last) {
            return last.first == pageOf(entry.tell) && entry.tell.order < last.second;
        });
        if (released(entry) || earlier)
        {
            tell(reaction, entry.tell);
        }
        else
        {
            kept.push_back(entry);
        }
    }
    m_held.swap(kept);
}

CAWebLoadTracker::Load* CAWebLoadTracker::shownLoad()
{
    return const_cast<Load*>(static_cast<const CAWebLoadTracker*>(this)->shownLoad());
}

const CAWebLoadTracker::Load* CAWebLoadTracker::shownLoad() const
{
    return m_shown.load == 0 ? nullptr : m_shown.load == m_load.serial ? &m_load : keptLoad(m_shown.load);
}

bool CAWebLoadTracker::isNewerLoadOnItsWay() const
{
    // The view's load, or the one the engine goes on with behind its ask:
    // one that may still show its own page over the page shown (not one
    // the engine cancelled).
    return m_load.isOnItsWay() && !m_load.cancelled && m_load.serial != m_shown.load;
}

void CAWebLoadTracker::tellOfShownPage(Reaction& reaction, const Tell& news, unsigned long with)
{
    if (isNewerLoadOnItsWay())
    {
        m_held.push_back({placed(news), with, m_load.serial});
        return;
    }
    tell(reaction, news);
}

void CAWebLoadTracker::tellShownPage(Reaction& reaction, unsigned long heldUpTo)
{
    std::vector<HeldTell> kept;
    for (const HeldTell& held : m_held)
    {
        if (isPageNews(held.tell) && held.during <= heldUpTo)
        {
            tell(reaction, held.tell);
        }
        else
        {
            kept.push_back(held);
        }
    }
    m_held.swap(kept);
}

void CAWebLoadTracker::finishShownPage(Load& load, Reaction& reaction)
{
    load.stage = StageFinished;
    tellOfShownPage(reaction, {Tell::Finish, m_shown.url, load.serial}, load.serial);
    reaction.finished = true;
    reaction.load = load.serial;
    m_titleDue = load.serial;
}

void CAWebLoadTracker::failShownPage(const std::string& url, unsigned long with, bool now, Reaction& reaction)
{
    // Once: the end of its process after its load failed adds nothing.
    if (m_shown.failed)
    {
        return;
    }
    m_shown.failed = true;
    Load* shown = shownLoad();
    const bool itsLoad = shown != nullptr && shown->stage == StageCommitted;
    if (itsLoad)
    {
        shown->stage = StageFailed;
    }
    if (url.empty())
    {
        logMessage("web page: a failure with no address is not told");
        return;
    }
    Tell failure = {Tell::Fail, url, itsLoad ? shown->serial : 0};
    failure.pageGone = !itsLoad;
    failure.page = m_shown.load;
    if (now)
    {
        // (After what came of the page before.)
        tellShownPage(reaction);
        tell(reaction, failure);
        return;
    }
    tellOfShownPage(reaction, failure, with);
}

void CAWebLoadTracker::dropHeldOutOfChain()
{
    // A load's failure goes with its load; the page shown's news stays
    // with the page.
    const auto goes = [this](const HeldTell& held) {
        if (isPageNews(held.tell))
        {
            return !isStillTrue(held.tell);
        }
        std::size_t count = 0;
        for (const Load* load = &m_load; load != nullptr && count <= kKeptLoads; load = behind(*load), ++count)
        {
            if (load->serial == held.with)
            {
                return false;
            }
        }
        return true;
    };
    m_held.erase(std::remove_if(m_held.begin(), m_held.end(), goes), m_held.end());
}

bool CAWebLoadTracker::resumeReplaced(const std::string& url, Reaction& reaction)
{
    // A step back or forward inside the document shown is never decided,
    // starts nothing and leaves the load on its way going: once that load's
    // page comes (or finishes), it is the view's again.
    const bool undecidedStep =
        m_load.isStepInsidePage() && (m_load.stage == StageAsked || m_load.stage == StageWithinPage);
    if (!(undecidedStep || isFragmentOfShownPage(m_load)) || url.empty())
    {
        return false;
    }
    const Load* replaced = behind(m_load);
    if (replaced == nullptr)
    {
        return false;
    }
    // Its page shown, or done.
    if (replaced->isGoingToItsPage())
    {
        return false;
    }
    logMessage("web page %s: a step inside the page shown; the load it replaced goes on", url.c_str());
    return giveBack(StageWithinPage, reaction);
}

bool CAWebLoadTracker::isOwnAskedAddress(const Load& load, const std::string& url)
{
    // The engine gives the address a load was asked at until its page comes,
    // also when it went elsewhere (redirected, or as a navigation of the
    // page's that took its place).
    return load.asked && !load.address.empty() && sameAddress(url, load.address) && !sameAddress(load.url, url);
}

bool CAWebLoadTracker::isAsksAddress(const std::string& url)
{
    if (url.empty() || !m_load.waitsForStart())
    {
        return false;
    }
    // The view's ask, or one behind it still to start (a step inside the
    // page asked since is done at once). A fragment of the page shown let
    // go is where the page is.
    const auto asksThere = [this, &url](const Load& load) {
        const bool waiting = load.waitsForStart() && !load.isStepInsidePage();
        return waiting && !isFragmentOfShownPage(load) && !load.address.empty() && sameAddress(url, load.address);
    };
    if (asksThere(m_load))
    {
        return true;
    }
    for (Load* going : loadsGoingOnMeanwhile())
    {
        if (asksThere(*going))
        {
            return true;
        }
    }
    return false;
}

void CAWebLoadTracker::tellFailure(Reaction& reaction, const std::string& url)
{
    tellFailure(reaction, url, m_load.serial);
}

void CAWebLoadTracker::tellFailure(Reaction& reaction, const std::string& url, unsigned long about)
{
    if (url.empty())
    {
        logMessage("web page: a failure with no address is not told");
        return;
    }
    tell(reaction, {Tell::Fail, url, about});
}

void CAWebLoadTracker::logDropped(const char* what, const std::string& url) const
{
    logMessage("web page %s: %s (the view's load: %s, stage %d)", url.c_str(), what, m_load.url.c_str(),
               static_cast<int>(m_load.stage));
}

CAWebLoadTracker::Reaction CAWebLoadTracker::on(const Event& event)
{
    Reaction reaction;
    if (m_bClosed)
    {
        return reaction;
    }
    if (!isLateStart(event, reaction))
    {
        judge(event, reaction);
    }
    dropHeldOutOfChain();
    // No newer load on its way (it ended without a page of its own): what
    // the page shown is owed is told.
    if (!m_bClosed && !isNewerLoadOnItsWay())
    {
        tellShownPage(reaction);
    }
    // What is told now in the order it came: what was held before what
    // comes of this event.
    std::stable_sort(reaction.tells.begin(), reaction.tells.end(),
                     [](const Tell& a, const Tell& b) { return a.order < b.order; });
    return reaction;
}

std::string CAWebLoadTracker::pageAddress(const Event& event)
{
    switch (event.kind)
    {
    case Event::Started:
    case Event::Redirected:
    case Event::Committed:
    case Event::Finished:
        // While an ask waits for its start the engine gives its address,
        // whatever load it tells of: no load's (the ask's own comes after
        // its start).
        if (isAsksAddress(event.url))
        {
            return std::string();
        }
        return event.url;
    default:
        return event.url;
    }
}

void CAWebLoadTracker::judge(const Event& given, Reaction& reaction)
{
    Event event = given;
    event.url = pageAddress(given);
    countRoundsAfresh(event);
    switch (event.kind)
    {
    case Event::Ask:
    case Event::AskFailed:
        onAsk(event, reaction);
        break;
    case Event::EngineTook:
        onEngineTook(event);
        break;
    case Event::Stop:
        onStop();
        break;
    case Event::Close:
        onClose();
        break;
    case Event::Navigation:
        onNavigation(event, reaction);
        break;
    case Event::Answered:
        onAnswered(event, reaction);
        break;
    case Event::Started:
        onStarted(event, reaction);
        break;
    case Event::Redirected:
    case Event::Going:
        onRedirected(event, event.url.empty() && !given.url.empty());
        break;
    case Event::Committed:
        onCommitted(event, reaction);
        break;
    case Event::WithinPage:
        onWithinPage(event, reaction);
        break;
    case Event::Finished:
        onFinished(event, reaction);
        break;
    case Event::Failed:
        onFailed(event, reaction);
        break;
    case Event::LeaveRefused:
        onLeaveRefused(reaction);
        break;
    case Event::ProcessEnded:
        onProcessEnded(event, reaction);
        break;
    case Event::Rested:
        onRested(reaction);
        break;
    case Event::LoadAgainFailed:
        onLoadAgainFailed(reaction);
        break;
    case Event::TitleAnswered:
        onTitleAnswered(event, reaction);
        break;
    case Event::ScriptAnswered:
        // The page shown's until another is.
        reaction.current = event.load != 0 && event.load == m_shown.load;
        break;
    }
}

// ---------------------------------------------------------------- what the view asks

void CAWebLoadTracker::onAsk(const Event& event, Reaction& reaction)
{
    if (event.kind == Event::AskFailed)
    {
        // Never asked of the engine: whatever is on its way goes on (its
        // failure is no load's).
        tellFailure(reaction, event.url, 0);
        return;
    }
    // The engine drops the navigations it was deciding for it.
    ++m_overtakes;
    const unsigned long before = m_load.serial;
    Load load;
    load.asked = true;
    load.history = event.askKind == Event::HistoryAsk;
    load.insideShown = isInsideShownPage(event.url, load.history);
    load.shownProcess = m_shown.process;
    load.address = event.url;
    load.url = event.url;
    load.stage = StageAsked;
    replace(load);
    // What was judged before it and not told yet is held for it, unless it
    // drops an ask still undecided (below).
    bool holdsUntold = true;
    // Kept to be given its place back, should the engine never act on the
    // ask.
    if (Load* replaced = keptLoad(before))
    {
        m_load.replacedSerial = before;
        if (replaced->waitsForDecision() && !replaced->isNeverLetGo())
        {
            // Let go once and asked again after a process end: dropped by
            // the engine for this one, it failed, unless this one replaces
            // it.
            replaced->stage = StageFailed;
            hold(*replaced, {Tell::Fail, replaced->url, replaced->serial});
        }
        else if (replaced->waitsForDecision() || isFragmentOfShownPage(*replaced))
        {
            // An ask still undecided is dropped by the engine for this one
            // (a step inside the page shown, a fragment of it let go, is
            // done already): the load it replaced, and the navigations let
            // go before it, go on. What came while it waited came before
            // this ask: what was judged and not told yet is told as it is,
            // then what the load it replaced held meanwhile.
            holdsUntold = false;
            takeOutOfChain(m_load, *replaced, reaction);
            for (auto it = replaced->navigationsBefore.rbegin(); it != replaced->navigationsBefore.rend(); ++it)
            {
                m_pageNavigations.push_front(*it);
            }
            replaced->navigationsBefore.clear();
        }
    }
    // What the page decided before this ask is older; it goes on only
    // should the engine never act on the ask.
    m_load.navigationsBefore.swap(m_pageNavigations);
    m_pageNavigations.clear();
    if (holdsUntold)
    {
        holdUntold(event.untold);
        reaction.untoldHeld = true;
    }
}

void CAWebLoadTracker::holdUntold(const std::vector<Tell>& untold)
{
    // Judged before this ask, not told yet: as if the engine told it while
    // the ask waits, held with the load the ask replaced (told should it be
    // given its place back; a load's failure dropped once the ask's load
    // starts, the page shown's news once another page is shown), in its
    // place in the order (news of a page no longer shown is not true).
    Load* replaced = behind(m_load);
    for (const Tell& tell : untold)
    {
        if ((tell.load == 0 && !tell.pageGone) || !isStillTrue(tell))
        {
            continue;
        }
        if (replaced == nullptr)
        {
            logDropped("judged before a newer ask, not told", tell.text);
            continue;
        }
        m_held.push_back({tell, replaced->serial, m_load.serial});
    }
    std::stable_sort(m_held.begin(), m_held.end(),
                     [](const HeldTell& a, const HeldTell& b) { return a.tell.order < b.tell.order; });
}

void CAWebLoadTracker::onEngineTook(const Event& event)
{
    m_load.engineSerial = event.askedSerial;
    m_newestTaken = event.askedSerial;
}

void CAWebLoadTracker::onStop()
{
    // The engine drops the navigations it was deciding.
    ++m_overtakes;
    if (m_load.isUnderWay())
    {
        m_load.stage = StageStopped;
    }
    // The engine stops whatever it went on with too, and the page shown's
    // loading.
    m_load.replacedSerial = 0;
    m_pageNavigations.clear();
    for (Load& load : m_replaced)
    {
        if (load.isUnderWay())
        {
            load.stage = StageStopped;
        }
    }
    for (Forgotten& load : m_forgotten)
    {
        load.onItsWay = false;
    }
}

void CAWebLoadTracker::onClose()
{
    onStop();
    m_bClosed = true;
    m_titleDue = 0;
    m_decisions.clear();
}

// ---------------------------------------------------------------- navigations

CAWebLoadTracker::Role CAWebLoadTracker::roleOf(const Event& event)
{
    switch (event.navigationKind)
    {
    case Event::RedirectNavigation:
        return loadOnItsWay() != nullptr ? LoadsRedirect : OtherRedirect;
    case Event::NewWindowNavigation:
        // Let go, it loads in this page: the page's own.
        return PageOrFrameNavigation;
    case Event::PlainNavigation:
        break;
    }
    const std::string& url = event.url;
    if (m_load.waitsForDecision() && (m_load.address.empty() || sameAddress(m_load.address, url)))
    {
        return LoadsDecision;
    }
    // Not the page's own navigation: its start is the load's.
    if (m_load.isLetGo() && !m_load.allowedUrl.empty() && sameAddress(m_load.allowedUrl, url))
    {
        return LoadsDecisionAgain;
    }
    // An older ask's decision comes late only before the engine decides a
    // newer one (it decides them in the order they were asked): while the
    // view's ask waits for its own.
    const bool older = m_load.waitsForDecision() &&
                       std::any_of(m_replaced.begin(), m_replaced.end(), [&url](const Load& load) {
                           return load.waitsForDecision() && sameAddress(load.address, url);
                       });
    return older ? OlderLoadsDecision : PageOrFrameNavigation;
}

void CAWebLoadTracker::onNavigation(const Event& event, Reaction& reaction)
{
    const std::string& url = event.url;
    if (url.empty())
    {
        // Nothing to ask about: it goes, and is no load of the view's.
        reaction.allow = true;
        return;
    }
    if (isGoingRound(event, reaction))
    {
        return;
    }
    Decision decision;
    decision.navigation = event;
    decision.load = m_load.serial;
    decision.overtakes = m_overtakes;
    // The script scheme is never asked about, and a load asked again goes to
    // the address it let go without asking again.
    const bool letGo = roleOf(event) == LoadsDecision && !m_load.allowedUrl.empty() &&
                       sameAddress(m_load.allowedUrl, url);
    if (event.rules == ScriptCall || letGo)
    {
        decideNavigation(decision, event.rules, reaction);
        return;
    }
    // The delegate is asked once this handler has returned; its answer is
    // judged as it comes.
    decision.id = ++m_nextDecision;
    m_decisions.push_back(decision);
    reaction.ask = decision.id;
}

void CAWebLoadTracker::onAnswered(const Event& event, Reaction& reaction)
{
    const auto asked = std::find_if(m_decisions.begin(), m_decisions.end(),
                                    [&event](const Decision& decision) { return decision.id == event.decision; });
    if (asked == m_decisions.end())
    {
        logMessage("web page: an answer for no navigation asked about");
        return;
    }
    const Decision decision = *asked;
    m_decisions.erase(asked);
    if (decision.overtakes != m_overtakes)
    {
        // The view's stop, a load it asked, its closing or the end of the
        // page's process came while the delegate was asked: the engine
        // dropped the navigation. It goes nowhere, whatever the answer.
        logMessage("web page %s: overtaken while the delegate was asked about it; refused",
                   decision.navigation.url.c_str());
        return;
    }
    decideNavigation(decision, event.allowed ? decision.navigation.rules : Refuse, reaction);
}

void CAWebLoadTracker::decideNavigation(const Decision& decision, Verdict verdict, Reaction& reaction)
{
    const Event& navigation = decision.navigation;
    const std::string& url = navigation.url;
    reaction.allow = verdict == Allow;
    if (verdict == ScriptCall)
    {
        tell(reaction, {Tell::Script, url, 0});
    }
    if (verdict == RefuseUnsafe)
    {
        logMessage("web page: navigation to %s refused", url.c_str());
    }
    if (verdict != Allow && navigation.navigationKind != Event::RedirectNavigation &&
        sameAddress(url, m_rounds.address))
    {
        // Refused, it is not decided again: the engine's decisions there
        // are counted afresh.
        m_rounds.decisions = 0;
    }
    Role role = roleOf(navigation);
    if (decision.load != m_load.serial)
    {
        // Another load is the view's since the engine asked: the navigation
        // is not this one's own.
        role = role == LoadsDecision ? PageOrFrameNavigation : role == LoadsRedirect ? OtherRedirect : role;
    }
    applyVerdict(role, verdict, url, reaction);
}

bool CAWebLoadTracker::isGoingRound(const Event& event, Reaction& reaction)
{
    const std::string& url = event.url;
    // Counted at the address of the view's load, the newest asked in its
    // place (also one given its place back: counted afresh then).
    if (m_load.asked)
    {
        const std::string& at = m_load.allowedUrl.empty() ? m_load.address : m_load.allowedUrl;
        if (!sameAddress(at, m_rounds.address))
        {
            m_rounds.address = at;
            m_rounds.decisions = 0;
            m_rounds.refused = false;
        }
    }
    // A redirect goes on with a load, and a navigation the user's touch or
    // key started is one of the page's anew: no decision of one again.
    if (event.navigationKind == Event::RedirectNavigation || event.userGesture || m_rounds.address.empty() ||
        !sameAddress(m_rounds.address, url))
    {
        return false;
    }
    if (m_rounds.refused)
    {
        return true;
    }
    // Only while the view's load there is on its way: once it ended, or its
    // page is shown, a navigation to its address is the page's own anew (a
    // link used again, a form sent to the page's own address).
    if (!m_load.asked || !m_load.isOnItsWay())
    {
        return false;
    }
    ++m_rounds.decisions;
    if (m_rounds.decisions == 2)
    {
        // What tells the causes of a decision going round apart.
        logMessage("web page %s: decided again (%s)", url.c_str(), causeOf(event).c_str());
    }
    if (m_rounds.decisions <= kMaxDecisions)
    {
        return false;
    }
    m_rounds.refused = true;
    logMessage("web page %s: decided %u times with no page shown since; refused without asking until the view "
               "asks or a page is shown (%s)",
               url.c_str(), kMaxDecisions, causeOf(event).c_str());
    if (!isKnownAt(m_load, url))
    {
        return true;
    }
    // The view's load there never gets to its page: it fails, as nothing
    // else would end it, and the engine's loading stops. Nothing the engine
    // let go before goes on, as after the view's stop.
    // A start the engine had on its way for it (let go, not started) may
    // still come.
    m_rounds.lateStartAt = url;
    m_rounds.lateStartDue = m_load.stage == StageDecided;
    tellFailure(reaction, m_load.url);
    m_load.stage = StageFailed;
    reaction.stopEngine = true;
    onStop();
    return true;
}

void CAWebLoadTracker::countRoundsAfresh(const Event& event)
{
    switch (event.kind)
    {
    case Event::Ask:
        m_rounds.address = event.url;
        m_rounds.decisions = 0;
        m_rounds.refused = false;
        break;
    case Event::EngineTook:
        // Asked of the engine (again, after a process end): decided afresh.
        m_rounds.decisions = 0;
        break;
    case Event::Committed:
        // A page shown, wherever: the page moved on, and what the engine
        // decides since is no decision made again.
        m_rounds.decisions = 0;
        m_rounds.refused = false;
        break;
    default:
        break;
    }
}

bool CAWebLoadTracker::isLateStart(const Event& event, Reaction& reaction)
{
    const bool atLateStart = !event.url.empty() && sameAddress(event.url, m_rounds.lateStartAt);
    if (m_rounds.startHeld)
    {
        switch (event.kind)
        {
        case Event::Redirected:
        case Event::Going:
        case Event::Failed:
            if (atLateStart && (event.kind != Event::Failed || event.failure == Event::FailureCancelled))
            {
                // It goes where the engine went round, or the stop cancelled
                // it there: the start was the one the engine had on its way
                // for that.
                logMessage("web page %s: the start the engine had on its way before its loading stopped",
                           event.url.c_str());
                m_rounds.startHeld = false;
                m_rounds.letGoSinceStart.clear();
                return true;
            }
            break;
        case Event::Navigation:
        case Event::Answered:
        case Event::TitleAnswered:
        case Event::ScriptAnswered:
            // Nothing said of where the start goes.
            return false;
        case Event::Stop:
        case Event::Close:
            // Whatever it was goes no further.
            m_rounds.startHeld = false;
            m_rounds.letGoSinceStart.clear();
            return false;
        default:
            break;
        }
        // Another load's start (the engine tells the late one together with
        // where it goes and its end: not with the view's ask between): judged
        // now as it came, before what came after it.
        m_rounds.startHeld = false;
        m_pageNavigations.swap(m_rounds.navigationsAtStart);
        judge(m_rounds.heldStart, reaction);
        for (const std::string& url : m_rounds.letGoSinceStart)
        {
            rememberPageNavigation(url);
        }
        m_rounds.letGoSinceStart.clear();
        return false;
    }
    switch (event.kind)
    {
    case Event::Navigation:
        // The engine decides an ask of the view's made since the stop only
        // once it dealt with the stop: a start it had on its way came before.
        m_rounds.lateStartDue = m_rounds.lateStartDue && roleOf(event) != LoadsDecision;
        break;
    case Event::Started:
        if (m_rounds.lateStartDue)
        {
            // Nothing decided since the stop starts before it. It tells its
            // own address (or a waiting ask's), a start of the page's own the
            // page being left: one that may be it is held until the engine
            // says where it goes; any other is not, and it never comes.
            m_rounds.lateStartDue = false;
            if (atLateStart || isAsksAddress(event.url))
            {
                m_rounds.startHeld = true;
                m_rounds.heldStart = event;
                m_rounds.navigationsAtStart = m_pageNavigations;
                m_rounds.letGoSinceStart.clear();
                return true;
            }
        }
        break;
    case Event::ProcessEnded:
        m_rounds.lateStartDue = false;
        break;
    default:
        break;
    }
    return false;
}

std::string CAWebLoadTracker::causeOf(const Event& event) const
{
    static const char* const kTypes[] = {"a link", "a form", "a step of history", "a reload", "a form sent again",
                                         "no named cause"};
    std::string cause = kTypes[event.navigationType];
    cause += event.userGesture ? ", the user's" : ", not the user's";
    cause += event.navigationKind == Event::NewWindowNavigation ? ", for a new window" : "";
    cause += ", the engine's load " + std::to_string(event.askedSerial) + " (the view's newest " +
             std::to_string(m_newestTaken) + ")";
    cause += ", process " + std::to_string(event.process) + " (the page shown's " + std::to_string(m_shown.process) +
             ")";
    return cause;
}

void CAWebLoadTracker::applyVerdict(Role role, Verdict verdict, const std::string& url, Reaction& reaction)
{
    switch (role)
    {
    case LoadsDecision:
        decideLoad(verdict, url, reaction);
        break;
    case LoadsRedirect:
        if (verdict != Allow)
        {
            // It may be a frame's: the load goes on, and only a failure at
            // the refused address ends it.
            Load* load = loadOnItsWay();
            if (load->refusedRedirects.size() >= kKeptNavigations)
            {
                load->refusedRedirects.erase(load->refusedRedirects.begin());
            }
            load->refusedRedirects.push_back({url, verdict == RefuseUnsafe});
        }
        break;
    case PageOrFrameNavigation:
        // Refused, it never loads; for safety too, silently: it is no load
        // of the view's.
        if (verdict == Allow)
        {
            rememberPageNavigation(url);
        }
        break;
    case LoadsDecisionAgain:
    case OlderLoadsDecision:
    case OtherRedirect:
        break;
    }
}

void CAWebLoadTracker::decideLoad(Verdict verdict, const std::string& url, Reaction& reaction)
{
    switch (verdict)
    {
    case Allow:
        m_load.stage = StageDecided;
        m_load.url = url;
        m_load.allowedUrl = url;
        break;
    case RefuseUnsafe:
        // Told as it fails; the engine never acts on it.
        tellFailure(reaction, url);
        giveBack(StageFailed, reaction);
        break;
    case Refuse:
    case ScriptCall:
        giveBack(StageRefused, reaction);
        break;
    }
}

CAWebLoadTracker::Load* CAWebLoadTracker::loadOnItsWay()
{
    if (m_load.isGoingToItsPage())
    {
        return &m_load;
    }
    // While the view's load waits for its start: the one the engine goes on
    // with meanwhile.
    return loadGoingOnMeanwhile(
        [](const Load& load) { return load.stage == StageStarted && !load.cancelled; });
}

void CAWebLoadTracker::rememberPageNavigation(const std::string& url)
{
    m_pageNavigations.erase(std::remove(m_pageNavigations.begin(), m_pageNavigations.end(), url),
                            m_pageNavigations.end());
    if (m_pageNavigations.size() >= kKeptNavigations)
    {
        m_pageNavigations.pop_front();
    }
    m_pageNavigations.push_back(url);
    if (m_rounds.startHeld)
    {
        m_rounds.letGoSinceStart.push_back(url);
    }
}

void CAWebLoadTracker::onLeaveRefused(Reaction& reaction)
{
    // The navigation let go last never starts: the view's load, when it is
    // decided, ends as a refusal does. (A place of the page shown let go
    // leaves nothing: the load behind it is the one kept.)
    if (m_load.isLetGo() && !isFragmentOfShownPage(m_load))
    {
        logMessage("web page %s: the page would not be left for it", m_load.url.c_str());
        giveBack(StageRefused, reaction);
        forgetPageNavigations();
        return;
    }
    // A load of the view's decided behind a newer ask: it leaves the chain
    // of loads that ask may give its place back to.
    Load* front = m_load.waitsForStart() ? &m_load : nullptr;
    for (Load* going : loadsGoingOnMeanwhile())
    {
        if (going->isLetGo() && !isFragmentOfShownPage(*going))
        {
            logMessage("web page %s: the page would not be left for it", going->url.c_str());
            going->stage = StageRefused;
            takeOutOfChain(*front, *going, reaction);
            forgetPageNavigations();
            return;
        }
        front = going;
    }
    forgetPageNavigations();
}

void CAWebLoadTracker::forgetPageNavigations()
{
    // A navigation let go replaces whatever the engine let go before it:
    // nothing let go before the one kept back starts either (nor lends its
    // address to a start of the page's own to come), also should the view's
    // ask in front give its place back.
    m_pageNavigations.clear();
    m_load.navigationsBefore.clear();
    std::size_t count = 0;
    for (Load* load = behind(m_load); load != nullptr && count < kKeptLoads; load = behind(*load), ++count)
    {
        load->navigationsBefore.clear();
    }
}

// ---------------------------------------------------------------- starts, commits, finishes

void CAWebLoadTracker::onStarted(const Event& event, Reaction& reaction)
{
    // The engine starts navigations in the order it decides them, ending
    // the one before: once the view's load is decided, the next start is its
    // own. The address a start tells says little: the newest load asked of
    // the engine, or the page being left (a navigation of the page's own, or
    // any while frames navigate).
    endStepInsidePage(reaction);
    if (m_load.isLetGo())
    {
        // Its own: what the page let go before it never starts now.
        m_load.stage = StageStarted;
        m_pageNavigations.clear();
        startLoad();
        return;
    }
    if (m_load.waitsForDecision())
    {
        startWhileUndecided(event);
        return;
    }
    if (m_pageNavigations.empty())
    {
        logDropped("a start of an older load dropped", event.url);
        return;
    }
    // The page went somewhere of its own: where the start says, when it
    // let go a navigation there, else the newest it let go.
    const std::string* letGo = pageNavigationAt(event.url);
    const bool toletGo = letGo != nullptr && !isInsideShownPage(*letGo, false);
    startPagesOwn(toletGo ? *letGo : startingNavigation(m_pageNavigations, std::deque<std::string>()),
                  event.askedSerial);
}

void CAWebLoadTracker::endStepInsidePage(Reaction& reaction)
{
    if (isFragmentOfShownPage(m_load) && !m_pageNavigations.empty())
    {
        // A fragment of the page shown was done as it was let go, the engine
        // resting there only once the page is done: this start is of a
        // navigation the page let go since (a link tapped while its
        // pictures load). The load the fragment replaced goes on to its end
        // first (its finish came as the engine ended its loading).
        logMessage("web page %s: done inside the page shown; the page goes on", m_load.url.c_str());
        giveBack(StageWithinPage, reaction);
    }
    if (m_load.isUndecidedStepInsidePage())
    {
        // A step inside the page shown is never decided and never starts:
        // it was done, and this is a navigation of the page's own (or what
        // the step replaced starting).
        logMessage("web page %s: done inside the page shown; a navigation starts", m_load.url.c_str());
        giveBack(StageWithinPage, reaction);
    }
}

void CAWebLoadTracker::startWhileUndecided(const Event& event)
{
    // Not decided: a start of an older navigation, unless the load's
    // decision came at an address written in a form not recognised as its
    // own, and the start tells that address: the load's all the same.
    const std::string& url = event.url;
    const bool ownDecision = !url.empty() && pageNavigationAt(url) != nullptr && !sameAddress(url, m_shown.url) &&
                             !isInsideShownPage(url, false);
    if (ownDecision)
    {
        m_load.stage = StageStarted;
        m_load.url = url;
        m_load.allowedUrl = url;
        startLoad();
        return;
    }
    // The load the engine goes on with while the ask waits: one decided, or
    // a navigation the page let go (the newest: it replaced any let go
    // before it).
    Load* going = loadGoingOnMeanwhile([](const Load& load) { return load.stage == StageDecided; });
    if (going != nullptr)
    {
        // Whatever the page let go before it has started as it, or never
        // will.
        going->stage = StageStarted;
        going->replacedSerial = 0;
        m_pageNavigations.clear();
        m_load.navigationsBefore.clear();
        logDropped("a start of the load replaced", url);
    }
    else if (!m_pageNavigations.empty() || !m_load.navigationsBefore.empty())
    {
        startPagesOwnMeanwhile(event.askedSerial);
    }
    else
    {
        logDropped("a start of an older load dropped", url);
    }
}

const std::string* CAWebLoadTracker::pageNavigationAt(const std::string& url) const
{
    const auto at = std::find_if(m_pageNavigations.begin(), m_pageNavigations.end(),
                                 [&url](const std::string& navigation) { return sameAddress(navigation, url); });
    return at != m_pageNavigations.end() ? &*at : nullptr;
}

std::string CAWebLoadTracker::startingNavigation(const std::deque<std::string>& navigations,
                                                 const std::deque<std::string>& before) const
{
    // The newest: it replaced any let go before it. A place inside the page
    // shown that the page went to while it loaded starts nothing: not that.
    for (const std::deque<std::string>* list : {&navigations, &before})
    {
        for (auto it = list->rbegin(); it != list->rend(); ++it)
        {
            if (!isInsideShownPage(*it, false))
            {
                return *it;
            }
        }
    }
    return !navigations.empty() ? navigations.back() : before.empty() ? std::string() : before.back();
}

void CAWebLoadTracker::startPagesOwn(const std::string& address, unsigned long askedSerial)
{
    // Whatever the view loaded is cancelled for it. Where to is known for
    // sure at its commit; until then it is the navigation let go.
    Load load;
    load.address = address;
    load.url = address;
    load.allowedUrl = address;
    load.stage = StageStarted;
    load.engineSerial = askedSerial;
    replace(load);
    m_pageNavigations.clear();
}

void CAWebLoadTracker::startPagesOwnMeanwhile(unsigned long askedSerial)
{
    // Behind the ask: the load it replaced is ended for it.
    Load load;
    load.address = startingNavigation(m_pageNavigations, m_load.navigationsBefore);
    load.url = load.address;
    load.allowedUrl = load.address;
    load.stage = StageStarted;
    load.engineSerial = askedSerial;
    load.serial = ++m_nextSerial;
    // What the load going on before it had to tell is told before it (its
    // page left: with no title).
    for (HeldTell& held : m_held)
    {
        if (held.with == m_load.replacedSerial)
        {
            held.with = load.serial;
        }
    }
    m_load.navigationsBefore.clear();
    m_pageNavigations.clear();
    m_load.replacedSerial = 0;
    keep(load);
    m_load.replacedSerial = load.serial;
    logMessage("web page %s: the page's own navigation started behind the view's ask", load.url.c_str());
}

void CAWebLoadTracker::onRedirected(const Event& event, bool untold)
{
    // The view's load started, or while it waits for its start, the one the
    // engine goes on with meanwhile.
    Load* load = m_load.stage == StageStarted
                     ? &m_load
                     : loadGoingOnMeanwhile([](const Load& going) { return going.stage == StageStarted; });
    if (load == nullptr || event.url.empty())
    {
        // Given the waiting ask's address, it went somewhere not said.
        if (load != nullptr && untold)
        {
            load->wentUntold = true;
        }
        return;
    }
    load->wentUntold = false;
    // The load went on: a redirect refused before was a frame's. A
    // navigation of the page's own is known where it goes now, not at the
    // navigation let go that it was taken for (a frame's, perhaps).
    load->url = event.url;
    load->refusedRedirects.clear();
    if (!load->asked)
    {
        load->address = event.url;
        load->allowedUrl = event.url;
    }
}

void CAWebLoadTracker::onCommitted(const Event& event, Reaction& reaction)
{
    // Whichever load it was, the page on screen is this one now: what the
    // page before was owed (its finish, its title due or come, its
    // failure) goes with it.
    m_titleDue = 0;
    m_shown = ShownPage();
    m_shown.url = event.url;
    m_shown.sure = !event.url.empty();
    m_shown.process = event.process;
    m_shown.alive = true;
    if (m_load.stage == StageStarted && !m_load.cancelled)
    {
        m_load.stage = StageCommitted;
        if (!event.url.empty() && !isOwnAskedAddress(m_load, event.url))
        {
            m_load.url = event.url;
            m_load.wentUntold = false;
        }
        m_shown.url = m_load.url;
        m_shown.sure = !m_load.wentUntold;
        m_shown.load = m_load.serial;
        return;
    }
    // While the view's load waits: the page of the load the engine goes on
    // with meanwhile, when it was known there. (The page's own navigation is
    // known for sure where it commits, and so is a load that went where the
    // engine did not say.) Given the address of the ask that waits (none),
    // the load goes on at its own.
    Load* going = loadGoingOnMeanwhile([this, &event](const Load& load) {
        const bool there = !load.asked || load.wentUntold || event.url.empty() || isKnownAt(load, event.url);
        return load.isGoingToItsPage() && there;
    });
    if (going != nullptr)
    {
        going->stage = StageCommitted;
        going->replacedSerial = 0;
        if (!event.url.empty() && !isOwnAskedAddress(*going, event.url))
        {
            going->url = event.url;
            going->wentUntold = false;
        }
        m_shown.url = going->url;
        m_shown.sure = !going->wentUntold;
        m_shown.load = going->serial;
        // The ask waiting is judged against this page now.
        if (!m_load.history)
        {
            m_load.insideShown = isInsideShownPage(m_load.address, false);
            m_load.shownProcess = event.process;
        }
        logDropped("the page of the load replaced shown", m_shown.url);
        resumeReplaced(m_shown.url, reaction);
        return;
    }
    logDropped("an older load's page shown", event.url);
}

void CAWebLoadTracker::onWithinPage(const Event& event, Reaction& reaction)
{
    const std::string& url = event.url;
    if (url.empty())
    {
        return;
    }
    showsAt(url);
    // (Only one asked as a place inside the page: a load of the page itself
    // at that address is no step of the page's.)
    if (m_load.insideShown && m_load.waitsForStart() && !m_load.address.empty() && sameAddress(m_load.address, url))
    {
        // Done inside the page shown: it ended nothing.
        logMessage("web page %s: done inside the page shown", url.c_str());
        giveBack(StageWithinPage, reaction);
    }
}

void CAWebLoadTracker::showsAt(const std::string& url)
{
    m_shown.url = url;
    m_shown.sure = true;
    // A navigation to it was done there: it starts nothing.
    const auto done = [&url](const std::string& navigation) { return sameAddress(navigation, url); };
    for (std::deque<std::string>* navigations : {&m_pageNavigations, &m_load.navigationsBefore})
    {
        navigations->erase(std::remove_if(navigations->begin(), navigations->end(), done), navigations->end());
    }
}

void CAWebLoadTracker::onFinished(const Event& event, Reaction& reaction)
{
    // The page shown finished: the view's load's, or while the view's load
    // waits, the page of the load the engine goes on with meanwhile; or a
    // page left shown by a newer load that ended without its own. (No
    // address: none, or the waiting ask's: the page stays where it is.)
    Load* shown = shownLoad();
    if (shown != nullptr && shown->stage == StageCommitted && !shown->cancelled && !event.ofFailure)
    {
        if (!event.url.empty() && !isOwnAskedAddress(*shown, event.url))
        {
            showsAt(event.url);
        }
        finishShownPage(*shown, reaction);
        if (shown != &m_load)
        {
            resumeReplaced(m_shown.url, reaction);
        }
        return;
    }
    // Failed, stopped or replaced (the engine says it finished all the
    // same), or an older load; the end of a failure (whatever the delegate
    // asked as it was told of it). It tells where the page shown is, unless
    // it gives the address of the view's ask started since, of another
    // document (the engine gives that until the ask's page comes; at a
    // place of the document shown, the page may have moved there).
    logDropped("a finish of an older or ended load dropped", event.url);
    const bool asksAddress = m_load.asked && m_load.stage == StageStarted && !m_load.address.empty() &&
                             sameAddress(event.url, m_load.address) && !sameDocument(event.url, m_shown.url);
    if (!event.url.empty() && m_shown.alive && !asksAddress)
    {
        showsAt(event.url);
    }
}

void CAWebLoadTracker::onTitleAnswered(const Event& event, Reaction& reaction)
{
    // The page shown's title, owed it (told once no newer load is on its
    // way).
    if (m_titleDue != 0 && event.load == m_titleDue)
    {
        m_titleDue = 0;
        tellOfShownPage(reaction, {Tell::Title, event.title, event.load}, event.load);
        return;
    }
    logDropped("a title of an older load dropped", m_shown.url);
}

// ---------------------------------------------------------------- failures

CAWebLoadTracker::FailureCall CAWebLoadTracker::judgeFailure(const Load& load, const Event& event) const
{
    const std::string& url = event.url;
    // A page shown is known at any place of its document (it may have moved
    // inside it without the engine resting yet).
    const bool placeOfPage = load.stage == StageCommitted && !url.empty() && sameDocument(load.url, url);
    const bool known = url.empty() || placeOfPage || isKnownAt(load, url);
    const bool older = !url.empty() && isOlderLoadsAddress(url, load.serial);
    const bool cancelled = event.failure == Event::FailureCancelled;
    switch (load.stage)
    {
    case StageAsked:
        // Only a load that never started fails before its decision.
        if (event.failure != Event::FailureNoFilter || !known)
        {
            return NotItsFailure;
        }
        break;
    case StageDecided:
        // A cancellation is the engine ending the load this one replaces, as
        // it starts this one; a failure where an older load is under way is
        // that load's (a reset of the page asked again).
        if (cancelled || !known || older)
        {
            return NotItsFailure;
        }
        break;
    case StageStarted:
    case StageCommitted:
        // Also at an address it was never known at: a redirect the engine
        // refused by itself (to a file, say). Not at an older load's.
        if (!known && older)
        {
            return NotItsFailure;
        }
        break;
    default:
        return NotItsFailure;
    }
    const RefusedRedirect* refused = refusedRedirectAt(load, url);
    if (refused != nullptr && !refused->unsafe)
    {
        // The delegate's refusal said all there is to say.
        return EndsAsRefused;
    }
    if (cancelled && refused == nullptr && (load.stage == StageStarted || load.stage == StageCommitted))
    {
        return EngineCancelled;
    }
    return Fails;
}

void CAWebLoadTracker::onFailed(const Event& event, Reaction& reaction)
{
    const std::string& url = event.url;
    switch (judgeFailure(m_load, event))
    {
    case NotItsFailure:
        break;
    case EngineCancelled:
        markCancelled(m_load, url);
        return;
    case EndsAsRefused:
        m_load.stage = StageRefused;
        return;
    case Fails:
        if (m_load.stage == StageCommitted && shownLoad() == &m_load)
        {
            // The page shown failed.
            failShownPage(url, m_load.serial, false, reaction);
            return;
        }
        tellFailure(reaction, url);
        if (m_load.isNeverLetGo())
        {
            // What it replaced goes on.
            giveBack(StageFailed, reaction);
        }
        else
        {
            m_load.stage = StageFailed;
        }
        return;
    }
    // While the view's load waits, a failure of the load the engine goes on
    // with is held with it (of its page shown: the page's).
    for (Load* going : loadsGoingOnMeanwhile())
    {
        switch (judgeFailure(*going, event))
        {
        case NotItsFailure:
            continue;
        case EngineCancelled:
            markCancelled(*going, url);
            return;
        case EndsAsRefused:
            going->stage = StageRefused;
            return;
        case Fails:
            if (going->stage == StageCommitted && shownLoad() == going)
            {
                failShownPage(url, going->serial, false, reaction);
                return;
            }
            going->stage = StageFailed;
            if (!url.empty())
            {
                hold(*going, {Tell::Fail, url, going->serial});
            }
            return;
        }
    }
    logDropped("a failure of an older or ended load dropped", url);
}

void CAWebLoadTracker::markCancelled(Load& load, const std::string& url)
{
    // For a newer navigation (which replaces it as it starts), or the page's
    // script stopped it: it ends as the engine rests, unless a newer load
    // replaces it first.
    logDropped("cancelled by the engine", url);
    load.cancelled = true;
    load.cancelledAt = url.empty() ? load.url : url;
}

void CAWebLoadTracker::onRested(Reaction& reaction)
{
    // A step inside the page shown is done by now (never decided; also one
    // the view took for a step to another page, not knowing where the page
    // had gone), and so is a fragment of it let go: the load they replaced is
    // the view's again.
    if (m_load.isUndecidedStep() || isFragmentOfShownPage(m_load))
    {
        logMessage("web page %s: done inside the page shown", m_load.url.c_str());
        giveBack(StageWithinPage, reaction);
    }
    // The page shown's load the engine cancelled (its script stopped it, or
    // a navigation that never showed its own page) ends here, finished
    // where it shows: no other page was shown since.
    Load* shown = shownLoad();
    if (shown != nullptr && shown->waitsForRest() && shown->stage == StageCommitted)
    {
        finishShownPage(*shown, reaction);
    }
    // A load let go that never started: the engine dropped its decision for
    // a navigation of the page's that it never went on with. A load on its
    // way the engine cancelled that nothing replaced failed where it
    // stopped.
    if (m_load.isLetGo())
    {
        logMessage("web page %s: let go, never started", m_load.url.c_str());
        m_load.stage = StageFailed;
        tellFailure(reaction, m_load.url);
    }
    else if (m_load.waitsForRest() && m_load.isOnItsWay())
    {
        m_load.stage = StageFailed;
        tellFailure(reaction, m_load.cancelledAt);
    }
}

void CAWebLoadTracker::onLoadAgainFailed(Reaction& reaction)
{
    if (m_load.stage == StageAsked)
    {
        tellFailure(reaction, m_load.url);
        if (m_load.isNeverLetGo())
        {
            giveBack(StageFailed, reaction);
        }
        else
        {
            m_load.stage = StageFailed;
        }
    }
}

// ---------------------------------------------------------------- process ends

CAWebLoadTracker::EndsLoad CAWebLoadTracker::loadAtEnd(unsigned long askedSerial) const
{
    if (m_load.engineSerial <= askedSerial)
    {
        return m_load.isOnItsWay() && !m_load.cancelled ? EndsViewsLoad : EndsNothingOnItsWay;
    }
    // Of the loads the engine had taken by then, the one that left the
    // view's place last (kept, or no longer kept).
    unsigned long latest = 0;
    bool onItsWay = false;
    for (const Load& load : m_replaced)
    {
        if (load.engineSerial <= askedSerial && load.keptAt > latest)
        {
            latest = load.keptAt;
            onItsWay = load.isOnItsWay() && !load.cancelled;
        }
    }
    for (const Forgotten& load : m_forgotten)
    {
        if (load.engineSerial <= askedSerial && load.keptAt > latest)
        {
            latest = load.keptAt;
            onItsWay = load.onItsWay;
        }
    }
    return onItsWay ? EndsReplacedOnItsWay : EndsNothingOnItsWay;
}

void CAWebLoadTracker::onProcessEnded(const Event& event, Reaction& reaction)
{
    if (event.process <= m_endedProcess)
    {
        logMessage("web page %s: its process ended (told already)", m_shown.url.c_str());
        return;
    }
    m_endedProcess = event.process;
    // The navigations it was deciding went with it.
    ++m_overtakes;
    const EndsLoad then = loadAtEnd(event.askedSerial);
    if (event.process == m_shown.process)
    {
        // A title still due will not come: its script went with the page.
        // Its load, still loading, failed there (one the engine cancelled
        // ends with it: the page is gone): told as of the end's time, held
        // while a load of the view's was on its way then.
        m_shown.alive = false;
        m_titleDue = 0;
        Load* shown = shownLoad();
        if (shown != nullptr && shown->stage == StageCommitted && !shown->cancelled)
        {
            failShownPage(m_shown.url, shown->serial, then == EndsNothingOnItsWay, reaction);
        }
        else if (shown != nullptr && shown->stage == StageCommitted)
        {
            shown->stage = StageFailed;
        }
    }
    // Loads the engine had taken by then are none of a later end's.
    const auto taken = [&event](const Forgotten& load) { return load.engineSerial <= event.askedSerial; };
    m_forgotten.erase(std::remove_if(m_forgotten.begin(), m_forgotten.end(), taken), m_forgotten.end());
    switch (then)
    {
    case EndsViewsLoad:
        endLoadOnItsWay(event.process, reaction);
        break;
    case EndsReplacedOnItsWay:
        // The newer ask goes on in a new process; what it replaced went with
        // this one.
        logMessage("web page %s: its process ended; a newer load replaced the load of its time", m_load.url.c_str());
        loseReplacedPage(event.process);
        break;
    case EndsNothingOnItsWay:
        endShownPage(event.process, reaction);
        break;
    }
}

void CAWebLoadTracker::loseReplacedPage(unsigned long process)
{
    // What the load the view's ask replaced went on with went with the
    // process: its failure is held with it (told should it be given its
    // place back) where it went, or the page shown's there (its page, or
    // the one it left on screen, gone after its load ended): the load on
    // its way of the end's time fails for it, or is asked again.
    std::vector<Load*> going = loadsGoingOnMeanwhile();
    if (going.empty())
    {
        return;
    }
    Load* replaced = going.front();
    if (replaced->isGoingToItsPage())
    {
        hold(*replaced, {Tell::Fail, replaced->url, replaced->serial});
        replaced->stage = StageFailed;
    }
    else if (m_shown.process == process && !m_shown.url.empty() && !m_shown.failed)
    {
        Tell gone = {Tell::Fail, m_shown.url, replaced->serial};
        gone.pageGone = true;
        gone.page = m_shown.load;
        hold(*replaced, gone);
    }
}

void CAWebLoadTracker::endLoadOnItsWay(unsigned long process, Reaction& reaction)
{
    loseReplacedPage(process);
    // Decided once (then asked again, it goes without asking).
    const bool decided = m_load.stage != StageAsked || !m_load.allowedUrl.empty();
    // Asked again is the newest load asked of the engine; one given back its
    // place is not.
    const bool newest = m_load.engineSerial == m_newestTaken;
    if (m_load.asked && newest && (decided ? m_load.attempt == 0 : m_load.restarts < kMaxRestarts))
    {
        logMessage("web page %s: its process ended before it was shown; loading it again", m_load.url.c_str());
        ++(decided ? m_load.attempt : m_load.restarts);
        // Asked again where it was asked, as a page of its own (the page it
        // was a place of is gone).
        m_load.stage = StageAsked;
        m_load.insideShown = false;
        if (!m_load.address.empty())
        {
            m_load.url = m_load.address;
        }
        m_load.engineSerial = kNotTaken;
        m_load.refusedRedirects.clear();
        reaction.loadAgain = true;
        return;
    }
    logMessage("web page %s: its process ended (process %lu)", m_load.url.c_str(), process);
    tellFailure(reaction, m_load.url);
    if (m_load.isNeverLetGo())
    {
        giveBack(StageFailed, reaction);
    }
    else
    {
        m_load.stage = StageFailed;
    }
}

void CAWebLoadTracker::endShownPage(unsigned long process, Reaction& reaction)
{
    if (m_shown.process != process || m_shown.url.empty())
    {
        logMessage("web page %s: a process it no longer has ended", m_shown.url.c_str());
        return;
    }
    logMessage("web page %s: its process ended", m_shown.url.c_str());
    // Its load, still loading, failed with it (told as the end was judged);
    // else the page failed, whatever was asked since.
    if (m_load.stage == StageCommitted)
    {
        m_load.stage = StageFailed;
    }
    failShownPage(m_shown.url, m_shown.load, true, reaction);
}

} // namespace CAKit
