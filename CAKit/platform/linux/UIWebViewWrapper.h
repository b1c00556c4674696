#ifndef CAKIT_PLATFORM_LINUX_UIWEBVIEWWRAPPER_H
#define CAKIT_PLATFORM_LINUX_UIWEBVIEWWRAPPER_H

#include <cstddef>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CAKit/basics/CAGeometry.h"
#include "CAKit/basics/CAObject.h"
#include "CAKit/platform/linux/CAHtmlDocument.h"

namespace CAKit {

class CAHttpClient;
class CAHttpResponse;
class CAImage;
class CAView;
class CAWebPageView;
class UIWebViewWrapper;

// What the web view hears from its platform page: the navigation question
// and the outcome of every load. Calls come on the main thread, from the
// frame loop, never from inside a call made to the wrapper (except the
// navigation questions, which are asked when a load starts).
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
    // The page of url is shown.
    virtual void wrapperDidFinishLoading(UIWebViewWrapper* wrapper, const std::string& url)
    {
        (void)wrapper;
        (void)url;
    }
    // The load of url failed; the page shown before stays.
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
    // The page was laid out again: its size may have changed. A new page
    // starts at its top.
    virtual void wrapperPageChanged(UIWebViewWrapper* wrapper, bool newPage)
    {
        (void)wrapper;
        (void)newPage;
    }
};

// The platform web view of this host: a page engine of our own in place of
// the phone's web view, with the same adaptor operations.
//
// Pages come from http and https (through the web client, CAHttpClient
// index kHttpClientIndex, with TLS verified), from files (loadFile only)
// and from HTML text. They are laid out with litehtml and drawn by the page
// view (getPageView), which the web view hosts in its scroll view. Scripts
// are never run: evaluateJS goes to an evaluator, which by default answers
// "document.title" with the title and anything else with an empty text.
//
// Pictures of a page load through the web client and the image cache: only
// http and https pictures, and for a page from a file only files of the
// page's own folder.
//
// Loads are asynchronous: the outcome reaches the delegate from the frame
// loop, at the earliest on the next frame. A new navigation supersedes the
// one in progress (whose outcome is dropped). Once closed (its view gone)
// the wrapper drops every outcome.
//
// For tests and tools, the wrapper records every navigation it was asked
// for and every frame pushed to it.
//
// Main thread only.
class UIWebViewWrapper : public CAObject, public CAHtmlDocumentHost
{
public:
    // The client of web pages and their pictures.
    static const int kHttpClientIndex = 15;
    // Largest page, style sheet or picture accepted, in bytes.
    static const std::size_t kMaxResourceSize = 16u * 1024u * 1024u;
    // Pushed frames kept for inspection (the oldest go first).
    static const std::size_t kMaxFrameRecords = 256;

    enum NavigationKind { NavigationUrl, NavigationFile, NavigationHtml };
    // How a navigation came about.
    enum NavigationCause { CauseCall, CauseLink, CauseHistory, CauseReload };

    // One navigation asked for.
    struct LoadRecord
    {
        NavigationKind kind;
        NavigationCause cause;
        std::string url;     // the URL (a file's "file://" URL; HTML: its base)
        std::string path;    // a file's path
        std::string html;    // the HTML text of loadHTMLString
    };

    typedef std::function<std::string(const std::string& script)> ScriptEvaluator;

    // A new autoreleased wrapper; the page view is made at once, the page
    // engine at setupWebView.
    static UIWebViewWrapper* webViewWrapper();

    // Every wrapper alive, oldest first.
    static std::vector<UIWebViewWrapper*> getLiveWrappers();

    UIWebViewWrapper();
    virtual ~UIWebViewWrapper();

    // --- adaptor operations ---------------------------------------------
    // Makes the page engine when there is none (pages are never cached).
    void setupWebView();
    bool isSetUp() const { return m_bSetUp; }
    void setVisible(bool visible);
    bool isVisible() const { return m_bVisible; }
    // The view's rectangle on screen in points; the width is the page's
    // layout width.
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
    std::string evaluateJS(const std::string& script);
    void setJavascriptInterfaceScheme(const std::string& scheme);
    const std::string& getJavascriptInterfaceScheme() const { return m_sJsScheme; }
    // A page wider than the view is shrunk to the view's width.
    void setScalesPageToFit(bool scales);
    bool isScalesPageToFit() const { return m_bScalesPageToFit; }
    // An autoreleased image of the visible part of the page; null when no
    // page is shown.
    CAImage* getWebViewImage();

