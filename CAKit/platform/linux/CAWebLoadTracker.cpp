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
// Navigations of frames and of the page kept since the last ask (a page's
// own starts within a few decisions of its own, however busy its frames),
// and redirects refused while a load is on its way.
const std::size_t kKeptNavigations = 64;
// Loads asked again after a process ended before deciding them.
const int kMaxRestarts = 3;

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

CAWebLoadTracker::Event CAWebLoadTracker::Event::ask(const std::string& url) { return Event(Ask, url); }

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
                                                            const Judge& judge)
{
    Event event(Navigation, url);
    event.navigationKind = kind;
    event.judge = judge;
    return event;
}

CAWebLoadTracker::Event CAWebLoadTracker::Event::started(const std::string& url, unsigned long askedSerial)
{
    Event event(Started, url);
    event.askedSerial = askedSerial;
    return event;
}

CAWebLoadTracker::Event CAWebLoadTracker::Event::redirected(const std::string& url) { return Event(Redirected, url); }

CAWebLoadTracker::Event CAWebLoadTracker::Event::committed(const std::string& url, unsigned long process)
{
    Event event(Committed, url);
    event.process = process;
    return event;
}

CAWebLoadTracker::Event CAWebLoadTracker::Event::withinPage(const std::string& url) { return Event(WithinPage, url); }

CAWebLoadTracker::Event CAWebLoadTracker::Event::finished(const std::string& url) { return Event(Finished, url); }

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
    , m_endedProcess(0)
    , m_bClosed(false)
{
}

bool CAWebLoadTracker::sameAddress(const std::string& a, const std::string& b)
{
    return a == b || comparable(a) == comparable(b);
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

bool CAWebLoadTracker::isOlderLoadsAddress(const std::string& url) const
{
    // Only one that had not ended may still tell something.
    return std::any_of(m_replaced.begin(), m_replaced.end(), [this, &url](const Load& load) {
        const bool mayTell = isUnderWay(load.stage) || load.stage == StageStopped;
        return load.serial != 0 && mayTell && isKnownAt(load, url);
    });
}

const CAWebLoadTracker::RefusedRedirect* CAWebLoadTracker::refusedRedirectAt(const std::string& url) const
{
    for (const RefusedRedirect& refused : m_load.refusedRedirects)
    {
        if (sameAddress(refused.url, url))
        {
            return &refused;
        }
    }
    return nullptr;
}

void CAWebLoadTracker::replace(Load load)
{
    if (m_replaced.size() >= kKeptLoads)
    {
        m_replaced.erase(m_replaced.begin());
    }
    m_replaced.push_back(m_load);
    load.serial = ++m_nextSerial;
    m_load = std::move(load);
    m_titleDue = 0;
}

void CAWebLoadTracker::tellFailure(Reaction& reaction, const std::string& url) const
{
    if (url.empty())
    {
        logMessage("web page: a failure with no address is not told");
        return;
    }
    reaction.tells.push_back({Tell::Fail, url});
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
    case Event::Started:
        onStarted(event);
        break;
    case Event::Redirected:
        onRedirected(event);
        break;
    case Event::Committed:
        onCommitted(event);
        break;
    case Event::WithinPage:
        onWithinPage(event);
        break;
    case Event::Finished:
        onFinished(event, reaction);
        break;
    case Event::Failed:
        onFailed(event, reaction);
        break;
    case Event::ProcessEnded:
        onProcessEnded(event, reaction);
        break;
    case Event::LoadAgainFailed:
        onLoadAgainFailed(reaction);
        break;
    case Event::TitleAnswered:
        onTitleAnswered(event, reaction);
        break;
    case Event::ScriptAnswered:
        reaction.current = event.load == m_load.serial;
        break;
    }
    return reaction;
}

// ---------------------------------------------------------------- what the view asks

void CAWebLoadTracker::onAsk(const Event& event, Reaction& reaction)
{
    Load load;
    load.asked = true;
    load.address = event.url;
    load.url = event.url;
    load.stage = event.kind == Event::Ask ? StageAsked : StageFailed;
    replace(load);
    // What the page decided before this ask is older.
    m_pageNavigations.clear();
    if (event.kind == Event::AskFailed)
    {
        tellFailure(reaction, event.url);
    }
}

