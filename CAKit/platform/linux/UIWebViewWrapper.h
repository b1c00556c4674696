#ifndef CAKIT_PLATFORM_LINUX_UIWEBVIEWWRAPPER_H
#define CAKIT_PLATFORM_LINUX_UIWEBVIEWWRAPPER_H

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "CAKit/basics/CAGeometry.h"
#include "CAKit/basics/CAObject.h"
#include "CAKit/platform/linux/CAWebLoadRelay.h"
#include "CAKit/platform/linux/CAWebPage.h"

namespace CAKit {

class CAImage;
class CAView;
class CAWebFrameImage;
class UIWebViewWrapper;

// What the web view hears from its platform page. Calls come on the main
// thread whenever the engine's main loop runs: from the frame loop's pass,
// while the frame loop waits for its next tick (CAWebTickWaiter), during the
// headless surface's swap, from a call that waits on the engine such as
// evaluateJS, and at the end of the wrapper's own call that asked for a
// load (what the load it replaced had to tell, the failure of a load that
// cannot start at all), never in the middle of it: what the wrapper tells
// comes last of its work on each event (see UIWebViewWrapper). A call made
// while the delegate is inside another comes once that one returned, but
// for a navigation asked about, whose answer the engine waits for; what
// was to be told of a load when the delegate asked a newer one is told only
// should that load be given its place back.
class UIWebViewWrapperDelegate
{
public:
    virtual ~UIWebViewWrapperDelegate() {}
    // A navigation is about to start; false cancels it silently.
    virtual bool wrapperShouldLoadUrl(UIWebViewWrapper* wrapper, const std::string& url)
    {
        (void)wrapper;
        (void)url;
        return true;
    }
    // A navigation to the script scheme; it is never loaded.
    virtual void wrapperJsSchemeCalled(UIWebViewWrapper* wrapper, const std::string& url)
    {
        (void)wrapper;
        (void)url;
    }
    // The page of url finished loading.
    virtual void wrapperDidFinishLoading(UIWebViewWrapper* wrapper, const std::string& url)
    {
        (void)wrapper;
        (void)url;
    }
    // The load of url failed.
    virtual void wrapperDidFailLoading(UIWebViewWrapper* wrapper, const std::string& url)
    {
        (void)wrapper;
        (void)url;
    }
    // The document title after a finished load.
    virtual void wrapperTitleLoaded(UIWebViewWrapper* wrapper, const std::string& title)
    {
        (void)wrapper;
        (void)title;
    }
    // A new frame of the page is in the frame image.
    virtual void wrapperFrameChanged(UIWebViewWrapper* wrapper) { (void)wrapper; }
    // A field of the page took (true) or lost (false) the focus.
    virtual void wrapperEditingChanged(UIWebViewWrapper* wrapper, bool editing)
    {
        (void)wrapper;
        (void)editing;
    }
};

// The platform web view of this host: a page of the page engine (WPE
// WebKit, see CAWebEngine) drawn off screen, with the phone web view's
// adaptor operations.
//
// The page runs its scripts and loads what it links to (style sheets,
// pictures, scripts, frames). Navigations allowed: http and https,
// about:blank, and files only as loadFile's own page (no link, script or
// redirect reaches a file). Of files, a loadFile page loads only those of
// its own folder and below it; any other page loads none (see CAWebPage). A
// load may wait a moment for the page's content filter, and fails when none
// can be made.
//
// The delegate is asked about every navigation of the page and of the frames
// inside it (loads asked for here, links, forms, scripts, redirects,
// history) from the engine's navigation decision, before it starts. A load
// asked for here that the delegate allows but the safety rules do not fails;
// any other such navigation (a frame's, the page's own) is dropped silently.
// A link or script meant for a new window that a tap started is asked about
// the same way and, allowed, loads in this page; no other page is ever made,
// and a script on its own opens nothing. A step inside the page shown (a
// fragment, a step back or forward inside it) loads nothing and tells
// nothing. A load replaced by a newer one (the same address asked again
// while it still loads, say) tells nothing. A page shown that still loads
// (its pictures) when a link of its own is taken is told finished.
//
// A server's answer the engine can show is a page, whatever its HTTP status
// (an error page is shown, finished and titled). A load that brings no page
// fails: no connection, a reset, a certificate error, a download (an
// attachment or a type the engine cannot show), a refused navigation.
// Permission requests are refused.
//
// The page is drawn at the size of the frame pushed to it (points), at the
// screen's scale; each frame the engine draws is kept (RGBA) and uploaded
// into the frame image by the next pump (or at once, when it is the first
// after a still spell and the frame loop waits: CAWebTickWaiter), and only
// then: a page that does not change costs nothing.
//
// Touches (in page points) reach the page as touch events: a tap clicks, a
// drag scrolls. A focused field of the page takes typed and composed text.
//
// evaluateJS runs the script in the page and waits (running the engine's
// loop) for its answer, at most kScriptTimeLimit seconds; a page that does
// not answer in that time is taken as hung: its process is ended.
// evaluateJSLater hands the answer over whenever it comes, with no limit:
// for a caller that waits on terms of its own.
//
// Which load the engine's events belong to, what the delegate hears of
// them, and when a load whose process ended is asked again, is judged by a
// CAWebLoadTracker (see there); the wrapper feeds it what is asked and what
// the engine tells, with the addresses the engine gives, through a
// CAWebLoadRelay, which does what comes of each on the engine first and
// tells the delegate last, on the way out (a navigation asked about: with
// the tracker's handler returned, its answer judged as it comes).
//
// A delegate told anything may stop the view, load again or let it go, and
// with it the wrapper: that is the next event, and the wrapper closed tells
// nothing more (an evaluateJSLater answer neither). Every call the engine
// makes into the wrapper (CAWebPageClient, a script's answer) holds it as a
// call from foreign code (CAKeepAlive): while the engine is on the stack
// the wrapper, which owns the engine's page, is never freed; its last
// release waits for the end of the frame loop's pass. Each of its public
// calls holds it to its end, and reads nothing after the delegate was told.
//
// For tests and tools, the wrapper records every load asked of it and every
// frame (rectangle) pushed to it.
//
// Main thread only.
class UIWebViewWrapper : public CAObject,
                         public CAWebPageClient,
                         private CAWebLoadRelay::Engine,
                         private CAWebLoadRelay::Delegate
{
public:
    // Longest wait for a script's answer, in seconds, unless another limit
    // is set (for every wrapper; a test takes a hung page as hung sooner).
    static const double kScriptTimeLimit;
    static double getScriptTimeLimit();
    static void setScriptTimeLimit(double seconds);
    // Pushed frames kept for inspection (the oldest go first).
    static const std::size_t kMaxFrameRecords = 256;

    enum NavigationKind { NavigationUrl, NavigationFile, NavigationHtml, NavigationHistory, NavigationReload };
    enum TouchPhase { TouchBegan, TouchMoved, TouchEnded, TouchCancelled };

    // One load asked of the wrapper.
    struct LoadRecord
    {
        NavigationKind kind;
        std::string url;  // the URL (a file's "file://" URL; HTML: its base; a
                          // step back or forward: where it goes)
        std::string path; // a file's path
        std::string html; // the HTML text of loadHTMLString
    };

    // A new autoreleased wrapper; the page is made at setupWebView.
    static UIWebViewWrapper* webViewWrapper();
    // Every wrapper alive, oldest first.
    static std::vector<UIWebViewWrapper*> getLiveWrappers();

    UIWebViewWrapper();
    virtual ~UIWebViewWrapper();

    // --- adaptor operations ---------------------------------------------
    // Makes the page when there is none (starting the engine with the first
    // one); false when the engine cannot start.
    bool setupWebView();
    bool isSetUp() const { return m_pPage != nullptr; }
    void setVisible(bool visible);
    bool isVisible() const { return m_bVisible; }
    // The view's rectangle on screen in points: the page's size.
    void setFrameWith_X_Y_Width_Height(float x, float y, float width, float height);
    void loadUrl(const std::string& url);
    // path: a full path (the web view resolves it).
    void loadFile(const std::string& path);
    void loadHTMLString(const std::string& html, const std::string& baseUrl);
    void stopLoading();
    void reload();
    void goBack();
    void goForward();
    bool canGoBack() const;
    bool canGoForward() const;
    // The UTF-8 text of the script's value ("" for undefined, null, a thrown
    // exception or no answer in time).
    std::string evaluateJS(const std::string& script);
    // Runs the script in the page; answer gets the same text, later, from
    // the engine's loop (never once the page went; "" when its process
    // ended).
    void evaluateJSLater(const std::string& script, const std::function<void(const std::string&)>& answer);
    void setJavascriptInterfaceScheme(const std::string& scheme);
    const std::string& getJavascriptInterfaceScheme() const { return m_sJsScheme; }
    // A page wider than the view is zoomed out to the view's width.
    void setScalesPageToFit(bool scales);
    bool isScalesPageToFit() const { return m_bScalesPageToFit; }
    // The page's zoom (1 unless a wide page was fitted).
    double getZoom() const;
    // An autoreleased image of the last frame; null before the first.
    CAImage* getWebViewImage();

    // --- host side ------------------------------------------------------
    void setDelegate(UIWebViewWrapperDelegate* delegate) { m_pDelegate = delegate; }
    UIWebViewWrapperDelegate* getDelegate() const { return m_pDelegate; }
    // The view gone: nothing more is reported.
    void close();
    bool isClosed() const { return m_bClosed; }
    // The view that hosts the page (not retained).
    void setHostView(CAView* view) { m_pHostView = view; }
    CAView* getHostView() const { return m_pHostView; }
    // Runs the engine's ready work, then uploads a frame that came since the
    // last call (and tells the delegate). Once a frame.
    void pump();
    // Uploads a frame that came since the last upload (and tells the
    // delegate); true when there was one.
    bool uploadFrame();
    // Uploads the frame waiting of every wrapper; true when there was one.
    static bool uploadWaitingFrames();
    // A frame waits of a page that is shown (not of one being left for a
    // load asked for).
    static bool isShownPageFrameWaiting();

    // The texture of the page's frames (null before the first frame).
    CAWebFrameImage* getFrameImage() const { return m_pFrameImage; }
    // A touch at a point of the page (points from its top left).
    void touch(TouchPhase phase, int id, const DPoint& point);
    // Keyboard input for the focused field.
    void insertText(const std::string& text);
    void setMarkedText(const std::string& text);
    void deleteBackward();
    void pressReturn();
    bool isEditing() const;

    // --- state and records ------------------------------------------------
    // A load asked for, or a navigation of the page itself (never one of a
    // frame inside it) from its start, has not ended yet (its outcome and
    // title not all told), or the end of the page's process is still to be
    // told.
    bool isLoading() const;
    const std::string& getCurrentUrl() const { return m_relay.tracker().shownUrl(); }
    // Where the engine says the page's load under way asks for its page (its
    // main resource, or a server's redirect of it); empty until it says.
    std::string getLoadingUrl() const;
    std::string getTitle() const;
    const std::vector<LoadRecord>& getLoadRecords() const { return m_loadRecords; }
    // Frames pushed (x, y, width, height in points), the latest last, and
    // how many were pushed in all.
    const std::vector<DRect>& getPushedFrames() const { return m_pushedFrames; }
    unsigned long getPushedFrameCount() const { return m_uPushedFrameCount; }
    const DRect& getFrame() const { return m_obFrame; }
    // Frames the engine drew, and how many of them came before the page
    // shown now was committed (the later ones show it; the first of a page
    // may come just before its commit is told).
    unsigned long getReceivedFrameCount() const { return m_uReceivedFrames; }
    // Pages committed so far, and the engine's finishes of the page's loads
    // (the engine's own event, whatever the delegate is told).
    unsigned long getCommitCount() const { return m_uCommits; }
    unsigned long getFinishCount() const { return m_uFinishes; }
    // A frame came that is not uploaded yet.
    bool isFrameWaiting() const { return m_bFrameDirty; }
    // The last frame is opaque (its every pixel covers what lies below).
    bool isFrameOpaque() const { return m_bFrameOpaque; }
    unsigned long getFramesBeforeCommit() const { return m_uFramesBeforeCommit; }
    // CAWebPageClient: the engine's page tells.
    virtual bool pageNavigation(const Navigation& navigation) override;
    virtual void pageLoadEvent(LoadEvent event) override;
    virtual void pageLoadFailed(const std::string& url, LoadFailure failure) override;
    virtual void pageProcessTerminated(const ProcessEnd& end) override;
    virtual void pageFrame(const unsigned char* bgra, int width, int height, int stride, bool opaque) override;
    virtual void pageFocusChanged(bool focused) override;

private:
    void record(NavigationKind kind, const std::string& url, const std::string& path, const std::string& html);
    // A load asked for, at url (the address the engine goes to): recorded,
    // then start (the page's call) when it may go (the page made, the
    // wrapper open, the address loadable); otherwise its failure is told.
    void askLoad(NavigationKind kind, const std::string& url, const std::string& path, const std::string& html,
                 bool loadable, const std::function<void()>& start);
    // CAWebLoadRelay::Engine: the page's.
    virtual void stop() override;
    virtual bool loadAgain(unsigned long& asked) override;
    virtual void pageFinished(unsigned long load) override;
    virtual void awaitRest(bool wanted) override;
    // CAWebLoadRelay::Delegate: the wrapper's delegate, while open.
    virtual bool shouldLoad(const std::string& url) override;
    virtual void tell(const CAWebLoadTracker::Tell& tell) override;
    // The title after a finished load, read by a script as the phone does,
    // and the page fitted to the view, for that load.
    void askTitle(unsigned long load);
    void applySize();
    void applyActivity();
    void fitPage(unsigned long load);
    static std::string fileUrl(const std::string& path);

    UIWebViewWrapperDelegate* m_pDelegate;
    CAView* m_pHostView;
    CAWebPage* m_pPage;
    bool m_bVisible;
    bool m_bClosed;
    bool m_bScalesPageToFit;
    std::string m_sJsScheme;
    DRect m_obFrame;
    std::vector<DRect> m_pushedFrames;
    unsigned long m_uPushedFrameCount;
    std::vector<LoadRecord> m_loadRecords;

    // The view's load and the page on screen, judged in turn with what the
    // engine and the delegate are told.
    CAWebLoadRelay m_relay;
    // The file pages loadFile asked for: the only files ever navigated to.
    std::set<std::string> m_ownFileUrls;

    // The newest frame (RGBA, premultiplied), not yet uploaded when dirty.
    std::vector<unsigned char> m_frame;
    int m_nFrameWidth;
    int m_nFrameHeight;
    bool m_bFrameOpaque;
    bool m_bFrameDirty;
    unsigned long m_uReceivedFrames;
    unsigned long m_uFramesBeforeCommit;
    unsigned long m_uCommits;
    unsigned long m_uFinishes;
    CAWebFrameImage* m_pFrameImage;

    // Touch points down now (x and y in pixels).
    std::vector<CAWebPage::TouchPoint> m_touches;
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_UIWEBVIEWWRAPPER_H
