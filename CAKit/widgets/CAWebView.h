#ifndef CAKIT_WIDGETS_CAWEBVIEW_H
#define CAKIT_WIDGETS_CAWEBVIEW_H

#include <string>

#include "CAKit/drawing/CAView.h"
#include "CAKit/widgets/CAScrollView.h"

namespace CAKit {

class CAActivityIndicatorView;
class CAImage;
class CAWebView;
class CAWebViewImpl;

// What a web view tells its owner. Every operation has a neutral default.
class CAWebViewDelegate
{
public:
    virtual ~CAWebViewDelegate() {}
    // Asked before each navigation whose scheme is not the script scheme;
    // false cancels it.
    virtual bool shouldLoadUrl(CAWebView* webView, const std::string& url)
    {
        (void)webView;
        (void)url;
        return true;
    }
    // A page finished loading; url is the address that was loaded.
    virtual void didFinishLoading(CAWebView* webView, const std::string& url)
    {
        (void)webView;
        (void)url;
    }
    // A load failed (a status other than 200, a transport error, an
    // unreadable file, a scheme that is not served); url is the address
    // that was asked for.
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

// A rectangle of the screen that shows web pages. The page itself comes
// from the platform's web view (on this host our own page engine, see
// UIWebViewWrapper), reached through the impl; the view keeps it on its
// rectangle, hides and shows it with itself, scrolls it in a scroll view
// (a tap follows the link under the finger), and can cover it with a
// loading indicator.
//
// Every frame in which the screen is redrawn, the view's rectangle in
// points is pushed to the platform view; while nothing is redrawn, nothing
// is pushed.
class CAWebView : public CAView, public CAScrollViewDelegate
{
public:
    // An autoreleased web view; null when the init fails.
    static CAWebView* createWithFrame(const DRect& rect);
    static CAWebView* createWithCenter(const DRect& rect);

    CAWebView();
    virtual ~CAWebView();

    // Pushes the rectangle to the platform view when the screen is redrawn.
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
    std::string evaluateJS(const std::string& script);
    void setJavascriptInterfaceScheme(const std::string& scheme);
    void setScalesPageToFit(bool scales);
    // An autoreleased image of the page as shown; null without a page.
    CAImage* getWebViewImage();

    // true: hides the page, starts the indicator and shows it; false: stops
    // and hides the indicator and shows the page again.
    void showLoadingActivity(bool show);
    bool isShowingLoadingActivity() const { return m_bShowingActivity; }
    CAActivityIndicatorView* getLoadingIndicator() const { return m_pLoadingView; }

    // The scroll view the page lies in, and how far it is scrolled.
    CAScrollView* getScrollView() const { return m_pScrollView; }
    DPoint getContentOffset() const;
    void setContentOffset(const DPoint& offset);

    CAWebViewImpl* getImpl() const { return m_pImpl; }

    // For the impl: the page was laid out again (a new page starts at its top).
    void pageChanged(bool newPage);

    // CAScrollViewDelegate
    virtual void scrollViewDidScroll(CAScrollView* view) override;
    virtual void scrollViewDidTap(CAScrollView* view, const DPoint& point) override;

private:
    // Tells the page which part of it is on the screen.
    void updateVisibleRect();

    CAWebViewDelegate* m_pWebViewDelegate;
    CAWebViewImpl* m_pImpl;
    CAActivityIndicatorView* m_pLoadingView;
    CAScrollView* m_pScrollView;
    bool m_bShowingActivity;
};

} // namespace CAKit

#endif // CAKIT_WIDGETS_CAWEBVIEW_H