    // --- host side ------------------------------------------------------
    void setDelegate(UIWebViewWrapperDelegate* delegate) { m_pDelegate = delegate; }
    UIWebViewWrapperDelegate* getDelegate() const { return m_pDelegate; }
    // The view gone: every later outcome is dropped, nothing is loaded.
    void close();
    bool isClosed() const { return m_bClosed; }
    // The view that hosts the page (not retained), for finding the wrapper
    // of a web view.
    void setHostView(CAView* view) { m_pHostView = view; }
    CAView* getHostView() const { return m_pHostView; }
    // The page engine (null before setupWebView).
    CAHtmlDocument* getDocument() const { return m_pDocument.get(); }
    // The drawn page, to be hosted in a scrolling view.
    CAWebPageView* getPageView() const { return m_pPageView; }
    // The part of the page on screen (page view coordinates).
    void setVisibleRect(const DRect& rect);
    // A tap at a point of the page view: a link under it is followed.
    void tapPage(const DPoint& point);
    // Navigates to url as a tapped link does (resolved against the page).
    void followLink(const std::string& url);

    // --- state and records ------------------------------------------------
    bool isLoading() const { return m_bLoading; }
    // The page shown: its URL, title and HTML text.
    const std::string& getCurrentUrl() const { return m_sCurrentUrl; }
    const std::string& getTitle() const;
    const std::string& getPageHtml() const { return m_sCurrentHtml; }
    // The page's size in CSS pixels (0 without a page).
    int getPageWidth() const;
    int getPageHeight() const;
    const std::vector<LoadRecord>& getLoadRecords() const { return m_loadRecords; }
    // Frames pushed (x, y, width, height in points), the latest last, and
    // how many were pushed in all.
    const std::vector<DRect>& getPushedFrames() const { return m_pushedFrames; }
    unsigned long getPushedFrameCount() const { return m_uPushedFrameCount; }
    const DRect& getFrame() const { return m_obFrame; }
    // The evaluator of evaluateJS; an empty one restores the built-in.
    void setScriptEvaluator(const ScriptEvaluator& evaluator) { m_evaluator = evaluator; }
    // Picture loads asked for and not yet answered.
    std::size_t getPendingImageCount() const { return m_pendingImages.size(); }

    // CAHtmlDocumentHost
    virtual CAImage* htmlImageForUrl(const std::string& url) override;
    virtual void htmlLoadImage(const std::string& url) override;
    virtual void htmlAnchorClicked(const std::string& url) override;
    virtual bool htmlStyleSheet(const std::string& url, std::string& text) override;

    // Scheduler and client callbacks.
    void deliverPending(float dt);
    void relayoutStep(float dt);
    void onPageResponse(CAHttpClient* client, CAHttpResponse* response);
    void onImageResponse(CAHttpClient* client, CAHttpResponse* response);
    void onFileImageLoaded(CAObject* image);

private:
    struct Navigation
    {
        NavigationKind kind = NavigationUrl;
        std::string url;
        std::string path;
        std::string html;
        std::string baseUrl;
    };
    enum HistoryMove { MovePush, MoveTo, MoveStay };
    // The load in progress.
    struct Load
    {
        unsigned long serial = 0;
        Navigation nav;
        HistoryMove move = MovePush;
        int historyIndex = -1;
        bool done = false;
        bool ok = false;
        std::string html;
    };

    void navigate(const Navigation& nav, NavigationCause cause, HistoryMove move, int historyIndex);
    void startLoad(const Navigation& nav, HistoryMove move, int historyIndex);
    void finishLoad(bool ok, const std::string& html);
    void deliver();
    void commit();
    void layoutPage(bool newPage);
    void scheduleRelayout();
    bool imageAllowed(const std::string& url, std::string* key) const;
    static std::string fileUrl(const std::string& path);
    float viewportWidth() const;
    float viewportHeight() const;

    UIWebViewWrapperDelegate* m_pDelegate;
    CAView* m_pHostView;
    CAWebPageView* m_pPageView;                 // retained
    std::unique_ptr<CAHtmlDocument> m_pDocument;
    bool m_bSetUp;
    bool m_bVisible;
    bool m_bClosed;
    bool m_bScalesPageToFit;
    bool m_bLoading;
    std::string m_sJsScheme;
    DRect m_obFrame;
    std::vector<DRect> m_pushedFrames;
    unsigned long m_uPushedFrameCount;
    std::vector<LoadRecord> m_loadRecords;
    ScriptEvaluator m_evaluator;

    std::vector<Navigation> m_history;
    int m_nHistoryIndex;
    Load m_load;
    unsigned long m_uSerial;

    // The page shown.
    std::string m_sCurrentUrl;
    std::string m_sCurrentHtml;
    NavigationKind m_eCurrentKind;
    // For a page from a file: its folder, real path, with a trailing '/'.
    std::string m_sPageFolder;
    // Pictures asked for and not answered, and those that failed.
    std::set<std::string> m_pendingImages;
    std::set<std::string> m_failedImages;
    std::set<std::string> m_requestedImages;
    // The link a click inside the document chose, followed after the click.
    std::string m_sClickedUrl;
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_UIWEBVIEWWRAPPER_H
