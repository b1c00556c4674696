#ifndef CAKIT_PLATFORM_LINUX_WEBENGINE_CAWEBKITPAGE_H
#define CAKIT_PLATFORM_LINUX_WEBENGINE_CAWEBKITPAGE_H

#include <functional>
#include <string>
#include <vector>

#include "CAKit/platform/linux/CAWebPage.h"
#include "CAKit/platform/linux/webengine/CAWebInputMethod.h"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitUserContentManager WebKitUserContentManager;
typedef struct _WebKitUserContentFilter WebKitUserContentFilter;
typedef struct _WebKitNavigationAction WebKitNavigationAction;
typedef struct _WebKitBackForwardListItem WebKitBackForwardListItem;

namespace CAKit {

// A page of WPE WebKit drawn off screen: a web view on a view backend of the
// fdo library whose frames come in shared memory (copied out to the client
// and released at once), with the engine's signals turned into the client's
// calls. New windows, permission requests, authentication, file choosers
// and page dialogs are refused (confirmations answer no); a link or script
// meant for a new window that a tap started is asked about as a navigation
// of this page and, let go, loads in it.
//
// Each page has its own content filter (CAWebFileFilter) for the folders of
// the files it was asked to load, swapped for a wider one when a file of a
// new folder comes: the new filter goes in before the old one goes, so at
// no moment does less hold.
class CAWebKitPage : public CAWebPage, public CAWebInputMethodListener
{
public:
    // A new page; null when the backend cannot be made.
    static CAWebKitPage* create(CAWebPageClient* client, unsigned int width, unsigned int height);
    virtual ~CAWebKitPage();

    virtual void setSize(unsigned int width, unsigned int height, float scale) override;
    virtual void setVisible(bool visible) override;
    virtual void loadUri(const std::string& url) override;
    virtual void loadFile(const std::string& url) override;
    virtual void loadHtml(const std::string& html, const std::string& base) override;
    virtual void stop() override;
    virtual void reload() override;
    virtual void goBack() override;
    virtual void goForward() override;
    virtual bool canGoBack() const override;
    virtual bool canGoForward() const override;
    virtual std::string backUri() const override;
    virtual std::string forwardUri() const override;
    virtual bool isLoading() const override;
    virtual std::string uri() const override;
    virtual std::string loadingUri() const override { return m_sLoadingUri; }
    virtual std::string title() const override;
    virtual double zoom() const override;
    virtual void setZoom(double zoom) override;
    virtual void runScript(const std::string& script, const ScriptAnswer& answer) override;
    virtual void terminateProcess() override;
    virtual void awaitRest(bool wanted) override;
    virtual bool retryLoad() override;
    virtual unsigned long askedSerial() const override { return m_uAsked; }
    virtual unsigned long process() const override { return m_uProcess; }
    virtual void touch(const TouchPoint* points, unsigned int count, int changedId, TouchType type,
                       std::uint32_t timeMillis) override;
    virtual void pressKey(Key key) override;
    virtual void commitText(const std::string& text) override;
    virtual void setPreedit(const std::string& text) override;
    virtual void dropFocus() override;
    virtual bool hasFocus() const override;

    // CAWebInputMethodListener
    virtual void webInputFocusChanged(bool focused) override;

    CAWebPageClient* client() const { return m_pClient; }
    unsigned long serial() const { return m_uSerial; }

    // The page of a serial while it lives (null once it went).
    static CAWebKitPage* find(unsigned long serial);
    // The page of a serial once the ends of its processes still to be told
    // are told (its client may let it go then: null when it went).
    static CAWebKitPage* ready(unsigned long serial);
    // The engine tells that the page's process ended: the end is kept, with
    // the process and the newest load asked, to be told next.
    void processEnded();

    // The engine committed a page: it rests at its address once loaded.
    void committed();
    // The engine started a navigation of the page, or finished the page's
    // load.
    void started();
    void finished();
    // A load failed (told to the client): the engine's finish that follows
    // is its end (true once).
    void failureTold() { m_bFailureFinishDue = true; }
    bool isFailureFinish();
    // The page's leave prompt answered no: the load asked that it kept back
    // never starts.
    void keptBack();
    // The engine began loading the main resource of the page: the first
    // since a start is where that navigation goes (LoadGoing).
    void mainResourceStarted(const std::string& url);
    // The engine followed a server's redirect of the page's load: where its
    // main resource goes now.
    void redirected();
    // The engine's address or whether it loads changed: at rest at an
    // address other than the page's committed or last told, the page moved
    // inside its document (LoadWithinPage).
    void restedAt();
    // A navigation of the page or a frame let go (a redirect: of a load
    // under way); a resource of the page or a frame asked for.
    void navigationLetGo(const std::string& url, bool redirect);
    void resourceStarted(const std::string& url);
    // The engine rests, when the client waits for that: a round trip to the
    // page's process first (LoadRested once it found nothing let go).
    void checkRest();

