#ifndef CAKIT_WIDGETS_CAWEBVIEW_H
#define CAKIT_WIDGETS_CAWEBVIEW_H

#include <string>

#include "CAKit/drawing/CAView.h"
#include "CAKit/widgets/CAIMEDelegate.h"

namespace CAKit {

class CAActivityIndicatorView;
class CAImage;
class CAImageView;
class CAWebView;
class CAWebViewImpl;

// What a web view tells its owner. Every operation has a neutral default.
//
// A screen may rely on these rules (a spinner that waits for the end of a
// load, say):
//   - every load the delegate allowed (asked of the view, or a navigation
//     of the page itself) is told finished or failed exactly once, unless a
//     later allowed load replaced it: then it tells nothing, and the later
//     one is told. A page shown is replaced only by another page shown: a
//     newer load that fails, is refused, cancelled or stopped, or never
//     starts leaves it owed its finish (or its failure) and its title, told
//     as that load ends, in the order they came (its finish before that
//     load's failure, its title after its finish);
//   - a refusal stops nothing: a navigation refused by shouldLoadUrl (or
//     one the view may not load, a script scheme call, a load the page will
//     not be left for) leaves the load under way going, told as it ends;
//   - a step inside the page shown (a fragment, a step back or forward
//     inside its document, a history entry the page pushed or replaced)
//     tells nothing, and ends nothing: the load under way is told as it
//     ends;
//   - a frame's navigation tells nothing of its own (it is asked about);
//   - a finish is followed by the page's title, unless another page was
//     shown or the page's process ended first;
//   - a navigation is asked about however often it comes (a link of the
//     page used again and again); only the engine deciding the view's load
//     over and over without getting on with it is bounded: past the bound
//     that load fails;
//   - a delegate may do anything from inside any of these calls: stop the
//     view, load again, reload, step back, evaluate a script, let the view
//     go (take it off its superview, its only holder, and go itself, as a
//     screen that closes itself does). What it does is the next event: the
//     view has done what the call's event asked of it before it calls, and
//     reads nothing after. A navigation asked about goes nowhere when the
//     delegate stopped the view or asked a load meanwhile (whatever it
//     answers); what the view tells meanwhile comes once the call returns
//     (only a navigation's question comes inside another call: one decided
//     while the delegate waits on a script), in the order it came, and only
//     while it is still true: what it had to tell of a load when the
//     delegate asked a newer one (the failure of its page gone with its
//     process among it) is told only should that load be given its place
//     back (the newer one refused, say), or, of the page shown, should the
//     newer one end without showing its own page; nothing of a page is told
//     once another page is shown; once the view is let go nothing more is
//     told (nor a script's answer), and its page goes once the engine has
//     returned;
//   - a delegate of several views hears one call at a time: what any of
//     them tells while a call of any of them is on its way (a script's wait
//     serves every page) comes once the outermost call returns, in the
//     order it came.
class CAWebViewDelegate
{
public:
    virtual ~CAWebViewDelegate() {}
    // Asked before each navigation whose scheme is not the script scheme
    // (loads asked for, links, forms, scripts, redirects, history); false
    // cancels it. A navigation with no address goes without asking.
    virtual bool shouldLoadUrl(CAWebView* webView, const std::string& url)
    {
        (void)webView;
        (void)url;
        return true;
    }
    // A page finished loading; url is its address.
    virtual void didFinishLoading(CAWebView* webView, const std::string& url)
    {
        (void)webView;
        (void)url;
    }
    // A load failed (a transport or certificate error, an answer the engine
    // cannot show as a page, an unreadable file, an address that may not be
    // loaded, the page's process gone); url is the failing address. A
    // server's error page (any HTTP status) is a page: it finishes. A
    // failure with no address is not told.
    virtual void didFailLoading(CAWebView* webView, const std::string& url)
    {
        (void)webView;
        (void)url;
    }
    // A navigation to the script scheme; it is never loaded.
    virtual void jsSchemeCalled(CAWebView* webView, const std::string& url)
    {
        (void)webView;
        (void)url;
    }
    // The document title after each finished load (empty when it has none).
    virtual void titleLoaded(CAWebView* webView, const std::string& title)
    {
        (void)webView;
        (void)title;
    }
};

// A rectangle of the screen that shows web pages. The page comes from the
// platform's web view (on this host the page engine, see UIWebViewWrapper),
// reached through the impl. Each frame the engine draws is put into one
// texture, drawn in the view's rectangle in the view tree: views above the
// web view cover it. The view hides and shows the page with itself, passes
// touches in its rectangle on to the page (a tap clicks, a drag scrolls),
// opens the keyboard for a field of the page that has the focus, and can
// cover the page with a loading indicator.
//
// Every frame (the engine's main loop runs a little, never waiting), and
// every frame in which the screen is redrawn the view's rectangle in points
// is pushed to the platform view (the page's size); while nothing is
// redrawn, nothing is pushed. A page that does not change costs no upload
// and no redraw.
class CAWebView : public CAView, public CAIMEDelegate
{
public:
    // An autoreleased web view; null when the init fails.
    static CAWebView* createWithFrame(const DRect& rect);
    static CAWebView* createWithCenter(const DRect& rect);