void CAWebLoadTracker::onEngineTook(const Event& event)
{
    m_load.engineSerial = event.askedSerial;
}

void CAWebLoadTracker::onStop()
{
    if (isUnderWay(m_load.stage))
    {
        m_load.stage = StageStopped;
    }
    m_pageNavigations.clear();
}

void CAWebLoadTracker::onClose()
{
    onStop();
    m_bClosed = true;
    m_titleDue = 0;
}

// ---------------------------------------------------------------- navigations

CAWebLoadTracker::Role CAWebLoadTracker::roleOf(const Event& event) const
{
    switch (event.navigationKind)
    {
    case Event::RedirectNavigation:
        return m_load.stage == StageDecided || m_load.stage == StageStarted ? LoadsRedirect : FramesRedirect;
    case Event::NewWindowNavigation:
        // Let go, it loads in this page: the page's own.
        return PagesNavigation;
    case Event::PlainNavigation:
        break;
    }
    const std::string& url = event.url;
    if (m_load.asked && m_load.stage == StageAsked && (m_load.address.empty() || sameAddress(m_load.address, url)))
    {
        return LoadsDecision;
    }
    const bool older = std::any_of(m_replaced.begin(), m_replaced.end(), [&url](const Load& load) {
        return load.asked && load.stage == StageAsked && sameAddress(load.address, url);
    });
    return older ? OlderLoadsDecision : PagesNavigation;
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
    const Role role = roleOf(event);
    // A load asked again goes to the address it let go without asking again.
    const bool letGo = !m_load.allowedUrl.empty() && sameAddress(m_load.allowedUrl, url);
    const unsigned long judged = m_load.serial;
    const Verdict verdict = event.judge ? event.judge(role != LoadsDecision || !letGo) : Allow;
    if (m_bClosed)
    {
        return;
    }
    reaction.allow = verdict == Allow;
    if (verdict == ScriptCall)
    {
        reaction.tells.push_back({Tell::Script, url});
    }
    if (verdict == RefuseUnsafe)
    {
        logMessage("web page: navigation to %s refused", url.c_str());
    }
    Role now = role;
    if (judged != m_load.serial)
    {
        // The delegate asked for a newer load meanwhile: the navigation is
        // no longer the view's load's.
        now = role == LoadsDecision ? PagesNavigation : role == LoadsRedirect ? FramesRedirect : role;
    }
    applyVerdict(now, verdict, url, reaction);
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
            if (m_load.refusedRedirects.size() >= kKeptNavigations)
            {
                m_load.refusedRedirects.erase(m_load.refusedRedirects.begin());
            }
            m_load.refusedRedirects.push_back({url, verdict == RefuseUnsafe});
        }
        break;
    case PagesNavigation:
        // Refused, it never loads; for safety too, silently: it is no load
        // of the view's.
        if (verdict == Allow)
        {
            rememberPageNavigation(url);
        }
        break;
    case OlderLoadsDecision:
    case FramesRedirect:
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
        m_load.stage = StageFailed;
        tellFailure(reaction, url);
        break;
    case Refuse:
    case ScriptCall:
        m_load.stage = StageRefused;
        break;
    }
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
}

// ---------------------------------------------------------------- starts, commits, finishes