    // A navigation meant for a new window: the URL to load in this page
    // instead (asked of the client), or "" (no tap, nothing to load, or
    // refused).
    std::string newWindowNavigation(WebKitNavigationAction* action);
    // Loads url here for a navigation meant for a new window.
    void loadInPlace(const std::string& url);
    // True for the navigation loadInPlace started (the client allowed it
    // already), once.
    bool takeInPlaceNavigation(const std::string& url, bool redirect);

private:
    CAWebKitPage(CAWebPageClient* client);

    // Starts a navigation on the engine; after a process ended, a new one
    // serves it.
    void runStart(const std::function<void()>& start);
    // A load asked of the page (kept for retryLoad), once filtered.
    void startAsked(const std::string& url, const std::string& folder, const std::function<void()>& start);
    void goTo(WebKitBackForwardListItem* item);
    // Whether the engine loads the page (see m_sKeptUri).
    bool engineLoading() const;
    // A new navigation is asked of the engine: no load is kept back.
    void forgetKeptBack();

    // Runs start (a navigation of url) once the filter for the page's
    // folders and folder ("" for none) is in place: at once when it is.
    void whenFiltered(const std::string& url, const std::string& folder, const std::function<void()>& start);
    void filterReady(unsigned long request, const std::vector<std::string>& folders, WebKitUserContentFilter* filter);

    unsigned long m_uSerial;
    CAWebPageClient* m_pClient;
    WebKitWebView* m_pView;
    WebKitInputMethodContext* m_pInput;
    void* m_pBackend;
    WebKitUserContentManager* m_pContent;
    // The filter in place (null before the first), for these folders.
    WebKitUserContentFilter* m_pFilter;
    std::vector<std::string> m_folders;
    // The latest filter asked for: an answer to an older one is dropped.
    unsigned long m_uFilterRequest;
    // The navigation waiting for its filter, and its URL.
    std::function<void()> m_waitingStart;
    std::string m_sWaitingUrl;
    // The last load asked of the page, and its URL.
    std::function<void()> m_lastStart;
    std::string m_sLastUrl;
    // The URL loadInPlace loads (allowed already), until its navigation.
    std::string m_sInPlaceUrl;
    // Where the page rests: the address committed, or moved to inside its
    // document as told last.
    std::string m_sRestingUri;
    // The address of a load asked of the engine that the page's leave
    // prompt kept back ("" none). The engine goes on giving it as the
    // page's address, and saying it loads, until another navigation is asked
    // or starts: meanwhile the page's address is the one it rests at, and it
    // loads until its own load finishes (m_bPageLoading: a navigation of the
    // page started, its finish not told yet).
    std::string m_sKeptUri;
    bool m_bPageLoading;
    // The engine tells a load finished after each failure it tells.
    bool m_bFailureFinishDue;
    // Where the navigation started last goes, once its main resource is
    // asked for; whether that is still to come.
    std::string m_sLoadingUri;
    bool m_bLoadingUriDue;
    // Loads asked of the page so far (askedSerial), the page's process
    // (process), and whether it ended with no load started since.
    unsigned long m_uAsked;
    unsigned long m_uProcess;
    bool m_bProcessGone;
    // How often the engine told an end; the ends not told yet, oldest first.
    unsigned long m_uEndsSignalled;
    std::vector<CAWebPageClient::ProcessEnd> m_pendingEnds;
    // The client waits for the engine to rest; a round trip is out (sent
    // with m_uLetGoAtTrip navigations let go so far, of m_uLetGo).
    bool m_bRestWanted;
    bool m_bTripOut;
    unsigned long m_uLetGo;
    unsigned long m_uLetGoAtTrip;
    // Navigations let go that have not gone on yet (no start of the page's,
    // no request of a frame's since).
    std::vector<std::string> m_awaitedStarts;
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_WEBENGINE_CAWEBKITPAGE_H