    CAWebView();
    virtual ~CAWebView();

    // Pushes the rectangle to the platform view when the screen is redrawn;
    // then runs the engine and takes a new frame (last: the delegate told
    // meanwhile may let the view go).
    virtual void update(float dt) override;
    virtual bool init() override;
    // An indicator starts spinning when it enters the tree: the web view's
    // stays stopped and hidden unless showLoadingActivity asked for it.
    virtual void onEnter() override;
    virtual void setVisible(bool visible) override;
    virtual void setContentSize(const DExtent& size) override;
    virtual CAWebViewDelegate* getWebViewDelegate();
    virtual void setWebViewDelegate(CAWebViewDelegate* delegate);

    void loadURL(const std::string& url);
    // file: a bundle file or a full path, resolved by the file utilities.
    void loadFile(const std::string& file);
    void loadHTMLString(const std::string& html, const std::string& baseUrl = std::string());
    void stopLoading();
    void reload();
    bool canGoBack();
    void goBack();
    bool canGoForward();
    void goForward();
    // The script's value as text; "" when it throws or gives no answer in a
    // few seconds.
    std::string evaluateJS(const std::string& script);
    void setJavascriptInterfaceScheme(const std::string& scheme);
    void setScalesPageToFit(bool scales);
    // An autoreleased image of the page's last frame; null before the first.
    CAImage* getWebViewImage();

    // true: hides the page, starts the indicator and shows it; false: stops
    // and hides the indicator and shows the page again.
    void showLoadingActivity(bool show);
    bool isShowingLoadingActivity() const { return m_bShowingActivity; }
    CAActivityIndicatorView* getLoadingIndicator() const { return m_pLoadingView; }
    // The view the page's frames are drawn in (hidden with the page).
    CAImageView* getPageView() const { return m_pPageView; }

    CAWebViewImpl* getImpl() const { return m_pImpl; }
    // An opaque frame of the page fills the view: its own colour is not seen
    // (and not drawn).
    bool isCoveredByPage();

    // Touches in the rectangle go to the page.
    virtual bool touchBegan(CATouch* touch, CAEvent* event) override;
    virtual void touchMoved(CATouch* touch, CAEvent* event) override;
    virtual void touchEnded(CATouch* touch, CAEvent* event) override;
    virtual void touchCancelled(CATouch* touch, CAEvent* event) override;

    // CAIMEDelegate: the keyboard, while a field of the page has the focus.
    virtual bool attachWithIME() override;
    virtual bool detachWithIME() override;
    virtual bool canAttachWithIME() override { return m_bEditing; }
    virtual bool canDetachWithIME() override { return true; }
    virtual void insertText(const char* text, int len) override;
    virtual void setMarkedText(const char* text, int len) override;
    virtual void deleteBackward() override;
    virtual void keyboardReturn() override;
    bool isEditing() const { return m_bEditing; }

    // For the impl: a new frame is in the page's texture; a field of the
    // page took or lost the focus.
    void frameChanged();
    void editingChanged(bool editing);

protected:
    virtual bool isOwnContentVisible() override;

private:
    // The page shows while the view does and no indicator covers it.
    void updatePageVisibility();
    // A touch's point in the page, in points.
    DPoint pagePoint(CATouch* touch);

    CAWebViewDelegate* m_pWebViewDelegate;
    CAWebViewImpl* m_pImpl;
    CAActivityIndicatorView* m_pLoadingView;
    CAImageView* m_pPageView;
    bool m_bShowingActivity;
    bool m_bEditing;
};

} // namespace CAKit

#endif // CAKIT_WIDGETS_CAWEBVIEW_H