void CAWebLoadTracker::onStarted(const Event& event)
{
    // The engine starts navigations in the order it decides them, ending
    // the one before: once the view's load is decided, the next start is its
    // own. The address a start tells says little: the newest load asked of
    // the engine, or the page being left (a navigation of the page's own, or
    // any while frames navigate).
    const std::string& url = event.url;
    if (m_load.asked && m_load.stage == StageDecided)
    {
        m_load.stage = StageStarted;
        return;
    }
    const auto decided = std::find_if(m_pageNavigations.begin(), m_pageNavigations.end(),
                                      [&url](const std::string& navigation) { return sameAddress(navigation, url); });
    if (m_load.asked && m_load.stage == StageAsked)
    {
        // Not decided: a start of an older navigation, unless the load's
        // decision came at an address written in a form not recognised as
        // its own, and the start tells that address: the load's all the
        // same.
        if (url.empty() || decided == m_pageNavigations.end() || sameAddress(url, m_shown.url))
        {
            logDropped("a start of an older load dropped", url);
            return;
        }
        m_load.stage = StageStarted;
        m_load.url = url;
        m_load.allowedUrl = url;
        return;
    }
    if (m_pageNavigations.empty())
    {
        logDropped("a start of an older load dropped", url);
        return;
    }
    startPagesOwn(decided != m_pageNavigations.end() ? *decided : m_pageNavigations.back(), event.askedSerial);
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

void CAWebLoadTracker::onRedirected(const Event& event)
{
    if (m_load.stage == StageStarted && !event.url.empty())
    {
        // The load went on: a redirect refused before was a frame's.
        m_load.url = event.url;
        m_load.refusedRedirects.clear();
    }
}

void CAWebLoadTracker::onCommitted(const Event& event)
{
    // Whichever load it was, the page on screen is this one now.
    m_shown.url = event.url;
    m_shown.process = event.process;
    if (m_load.stage != StageStarted && !resumeReplaced(event.url))
    {
        logDropped("an older load's page shown", event.url);
        return;
    }
    m_load.stage = StageCommitted;
    if (!event.url.empty())
    {
        m_load.url = event.url;
    }
}

bool CAWebLoadTracker::resumeReplaced(const std::string& url)
{
    // A load still undecided (or done inside the page being left) while the
    // page of the load it replaced comes ended nothing: a step back or
    // forward inside the page being left is never decided, starts nothing
    // and leaves the load on its way going.
    const bool undecided = m_load.stage == StageAsked || m_load.stage == StageWithinPage;
    if (!m_load.asked || !undecided || m_replaced.empty())
    {
        return false;
    }
    const Load& replaced = m_replaced.back();
    const bool letGo = replaced.stage == StageDecided || replaced.stage == StageStarted;
    if (replaced.serial == 0 || !letGo || !isKnownAt(replaced, url))
    {
        return false;
    }
    logMessage("web page %s: the load it replaced went on (the view's load done inside the page left)", url.c_str());
    Load step = m_load;
    step.stage = StageWithinPage;
    m_load = replaced;
    m_replaced.back() = step;
    m_titleDue = 0;
    return true;
}

void CAWebLoadTracker::onWithinPage(const Event& event)
{
    const std::string& url = event.url;
    if (url.empty())
    {
        return;
    }
    m_shown.url = url;
    // A navigation to it was done there: it starts nothing.
    const auto done = [&url](const std::string& navigation) { return sameAddress(navigation, url); };
    m_pageNavigations.erase(std::remove_if(m_pageNavigations.begin(), m_pageNavigations.end(), done),
                            m_pageNavigations.end());
    if (isWaitingForStart() && !m_load.address.empty() && sameAddress(m_load.address, url))
    {
        logMessage("web page %s: done inside the page shown", url.c_str());
        m_load.stage = StageWithinPage;
    }
}

void CAWebLoadTracker::onFinished(const Event& event, Reaction& reaction)
{
    if (m_load.stage != StageCommitted)
    {
        // Failed, stopped or replaced (the engine says it finished all the
        // same), or an older load.
        logDropped("a finish of an older or ended load dropped", event.url);
        return;
    }
    m_load.stage = StageFinished;
    if (!event.url.empty())
    {
        m_shown.url = event.url;
    }
    reaction.tells.push_back({Tell::Finish, m_shown.url});
    reaction.finished = true;
    reaction.load = m_load.serial;
    m_titleDue = m_load.serial;
}

void CAWebLoadTracker::onTitleAnswered(const Event& event, Reaction& reaction)
{
    if (m_titleDue == 0 || event.load != m_titleDue)
    {
        logDropped("a title of an older load dropped", m_shown.url);
        return;
    }
    m_titleDue = 0;
    reaction.tells.push_back({Tell::Title, event.title});
}

// ---------------------------------------------------------------- failures

bool CAWebLoadTracker::isLoadsFailure(const Event& event) const
{
    const std::string& url = event.url;
    switch (m_load.stage)
    {
    case StageAsked:
        // Only a load that never started fails before its decision.
        return event.failure == Event::FailureNoFilter && (url.empty() || isKnownAt(m_load, url));
    case StageDecided:
        // A cancellation is the engine ending the load this one replaces, as
        // it starts this one.
        return event.failure != Event::FailureCancelled && (url.empty() || isKnownAt(m_load, url));
    case StageStarted:
    case StageCommitted:
        // Also at an address it was never known at: a redirect the engine
        // refused by itself (to a file, say). Not at an older load's.
        return url.empty() || isKnownAt(m_load, url) || !isOlderLoadsAddress(url);
    default:
        return false;
    }
}

void CAWebLoadTracker::onFailed(const Event& event, Reaction& reaction)
{
    const std::string& url = event.url;
    if (!isLoadsFailure(event))
    {
        logDropped("a failure of an older or ended load dropped", url);
        return;
    }
    if (m_load.stage == StageCommitted && event.failure == Event::FailureCancelled && !m_pageNavigations.empty())
    {
        // The engine ends the loading of the page shown (its pictures, say)
        // as it starts a navigation the page let go: the page is shown, and
        // its finish, told next, ends its load.
        logDropped("the page shown stopped loading for a navigation of its own", url);
        return;
    }
    const RefusedRedirect* refused = refusedRedirectAt(url);
    if (refused != nullptr && !refused->unsafe)
    {
        // The delegate's refusal said all there is to say.
        m_load.stage = StageRefused;
        return;
    }
    m_load.stage = StageFailed;
    tellFailure(reaction, url);
}

void CAWebLoadTracker::onLoadAgainFailed(Reaction& reaction)
{
    if (m_load.stage == StageAsked)
    {
        m_load.stage = StageFailed;
        tellFailure(reaction, m_load.url);
    }
}

// ---------------------------------------------------------------- process ends

const CAWebLoadTracker::Load* CAWebLoadTracker::loadAtEnd(unsigned long askedSerial) const
{
    if (m_load.engineSerial <= askedSerial)
    {
        return &m_load;
    }
    for (auto it = m_replaced.rbegin(); it != m_replaced.rend(); ++it)
    {
        if (it->engineSerial <= askedSerial)
        {
            return &*it;
        }
    }
    return nullptr;
}

void CAWebLoadTracker::onProcessEnded(const Event& event, Reaction& reaction)
{
    if (event.process <= m_endedProcess)
    {
        logMessage("web page %s: its process ended (told already)", m_shown.url.c_str());
        return;
    }
    m_endedProcess = event.process;
    const Load* then = loadAtEnd(event.askedSerial);
    if (then == &m_load && isOnItsWay(m_load.stage))
    {
        endLoadOnItsWay(event.process, reaction);
    }
    else if (then != nullptr && then != &m_load && isOnItsWay(then->stage))
    {
        logMessage("web page %s: its process ended; a newer load replaced it", then->url.c_str());
    }
    else
    {
        endShownPage(event.process, reaction);
    }
}

void CAWebLoadTracker::endLoadOnItsWay(unsigned long process, Reaction& reaction)
{
    const bool decided = m_load.stage != StageAsked;
    if (m_load.asked && (decided ? m_load.attempt == 0 : m_load.restarts < kMaxRestarts))
    {
        logMessage("web page %s: its process ended before it was shown; loading it again", m_load.url.c_str());
        ++(decided ? m_load.attempt : m_load.restarts);
        m_load.stage = StageAsked;
        m_load.engineSerial = kNotTaken;
        m_load.refusedRedirects.clear();
        reaction.loadAgain = true;
        return;
    }
    logMessage("web page %s: its process ended (process %lu)", m_load.url.c_str(), process);
    m_load.stage = StageFailed;
    tellFailure(reaction, m_load.url);
}

void CAWebLoadTracker::endShownPage(unsigned long process, Reaction& reaction)
{
    if (m_shown.process != process || m_shown.url.empty())
    {
        logMessage("web page %s: a process it no longer has ended", m_shown.url.c_str());
        return;
    }
    logMessage("web page %s: its process ended", m_shown.url.c_str());
    if (m_load.stage == StageCommitted)
    {
        m_load.stage = StageFailed;
    }
    // Its title will not come (the answer of a process gone is empty).
    m_titleDue = 0;
    tellFailure(reaction, m_shown.url);
}

} // namespace CAKit
